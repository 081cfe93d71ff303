// What start-up settles before the web engine's first page (ZRWebEngineStart): whether the
// engine may start at all, and the keys of the servers it trusts because the cloud client
// trusts their certificates. Nothing here touches the web engine before initTestCase has
// handed it the keys, as in the program.
#include "ZRCloudTestServer.h"
#include "ZRNetworkManager.h"
#include "ZRWebEngineStart.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtTest>

#include <memory>

namespace {

const char* const kFlags = "QTWEBENGINE_CHROMIUM_FLAGS";

// The Base64 SHA-256 digest of the server certificate's public key, as openssl gives it.
QByteArray opensslKeyDigest(const QString& certificateFile)
{
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("openssl x509 -in \"$1\" -pubkey -noout | openssl pkey -pubin "
                                "-outform der | openssl dgst -sha256 -binary | base64"),
                 QStringLiteral("sh"), certificateFile});
    shell.waitForFinished(10000);
    return shell.readAllStandardOutput().trimmed();
}

// A page that notes every certificate its loads could not verify, and refuses it.
class RecordingPage : public QWebEnginePage
{
public:
    explicit RecordingPage(QWebEngineProfile* profile) : QWebEnginePage(profile) {}
    int certificateErrors = 0;

protected:
    bool certificateError(const QWebEngineCertificateError&) override
    {
        ++certificateErrors;
        return false;
    }
};

} // namespace

class tst_WebEngineStart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void refusal_data();
    void refusal();
    void serverKeyOnlyWhenTheCloudClientTrustsIt_data();
    void serverKeyOnlyWhenTheCloudClientTrustsIt();
    void webViewsTrustTheCloudServersKey_data();
    void webViewsTrustTheCloudServersKey();

private:
    ZRCloudTestServer* m_pServer = nullptr;
    std::unique_ptr<ZRCloudTestServer> m_pOtherServer;
    QByteArray m_serverKey;
};

void tst_WebEngineStart::initTestCase()
{
    m_pServer = ZRCloudTestServer::instance();
    QVERIFY2(m_pServer->isRunning(), qPrintable(m_pServer->errorString()));
    m_pServer->useForClient();
    // A second server with an authority of its own, which the cloud client does not trust.
    m_pOtherServer = ZRCloudTestServer::startIn(QDir::homePath() + QStringLiteral("/other"));
    QVERIFY(m_pOtherServer && m_pOtherServer->isRunning());
    m_serverKey = opensslKeyDigest(QFileInfo(m_pServer->caFile()).absolutePath() +
                                   QStringLiteral("/server.pem"));
    QVERIFY(!m_serverKey.isEmpty());

    const QByteArray before = qgetenv(kFlags);
    ZRWebEngineStart::trustCloudServers({QUrl(m_pServer->baseUrl()),
                                         QUrl(m_pServer->baseUrl() + QStringLiteral("sso/")),
                                         QUrl(m_pOtherServer->baseUrl())});
    // Added to what was there, once for the one trusted server.
    QCOMPARE(qgetenv(kFlags), before + (before.isEmpty() ? "" : " ") +
                                  "--ignore-certificate-errors-spki-list=" + m_serverKey);
    // The engine reads its flags once: a later call changes nothing.
    ZRWebEngineStart::trustCloudServers({QUrl(m_pOtherServer->baseUrl())});
    QVERIFY(qgetenv(kFlags).endsWith(m_serverKey));
}

void tst_WebEngineStart::refusal_data()
{
    QTest::addColumn<uint>("userId");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("disableSandbox");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<bool>("refused");
    const QStringList none;
    const QString unset = QStringLiteral("<unset>");
    QTest::newRow("a user") << 1000u << none << unset << QString() << false;
    QTest::newRow("root") << 0u << none << unset << QString() << true;
    QTest::newRow("root, sandbox off") << 0u << none << QStringLiteral("1") << QString() << false;
    QTest::newRow("root, sandbox off by an empty value")
        << 0u << none << QString() << QString() << false;
    QTest::newRow("root, --no-sandbox argument")
        << 0u << QStringList{QStringLiteral("mindorra"), QStringLiteral("--no-sandbox")} << unset
        << QString() << false;
    QTest::newRow("root, --no-sandbox among the flags")
        << 0u << none << unset << QStringLiteral("--disable-gpu  --no-sandbox") << false;
    QTest::newRow("root, another flag")
        << 0u << none << unset << QStringLiteral("--no-sandboxing --disable-gpu") << true;
}

void tst_WebEngineStart::refusal()
{
    QFETCH(uint, userId);
    QFETCH(QStringList, arguments);
    QFETCH(QString, disableSandbox);
    QFETCH(QString, flags);
    QFETCH(bool, refused);
    QProcessEnvironment environment;
    if (disableSandbox != QLatin1String("<unset>")) {
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), disableSandbox);
    }
    if (!flags.isEmpty()) {
        environment.insert(QString::fromLatin1(kFlags), flags);
    }
    const QString reason = ZRWebEngineStart::refusal(userId, arguments, environment);
    QCOMPARE(!reason.isEmpty(), refused);
    if (refused) {
        QVERIFY(reason.contains(QLatin1String("QTWEBENGINE_DISABLE_SANDBOX=1")));
        QVERIFY(reason.contains(QLatin1String("Mindorra")));
    }
}

void tst_WebEngineStart::serverKeyOnlyWhenTheCloudClientTrustsIt_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("trusted");
    const QUrl base(ZRCloudTestServer::instance()->baseUrl());
    QTest::newRow("the cloud server") << base.toString() << true;
    QTest::newRow("the other authority's server") << m_pOtherServer->baseUrl() << false;
    QUrl named = base;
    named.setHost(QStringLiteral("localhost"));
    QTest::newRow("a name the certificate does not hold") << named.toString() << false;
    QUrl plain = base;
    plain.setScheme(QStringLiteral("http"));
    QTest::newRow("no TLS") << plain.toString() << false;
    // A port nobody listens on.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    QUrl closed = base;
    closed.setPort(probe.serverPort());
    probe.close();
    QTest::newRow("no server") << closed.toString() << false;
}

void tst_WebEngineStart::serverKeyOnlyWhenTheCloudClientTrustsIt()
{
    QFETCH(QString, url);
    QFETCH(bool, trusted);
    QCOMPARE(ZRWebEngineStart::trustedServerKey(QUrl(url), 5000),
             trusted ? m_serverKey : QByteArray());
}

void tst_WebEngineStart::webViewsTrustTheCloudServersKey_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("trusted");
    QTest::newRow("the cloud server") << m_pServer->baseUrl() + QStringLiteral("sso/") << true;
    QTest::newRow("the other authority's server")
        << m_pOtherServer->baseUrl() + QStringLiteral("sso/") << false;
}

// The engine verifies the trusted server's handshake itself, so no page ever meets a
// certificate it does not trust (the engine would log a failed handshake first); another
// server's certificate stays refused.
void tst_WebEngineStart::webViewsTrustTheCloudServersKey()
{
    QFETCH(QString, url);
    QFETCH(bool, trusted);
    QWebEngineProfile profile;
    RecordingPage page(&profile);
    bool finished = false;
    bool loaded = false;
    connect(&page, &QWebEnginePage::loadFinished, this, [&](bool ok) {
        finished = true;
        loaded = ok;
    });
    page.load(QUrl(url));
    QTRY_VERIFY_WITH_TIMEOUT(finished, 30000);
    QCOMPARE(page.certificateErrors, trusted ? 0 : 1);
    QCOMPARE(loaded, trusted);
}

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    tst_WebEngineStart test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webenginestart.moc"
