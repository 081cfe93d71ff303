#include "ZRCloudClientTestSupport.h"
#include "ZRCloudTestServer.h"
#include "ZRCommunicationUserService.h"
#include "ZRCryptoService.h"
#include "ZRNetworkManager.h"
#include "ZROpenSslAes.h"
#include "ZRServerUrlProvider.h"
#include "ZRServiceAccessorGet.h"
#include "ZRSystemInformation.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace ZRCloudClientTestSupport;

namespace {

const QString kUser = QStringLiteral("ann@example.org");
const QString kPassword = QStringLiteral("geheim42");
const QString kRegistration = QStringLiteral("3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77");
const QString kUserId = QStringLiteral("1000001");

QMap<QString, QString> userParameters()
{
    return {{QStringLiteral("userID"), kUserId}};
}

QMap<QString, QString> hardwareHeaders()
{
    return {{QStringLiteral("hardwareID"),
             ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString()}};
}

QByteArray categoryJson(qlonglong cloudId, const QString& title)
{
    return QStringLiteral("[{\"category\":{\"title\":\"%1\",\"lastModified\":1767225600000,"
                          "\"status\":\"ACTIVE\",\"user_ref\":\"\",\"cloudID\":%2,"
                          "\"defaultCategory\":false,\"commercialCategory\":false,"
                          "\"examCategory\":false,\"userCategoryID\":\"\"}}]")
        .arg(title)
        .arg(cloudId)
        .toUtf8();
}

} // namespace

// The request accessors and the accessor service base against the local test server
// over real TLS: addresses and headers as the server logged them, the body cipher
// both ways, how every kind of failure reaches the error service with its request's
// identity, and the trust in the server's certificate.
class TestServiceAccessor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addressesAndHeadersAsLogged_data();
    void addressesAndHeadersAsLogged();
    void bodiesTravelEncipheredBothWays();
    void clientCipherMatchesTheProtocolVectors();
    void failuresReachTheErrorService_data();
    void failuresReachTheErrorService();
    void errorsNameTheirOwnRequest();
    void userWithoutProfileSendsNoRegistrationId();
    void untrustedServerIsRefused();
    void certificateForAnotherHostIsRefused();
    void storeSurvivesARestart();
    void mediaContentStreamsInBlocks();
    void accessorServiceKeepsPendingAccessors();
    void userIdFallsBackToTheLocalUser();

private:
    Outcome run(int kind, int function, const QMap<QString, QString>& parameters,
                const QByteArray& body = QByteArray(), const QDateTime& since = QDateTime(),
                QIODevice* device = nullptr);
    QJsonObject lastLoggedRequest();

    ZRCloudTestServer* m_pServer = nullptr;
    MapRegistrationIdSource m_registrations;
    std::unique_ptr<RecordingService> m_pService;
    ZRTestDatabase m_database;
};

void TestServiceAccessor::initTestCase()
{
    m_pServer = ZRCloudTestServer::instance();
    QVERIFY2(m_pServer->isRunning(), qPrintable(m_pServer->errorString()));
    m_pServer->useForClient();
    ZRRegistrationIdSource::install(&m_registrations);
}

void TestServiceAccessor::init()
{
    QVERIFY(m_pServer->reset());
    m_pServer->useForClient();
    QJsonObject device{{"username", kUser},
                       {"hardwareID", hardwareHeaders().value(QStringLiteral("hardwareID"))},
                       {"registrationID", kRegistration}};
    int status = 0;
    m_pServer->control("POST", QStringLiteral("/_control/devices"), device, &status);
    QCOMPARE(status, 200);
    m_registrations.ids.clear();
    m_registrations.ids.insert(kUser, kRegistration);
    ZRCommunicationUserService::instance()->clearUserData();
    ZRCommunicationUserService::instance()->setAccountData(kUser, kPassword);
    ZRCommunicationUserService::instance()->setUserID(kUserId);
    m_pService = std::make_unique<RecordingService>();
}

void TestServiceAccessor::cleanup()
{
    m_pService.reset();
}

