#include "ZRCloudClientTestSupport.h"
#include "ZRCloudTestServer.h"
#include "ZRCommunicationShopService.h"
#include "ZRCommunicationUserService.h"
#include "ZRDatabase.h"
#include "ZRDeviceEntity.h"
#include "ZRErrorDialog.h"
#include "ZRLegalDocumentService.h"
#include "ZRNetworkManager.h"
#include "ZRRestServiceFixture.h"
#include "ZRRestTestAccount.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServerAccountData.h"
#include "ZRSystemInformation.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTextTable.h"
#include "ZRUserController.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSignalSpy>
#include <QtTest>

using namespace ZRCloudClientTestSupport;
using namespace ZRRestTestAccount;

namespace {

constexpr int kWait = 15000;

// The service with its pending lists in reach.
class InspectableService : public ZRRestfulCommunicationService
{
public:
    using ZRRestfulCommunicationService::m_categoriesToCreate;
    using ZRRestfulCommunicationService::m_mediaToUpdate;
};

enum Operation
{
    Ping,
    Logout,
    UserIdByName,
    DownloadUser,
    RegistrationId,
    UpdatePassword,
    ResendPassword,
    StoreDevice,
    ConfirmLegals,
    LegalState,
    LatestLegals,
    Quota,
    Maintenance,
    UserNameByCookie
};

} // namespace

Q_DECLARE_METATYPE(Operation)

// The REST service against the local test server over real TLS: its reply dispatch,
// the pending object lists and id lists, the errors it makes of unexpected statuses and
// the server's own messages, and the account, device and legal operations as the server
// logged them and as their replies change the account holder, the user's database and
// the legal documents.
class TestRestService : public ZRRestServiceFixture
{
    Q_OBJECT
public:
    TestRestService() { qRegisterMetaType<Operation>(); }

private slots:
    void init();

    void idLists_data();
    void idLists();
    void pendingListsHandBackTheirRequestsObjects();
    void waitForSignalTellsWhichCameFirst();

    void accountOperationsAsLogged_data();
    void accountOperationsAsLogged();
    void registrationGivesTheUserItsIdAndToken();
    void accountRecordKeepsTheHeldPassword();
    void legalStateStoresDocumentsOnlyWhenNotConfirmed();
    void latestLegalDocumentsReachTheLegalDocumentService();
    void maintenanceAnswerAndNoteNameTheirRequest();
    void userNameComesFromTheSignOnCookie();

    void unexpectedStatusesBecomeErrors_data();
    void unexpectedStatusesBecomeErrors();
    void replyWithoutHandlerIsLoggedAndDropped();
    void serverMessagesAreShownOncePerError();
    void shopAddressesAndSession();

private:
    quint64 start(Operation operation);
};

void TestRestService::init()
{
    QVERIFY(startAsAccount());
    m_dialog.shown.clear();
}

quint64 TestRestService::start(Operation operation)
{
    ZRDeviceEntity device;
    device.setType(QStringLiteral("DESKTOP_WIN"));
    device.setHardwareID(hardwareId());
    device.setName(QStringLiteral("Mindorra von ann@example.org"));
    device.setEnabled(true);
    switch (operation) {
    case Ping:
        return ZRCloudReply::serialOf(m_pRest->ping());
    case Logout:
        return ZRCloudReply::serialOf(m_pRest->logOut());
    case UserIdByName:
        return ZRCloudReply::serialOf(m_pRest->loadUserIDByName(kUser));
    case DownloadUser:
        return ZRCloudReply::serialOf(m_pRest->downloadUser());
    case RegistrationId:
        return ZRCloudReply::serialOf(m_pRest->downloadUserRegistrationID());
    case UpdatePassword:
        return ZRCloudReply::serialOf(m_pRest->updateUserpassword(QStringLiteral("Grüße€42")));
    case ResendPassword:
        return ZRCloudReply::serialOf(m_pRest->resendUserpassword(kUser));
    case StoreDevice:
        return ZRCloudReply::serialOf(m_pRest->createOrUpdateDevice(device));
    case ConfirmLegals:
        return ZRCloudReply::serialOf(m_pRest->confirmUserForLegals());
    case LegalState:
        return ZRCloudReply::serialOf(m_pRest->checkCurrentLegalConfirmation(2));
    case LatestLegals:
        return ZRCloudReply::serialOf(m_pRest->getLatestLegalDocuments());
    case Quota:
        return ZRCloudReply::serialOf(m_pRest->getUserQuotaStatistic());
    case Maintenance:
        return ZRCloudReply::serialOf(m_pRest->isServerInMaintenanceMode());
    case UserNameByCookie:
        return ZRCloudReply::serialOf(m_pRest->loadUserNameByCookie());
    }
    return 0;
}

