#include "ZRServiceAccessor.h"

#include "ZRApplicationSettings.h"
#include "ZRCommunicationUserService.h"
#include "ZRCryptoService.h"
#include "ZRErrorObj.h"
#include "ZRErrorService.h"
#include "ZRException.h"
#include "ZRJsonParser.h"
#include "ZRLogger.h"
#include "ZRNetworkManager.h"
#include "ZRRegistrationIdSource.h"
#include "ZRServerUrlProvider.h"
#include "ZRSettingsService.h"
#include "ZRTextTable.h"

#include <QAtomicInteger>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

namespace {

constexpr qint64 kTextNoNetwork = 29072;

constexpr qint64 kStreamReadBuffer = 256 * 1024;

const QByteArray kEncryptionTypeHeader = QByteArrayLiteral("ZREncryptionType");
const QByteArray kMessageBody = QByteArrayLiteral("message-body");
const QByteArray kOctetStream = QByteArrayLiteral("application/octet-stream");
const QByteArray kJson = QByteArrayLiteral("application/json; charset=utf-8");
const QByteArray kPlainText = QByteArrayLiteral("text/plain; charset=utf-8");

QAtomicInteger<quint64> g_nextSerial(1);
// Exchanges under way on the shared manager. Clearing its access cache stops the
// manager's network thread and with it every running exchange, so it is cleared
// only when no other exchange runs.
int g_runningExchanges = 0;

void clearAccessCacheWhenAlone(QNetworkAccessManager* manager)
{
    if (manager != nullptr && g_runningExchanges == 0) {
        manager->clearAccessCache();
    }
}

// The registration id that travels for the user: empty for the placeholder, for a
// name without a local profile, and when none is stored.
QString registrationIdFor(const QString& userName)
{
    if (userName.isEmpty()) {
        return QString();
    }
    try {
        const QString id = ZRRegistrationIdSource::instance()->getRegistrationID(userName);
        return ZRRegistrationIdSource::isAssignedRegistrationID(id) ? id : QString();
    } catch (const ZRException&) {
        return QString();
    }
}

// The failure of a request that found no way to the server.
ZRErrorObj* noNetworkError()
{
    return new ZRErrorObj(ZRServiceAccessCodeNoNetwork, QStringLiteral("NO_NETWORK"),
                          ZRErrorObj::SourceNetwork, ZRTextTable::text(kTextNoNetwork));
}

bool replyIsEnciphered(const QNetworkReply* reply)
{
    return reply->rawHeader(kEncryptionTypeHeader) == kMessageBody;
}

} // namespace

ZRServiceAccessor::ZRServiceAccessor(QObject* parent)
    : QObject(parent), m_requestSerial(g_nextSerial.fetchAndAddRelaxed(1))
{}

ZRServiceAccessor::~ZRServiceAccessor()
{
    // A failure still waiting for the event loop goes with the accessor.
    if (m_running) {
        --g_runningExchanges;
    }
    if (m_pReply) {
        m_pReply->disconnect(this);
        if (!m_pReply->isFinished()) {
            m_pReply->abort();
        }
        m_pReply->deleteLater();
    }
}

QByteArray ZRServiceAccessor::basicAuthorization(const QString& userName, const QString& password)
{
    return QByteArrayLiteral("Basic ") +
           (userName + QLatin1Char(':') + password).toUtf8().toBase64();
}

void ZRServiceAccessor::access(int serviceKind, int function,
                               const QMap<QString, QString>& parameters,
                               const QMap<QString, QString>& headers, const QByteArray& body)
{
    start(serviceKind, function, parameters, headers, body, nullptr);
}

void ZRServiceAccessor::accessWithDevice(int serviceKind, int function,
                                         const QMap<QString, QString>& parameters,
                                         const QMap<QString, QString>& headers, QIODevice* device)
{
    start(serviceKind, function, parameters, headers, QByteArray(), device);
}