Outcome TestServiceAccessor::run(int kind, int function, const QMap<QString, QString>& parameters,
                                 const QByteArray& body, const QDateTime& since, QIODevice* device)
{
    const ZRServerUrlProvider::Endpoint* endpoint = ZRServerUrlProvider::endpoint(function);
    return runRequest(*m_pService, kind, endpoint ? endpoint->serviceKind : 0, function, parameters,
                      hardwareHeaders(), body, since, device);
}

QJsonObject TestServiceAccessor::lastLoggedRequest()
{
    const QJsonArray requests = m_pServer->requests();
    return requests.isEmpty() ? QJsonObject() : requests.last().toObject();
}

void TestServiceAccessor::addressesAndHeadersAsLogged_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("function");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QDateTime>("since");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("authorization");
    QTest::addColumn<QString>("modifiedSince");
    QTest::addColumn<bool>("notModified");

    const QDateTime newYear2020(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    QTest::newRow("password reset of ann@example.org")
        << int(ZRAccessorGet) << 9
        << QStringList{"userID", "1000001", "username", "ann@example.org"} << QDateTime()
        << "User/PassRecovery?username=ann%40example.org" << true << QString() << false;
    QTest::newRow("user name by cookie carries no Authorization")
        << int(ZRAccessorGet) << 59 << QStringList{"hardwareID", "ABC"} << QDateTime()
        << "User/name?hardwareID=ABC" << false << QString() << false;
    QTest::newRow("a plus stays a plus")
        << int(ZRAccessorGet) << 3 << QStringList{"username", "ann+1@example.org"} << QDateTime()
        << "User/id?username=ann%2B1%40example.org" << true << QString() << false;
    QTest::newRow("download with a null time: no If-Modified-Since")
        << int(ZRAccessorGet) << 12 << QStringList{"userID", "1000001"} << QDateTime()
        << "User/1000001/category" << true << QString() << false;
    QTest::newRow("download since 2020-01-01")
        << int(ZRAccessorGet) << 12 << QStringList{"userID", "1000001"} << newYear2020
        << "User/1000001/category" << true << "1577836800000" << true;
    QTest::newRow("options never ask since a time")
        << int(ZRAccessorGet) << 52 << QStringList{"userID", "1000001"} << newYear2020
        << "User/1000001/config" << true << QString() << false;
    QTest::newRow("media content with a block size")
        << int(ZRAccessorGet) << 30
        << QStringList{"userID", "1000001", "mediaID", "77", "blocksize", "16384"} << QDateTime()
        << "User/1000001/media/77/content?blocksize=16384" << true << QString() << false;
    QTest::newRow("no block size of 0")
        << int(ZRAccessorGet) << 30
        << QStringList{"userID", "1000001", "mediaID", "77", "blocksize", "0"} << QDateTime()
        << "User/1000001/media/77/content" << true << QString() << false;
    QTest::newRow("news in the program language")
        << int(ZRAccessorGet) << 54 << QStringList{"amount", "2"} << QDateTime()
        << "News/German/latest?amount=2" << true << QString() << false;
}

