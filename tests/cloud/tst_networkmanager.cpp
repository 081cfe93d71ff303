#include "ZRCloudClientTestSupport.h"
#include "ZRCloudTestServer.h"
#include "ZRNetworkManager.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRServerUrlProvider.h"
#include "ZRSystemInformation.h"
#include "ZRSystemRegistryDAO.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSettings>
#include <QtTest>

using namespace ZRCloudClientTestSupport;

namespace {

ZRSystemRegistryDAO* plainStore()
{
    return ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO);
}

const QStringList kProxyValues{ZRRegistryKeys::kNetworkProxyUrl, ZRRegistryKeys::kNetworkProxyPort,
                               ZRRegistryKeys::kNetworkProxyRequiresAuthentication,
                               ZRRegistryKeys::kNetworkProxyUser,
                               ZRRegistryKeys::kNetworkProxyPassword};

const QString kProxiedHost = QStringLiteral("mindorra-cloud.test");

bool stored(const QString& key)
{
    return plainStore()->value(key).isValid();
}

QByteArray settingsFile()
{
    QFile file(QSettings().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The proxy settings as stored and as installed at every fetch of the shared
// manager, and requests to the local test server that take the proxy of the
// settings from the next request on.
class TestNetworkManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void storedModeOutsideTheRangeMeansNoProxy();
    void defaultsWhenNothingIsStored();
    void manualProxyWithCredentials();
    void switchingModesRemovesTheOtherValues();
    void portTakesItsLowSixteenBits();
    void systemProxyComesFromThePlatform();
    void oneSharedManager();
    void modesApplyFromTheNextRequest_data();
    void modesApplyFromTheNextRequest();

private:
    std::unique_ptr<ZRCloudTestServer> m_pServer;
};

void TestNetworkManager::initTestCase()
{
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
    qunsetenv("https_proxy");
    qunsetenv("http_proxy");
    // Nothing goes through a proxy to a loopback address, so the server is named by a
    // host name that only its proxy knows.
    m_pServer = ZRCloudTestServer::startExtra({"--proxy-port", "0", "--proxy-user", "proxyuser",
                                               "--proxy-password", "Proxy-Geheim!", "--cert-name",
                                               "127.0.0.1", "--cert-name", kProxiedHost});
    QVERIFY2(m_pServer->isRunning(), qPrintable(m_pServer->errorString()));
    QVERIFY(m_pServer->proxyPort() > 0);
    m_pServer->useForClient();
    QVERIFY(ZRServerUrlProvider::instance()->setBaseUrl(
        QStringLiteral("https://%1:%2/").arg(kProxiedHost).arg(m_pServer->port())));
}

void TestNetworkManager::init()
{
    ZRNetworkManager::instance()->setProxyType(0);
    qunsetenv("http_proxy");
}

void TestNetworkManager::storedModeOutsideTheRangeMeansNoProxy()
{
    plainStore()->writeToSystemRegistry(ZRRegistryKeys::kNetworkProxyType, 7);
    QCOMPARE(ZRNetworkManager::instance()->getProxyType(), 0);
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "left.over", 1));
    ZRNetworkManager::instance()->applyProxySettings();
    QCOMPARE(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
    plainStore()->writeToSystemRegistry(ZRRegistryKeys::kNetworkProxyType, -1);
    QCOMPARE(ZRNetworkManager::instance()->getProxyType(), 0);
}

void TestNetworkManager::defaultsWhenNothingIsStored()
{
    int mode = -1;
    QString host = "x";
    int port = 0;
    bool auth = true;
    QString user = "x";
    QString password = "x";
    ZRNetworkManager::instance()->getProxySettings(mode, host, port, auth, user, password);
    QCOMPARE(mode, 0);
    QCOMPARE(host, QString());
    QCOMPARE(port, 80);
    QVERIFY(!auth);
    QCOMPARE(user, QString());
    QCOMPARE(password, QString());
}

