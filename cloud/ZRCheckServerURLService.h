#pragma once

#include "ZRCloudReply.h"
#include "ZRErrorObj.h"

#include <QObject>
#include <QPointer>

// Finds out whether the cloud service at the current base address answers: it asks for
// the account holder's user id (ZRRestfulCommunicationService::loadUserIDByName) and
// records whether the answer came (isUserIdReceived) or an error of that request did,
// both on the request's own reply. Either ends the check, and signalCheckFinished tells
// the result. The error of its request is marked handled, so the error service shows
// nothing further. No part of the program starts a check.
class ZRCheckServerURLService : public QObject
{
    Q_OBJECT
public:
    explicit ZRCheckServerURLService(QObject* parent = nullptr);
    ~ZRCheckServerURLService() override;

    // Sends the request; a check under way is abandoned and started anew.
    void startCheck();
    bool isUserIdReceived() const { return m_userIdReceived; }
    bool isRunning() const { return !m_pReply.isNull(); }

signals:
    void signalCheckFinished(bool serverAnswered);

public slots:
    void slotUserIDDownloaded();
    void slotHandleError(ErrorObject* error);

private:
    void stopWatching();

    bool m_userIdReceived = false;
    QPointer<ZRCloudReply> m_pReply;
};