void TestRestService::idLists_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<qlonglong>>("ids");
    QTest::addColumn<QStringList>("parts");

    QTest::newRow("two ids") << QByteArray("[12,13]") << QList<qlonglong>{12, 13}
                             << QStringList{"12", "13"};
    QTest::newRow("an empty part is the id 0")
        << QByteArray("[5,,6]") << QList<qlonglong>{5, 0, 6} << QStringList{"5", "", "6"};
    QTest::newRow("an empty list is one id 0")
        << QByteArray("[]") << QList<qlonglong>{0} << QStringList{""};
    QTest::newRow("no number is 0")
        << QByteArray("[x,9007199254740991]") << QList<qlonglong>{0, 9007199254740991LL}
        << QStringList{"x", "9007199254740991"};
}

void TestRestService::idLists()
{
    QFETCH(QByteArray, reply);
    QFETCH(QList<qlonglong>, ids);
    QFETCH(QStringList, parts);
    QCOMPARE(ZRRestfulCommunicationService::parseIdList(reply), ids);
    QCOMPARE(ZRRestfulCommunicationService::parseIdListParts(reply), parts);
}

void TestRestService::pendingListsHandBackTheirRequestsObjects()
{
    ZRPendingObjectList<ZRMedia> list;
    ZRMedia seven;
    seven.setCloudID(7);
    ZRMedia eight;
    eight.setCloudID(8);
    ZRMedia other;
    auto* deleted = new ZRMedia;
    list.add(1, {&seven, deleted, &eight});
    list.add(2, &other);
    delete deleted;
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.indexOf(&eight), 1);

    // A reply takes its own request's objects only, in the order they were sent; an
    // object deleted meanwhile is never handed on.
    QList<ZRMedia*> matched;
    QList<ZRMedia*> unmatched;
    list.takeMatching(
        1, {7}, [](const ZRMedia* media) { return media->cloudID(); }, matched, unmatched);
    QCOMPARE(matched, QList<ZRMedia*>{&seven});
    QCOMPARE(unmatched, QList<ZRMedia*>{&eight});
    QVERIFY(!list.hasRequest(1));
    QVERIFY(list.hasRequest(2));

    list.add(3, {&seven, &eight});
    QCOMPARE(list.takeFirst(3, 1), QList<ZRMedia*>{&seven});
    QCOMPARE(list.takeAll(), (QList<ZRMedia*>{&other, &eight}));
    QVERIFY(list.isEmpty());

    // Emptying the service's lists leaves every object to its owner.
    InspectableService service;
    auto category = std::make_unique<ZRCategory>();
    service.m_categoriesToCreate.add(5, category.get());
    service.m_mediaToUpdate.add(6, &seven);
    service.clearAllLists();
    QVERIFY(service.m_categoriesToCreate.isEmpty());
    QVERIFY(service.m_mediaToUpdate.isEmpty());
    category->setTitle(QStringLiteral("still here"));
    QCOMPARE(seven.cloudID(), 7);
}

void TestRestService::waitForSignalTellsWhichCameFirst()
{
    QTimer sender;
    sender.setSingleShot(true);
    sender.start(10);
    QVERIFY(ZRRestfulCommunicationService::waitForSignal(&sender, SIGNAL(timeout()), 5000));
    sender.start(5000);
    QVERIFY(!ZRRestfulCommunicationService::waitForSignal(&sender, SIGNAL(timeout()), 20));
}