void TestServiceAccessor::addressesAndHeadersAsLogged()
{
    QFETCH(int, kind);
    QFETCH(int, function);
    QFETCH(QStringList, parameters);
    QFETCH(QDateTime, since);
    QFETCH(QString, address);
    QFETCH(bool, authorization);
    QFETCH(QString, modifiedSince);
    QFETCH(bool, notModified);

    QMap<QString, QString> map;
    for (int i = 0; i + 1 < parameters.size(); i += 2) {
        map.insert(parameters.at(i), parameters.at(i + 1));
    }
    const qlonglong before = m_pServer->nextRequestSeq();
    const Outcome outcome = run(kind, function, map, QByteArray(), since);
    QVERIFY(outcome.completed || outcome.failed || outcome.notModified);
    // Nothing was stored since then: the server says so, and no receiver of errors
    // hears of it.
    QCOMPARE(outcome.notModified, notModified);
    const QJsonArray logged = m_pServer->requests(before);
    QCOMPARE(logged.size(), 1);
    const QJsonObject request = logged.first().toObject();
    QCOMPARE(request.value("url").toString(), m_pServer->baseUrl() + address);
    QCOMPARE(ZRCloudTestServer::header(request, "requestFunctionIdentifier"),
             QString::number(function));
    QCOMPARE(ZRCloudTestServer::header(request, "Authorization").isNull(), !authorization);
    if (authorization) {
        QCOMPARE(ZRCloudTestServer::header(request, "Authorization"),
                 QStringLiteral("Basic YW5uQGV4YW1wbGUub3JnOmdlaGVpbTQy"));
    }
    QCOMPARE(ZRCloudTestServer::header(request, "If-Modified-Since"), modifiedSince);
    QCOMPARE(ZRCloudTestServer::header(request, "registrationID"), kRegistration);
    QCOMPARE(ZRCloudTestServer::header(request, "hardwareID"),
             hardwareHeaders().value(QStringLiteral("hardwareID")));
    QCOMPARE(ZRCloudTestServer::header(request, "db_version"), QStringLiteral("DB_VERSION_1.13"));
    QCOMPARE(ZRCloudTestServer::header(request, "Accept-Language"), QStringLiteral("DE"));
    // Class-E requests announce the cipher, plain ones do not.
    QCOMPARE(ZRCloudTestServer::header(request, "ZREncryptionType").isNull(),
             !ZRServerUrlProvider::isEnciphered(function));
}

void TestServiceAccessor::bodiesTravelEncipheredBothWays()
{
    const Outcome created =
        run(ZRAccessorPost, ZRFunctionCreateCategories, {{"userID", kUserId}, {"number", "2"}});
    QVERIFY(created.completed);
    QCOMPARE(created.httpCode, 201);
    QCOMPARE(created.body, QByteArray("[1001,1002]"));
    QVERIFY(lastLoggedRequest().value("replyEnciphered").toBool());

    const QByteArray body = categoryJson(1001, QStringLiteral("Biologie"));
    const Outcome updated = run(ZRAccessorPost, ZRFunctionUpdateCategories, userParameters(), body);
    QVERIFY(updated.completed);
    QCOMPARE(updated.httpCode, 200);
    const QJsonObject logged = lastLoggedRequest();
    // The server logs the body as it deciphered it; on the wire it was ciphertext.
    QCOMPARE(logged.value("body").toString().toUtf8(), body);
    QCOMPARE(ZRCloudTestServer::header(logged, "Content-Type"),
             QStringLiteral("application/octet-stream"));
    QCOMPARE(logged.value("wireSize").toInt() % 16, 0);
    QVERIFY(logged.value("wireSize").toInt() > body.size());

    const Outcome downloaded = run(ZRAccessorGet, ZRFunctionDownloadCategories, userParameters());
    QVERIFY(downloaded.completed);
    const QJsonArray list = QJsonDocument::fromJson(downloaded.body).array();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().toObject().value("category").toObject().value("title").toString(),
             QStringLiteral("Biologie"));
    QCOMPARE(list.first().toObject().value("category").toObject().value("user_ref").toString(),
             kUserId);
}