void ZRServiceAccessor::start(int serviceKind, int function,
                              const QMap<QString, QString>& parameters,
                              const QMap<QString, QString>& headers, const QByteArray& body,
                              QIODevice* device)
{
    m_function = function;
    m_pBodyDevice = device;
    const ZRServerAccountData account = ZRCommunicationUserService::instance()->getAccountData();
    m_userName = account.username();

    const QUrl url = ZRServerUrlProvider::instance()->buildUrl(serviceKind, function, parameters);
    if (!url.isValid() || url.isEmpty()) {
        failLater(noNetworkError());
        return;
    }

    // Fetching the manager applies the proxy and trust settings for this request.
    QNetworkAccessManager* manager = ZRNetworkManager::instance()->getNetworkAccessManager();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("requestFunctionIdentifier", QByteArray::number(function));
    if (function != ZRFunctionUserNameByCookie) {
        request.setRawHeader("Authorization",
                             basicAuthorization(account.username(), account.password()));
    }
    const QString registrationId = registrationIdFor(m_userName);
    // An empty value, not a missing header, for the placeholder and unknown users.
    request.setRawHeader("registrationID",
                         registrationId.isEmpty() ? QByteArray("") : registrationId.toLatin1());
    try {
        request.setRawHeader(
            "db_version", ZRApplicationSettings::instance()->getGeneralDatabaseVersion().toUtf8());
    } catch (const ZRException& exception) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRServiceAccessor::access: no database version to send: %1")
                .arg(QString::fromUtf8(exception.what())));
    }
    request.setRawHeader("Accept-Language", ZRSettingsService::getLanguage().toLatin1());
    if (m_modifiedSince.isValid() && ZRServerUrlProvider::mayAnswerNotModified(function)) {
        request.setRawHeader("If-Modified-Since",
                             QByteArray::number(m_modifiedSince.toMSecsSinceEpoch()));
    }

    // Class-E requests travel enciphered under the account holder's key, except the
    // device bodies, which already are in the block form or plain by design.
    m_enciphered =
        m_securityEnabled && ZRServerUrlProvider::isEnciphered(function) && device == nullptr;
    QByteArray sent = body;
    if (m_enciphered) {
        if (registrationId.isEmpty()) {
            failLater(encryptionFailed(QStringLiteral("the account holder has no registration id "
                                                      "on this device")));
            return;
        }
        request.setRawHeader(kEncryptionTypeHeader, kMessageBody);
        if (!body.isEmpty()) {
            try {
                sent = ZRCryptoService::instance()->encryptMessageBody(body, m_userName);
            } catch (const ZRException&) {
                sent.clear();
            }
            if (sent.isEmpty()) {
                failLater(encryptionFailed(QStringLiteral("the body could not be enciphered")));
                return;
            }
        }
    }
    if (sent.isEmpty() && device == nullptr) {
        // Qt asks for a type even of an empty body; the server never reads it.
        if (getAccessorType() != ZRAccessorGet) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, kOctetStream);
        }
    } else {
        if (m_enciphered) {
            request.setRawHeader("Content-Type", kOctetStream);
        } else if (function == ZRFunctionUpdatePassword) {
            request.setRawHeader("Content-Type", kPlainText);
        } else if (device == nullptr) {
            request.setRawHeader("Content-Type", kJson);
        } else {
            request.setRawHeader("Content-Type", kOctetStream);
        }
    }
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it) {
        request.setRawHeader(it.key().toLatin1(), it.value().toLatin1());
    }

    m_streaming = getAccessorType() == ZRAccessorGet && m_securityEnabled &&
                  ((function == ZRFunctionDownloadMediaContent &&
                    parameters.value(QStringLiteral("blocksize")).toLongLong() > 0) ||
                   function == ZRFunctionExportAll || function == ZRFunctionExportCategory ||
                   function == ZRFunctionExportLesson);

    if (device != nullptr) {
        // A body that cannot be read fails the request: sent anyway, it would go out
        // empty and could replace a stored content with nothing.
        if (!device->isOpen() && !device->open(QIODevice::ReadOnly)) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRServiceAccessor::access: the body of function %1 cannot be read")
                    .arg(function));
            failLater(
                new ZRErrorObj(ZRServiceAccessCodeContentNotFound,
                               QStringLiteral("the body cannot be read: ") + device->errorString(),
                               ZRErrorObj::SourceNetwork, QString()));
            return;
        }
        device->seek(0);
    }

    QNetworkReply* reply = sendRequest(manager, request, sent, device);
    if (reply == nullptr) {
        failLater(noNetworkError());
        return;
    }
    m_pReply = reply;
    m_running = true;
    ++g_runningExchanges;
    connect(reply, &QNetworkReply::finished, this, &ZRServiceAccessor::slotFinished);
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 bytesSent, qint64) {
        if (bytesSent > 0) {
            emit signalExchangeProgressed(this);
        }
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this]() {
        m_answerBegun = true;
        emit signalExchangeProgressed(this);
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > 0) {
            m_answerBegun = true;
            emit signalExchangeProgressed(this);
        }
    });
    connect(reply, &QNetworkReply::sslErrors, this, &ZRServiceAccessor::slotSslErrors);
    if (m_streaming) {
        // The network layer stops reading while this much waits to be handed on, so a
        // streamed reply holds at most this in memory, however large it is and however
        // busy the event loop.
        reply->setReadBufferSize(kStreamReadBuffer);
        connect(reply, &QIODevice::readyRead, this, &ZRServiceAccessor::slotReadyRead);
    }
    if (reportsUploadProgress()) {
        connect(reply, &QNetworkReply::uploadProgress, this,
                &ZRServiceAccessor::signalDownloadProgress);
    } else {
        connect(reply, &QNetworkReply::downloadProgress, this,
                &ZRServiceAccessor::signalDownloadProgress);
    }
    emit signalExchangeStarted(this);
}

