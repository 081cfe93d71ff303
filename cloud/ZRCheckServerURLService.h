#pragma once

#include "ZRErrorObj.h"

#include <QObject>

// Finds out whether the cloud service at the current base address answers: it asks for
// the account holder's user id (ZRRestfulCommunicationService::loadUserIDByName) and
// records whether the answer came (isUserIdReceived) or an error of that request did.
// Whichever comes first ends the check: both watched connections are removed and
// signalCheckFinished tells the result. Answers and errors of other requests are left
// alone. The error of its request is marked handled, so the error service shows nothing
// further. No part of the program starts a check.
class ZRCheckServerURLService : public QObject
{
    Q_OBJECT
public:
    explicit ZRCheckServerURLService(QObject* parent = nullptr);

    // Connects the two watched signals and sends the request; a check under way is
    // started anew.
    void startCheck();
    bool isUserIdReceived() const { return m_userIdReceived; }
    bool isRunning() const { return m_requestSerial != 0; }

signals:
    void signalCheckFinished(bool serverAnswered);

public slots:
    void slotUserIDDownloaded();
    void slotHandleError(ErrorObject* error);

private:
    void disconnectWatched();

    bool m_userIdReceived = false;
    quint64 m_requestSerial = 0;
};