void TestServiceAccessor::clientCipherMatchesTheProtocolVectors()
{
    const QByteArray key =
        ZRCryptoService::buildKeyMaterial(QStringLiteral("AB"), QStringLiteral("xy"));
    QCOMPARE(key, QByteArray("726B813D028409BC2D63509D353C23A662DE80DE"));
    ZROpenSslAes aes(ZRCryptoService::getPassphrase(key), ZRCryptoService::getSalt(key));
    QCOMPARE(aes.encrypt("[]").toHex(), QByteArray("f2d97b295fd9b197704131c81e050912"));
    QCOMPARE(aes.encrypt("[12,13]").toHex(), QByteArray("f10228af09ca14048adee9dcd25c48da"));
    QCOMPARE(ZRCryptoService::buildKeyMaterial(QStringLiteral("xy"), QStringLiteral("AB")),
             QByteArray("43AB477557CA789DA7C1A948E6DC1BBBA11B9E12"));
    QCOMPARE(ZRCryptoService::buildKeyMaterial(
                 kRegistration, QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567")),
             QByteArray("45BA3F88D5E0B62358B056D29FB1DB6F4F6DFE08"));
    QCOMPARE(ZRServiceAccessor::basicAuthorization(kUser, QStringLiteral("stub-pass")),
             QByteArray("Basic YW5uQGV4YW1wbGUub3JnOnN0dWItcGFzcw=="));
}

void TestServiceAccessor::failuresReachTheErrorService_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("security");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("check");

    QTest::newRow("wrong password")
        << "wrong" << true << QString() << 3 << 0 << 401 << "BAD_CREDENTIALS"
        << "bad credentials";
    QTest::newRow("plain class-E body")
        << kPassword << false << QString() << 13 << 0 << 400 << "ENCRYPTION_FAILED"
        << "encryption";
    QTest::newRow("bare 401") << kPassword << true << "bare401" << 3 << 2 << 204 << QString()
                              << "network 204";
    QTest::newRow("tampered reply")
        << kPassword << true << "tamper" << 12 << 0 << 400 << "ENCRYPTION_FAILED"
        << "encryption";
    QTest::newRow("dropped connection")
        << kPassword << true << "drop" << 3 << 2 << 2 << QString() << QString();
    QTest::newRow("cut body") << kPassword << true << "truncate" << 12 << 2 << 2 << QString()
                              << QString();
    QTest::newRow("injected quota error")
        << kPassword << true << "error" << 19 << 0 << 500 << "QUOTA_EXCEEDED" << QString();
}

void TestServiceAccessor::failuresReachTheErrorService()
{
    QFETCH(QString, password);
    QFETCH(bool, security);
    QFETCH(QString, fault);
    QFETCH(int, function);
    QFETCH(int, source);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QString, check);

    ZRCommunicationUserService::instance()->setAccountData(kUser, password);
    m_pService->setSecurityEnabled(security);
    if (function == ZRFunctionDownloadCategories) {
        // A reply long enough that tampering damages its padding.
        run(ZRAccessorPost, ZRFunctionCreateCategories, {{"userID", kUserId}, {"number", "1"}});
        run(ZRAccessorPost, ZRFunctionUpdateCategories, userParameters(),
            categoryJson(1001, QStringLiteral("Zellbiologie und Genetik")));
    }
    if (!fault.isEmpty()) {
        // A dropped connection may be sent again once by the network layer.
        m_pServer->addFault({{"kind", fault},
                             {"function", function},
                             {"count", 5},
                             {"key", "QUOTA_EXCEEDED"},
                             {"code", 500}});
    }
    const Outcome outcome = run(function == 13 || function == 19 ? ZRAccessorPost : ZRAccessorGet,
                                function, {{"userID", kUserId}, {"username", kUser}},
                                function == 13 || function == 19 ? QByteArray("[]") : QByteArray());
    QVERIFY(!outcome.completed);
    QVERIFY(outcome.failed);
    QCOMPARE(outcome.error->getSource(), source);
    QCOMPARE(outcome.error->getCode(), code);
    if (!message.isEmpty()) {
        QCOMPARE(outcome.error->getMessage(), message);
    }
    if (source == 0 && fault != "tamper" && !(function == 13 && !security)) {
        QVERIFY2(outcome.error->getTicket().startsWith("T-"),
                 qPrintable(outcome.error->getTicket()));
    }
    QCOMPARE(outcome.errorFunction, function);
    QCOMPARE(outcome.errorMatchedBadCredentials, check == "bad credentials");
    QCOMPARE(outcome.errorMatchedEncryptionFailed, check == "encryption");
    QCOMPARE(outcome.errorMatchedNetwork204, check == "network 204");
    // The accessor that failed stays pending and reached no handler.
    QCOMPARE(m_pService->pendingAccessors().size(), 1);
    QCOMPARE(m_pService->handled.size(), function == ZRFunctionDownloadCategories ? 2 : 0);
    QVERIFY(m_pServer->control("DELETE", "/_control/faults").isObject());
}