void TestRestService::accountOperationsAsLogged_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<bool>("hardwareHeader");
    QTest::addColumn<bool>("authorization");
    QTest::addColumn<QString>("body");

    const QString hw = hardwareId();
    QTest::newRow("ping") << Ping << "GET"
                          << "Ping" << QByteArray(SIGNAL(signalServerTimeUTCReceived(QDateTime)))
                          << true << true << QString();
    QTest::newRow("log-out") << Logout << "GET"
                             << "User/1000001/logout" << QByteArray(SIGNAL(signalUserLoggedOut()))
                             << true << true << QString();
    QTest::newRow("user id by name: username and hardwareID, no userID")
        << UserIdByName << "GET"
        << "User/id?hardwareID=" + hw + "&username=ann%40example.org"
        << QByteArray(SIGNAL(signalUserIDDownloaded())) << true << true << QString();
    QTest::newRow("account record") << DownloadUser << "GET"
                                    << "User/1000001" << QByteArray(SIGNAL(signalUserDownloaded()))
                                    << true << true << QString();
    QTest::newRow("registration id")
        << RegistrationId << "GET"
        << "User/1000001/regid" << QByteArray(SIGNAL(signalUserRegistrationIDDownloaded())) << true
        << true << QString();
    QTest::newRow("new password travels as UTF-8")
        << UpdatePassword << "PUT"
        << "User/1000001/Password" << QByteArray(SIGNAL(signalUserpasswordSuccessfullyUpdated()))
        << true << true << QStringLiteral("Grüße€42");
    QTest::newRow("password reset")
        << ResendPassword << "GET"
        << "User/PassRecovery?username=ann%40example.org"
        << QByteArray(SIGNAL(signalUserpasswordSuccessfullyResend())) << true << true << QString();
    QTest::newRow("device record")
        << StoreDevice << "PUT"
        << "User/1000001/device?hardwareID=" + hw
        << QByteArray(SIGNAL(signalDeviceCreatedOrUpdated())) << true << true
        << "{\"device\":{\"enabled\":true,\"hardwareID\":\"" + hw +
               "\",\"id\":0,\"lastDeactivated\":0,\"lastUsed\":0,\"name\":\"Mindorra von "
               "ann@example.org\",\"type\":\"DESKTOP_WIN\"}}";
    QTest::newRow("legal confirmation")
        << ConfirmLegals << "PUT"
        << "User/1000001/legal/confirm"
        << QByteArray(SIGNAL(signalLegalsSuccessfullyConfirmed(int))) << true << true << QString();
    QTest::newRow("legal state") << LegalState << "GET"
                                 << "User/1000001/legal?legalVersion=2"
                                 << QByteArray(
                                        SIGNAL(signalUserHasConfirmedLatestLegalVersion(bool, int)))
                                 << true << true << QString();
    QTest::newRow("latest legal documents: neither userID nor hardwareID")
        << LatestLegals << "GET"
        << "User/legal/latest" << QByteArray(SIGNAL(signalLatestLegalDocumentsLoaded())) << false
        << true << QString();
    QTest::newRow("quota") << Quota << "GET"
                           << "User/1000001/quota"
                           << QByteArray(SIGNAL(
                                  signalQuotaStatisticReceived(QMap<ZRQuotaStatistic, qlonglong>)))
                           << true << true << QString();
    QTest::newRow("maintenance") << Maintenance << "GET"
                                 << "User/PreCall"
                                 << QByteArray(SIGNAL(signalMaintenanceModeReceived(bool))) << true
                                 << true << QString();
    QTest::newRow("user name by cookie: no Authorization")
        << UserNameByCookie << "GET"
        << "User/name?hardwareID=" + hw << QByteArray(SIGNAL(signalUserNameDownloaded())) << true
        << false << QString();
}