ZRErrorObj* ZRServiceAccessor::encryptionFailed(const QString& reason) const
{
    ZRLogger::instance()->error(
        QStringLiteral("ZRServiceAccessor: function %1 fails as ENCRYPTION_FAILED: %2")
            .arg(m_function)
            .arg(reason));
    // The server's refusal has the same form, so receivers classify both alike.
    return new ZRErrorObj(400, QStringLiteral("ENCRYPTION_FAILED"), QString(), QString());
}

void ZRServiceAccessor::continueRequest(int function, quint64 serial)
{
    m_requestFunction = function;
    m_requestSerial = serial;
    if (m_pPendingFailure) {
        m_pPendingFailure->setRequest(getRequestFunction(), m_requestSerial);
    }
}

void ZRServiceAccessor::failLater(ZRErrorObj* error)
{
    error->setRequest(getRequestFunction(), m_requestSerial);
    m_pPendingFailure.reset(error);
    QTimer::singleShot(0, this, [this]() {
        m_finished = true;
        ZRErrorService::instance()->handleError(m_pPendingFailure.release());
    });
}

void ZRServiceAccessor::reportError(ZRErrorObj* error)
{
    error->setRequest(getRequestFunction(), m_requestSerial);
    ZRErrorService::instance()->handleError(error);
}

void ZRServiceAccessor::slotReadyRead()
{
    if (!m_pReply || m_finished) {
        return;
    }
    // Blocks go out only for a reply that is a success; anything else is held back
    // and judged when the reply ends, so an error body never passes for content.
    const int status = m_pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200 || m_pReply->error() != QNetworkReply::NoError) {
        return;
    }
    const QByteArray block = m_pReply->readAll();
    if (block.isEmpty()) {
        return;
    }
    const ZRFunctionType label = m_function == ZRFunctionDownloadMediaContent
                                     ? ZRFunctionMediaContentBlock
                                     : ZRFunctionExportBlock;
    emit signalNetworkAccessCompleted(this, status, block, label, m_pReply->rawHeaderPairs());
}

void ZRServiceAccessor::slotFinished()
{
    if (m_finished) {
        return;
    }
    m_finished = true;
    if (m_running) {
        m_running = false;
        --g_runningExchanges;
        emit signalExchangeEnded(this);
    }
    QNetworkReply* const reply = m_pReply;
    if (reply == nullptr) {
        reportError(noNetworkError());
        return;
    }
    QByteArray body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const int networkError = reply->error();
    QNetworkAccessManager* manager = reply->manager();

    int code = -1;
    QString message;
    QString reference;
    QString userMessage;
    ZRJsonParser::parseErrorMessage(body, code, message, reference, userMessage);
    if (code >= 1) {
        clearAccessCacheWhenAlone(manager);
        reportError(new ZRErrorObj(code, message, reference, userMessage));
        return;
    }
    if (networkError != QNetworkReply::NoError &&
        networkError != QNetworkReply::UnknownContentError) {
        clearAccessCacheWhenAlone(manager);
        if (m_function == ZRFunctionShopSession) {
            return;
        }
        reportError(new ZRErrorObj(networkError, reply->errorString(), ZRErrorObj::SourceNetwork,
                                   QString()));
        return;
    }
    if (m_securityEnabled && replyIsEnciphered(reply)) {
        QByteArray plain;
        try {
            plain = ZRCryptoService::instance()->decryptMessageBody(body, m_userName);
        } catch (const ZRException&) {
            plain.clear();
        }
        if (plain.isEmpty()) {
            reportError(encryptionFailed(QStringLiteral("the reply could not be deciphered")));
            return;
        }
        body = plain;
    }
    const QList<QNetworkReply::RawHeaderPair> headers = reply->rawHeaderPairs();
    const ZRFunctionType function = static_cast<ZRFunctionType>(m_function);
    emit signalNetworkAccessCompleted(this, status, body, function, headers);
    releaseBodyDevice();
}

void ZRServiceAccessor::releaseBodyDevice()
{
    switch (m_function) {
    case ZRFunctionDownloadMediaContent:
    case ZRFunctionUploadMediaContent:
    case ZRFunctionImportAll:
    case ZRFunctionImportCategory:
    case ZRFunctionImportLesson:
        if (m_pBodyDevice) {
            m_pBodyDevice->close();
        }
        m_pBodyDevice = nullptr;
        break;
    default:
        break;
    }
}

void ZRServiceAccessor::slotSslErrors(const QList<QSslError>& errors)
{
    // Never ignored: the reply fails with the handshake error and the error service
    // reports it.
    QStringList texts;
    for (const QSslError& error : errors) {
        texts.append(error.errorString());
    }
    ZRLogger::instance()->error(
        QStringLiteral("ZRServiceAccessor::slotSslErrors: function %1 to %2: %3")
            .arg(m_function)
            .arg(m_pReply ? m_pReply->url().host() : QString(), texts.join(QStringLiteral("; "))));
}