void TestServiceAccessor::errorsNameTheirOwnRequest()
{
    ZRCommunicationUserService::instance()->setAccountData(kUser, QStringLiteral("wrong"));
    ZRServiceAccessor* first = m_pService->createAccessor(ZRAccessorGet, m_pService.get());
    ZRServiceAccessor* second = m_pService->createAccessor(ZRAccessorGet, m_pService.get());
    QVERIFY(first->getRequestSerial() != second->getRequestSerial());
    QList<std::pair<int, quint64>> seen;
    QObject receiver;
    connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, &receiver,
            [&](ErrorObject* error) {
                seen.append({error->getFunctionNumber(), error->getRequestSerial()});
                error->setHandledBy("TestServiceAccessor", "errorsNameTheirOwnRequest", true);
            });
    first->access(0, ZRFunctionUserIdByName, {}, hardwareHeaders(), QByteArray());
    second->access(0, ZRFunctionDownloadUser, userParameters(), hardwareHeaders(), QByteArray());
    // Both fail at the same time; the first failure must not cut the other request.
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 2, 20000);
    QVERIFY(seen.contains({3, first->getRequestSerial()}));
    QVERIFY(seen.contains({4, second->getRequestSerial()}));
}

void TestServiceAccessor::userWithoutProfileSendsNoRegistrationId()
{
    // The registration id of a name without a local profile cannot be read: the plain
    // request goes out without one, the class-E request fails before it is sent.
    ZRCommunicationUserService::instance()->setAccountData(QStringLiteral("bob@example.org"),
                                                           QStringLiteral("secret"));
    const qlonglong before = m_pServer->nextRequestSeq();
    const Outcome plain = run(ZRAccessorGet, ZRFunctionDownloadRegistrationId, userParameters());
    QVERIFY(plain.failed);
    QCOMPARE(plain.error->getMessage(), QStringLiteral("BAD_CREDENTIALS"));
    QJsonArray logged = m_pServer->requests(before);
    QCOMPARE(logged.size(), 1);
    const QString sent = ZRCloudTestServer::header(logged.first().toObject(), "registrationID");
    QVERIFY(!sent.isNull());
    QVERIFY(sent.isEmpty());

    const Outcome enciphered =
        run(ZRAccessorPost, ZRFunctionUpdateCategories, userParameters(), QByteArray("[]"));
    QVERIFY(enciphered.failed);
    QCOMPARE(enciphered.error->getCode(), 400);
    QCOMPARE(enciphered.error->getMessage(), QStringLiteral("ENCRYPTION_FAILED"));
    QVERIFY(enciphered.errorMatchedEncryptionFailed);
    QCOMPARE(enciphered.errorFunction, int(ZRFunctionUpdateCategories));
    QCOMPARE(m_pServer->requests(before).size(), 1);

    // The placeholder of a new profile travels as an empty header too.
    m_registrations.ids.insert(QStringLiteral("bob@example.org"),
                               ZRRegistrationIdSource::placeholderRegistrationID());
    run(ZRAccessorGet, ZRFunctionUserIdByName, {});
    logged = m_pServer->requests(before);
    QCOMPARE(logged.size(), 2);
    QVERIFY(ZRCloudTestServer::header(logged.last().toObject(), "registrationID").isEmpty());
}

void TestServiceAccessor::untrustedServerIsRefused()
{
    ZRNetworkManager::setTrustedCaFile(QString());
    const qlonglong before = m_pServer->nextRequestSeq();
    const Outcome outcome = run(ZRAccessorGet, ZRFunctionPing, {});
    QVERIFY(outcome.failed);
    QCOMPARE(outcome.error->getCode(), int(ZRServiceAccessCodeSSLHandshakeFailed));
    QCOMPARE(outcome.error->getSource(), 2);
    QVERIFY(m_pServer->requests(before).isEmpty());
    QVERIFY(ZRTestLog::text().contains(QStringLiteral("ZRServiceAccessor::slotSslErrors")));

    // Trusting the authority again applies from the next request.
    m_pServer->useForClient();
    QVERIFY(run(ZRAccessorGet, ZRFunctionPing, {}).completed);
}