void TestRestService::accountOperationsAsLogged()
{
    QFETCH(Operation, operation);
    QFETCH(QString, method);
    QFETCH(QString, address);
    QFETCH(QByteArray, signal);
    QFETCH(bool, hardwareHeader);
    QFETCH(bool, authorization);
    QFETCH(QString, body);

    ErrorRecorder errors;
    QSignalSpy result(m_pRest, signal.constData());
    quint64 answered = 0;
    int answeredFunction = -1;
    QMetaObject::Connection identity =
        connect(m_pRest, &ZRRestfulCommunicationService::signalUserIDDownloaded, this, [&]() {
            answered = m_pRest->replyRequestSerial();
            answeredFunction = m_pRest->replyFunction();
        });
    const int pending = m_pRest->getSizeOfAccessoren();
    const qlonglong before = m_pServer->nextRequestSeq();
    const quint64 serial = start(operation);
    QVERIFY(serial != 0);
    QVERIFY2(result.wait(kWait),
             errors.errors.isEmpty() ? "no answer" : qPrintable(errors.errors.first()->toString()));
    QCOMPARE(result.size(), 1);
    QVERIFY(errors.errors.isEmpty());
    disconnect(identity);
    if (operation == UserIdByName) {
        // The answer names the request it answers while it is emitted, and only then.
        QCOMPARE(answered, serial);
        QCOMPARE(answeredFunction, int(ZRFunctionUserIdByName));
        QCOMPARE(m_pRest->replyRequestSerial(), quint64(0));
    }
    // The handled accessor is no longer pending.
    QCOMPARE(m_pRest->getSizeOfAccessoren(), pending);

    const QJsonArray logged = m_pServer->requests(before);
    QCOMPARE(logged.size(), 1);
    const QJsonObject request = logged.first().toObject();
    QCOMPARE(request.value("method").toString(), method);
    QCOMPARE(request.value("url").toString(), m_pServer->baseUrl() + address);
    QCOMPARE(ZRCloudTestServer::header(request, "hardwareID").isNull(), !hardwareHeader);
    QCOMPARE(ZRCloudTestServer::header(request, "Authorization").isNull(), !authorization);
    if (!body.isNull()) {
        QCOMPARE(request.value("body").toString(), body);
    }
}

void TestRestService::registrationGivesTheUserItsIdAndToken()
{
    ErrorRecorder errors;
    ZRServerAccountData account;
    account.setUsername(QStringLiteral("Bea@Example.org"));
    account.setPassword(QStringLiteral("sicher123"));
    account.setStatus(QStringLiteral("ACTIVE"));
    account.setRegisteredBuildNumber(QStringLiteral("4482"));
    account.setRegisteredDeviceType(QStringLiteral("DESKTOP_WIN"));
    QSignalSpy registered(m_pRest, &ZRRestfulCommunicationService::signalRegistrationSuccessful);
    const qlonglong before = m_pServer->nextRequestSeq();
    ZRCloudReply::serialOf(
        m_pRest->registerUser(account, {"objectName", "registrationID", "belongsTo_ref"}));
    QVERIFY(registered.wait(kWait));
    const QJsonObject request = m_pServer->requests(before).first().toObject();
    const QJsonObject sent = QJsonDocument::fromJson(request.value("body").toString().toUtf8())
                                 .object()
                                 .value("user")
                                 .toObject();
    QCOMPARE(sent.value("username").toString(), QStringLiteral("Bea@Example.org"));
    QVERIFY(!sent.contains("objectName"));
    QVERIFY(!sent.contains("registrationID"));
    QVERIFY(request.value("url").toString().endsWith("/User/"));

    ZRCommunicationUserService* holder = ZRCommunicationUserService::instance();
    QVERIFY(holder->getUserID() != kUserId);
    QVERIFY(!holder->getUserID().isEmpty());
    QVERIFY(!holder->getToken().isEmpty());
    QCOMPARE(ZRUserController::instance()->getCurrentUser()->userid(), holder->getUserID());

    // The token of the registration confirms the address.
    holder->setAccountData(QStringLiteral("bea@example.org"), QStringLiteral("sicher123"));
    QSignalSpy confirmed(m_pRest, &ZRRestfulCommunicationService::signalEmailVerificated);
    const qlonglong confirmation = m_pServer->nextRequestSeq();
    ZRCloudReply::serialOf(m_pRest->confirmUser(holder->getToken()));
    QVERIFY2(confirmed.wait(kWait),
             errors.errors.isEmpty() ? "" : qPrintable(errors.errors.first()->toString()));
    QCOMPARE(m_pServer->requests(confirmation).first().toObject().value("url").toString(),
             m_pServer->baseUrl() + "User/" + holder->getUserID() +
                 "/confirm?registrationType=REGISTRATION&token=" + holder->getToken());
    QVERIFY(errors.errors.isEmpty());
}

