#include "ZRWebEngineStart.h"

#include "ZRLogger.h"
#include "ZRNetworkManager.h"
#include "ZRStartup.h"
#include "ZRTextTable.h"

#include <QCryptographicHash>
#include <QSet>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>

namespace {

constexpr qint64 kTextRootNeedsSandboxOff = 26306;

const QString kChromiumFlags = QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS");
const QString kNoSandbox = QStringLiteral("--no-sandbox");

bool containsSwitch(const QStringList& words, const QString& name)
{
    for (const QString& word : words) {
        if (word == name || word.startsWith(name + QLatin1Char('='))) {
            return true;
        }
    }
    return false;
}

// The web engine's switch that trusts the keys (SHA-256 digests of the servers' public keys,
// Base64): a handshake with one of these keys needs no further check of its certificate.
QByteArray keySwitch(const QList<QByteArray>& keys)
{
    QByteArray joined;
    for (const QByteArray& key : keys) {
        if (!joined.isEmpty()) {
            joined += ',';
        }
        joined += key;
    }
    return QByteArrayLiteral("--ignore-certificate-errors-spki-list=") + joined;
}

} // namespace

QString ZRWebEngineStart::refusal(uint userId, const QStringList& arguments,
                                  const QProcessEnvironment& environment)
{
    if (userId != 0 || environment.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")) ||
        containsSwitch(arguments, kNoSandbox) ||
        containsSwitch(
            environment.value(kChromiumFlags).split(QLatin1Char(' '), Qt::SkipEmptyParts),
            kNoSandbox)) {
        return QString();
    }
    return ZRTextTable::text(kTextRootNeedsSandboxOff).arg(QStringLiteral(ZR_PRODUCT_NAME));
}

QByteArray ZRWebEngineStart::trustedServerKey(const QUrl& url, int timeoutMilliseconds)
{
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        return QByteArray();
    }
    QSslSocket socket;
    // The chain is checked below, as the cloud client checks it; the handshake only fetches it.
    socket.setPeerVerifyMode(QSslSocket::QueryPeer);
    socket.connectToHostEncrypted(url.host(), quint16(url.port(443)));
    const bool encrypted = socket.waitForEncrypted(timeoutMilliseconds);
    const QList<QSslCertificate> chain = socket.peerCertificateChain();
    socket.abort();
    if (!encrypted || chain.isEmpty() || !ZRNetworkManager::isTrustedChain(chain, url.host())) {
        return QByteArray();
    }
    const QByteArray subjectPublicKeyInfo = chain.first().publicKey().toDer();
    if (subjectPublicKeyInfo.isEmpty()) {
        return QByteArray();
    }
    return QCryptographicHash::hash(subjectPublicKeyInfo, QCryptographicHash::Sha256).toBase64();
}

void ZRWebEngineStart::trustCloudServers(const QList<QUrl>& urls)
{
    static bool done = false;
    if (done || ZRNetworkManager::trustedCaFile().isEmpty()) {
        return;
    }
    done = true;
    QList<QByteArray> keys;
    QSet<QString> asked;
    for (const QUrl& url : urls) {
        const QString server = url.host() + QLatin1Char(':') + QString::number(url.port(443));
        if (asked.contains(server)) {
            continue;
        }
        asked.insert(server);
        const QByteArray key = trustedServerKey(url, 3000);
        if (key.isEmpty()) {
            ZRLogger::instance()->notice(
                QStringLiteral("Start-up: the server %1 showed no certificate the cloud client "
                               "trusts; its pages are checked one by one.")
                    .arg(server));
            continue;
        }
        keys.append(key);
        ZRLogger::instance()->notice(
            QStringLiteral("Start-up: the web views trust the key of the server %1, whose "
                           "certificate the cloud client trusts.")
                .arg(server));
    }
    if (keys.isEmpty()) {
        return;
    }
    QByteArray flags = qgetenv(kChromiumFlags.toLatin1().constData());
    if (!flags.isEmpty()) {
        flags += ' ';
    }
    qputenv(kChromiumFlags.toLatin1().constData(), flags + keySwitch(keys));
}
