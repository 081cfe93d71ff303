#include "ZRNetworkManager.h"

#include "ZRLogger.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSystemRegistryDAO.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QSslCertificate>
#include <QUrl>

namespace {

ZRSystemRegistryDAO* plainStore()
{
    return ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO);
}

ZRSystemRegistryDAO* privateStore()
{
    return ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PRIVATE_DAO);
}

// The shared manager goes with the application object, while Qt's network parts
// still exist, not with the static that holds it.
QNetworkAccessManager* g_pLiveManager = nullptr;

void releaseManager()
{
    delete g_pLiveManager;
    g_pLiveManager = nullptr;
}

} // namespace

const char* const ZRNetworkManager::kSystemProxyProbeUrl = "http://www.halvoren.de/";

ZRNetworkManager* ZRNetworkManager::instance()
{
    static ZRNetworkManager s_instance;
    return &s_instance;
}

ZRNetworkManager::ZRNetworkManager()
    : m_pManager(std::make_unique<QNetworkAccessManager>())
    , m_systemConfiguration(QSslConfiguration::defaultConfiguration())
{
    // The manager's own proxy keeps the default kind, which defers to the
    // application-wide proxy installed before every fetch.
    QNetworkProxy proxy = m_pManager->proxy();
    proxy.setHostName(QStringLiteral(" "));
    m_pManager->setProxy(proxy);
    g_pLiveManager = m_pManager.get();
    qAddPostRoutine(releaseManager);
}

ZRNetworkManager::~ZRNetworkManager()
{
    if (g_pLiveManager == nullptr) {
        // Already deleted with the application object.
        (void)m_pManager.release();
    }
    g_pLiveManager = nullptr;
}

QNetworkAccessManager* ZRNetworkManager::getNetworkAccessManager()
{
    applyProxySettings();
    applyTrustSettings();
    return m_pManager.get();
}

int ZRNetworkManager::getProxyType()
{
    const int mode =
        plainStore()->readFromSystemRegistry(ZRRegistryKeys::kNetworkProxyType, 0).toInt();
    return mode < NoProxy || mode > ManualProxy ? NoProxy : mode;
}

void ZRNetworkManager::getProxySettings(int& mode, QString& host, int& port, bool& authRequired,
                                        QString& user, QString& password)
{
    ZRSystemRegistryDAO* store = plainStore();
    mode = getProxyType();
    host = store->readFromSystemRegistry(ZRRegistryKeys::kNetworkProxyUrl, QString()).toString();
    port = store->readFromSystemRegistry(ZRRegistryKeys::kNetworkProxyPort, 80).toInt();
    authRequired =
        store->readFromSystemRegistry(ZRRegistryKeys::kNetworkProxyRequiresAuthentication, false)
            .toBool();
    user = store->readFromSystemRegistry(ZRRegistryKeys::kNetworkProxyUser, QString()).toString();
    password = QString::fromUtf8(
        privateStore()
            ->readFromSystemRegistry(ZRRegistryKeys::kNetworkProxyPassword, QByteArray())
            .toByteArray());
}

void ZRNetworkManager::applyProxySettings()
{
    const int mode = getProxyType();
    if (mode == ManualProxy) {
        ZRSystemRegistryDAO* store = plainStore();
        const QString host =
            store->readFromSystemRegistry(ZRRegistryKeys::kNetworkProxyUrl, QString()).toString();
        const int port =
            store->readFromSystemRegistry(ZRRegistryKeys::kNetworkProxyPort, 80).toInt();
        QNetworkProxy proxy(QNetworkProxy::HttpProxy, host, static_cast<quint16>(port));
        if (store
                ->readFromSystemRegistry(ZRRegistryKeys::kNetworkProxyRequiresAuthentication, false)
                .toBool()) {
            if (!m_proxyPasswordRead) {
                m_proxyPassword =
                    QString::fromUtf8(privateStore()
                                          ->readFromSystemRegistry(
                                              ZRRegistryKeys::kNetworkProxyPassword, QByteArray())
                                          .toByteArray());
                m_proxyPasswordRead = true;
            }
            proxy.setUser(
                store->readFromSystemRegistry(ZRRegistryKeys::kNetworkProxyUser, QString())
                    .toString());
            proxy.setPassword(m_proxyPassword);
        }
        QNetworkProxy::setApplicationProxy(proxy);
    } else if (mode == SystemProxy) {
        const QList<QNetworkProxy> proxies =
            QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(
                QUrl(QString::fromLatin1(kSystemProxyProbeUrl)), QNetworkProxyQuery::UrlRequest));
        if (!proxies.isEmpty()) {
            if (proxies.size() > 1) {
                ZRLogger::instance()->warn(QStringLiteral(
                    "More than one system proxies foundm, only the first one is issued."));
            }
            QNetworkProxy::setApplicationProxy(proxies.first());
        }
    } else {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }
}