void TestRestService::accountRecordKeepsTheHeldPassword()
{
    QSignalSpy downloaded(m_pRest, &ZRRestfulCommunicationService::signalUserDownloaded);
    ZRCloudReply::serialOf(m_pRest->downloadUser());
    QVERIFY(downloaded.wait(kWait));
    ZRCommunicationUserService* holder = ZRCommunicationUserService::instance();
    // The reply holds no password: the held one stays, the record's fields come in.
    QCOMPARE(holder->getPassword(), kPassword);
    QCOMPARE(holder->getUsername(), kUser);
    QCOMPARE(holder->getUserID(), kUserId);
    QCOMPARE(holder->getRegistrationID(), kRegistration);
    QCOMPARE(holder->getAccountData().firstName(), QStringLiteral("Ann"));

    QSignalSpy regId(m_pRest, &ZRRestfulCommunicationService::signalUserRegistrationIDDownloaded);
    holder->setRegistrationID(QString());
    ZRCloudReply::serialOf(m_pRest->downloadUserRegistrationID());
    QVERIFY(regId.wait(kWait));
    QCOMPARE(holder->getRegistrationID(), kRegistration);
}

void TestRestService::legalStateStoresDocumentsOnlyWhenNotConfirmed()
{
    ZRDatabase* database = ZRTestDatabase::database();
    QVERIFY(database->deleteAllLegalDocuments());
    QVERIFY(database->storeLegalDocument(1, 1, QStringLiteral("<p>alt</p>")));
    QSignalSpy state(m_pRest,
                     &ZRRestfulCommunicationService::signalUserHasConfirmedLatestLegalVersion);

    // Confirmed: nothing is stored, the earlier documents stay.
    ZRCloudReply::serialOf(m_pRest->checkCurrentLegalConfirmation(3));
    QVERIFY(state.wait(kWait));
    QCOMPARE(state.takeFirst(), (QVariantList{true, 3}));
    QVERIFY(m_pRest->isLatestLegalVersionConfirmed());
    QCOMPARE(m_pRest->getLatestLegalVersion(), 3);
    QString text;
    QVERIFY(database->loadLegalDocumentText(1, 1, text));
    QCOMPARE(text, QStringLiteral("<p>alt</p>"));

    // A new version to confirm: the documents of the answer replace the stored ones.
    m_pServer->control(
        "POST", "/_control/legal",
        {{"version", 4},
         {"documents",
          QJsonObject{{"terms_and_conditions",
                       QJsonObject{{"de", "<h1>AGB 4</h1>"}, {"en", "<h1>Terms 4</h1>"}}},
                      {"privacy_policy", QJsonObject{{"de", "<h1>Datenschutz 4</h1>"}}}}}});
    ZRCloudReply::serialOf(m_pRest->checkCurrentLegalConfirmation(3));
    QVERIFY(state.wait(kWait));
    QCOMPARE(state.takeFirst(), (QVariantList{false, 4}));
    QVERIFY(!m_pRest->isLatestLegalVersionConfirmed());
    QVERIFY(database->loadLegalDocumentText(1, 1, text));
    QCOMPARE(text, QStringLiteral("<h1>AGB 4</h1>"));
    QVERIFY(database->loadLegalDocumentText(2, 1, text));
    QCOMPARE(text, QStringLiteral("<h1>Terms 4</h1>"));
    QVERIFY(database->loadLegalDocumentText(1, 3, text));
    QCOMPARE(text, QStringLiteral("<h1>Datenschutz 4</h1>"));
    text = QStringLiteral("unchanged");
    QVERIFY(!database->loadLegalDocumentText(1, 2, text));
    QCOMPARE(text, QStringLiteral("unchanged"));

    // Confirming answers the version the account now has.
    QSignalSpy confirmed(m_pRest,
                         &ZRRestfulCommunicationService::signalLegalsSuccessfullyConfirmed);
    ZRCloudReply::serialOf(m_pRest->confirmUserForLegals());
    QVERIFY(confirmed.wait(kWait));
    QCOMPARE(confirmed.first().first().toInt(), 4);
}