void TestServiceAccessor::certificateForAnotherHostIsRefused()
{
    std::unique_ptr<ZRCloudTestServer> other = ZRCloudTestServer::startExtra(
        {QStringLiteral("--cert-name"), QStringLiteral("cloud.example.test")});
    QVERIFY2(other->isRunning(), qPrintable(other->errorString()));
    other->useForClient();
    const Outcome outcome = run(ZRAccessorGet, ZRFunctionPing, {});
    QVERIFY(outcome.failed);
    QCOMPARE(outcome.error->getCode(), int(ZRServiceAccessCodeSSLHandshakeFailed));
    QVERIFY(other->requests().isEmpty());
    m_pServer->useForClient();
}

void TestServiceAccessor::storeSurvivesARestart()
{
    QVERIFY(run(ZRAccessorPost, ZRFunctionCreateCategories, {{"userID", kUserId}, {"number", "1"}})
                .completed);
    QVERIFY(run(ZRAccessorPost, ZRFunctionUpdateCategories, userParameters(),
                categoryJson(1001, QStringLiteral("Chemie")))
                .completed);
    QVERIFY(m_pServer->restart());
    const Outcome downloaded = run(ZRAccessorGet, ZRFunctionDownloadCategories, userParameters());
    QVERIFY(downloaded.completed);
    const QJsonArray list = QJsonDocument::fromJson(downloaded.body).array();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().toObject().value("category").toObject().value("title").toString(),
             QStringLiteral("Chemie"));
    QCOMPARE(list.first().toObject().value("category").toObject().value("cloudID").toInt(), 1001);
}

void TestServiceAccessor::mediaContentStreamsInBlocks()
{
    QVERIFY(run(ZRAccessorPost, ZRFunctionCreateMedia, {{"userID", kUserId}, {"number", "1"}})
                .completed);
    const QByteArray media = "[{\"media\":{\"cloudID\":1001,\"lastModified\":1,\"type\":\"AUDIO\","
                             "\"status\":\"ACTIVE\",\"mediaName\":\"a.mp3\"}}]";
    QVERIFY(run(ZRAccessorPost, ZRFunctionUpdateMedia, userParameters(), media).completed);

    QByteArray content(40000, Qt::Uninitialized);
    for (int i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>((i * 7) % 251);
    }
    const QMap<QString, QString> mediaParameters{{"userID", kUserId}, {"mediaID", "1001"}};
    // The whole content as one message body.
    QMap<QString, QString> upload = mediaParameters;
    const Outcome whole = run(ZRAccessorPut, ZRFunctionUploadMediaContent, upload, content);
    QVERIFY(whole.completed);
    QCOMPARE(whole.httpCode, 200);
    int status = 0;
    QCOMPARE(m_pServer->controlRaw("GET", "/_control/contents/1001", QByteArray(), QByteArray(),
                                   &status),
             content);

    // Download in block form: every arrival is a block, the units decipher one by one.
    QMap<QString, QString> blocked = mediaParameters;
    blocked.insert(QStringLiteral("blocksize"), QStringLiteral("16384"));
    const Outcome streamed = run(ZRAccessorGet, ZRFunctionDownloadMediaContent, blocked);
    QVERIFY(streamed.completed);
    QCOMPARE(streamed.function, int(ZRFunctionDownloadMediaContent));
    QVERIFY(!streamed.blocks.isEmpty());
    const QByteArray received = streamed.blocks.join() + streamed.body;
    QCOMPARE(received.size(), 2 * 16400 + 16 * (7232 / 16 + 1));
    const QByteArray key = ZRCryptoService::buildKeyMaterial(
        kRegistration, hardwareHeaders().value(QStringLiteral("hardwareID")));
    ZROpenSslAes aes(ZRCryptoService::getPassphrase(key), ZRCryptoService::getSalt(key));
    QByteArray plain;
    for (int at = 0; at < received.size(); at += 16400) {
        bool ok = false;
        plain += aes.decryptChecked(received.mid(at, 16400), &ok);
        QVERIFY(ok);
    }
    QCOMPARE(plain, content);

    // Upload the stored form from a device, unchanged and without the cipher header.
    QBuffer file;
    file.setData(received);
    upload.insert(QStringLiteral("blocksize"), QStringLiteral("16400"));
    QMap<QString, QString> headers = hardwareHeaders();
    const Outcome device = runRequest(*m_pService, ZRAccessorPut, 0, ZRFunctionUploadMediaContent,
                                      upload, headers, QByteArray(), QDateTime(), &file);
    QVERIFY(device.completed);
    const QJsonObject logged = lastLoggedRequest();
    QVERIFY(ZRCloudTestServer::header(logged, "ZREncryptionType").isNull());
    QCOMPARE(logged.value("bodySize").toInt(), received.size());
    QVERIFY(!file.isOpen());
    QCOMPARE(m_pServer->controlRaw("GET", "/_control/contents/1001", QByteArray(), QByteArray(),
                                   &status),
             content);
}

