#include "ZRCommunicationErrorService.h"

ZRCommunicationErrorService::ZRCommunicationErrorService(QObject* parent) : QObject(parent) {}

void ZRCommunicationErrorService::handleServiceAccessError(ZRServiceAccessCode code,
                                                           const QString& message,
                                                           const ZRServiceAccessError& error)
{
    m_lastError = error;
    emit signalErrorOccured(code, message);
    switch (code) {
    case ZRServiceAccessCodeConnectionPrematurelyClosed:
    case ZRServiceAccessCodeServerTimeout:
    case ZRServiceAccessCodeTemporaryNetworkFailure:
        emit signalServerConnectionLost(code, message);
        break;
    case ZRServiceAccessCodeSSLHandshakeFailed:
        emit signalSSLError(code, message);
        break;
    case ZRServiceAccessCodeUnknownNetworkError:
    case ZRServiceAccessCodeUnknowProxyError:
    case ZRServiceAccessCodeNoNetwork:
        emit signalUnknownError(code, message);
        break;
    case ZRServiceAccessCodeProxyConnectionRefused:
    case ZRServiceAccessCodeProxyConnectionClosed:
    case ZRServiceAccessCodeProxyNotFound:
    case ZRServiceAccessCodeProxyTimeout:
        emit signalProxyConnectionLost(code, message);
        break;
    case ZRServiceAccessCodeProxyAuthenticationRequired:
        emit signalProxyAuthenticationRequired(code, message);
        break;
    case ZRServiceAccessCodeContentAccessDenied:
        emit signalServerContentAccessDenied(code, message);
        break;
    case ZRServiceAccessCodeCredentialsIncorrect:
        emit signalServerCredentialsIncorrect(code, message);
        break;
    case ZRServiceAccessCodeContentNotFound:
        emit signalServerContentNotFound(code, message);
        break;
    case ZRServiceAccessCodeAuthenticationRequired:
        emit signalServerAuthenticationRequired(code, message);
        break;
    case ZRServiceAccessCodeProtocolFailure:
        emit signalProtocolFailure(code, message);
        break;
    case ZRServiceAccessCodeAccessDenied:
        emit signalAccessDenied(code, message);
        break;
    case ZRServiceAccessCodeUserCannotBeRegistered:
        emit signalUserCannotBeRegistered(code, message);
        break;
    default:
        break;
    }
}

void ZRCommunicationErrorService::slotHandleError(ZRErrorObj error)
{
    emit signalErrorOccured(static_cast<ZRServiceAccessCode>(error.getCode()), error.getMessage());
}