void TestRestService::latestLegalDocumentsReachTheLegalDocumentService()
{
    ZRLegalDocumentService* service = ZRLegalDocumentService::instance();
    service->setLegalDocuments({});
    for (int kind = 0; kind < 4; ++kind) {
        QVERIFY(service->getLegalDocument(kind).isEmpty());
    }
    m_pServer->control("POST", "/_control/legal",
                       {{"version", 3},
                        {"documents", QJsonObject{{"privacy_policy",
                                                   QJsonObject{{"de", "<p>Datenschutz</p>"}}}}}});
    ZRDatabase* database = ZRTestDatabase::database();
    QVERIFY(database->deleteAllLegalDocuments());
    QSignalSpy loaded(m_pRest, &ZRRestfulCommunicationService::signalLatestLegalDocumentsLoaded);
    ZRCloudReply::serialOf(m_pRest->getLatestLegalDocuments());
    QVERIFY(loaded.wait(kWait));
    QCOMPARE(service->getLegalDocument(3), QStringLiteral("<p>Datenschutz</p>"));
    QCOMPARE(service->getLegalDocument(1), QString());
    QCOMPARE(service->getLegalDocument(2), QString());
    // The stored documents are not touched.
    QString text;
    QVERIFY(!database->loadLegalDocumentText(1, 3, text));
}

void TestRestService::maintenanceAnswerAndNoteNameTheirRequest()
{
    ErrorRecorder errors;
    QSignalSpy maintenance(m_pRest, &ZRRestfulCommunicationService::signalMaintenanceModeReceived);
    ZRCloudReply::serialOf(m_pRest->isServerInMaintenanceMode());
    QVERIFY(maintenance.wait(kWait));
    QCOMPARE(maintenance.takeFirst().first().toBool(), false);

    m_pServer->control("POST", "/_control/maintenance",
                       {{"on", true}, {"note", "Wartung bis 12 Uhr"}});
    quint64 answered = 0;
    const QMetaObject::Connection identity =
        connect(m_pRest, &ZRRestfulCommunicationService::signalMaintenanceModeReceived, this,
                [&]() { answered = m_pRest->replyRequestSerial(); });
    const quint64 asked = ZRCloudReply::serialOf(m_pRest->isServerInMaintenanceMode());
    QVERIFY(maintenance.wait(kWait));
    disconnect(identity);
    QCOMPARE(maintenance.takeFirst().first().toBool(), true);
    QCOMPARE(answered, asked);

    // Any other request fails with the note, which the user sees once, and the error
    // names the request.
    QSignalSpy downloaded(m_pRest, &ZRRestfulCommunicationService::signalUserDownloaded);
    const int pending = m_pRest->getSizeOfAccessoren();
    const quint64 serial = ZRCloudReply::serialOf(m_pRest->downloadUser());
    const std::shared_ptr<ZRErrorObj> error = errors.waitFor(ZRFunctionDownloadUser, serial);
    QVERIFY(error);
    QCOMPARE(error->getMessage(), QStringLiteral("SERVER_IN_MAINTENANCE"));
    QCOMPARE(error->getCode(), 503);
    QCOMPARE(error->getRequestSerial(), serial);
    QCOMPARE(m_dialog.shown.size(), 1);
    QCOMPARE(m_dialog.shown.first(), (QStringList{ZRTextTable::text(18137), "Wartung bis 12 Uhr",
                                                  ZRTextTable::text(16234)}));
    QCOMPARE(downloaded.size(), 0);
    // The failed accessor stays pending.
    QCOMPARE(m_pRest->getSizeOfAccessoren(), pending + 1);
    m_pServer->control("POST", "/_control/maintenance", {{"on", false}});
}

void TestRestService::userNameComesFromTheSignOnCookie()
{
    ZRCommunicationUserService* holder = ZRCommunicationUserService::instance();
    QSignalSpy named(m_pRest, &ZRRestfulCommunicationService::signalUserNameDownloaded);
    // Without a session the server names nobody.
    ZRCloudReply::serialOf(m_pRest->loadUserNameByCookie());
    QVERIFY(named.wait(kWait));
    QCOMPARE(holder->getUsername(), QString());

    const QJsonObject session =
        m_pServer->control("POST", "/_control/sessions", {{"username", kUser}}).object();
    QNetworkCookie cookie("ZRSSO", session.value("ZRSSO").toString().toUtf8());
    QNetworkAccessManager* manager = ZRNetworkManager::instance()->getNetworkAccessManager();
    manager->cookieJar()->setCookiesFromUrl({cookie}, QUrl(m_pServer->baseUrl()));
    ZRCloudReply::serialOf(m_pRest->loadUserNameByCookie());
    QVERIFY(named.wait(kWait));
    QCOMPARE(holder->getUsername(), kUser);
}