void TestServiceAccessor::accessorServiceKeepsPendingAccessors()
{
    RecordingService& service = *m_pService;
    QVERIFY(service.createAccessor(3, &service) == nullptr);
    QVERIFY(service.pendingAccessors().isEmpty());

    ZRServiceAccessor* first = service.createAccessor(ZRAccessorGet, &service);
    service.setSecurityEnabled(false);
    ZRServiceAccessor* second = service.createAccessor(ZRAccessorPut, &service);
    QCOMPARE(first->getAccessorType(), int(ZRAccessorGet));
    QCOMPARE(second->getAccessorType(), int(ZRAccessorPut));
    QVERIFY(first->isSecurityEnabled());
    QVERIFY(!second->isSecurityEnabled());
    QCOMPARE(first->parent(), &service);
    QCOMPARE(service.pendingAccessors(), (QList<ZRServiceAccessor*>{first, second}));
    QVERIFY(service.removeAccessor(second));
    QVERIFY(!service.removeAccessor(second));
    QCOMPARE(service.pendingAccessors(), QList<ZRServiceAccessor*>{first});
    QVERIFY(service.removeAccessor(first));
    service.setSecurityEnabled(true);

    // A handler that starts the next request leaves just that one pending.
    bool chained = false;
    service.onReply = [&](ZRServiceAccessor*, int, const QByteArray&, int,
                          const QList<QNetworkReply::RawHeaderPair>&) {
        if (!chained) {
            chained = true;
            service.createAccessor(ZRAccessorGet, &service);
        }
    };
    ZRServiceAccessor* ping = service.createAccessor(ZRAccessorGet, &service);
    ping->access(ZRServiceKindPing, ZRFunctionPing, {}, hardwareHeaders(), QByteArray());
    QTRY_VERIFY_WITH_TIMEOUT(chained, 20000);
    QCOMPARE(service.pendingAccessors().size(), 1);
    QVERIFY(service.pendingAccessors().first() != ping);
    QCOMPARE(service.handled, QList<int>{ZRAccessorGet});
    service.onReply = nullptr;
}

void TestServiceAccessor::userIdFallsBackToTheLocalUser()
{
    QMap<QString, QString> parameters;
    m_pService->addUserID(parameters);
    QCOMPARE(parameters.value("userID"), kUserId);

    ZRCommunicationUserService::instance()->setUserID(QString());
    parameters.clear();
    m_pService->addUserID(parameters);
    QVERIFY(parameters.contains("userID"));
    QCOMPARE(parameters.value("userID"), QString());

    QVERIFY(m_database.open());
    QVERIFY(ZRTestSql::exec(QStringLiteral("INSERT INTO ZRUser (id, cloudID) VALUES (1, '4242')")));
    m_pService->addUserID(parameters);
    QCOMPARE(parameters.value("userID"), QStringLiteral("4242"));
    m_database.close();

    QMap<QString, QString> headers{{"hardwareID", "old"}};
    m_pService->addHardwareID(headers);
    QCOMPARE(headers.value("hardwareID"),
             ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString());
}

QTEST_GUILESS_MAIN(TestServiceAccessor)
#include "tst_serviceaccessor.moc"