void ZRNetworkManager::setProxyType(int mode)
{
    ZRSystemRegistryDAO* store = plainStore();
    store->writeToSystemRegistry(ZRRegistryKeys::kNetworkProxyType, mode);
    // Both stores share one location, so this removes the enciphered password too.
    store->remove(ZRRegistryKeys::kNetworkProxyRequiresAuthentication);
    store->remove(ZRRegistryKeys::kNetworkProxyUrl);
    store->remove(ZRRegistryKeys::kNetworkProxyPort);
    store->remove(ZRRegistryKeys::kNetworkProxyUser);
    store->remove(ZRRegistryKeys::kNetworkProxyPassword);
    m_proxyPassword.clear();
    m_proxyPasswordRead = false;
}

void ZRNetworkManager::setManualProxy(int mode, const QString& host, int port)
{
    setProxyType(mode);
    ZRSystemRegistryDAO* store = plainStore();
    store->writeToSystemRegistry(ZRRegistryKeys::kNetworkProxyUrl, host);
    store->writeToSystemRegistry(ZRRegistryKeys::kNetworkProxyPort, port);
    store->writeToSystemRegistry(ZRRegistryKeys::kNetworkProxyRequiresAuthentication, false);
    store->remove(ZRRegistryKeys::kNetworkProxyUser);
    store->remove(ZRRegistryKeys::kNetworkProxyPassword);
    m_proxyPassword.clear();
    m_proxyPasswordRead = false;
}

void ZRNetworkManager::setManualProxyWithCredentials(int mode, const QString& host, int port,
                                                     bool authRequired, const QString& user,
                                                     const QString& password)
{
    setManualProxy(mode, host, port);
    ZRSystemRegistryDAO* store = plainStore();
    store->writeToSystemRegistry(ZRRegistryKeys::kNetworkProxyRequiresAuthentication, authRequired);
    store->writeToSystemRegistry(ZRRegistryKeys::kNetworkProxyUser, user);
    privateStore()->writeToSystemRegistry(ZRRegistryKeys::kNetworkProxyPassword, password.toUtf8());
    m_proxyPasswordRead = false;
}

bool ZRNetworkManager::isTrustedChain(const QList<QSslCertificate>& chain, const QString& host)
{
    if (chain.isEmpty() || host.isEmpty()) {
        return false;
    }
    // The authorities of the program's requests become Qt's default, which
    // QSslCertificate::verify checks against.
    instance()->applyTrustSettings();
    return QSslCertificate::verify(chain, host).isEmpty();
}

QString ZRNetworkManager::trustedCaFile()
{
    return plainStore()
        ->readFromSystemRegistry(ZRRegistryKeys::kCloudTrustedCaFile, QString())
        .toString();
}

void ZRNetworkManager::setTrustedCaFile(const QString& path)
{
    if (path.isEmpty()) {
        plainStore()->remove(ZRRegistryKeys::kCloudTrustedCaFile);
    } else {
        plainStore()->writeToSystemRegistry(ZRRegistryKeys::kCloudTrustedCaFile, path);
    }
}

void ZRNetworkManager::applyTrustSettings()
{
    const QString path = trustedCaFile();
    const QFileInfo info(path);
    const qint64 time =
        path.isEmpty() || !info.exists() ? -1 : info.lastModified().toMSecsSinceEpoch();
    if (path == m_appliedCaFile && time == m_appliedCaFileTime) {
        return;
    }
    m_appliedCaFile = path;
    m_appliedCaFileTime = time;

    QSslConfiguration configuration = m_systemConfiguration;
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!path.isEmpty()) {
        const QList<QSslCertificate> authorities = QSslCertificate::fromPath(path, QSsl::Pem);
        if (authorities.isEmpty()) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRNetworkManager::applyTrustSettings: no certificate authority "
                               "could be read from %1")
                    .arg(path));
        } else {
            QList<QSslCertificate> trusted = configuration.caCertificates();
            trusted.append(authorities);
            configuration.setCaCertificates(trusted);
            ZRLogger::instance()->notice(
                QStringLiteral("ZRNetworkManager::applyTrustSettings: trusting %1 further "
                               "certificate authorities of %2")
                    .arg(authorities.size())
                    .arg(path));
        }
    }
    QSslConfiguration::setDefaultConfiguration(configuration);
}