void TestRestService::unexpectedStatusesBecomeErrors_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QString>("userMessage");

    const QString put =
        QStringLiteral("Unknown Network Error - handlePutResponse: Expected HttpOK");
    QTest::newRow("PUT answered 204")
        << StoreDevice << 10 << 204 << QByteArray(SIGNAL(signalDeviceCreatedOrUpdated())) << put;
    QTest::newRow("password PUT answered 202")
        << UpdatePassword << 8 << 202 << QByteArray(SIGNAL(signalUserpasswordSuccessfullyUpdated()))
        << put;
    QTest::newRow("legal PUT answered 201")
        << ConfirmLegals << 34 << 201 << QByteArray(SIGNAL(signalLegalsSuccessfullyConfirmed(int)))
        << put;
    QTest::newRow("GET answered 202")
        << UserIdByName << 3 << 202 << QByteArray(SIGNAL(signalUserIDDownloaded()))
        << QStringLiteral("Unknown Network Error - handleGetResponse: Expected HttpOK");
}

void TestRestService::unexpectedStatusesBecomeErrors()
{
    QFETCH(Operation, operation);
    QFETCH(int, function);
    QFETCH(int, status);
    QFETCH(QByteArray, signal);
    QFETCH(QString, userMessage);

    ErrorRecorder errors;
    QSignalSpy result(m_pRest, signal.constData());
    const int pending = m_pRest->getSizeOfAccessoren();
    m_pServer->addFault(
        {{"kind", "status"}, {"function", function}, {"status", status}, {"count", 1}});
    const quint64 serial = start(operation);
    const std::shared_ptr<ZRErrorObj> error = errors.waitFor(function, serial);
    QVERIFY(error);
    QCOMPARE(error->getCode(), status);
    QCOMPARE(error->getSource(), int(ZRErrorObj::SourceNetwork));
    QCOMPARE(error->getMessage(), QString());
    QCOMPARE(error->getUserMessage(), userMessage);
    QCOMPARE(error->getFunctionNumber(), function);
    QCOMPARE(error->getRequestSerial(), serial);
    QCOMPARE(errors.errors.size(), 1);
    QCOMPARE(result.size(), 0);
    // The reply was dispatched: its accessor is no longer pending.
    QCOMPARE(m_pRest->getSizeOfAccessoren(), pending);
}

void TestRestService::replyWithoutHandlerIsLoggedAndDropped()
{
    ErrorRecorder errors;
    QSignalSpy registered(m_pRest, &ZRRestfulCommunicationService::signalRegistrationSuccessful);
    const int pending = m_pRest->getSizeOfAccessoren();
    ZRServiceAccessor* accessor = m_pRest->createAccessor(ZRAccessorGet, m_pRest);
    QCOMPARE(m_pRest->getSizeOfAccessoren(), pending + 1);
    const qint64 logged = ZRTestLog::size();
    // Registration is a POST: as the reply of a GET it has no handler.
    m_pRest->slotNetworkAccessCompleted(accessor, 200, QByteArray("{\"userID\":\"9\"}"),
                                        ZRFunctionRegisterUser, {});
    QCOMPARE(m_pRest->getSizeOfAccessoren(), pending);
    QVERIFY(ZRTestLog::since(logged).contains(ZRTextTable::text(10398).arg(1)));
    QCOMPARE(registered.size(), 0);
    QVERIFY(errors.errors.isEmpty());
    QCOMPARE(ZRCommunicationUserService::instance()->getUserID(), kUserId);
}

