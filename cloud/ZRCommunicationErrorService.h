#pragma once

#include "ZRErrorObj.h"
#include "ZRServiceAccessError.h"

#include <QObject>
#include <QString>

// Turns a network access code into one typed signal per kind of failure, so that a
// view can react to one kind by connecting to one signal. Every code first gives
// signalErrorOccured; the codes of the table then give their typed signal.
class ZRCommunicationErrorService : public QObject
{
    Q_OBJECT
public:
    explicit ZRCommunicationErrorService(QObject* parent = nullptr);

    // Keeps the error as the last one, then emits the signals of the code.
    void handleServiceAccessError(ZRServiceAccessCode code, const QString& message,
                                  const ZRServiceAccessError& error);
    ZRServiceAccessError lastError() const { return m_lastError; }

signals:
    void signalErrorOccured(ZRServiceAccessCode code, QString message);
    void signalServerConnectionLost(ZRServiceAccessCode code, QString message);
    void signalProxyConnectionLost(ZRServiceAccessCode code, QString message);
    void signalServerAuthenticationRequired(ZRServiceAccessCode code, QString message);
    void signalProxyAuthenticationRequired(ZRServiceAccessCode code, QString message);
    void signalServerCredentialsIncorrect(ZRServiceAccessCode code, QString message);
    void signalServerContentAccessDenied(ZRServiceAccessCode code, QString message);
    void signalServerContentNotFound(ZRServiceAccessCode code, QString message);
    void signalUnknownError(ZRServiceAccessCode code, QString message);
    void signalSSLError(ZRServiceAccessCode code, QString message);
    void signalProtocolFailure(ZRServiceAccessCode code, QString message);
    void signalUserCannotBeRegistered(ZRServiceAccessCode code, QString message);
    void signalAccessDenied(ZRServiceAccessCode code, QString message);

public slots:
    // Emits only signalErrorOccured, with the error's code and message.
    void slotHandleError(ZRErrorObj error);

private:
    ZRServiceAccessError m_lastError;
};