void TestNetworkManager::manualProxyWithCredentials()
{
    ZRNetworkManager::instance()->setManualProxyWithCredentials(2, "proxy.example.test", 3128, true,
                                                                "anna", "Pässwort-1");
    int mode = 0;
    QString host;
    int port = 0;
    bool auth = false;
    QString user;
    QString password;
    ZRNetworkManager::instance()->getProxySettings(mode, host, port, auth, user, password);
    QCOMPARE(mode, 2);
    QCOMPARE(host, QStringLiteral("proxy.example.test"));
    QCOMPARE(port, 3128);
    QVERIFY(auth);
    QCOMPARE(user, QStringLiteral("anna"));
    QCOMPARE(password, QStringLiteral("Pässwort-1"));
    // The password lies enciphered in the settings file, never in the clear.
    QVERIFY(!settingsFile().contains("Pässwort-1"));
    QVERIFY(!settingsFile().contains(QStringLiteral("Pässwort-1").toUtf8().toBase64()));

    ZRNetworkManager::instance()->applyProxySettings();
    QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    QCOMPARE(proxy.type(), QNetworkProxy::HttpProxy);
    QCOMPARE(proxy.hostName(), QStringLiteral("proxy.example.test"));
    QCOMPARE(proxy.port(), quint16(3128));
    QCOMPARE(proxy.user(), QStringLiteral("anna"));
    QCOMPARE(proxy.password(), QStringLiteral("Pässwort-1"));

    // Without the flag the credentials stay off the proxy.
    plainStore()->writeToSystemRegistry(ZRRegistryKeys::kNetworkProxyRequiresAuthentication, false);
    ZRNetworkManager::instance()->applyProxySettings();
    proxy = QNetworkProxy::applicationProxy();
    QCOMPARE(proxy.user(), QString());
    QCOMPARE(proxy.password(), QString());
}

void TestNetworkManager::switchingModesRemovesTheOtherValues()
{
    ZRNetworkManager::instance()->setManualProxyWithCredentials(2, "proxy.example.test", 3128, true,
                                                                "anna", "secret-1");
    for (const QString& key : kProxyValues) {
        QVERIFY2(stored(key), qPrintable(key));
    }
    // Without authentication: no user and no password, the flag false.
    ZRNetworkManager::instance()->setManualProxy(2, "proxy.example.test", 8080);
    QVERIFY(!stored(ZRRegistryKeys::kNetworkProxyUser));
    QVERIFY(!stored(ZRRegistryKeys::kNetworkProxyPassword));
    QCOMPARE(plainStore()->value(ZRRegistryKeys::kNetworkProxyRequiresAuthentication).toBool(),
             false);
    QCOMPARE(plainStore()->value(ZRRegistryKeys::kNetworkProxyPort).toInt(), 8080);

    ZRNetworkManager::instance()->setManualProxyWithCredentials(2, "proxy.example.test", 3128, true,
                                                                "anna", "secret-1");
    ZRNetworkManager::instance()->setProxyType(0);
    QCOMPARE(plainStore()->value(ZRRegistryKeys::kNetworkProxyType).toInt(), 0);
    for (const QString& key : kProxyValues) {
        QVERIFY2(!stored(key), qPrintable(key));
    }
}

void TestNetworkManager::portTakesItsLowSixteenBits()
{
    ZRNetworkManager::instance()->setManualProxy(2, "proxy.example.test", 70000);
    ZRNetworkManager::instance()->applyProxySettings();
    QCOMPARE(QNetworkProxy::applicationProxy().port(), quint16(4464));
}

void TestNetworkManager::systemProxyComesFromThePlatform()
{
    ZRNetworkManager::instance()->setProxyType(1);
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "before", 1));
    ZRNetworkManager::instance()->applyProxySettings();
    // Without a platform proxy the platform answers "no proxy", which is installed.
    QCOMPARE(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);

    qputenv("http_proxy", "http://proxy.system.test:3129");
    ZRNetworkManager::instance()->applyProxySettings();
    QCOMPARE(QNetworkProxy::applicationProxy().type(), QNetworkProxy::HttpProxy);
    QCOMPARE(QNetworkProxy::applicationProxy().hostName(), QStringLiteral("proxy.system.test"));
    QCOMPARE(QNetworkProxy::applicationProxy().port(), quint16(3129));
}

