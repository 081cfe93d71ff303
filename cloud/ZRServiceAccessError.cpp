#include "ZRServiceAccessError.h"

#include "ZRTextTable.h"

ZRServiceAccessError::ZRServiceAccessError(ZRServiceAccessCode code, const QString& message,
                                           const QString& details)
    : m_code(code), m_message(message), m_details(details)
{}

qint64 ZRServiceAccessError::textIdForCode(int code)
{
    switch (code) {
    case ZRServiceAccessCodeNoError:
        return 27859;
    case ZRServiceAccessCodeConnectionPrematurelyClosed:
        return 23116;
    case ZRServiceAccessCodeServerTimeout:
        return 4982;
    case ZRServiceAccessCodeSSLHandshakeFailed:
        return 30505;
    case ZRServiceAccessCodeTemporaryNetworkFailure:
        return 8870;
    case ZRServiceAccessCodeUnknownNetworkError:
        return 20445;
    case ZRServiceAccessCodeProxyConnectionRefused:
        return 24287;
    case ZRServiceAccessCodeProxyConnectionClosed:
        return 15573;
    case ZRServiceAccessCodeProxyNotFound:
        return 21809;
    case ZRServiceAccessCodeProxyTimeout:
        return 15314;
    case ZRServiceAccessCodeProxyAuthenticationRequired:
        return 25990;
    case ZRServiceAccessCodeUnknowProxyError:
        return 18840;
    case ZRServiceAccessCodeContentAccessDenied:
        return 19460;
    case ZRServiceAccessCodeCredentialsIncorrect:
        return 583;
    case ZRServiceAccessCodeContentNotFound:
        return 2718;
    case ZRServiceAccessCodeAuthenticationRequired:
        return 1318;
    case ZRServiceAccessCodeUnknownContent:
        return 23571;
    case ZRServiceAccessCodeProtocolFailure:
        return 16431;
    case ZRServiceAccessCodeUserCannotBeRegistered:
        return 10399;
    case ZRServiceAccessCodeNoNetwork:
        return 25571;
    default:
        return 0;
    }
}

QString ZRServiceAccessError::getText() const
{
    const qint64 id = textIdForCode(m_code);
    return id == 0 ? QString() : ZRTextTable::text(id);
}