void TestRestService::serverMessagesAreShownOncePerError()
{
    ErrorRecorder errors;
    m_pServer->addFault({{"kind", "error"},
                         {"function", 39},
                         {"key", "QUOTA_EXCEEDED"},
                         {"code", 500},
                         {"user_message", "Ihr Speicher ist voll."},
                         {"count", 2}});
    const quint64 first = ZRCloudReply::serialOf(m_pRest->getUserQuotaStatistic());
    const quint64 second = ZRCloudReply::serialOf(m_pRest->getUserQuotaStatistic());
    QVERIFY(errors.waitFor(39, first));
    QVERIFY(errors.waitFor(39, second));
    QCOMPARE(m_dialog.shown.size(), 2);
    QCOMPARE(m_dialog.shown.at(1).at(1), QStringLiteral("Ihr Speicher ist voll."));

    // An error without a message of the server's own shows nothing.
    m_pServer->addFault({{"kind", "error"},
                         {"function", 39},
                         {"key", "QUOTA_EXCEEDED"},
                         {"code", 500},
                         {"count", 1}});
    QVERIFY(errors.waitFor(39, ZRCloudReply::serialOf(m_pRest->getUserQuotaStatistic())));
    QCOMPARE(m_dialog.shown.size(), 2);

    // A quota reply fills the figures.
    QSignalSpy quota(m_pRest, &ZRRestfulCommunicationService::signalQuotaStatisticReceived);
    ZRCloudReply::serialOf(m_pRest->getUserQuotaStatistic());
    QVERIFY(quota.wait(kWait));
    const auto figures = quota.first().first().value<QMap<ZRQuotaStatistic, qlonglong>>();
    QCOMPARE(figures.value(ZRQuotaStatistic::Quota), 104857600LL);
    QCOMPARE(figures.value(ZRQuotaStatistic::Filecards), 10000LL);
}

void TestRestService::shopAddressesAndSession()
{
    ErrorRecorder errors;
    ZRCommunicationShopService* shop = ZRCommunicationShopService::instance();
    QSignalSpy addresses(shop, &ZRCommunicationShopService::signalAddressListDownloaded);
    qlonglong before = m_pServer->nextRequestSeq();
    shop->requestAddressList();
    QVERIFY(addresses.wait(kWait));
    const ZRAddressList list = addresses.takeFirst().first().value<ZRAddressList>();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().city(), QStringLiteral("Köln"));
    QJsonObject request = m_pServer->requests(before).first().toObject();
    QCOMPARE(request.value("url").toString(), m_pServer->baseUrl() + "User/1000001/address");
    QCOMPARE(ZRCloudTestServer::header(request, "hardwareID"), hardwareId());

    // A session for an empty address is still asked for.
    QSignalSpy session(shop, &ZRCommunicationShopService::signalSessionRetrieved);
    before = m_pServer->nextRequestSeq();
    shop->requestShopSession(QString());
    QVERIFY(session.wait(kWait));
    QCOMPARE(session.first().first().toString().size(), 36);
    request = m_pServer->requests(before).first().toObject();
    QCOMPARE(request.value("url").toString(), m_pServer->baseUrl() + "Shop/1000001/session?email=");

    // An unexpected status of the address list is an error of its request.
    m_pServer->addFault({{"kind", "status"}, {"function", 40}, {"status", 202}, {"count", 1}});
    const quint64 serial = shop->requestAddressList();
    const std::shared_ptr<ZRErrorObj> error = errors.waitFor(40, serial);
    QVERIFY(error);
    QCOMPARE(error->getCode(), 202);
    QCOMPARE(error->getSource(), int(ZRErrorObj::SourceNetwork));
    QCOMPARE(addresses.size(), 0);

    // The session's failures end silently.
    m_pServer->addFault({{"kind", "drop"}, {"function", 41}, {"count", 5}});
    shop->requestShopSession(QStringLiteral("ann@example.org"));
    ZRServiceAccessor* dropped = shop->pendingAccessors().last();
    QTRY_VERIFY_WITH_TIMEOUT(dropped->reply() != nullptr && dropped->reply()->isFinished(), kWait);
    QCoreApplication::processEvents();
    QCOMPARE(session.size(), 1);
    QCOMPARE(errors.errors.size(), 1);

    // A completed reply of another function emits nothing and is no longer pending.
    const int pending = shop->pendingAccessors().size();
    ZRServiceAccessor* accessor = shop->createAccessor(ZRAccessorGet, shop);
    shop->slotNetworkAccessCompleted(accessor, 200, "[]", ZRFunctionQuota, {});
    QCOMPARE(shop->pendingAccessors().size(), pending);
    QCOMPARE(addresses.size(), 0);
    QCOMPARE(session.size(), 1);
}

QTEST_GUILESS_MAIN(TestRestService)
#include "tst_restservice.moc"