void TestNetworkManager::oneSharedManager()
{
    QNetworkAccessManager* manager = ZRNetworkManager::instance()->getNetworkAccessManager();
    QCOMPARE(ZRNetworkManager::instance()->getNetworkAccessManager(), manager);
    QCOMPARE(manager->proxy().type(), QNetworkProxy::DefaultProxy);
}

void TestNetworkManager::modesApplyFromTheNextRequest_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("throughProxy");
    QTest::addColumn<int>("failure");

    // Straight to the server means to a host name no resolver knows.
    QTest::newRow("0: straight to the server")
        << 0 << QString() << false << int(QNetworkReply::HostNotFoundError);
    QTest::newRow("2: through the proxy") << 2 << "Proxy-Geheim!" << true << 0;
    QTest::newRow("2: the proxy refuses a wrong password")
        << 2 << "wrong" << true << int(ZRServiceAccessCodeProxyAuthenticationRequired);
    QTest::newRow("1: the platform's proxy") << 1 << QString() << true << 0;
    QTest::newRow("a stored 7: straight to the server")
        << 7 << QString() << false << int(QNetworkReply::HostNotFoundError);
}

void TestNetworkManager::modesApplyFromTheNextRequest()
{
    QFETCH(int, mode);
    QFETCH(QString, password);
    QFETCH(bool, throughProxy);
    QFETCH(int, failure);

    // Each row starts from the proxy of the row before, so a mode must really apply.
    const QString proxyHost = QStringLiteral("127.0.0.1");
    if (mode == 2) {
        ZRNetworkManager::instance()->setManualProxyWithCredentials(
            2, proxyHost, m_pServer->proxyPort(), true, "proxyuser", password);
    } else if (mode == 1) {
        ZRNetworkManager::instance()->setProxyType(1);
        qputenv("http_proxy", QStringLiteral("http://proxyuser:Proxy-Geheim!@127.0.0.1:%1")
                                  .arg(m_pServer->proxyPort())
                                  .toLatin1());
    } else {
        ZRNetworkManager::instance()->setManualProxy(2, proxyHost, 1);
        ZRNetworkManager::instance()->applyProxySettings();
        plainStore()->writeToSystemRegistry(ZRRegistryKeys::kNetworkProxyType, mode);
    }
    m_pServer->control("DELETE", "/_control/proxy");
    const qlonglong before = m_pServer->nextRequestSeq();
    RecordingService service;
    const Outcome outcome = runRequest(
        service, ZRAccessorGet, ZRServiceKindPing, ZRFunctionPing, {},
        {{"hardwareID", ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString()}},
        QByteArray());
    const QJsonArray connects =
        m_pServer->control("GET", "/_control/proxy").object().value("connects").toArray();
    QCOMPARE(!connects.isEmpty(), throughProxy);
    if (throughProxy) {
        QCOMPARE(connects.last().toObject().value("target").toString(),
                 QStringLiteral("%1:%2").arg(kProxiedHost).arg(m_pServer->port()));
    }
    if (failure == 0) {
        QVERIFY(outcome.completed);
        QCOMPARE(m_pServer->requests(before).size(), 1);
        if (throughProxy) {
            QCOMPARE(connects.last().toObject().value("user").toString(),
                     QStringLiteral("proxyuser"));
            QVERIFY(connects.last().toObject().value("authorised").toBool());
        }
    } else {
        QVERIFY(outcome.failed);
        QCOMPARE(outcome.error->getCode(), failure);
        QVERIFY(m_pServer->requests(before).isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestNetworkManager)
#include "tst_networkmanager.moc"
