#include "ZRCloudTestServer.h"
#include "ZRCommunicationUserService.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRErrorObj.h"
#include "ZRErrorService.h"
#include "ZRException.h"
#include "ZRLegalsConfirmationCheck.h"
#include "ZRLegalsNotConfirmedController.h"
#include "ZRLoginUtilsController.h"
#include "ZRRegistrationIdSource.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceTypes.h"
#include "ZRSettingsService.h"
#include "ZRTestLog.h"
#include "ZRTestUsers.h"
#include "ZRTestWriteLock.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRUserNotConfirmedController.h"
#include "ZRUserNotFoundController.h"
#include "ZRUserService.h"
#include "ZRWrongPasswordController.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString kName = QStringLiteral("ann@example.org");
const QString kPassword = QStringLiteral("geheim42");
const QString kCloudId = QStringLiteral("1000001");
const QString kServerId = QStringLiteral("3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77");
const QString kOtherId = QStringLiteral("9d1c0b2a-1111-4222-8333-444455556666");
const QString kProbe = QStringLiteral("probe");

// The steps of the error table; Legals stands for the base handler, which answers the
// maintenance query of the legals step.
enum Step
{
    Legals,
    LoginUtils,
    NotConfirmed,
    NotFound,
    WrongPassword
};

// One message a step emitted.
struct Message
{
    QString title;
    QString body;
    QString button;
    int errorCode = 0;
};

// What one operation of a step did.
struct Outcome
{
    bool result = false;
    bool offline = false;
    int finished = 0;
    int databaseVersion = 0;
    QList<Message> messages;
    QString log;
};

QString text(qint64 id)
{
    return ZRTextTable::text(id);
}

QString bodyText(qint64 id)
{
    const QString raw = text(id);
    return raw.contains(QLatin1String("%1")) ? raw.arg(QStringLiteral("Mindorra")) : raw;
}

QString placeholder()
{
    return ZRRegistrationIdSource::placeholderRegistrationID();
}

// The code of the ZRException the call throws; -1 when it throws none.
int codeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ZRException& exception) {
        return exception.errorCode();
    }
    return -1;
}

int signIn(const QString& name, const QString& password)
{
    bool autoLogin = false;
    return codeOf([&]() { ZRUserController::instance()->login(name, password, autoLogin); });
}

// The probe row the profile was made with, read on a fresh opening with the stored id.
QString probeAfterReopening(const QString& name, const QString& password)
{
    getDatabase()->closeDatabaseConnection();
    if (signIn(name, password) != -1) {
        return QStringLiteral("(the profile does not open)");
    }
    QString value;
    getDatabase()->loadOption(kProbe, value);
    return value;
}

QJsonArray functionsSince(ZRCloudTestServer* server, qlonglong since)
{
    QJsonArray functions;
    for (const QJsonValue& request : server->requests(since)) {
        functions.append(request.toObject().value("function"));
    }
    return functions;
}

} // namespace

Q_DECLARE_METATYPE(Step)

// The login steps against the local cloud test server, on real enciphered profiles in
// the test's home: the error table of every step, maintenance and time-outs, the legal
// confirmation, the cloud and registration ids of the first sign-in, activating an
// unconfirmed or unknown account, a password changed online, and that a step takes only
// the errors of its own requests.
class TestLoginSteps : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void errorTable_data();
    void errorTable();
    void maintenanceStopsEveryStep_data();
    void maintenanceStopsEveryStep();
    void aWaitThatTimesOutIsOffline_data();
    void aWaitThatTimesOutIsOffline();

    void legalsQueryAndConfirmation();
    void legalsRefusalClearsTheAccount();
    void legalsCheckBeforeASynchronisation_data();
    void legalsCheckBeforeASynchronisation();

    void ensureUserCloudIdSendsNothingWhenKnown();
    void downloadUserIdComparesRegistrations_data();
    void downloadUserIdComparesRegistrations();
    void aFailedReKeyKeepsTheProfileOpening();

    void userNotConfirmedActivatesTheProfile();
    void userNotFoundCreatesTheProfile_data();
    void userNotFoundCreatesTheProfile();
    void userNotFoundOfflineChangesNothing();

    void wrongPasswordTakesTheServersPassword_data();
    void wrongPasswordTakesTheServersPassword();

    void anotherRequestsErrorLeavesAStepWaiting();

private:
    // A local profile, its database closed; with a probe row that a fresh opening reads.
    void makeProfile(const QString& name, const QString& password, bool confirmed,
                     const QString& cloudId);
    // The local state the step expects, as the login window leaves it.
    void prepare(Step step);
    std::unique_ptr<ZRLoginBaseController> makeStep(Step step);
    // Runs the step's operation with the typed credentials and records what it did.
    Outcome run(ZRLoginBaseController* step, Step kind);
    void setRegistrationOnServer(const QString& registrationId);

    ZRCloudTestServer* m_pServer = nullptr;
};

void TestLoginSteps::initTestCase()
{
    ZRTestUsers::installValues();
    ZRUser::setPasswordIterations(1000);
    ZRUserService::installRegistrationIdSource();
    m_pServer = ZRCloudTestServer::instance();
    QVERIFY2(m_pServer->isRunning(), qPrintable(m_pServer->errorString()));
}

void TestLoginSteps::cleanupTestCase()
{
    getDatabase()->closeDatabaseConnection();
    ZRRegistrationIdSource::install(nullptr);
    ZRUser::setPasswordIterations(ZRUser::kDefaultPasswordIterations);
}

void TestLoginSteps::init()
{
    m_pServer->useForClient();
    QVERIFY(m_pServer->reset());
    getDatabase()->closeDatabaseConnection();
    for (const QString& user : ZRSettingsService::getUsers()) {
        ZRUserService::deleteUser(user);
    }
    ZRSettingsService::clearLoginData();
    ZRCommunicationUserService::instance()->clearUserData();
    ZRUserController::instance()->getCurrentUser()->clear();
}

void TestLoginSteps::makeProfile(const QString& name, const QString& password, bool confirmed,
                                 const QString& cloudId)
{
    ZRUserService::createUser(name, password, cloudId);
    ZRDatabase* database = getDatabase();
    QVERIFY(database->setUserConfirmed(confirmed));
    QVERIFY(database->storeOption(kProbe, QStringLiteral("42"), QDateTime::currentDateTimeUtc(),
                                  false));
    database->closeDatabaseConnection();
}

void TestLoginSteps::prepare(Step step)
{
    switch (step) {
    case Legals:
    case LoginUtils:
        makeProfile(kName, kPassword, true, step == Legals ? kCloudId : QString());
        QCOMPARE(signIn(kName, kPassword), -1);
        break;
    case NotConfirmed:
        makeProfile(kName, kPassword, false, kCloudId);
        QCOMPARE(signIn(kName, kPassword), int(ZRException::AccountNotConfirmed));
        break;
    case NotFound:
        QCOMPARE(signIn(kName, kPassword), int(ZRException::UserNotFound));
        getDatabase()->closeDatabaseConnection();
        break;
    case WrongPassword:
        makeProfile(kName, QStringLiteral("alt-pass-1"), true, kCloudId);
        QCOMPARE(signIn(kName, kPassword), int(ZRException::WrongPassword));
        break;
    }
}

std::unique_ptr<ZRLoginBaseController> TestLoginSteps::makeStep(Step step)
{
    std::unique_ptr<ZRLoginBaseController> made;
    switch (step) {
    case Legals:
        made = std::make_unique<ZRLegalsNotConfirmedController>();
        break;
    case LoginUtils:
        made = std::make_unique<ZRLoginUtilsController>();
        break;
    case NotConfirmed:
        made = std::make_unique<ZRUserNotConfirmedController>();
        break;
    case NotFound:
        made = std::make_unique<ZRUserNotFoundController>();
        break;
    case WrongPassword:
        made = std::make_unique<ZRWrongPasswordController>();
        break;
    }
    return made;
}

Outcome TestLoginSteps::run(ZRLoginBaseController* step, Step kind)
{
    Outcome outcome;
    QObject context;
    connect(step, &ZRLoginBaseController::signalLoginControllerFinished, &context,
            [&]() { ++outcome.finished; });
    connect(step, &ZRLoginBaseController::signalDatabaseVersionInvalid, &context,
            [&]() { ++outcome.databaseVersion; });
    connect(step, &ZRLoginBaseController::signalLoginControllerFailed, &context,
            [&](QString title, QString body, QString button, ZRErrorObj error) {
                outcome.messages.append({title, body, button, error.getCode()});
            });
    const qint64 logStart = ZRTestLog::size();
    step->setCredentials(kName, kPassword, false);
    if (kind == LoginUtils) {
        outcome.result = static_cast<ZRLoginUtilsController*>(step)->downloadUserID(kName);
    } else {
        outcome.result = step->run();
    }
    outcome.offline = step->isOffline();
    outcome.log = ZRTestLog::since(logStart);
    return outcome;
}

void TestLoginSteps::setRegistrationOnServer(const QString& registrationId)
{
    int status = 0;
    m_pServer->control("POST", QStringLiteral("/_control/devices"),
                       {{"username", kName},
                        {"hardwareID", ZRTestUsers::currentIdentifier()},
                        {"registrationID", registrationId},
                        {"type", "DESKTOP_WIN"}},
                       &status);
    QCOMPARE(status, 200);
}

void TestLoginSteps::errorTable_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("function");
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<qint64>("title");
    QTest::addColumn<qint64>("body");
    QTest::addColumn<bool>("databaseVersion");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<bool>("offline");

    const QJsonObject badCredentials{{"kind", "error"}, {"key", "BAD_CREDENTIALS"}};
    const QJsonObject bare401{{"kind", "bare401"}};
    const QJsonObject locked{{"kind", "error"}, {"key", "ACCOUNT_LOCKED"}};
    const QJsonObject dbVersion{{"kind", "error"}, {"key", "DB_VERSION_INCOMPATIBLE"}};
    const QJsonObject dropped{{"kind", "drop"}, {"count", 6}};
    const QJsonObject other{{"kind", "error"}, {"key", "ENTITY_NOT_VALID"}};
    const QString logA = QStringLiteral("ZRWrongPasswordController::slotAuthenticationError: "
                                        "Could not log in to cloud due to bad credentials.");
    const QString logJ = QStringLiteral("ZRLoginBaseController::slotHandleError: No Error "
                                        "Handling!");
    const QString logK = QStringLiteral("ZRLoginUtilsController::slotHandleError - Error is not "
                                        "handled!");

    // The base handler, on the maintenance query of the legals step.
    QTest::newRow("base bad credentials")
        << Legals << 51 << badCredentials << 26197LL << 13680LL << false << logA << true << false;
    QTest::newRow("base 401") << Legals << 51 << bare401 << 26197LL << 13680LL << false << logA
                              << true << false;
    QTest::newRow("base locked") << Legals << 51 << locked << 0LL << 0LL << false << logJ << false
                                 << false;
    QTest::newRow("base database version")
        << Legals << 51 << dbVersion << 0LL << 0LL << false << logJ << false << false;
    QTest::newRow("base network")
        << Legals << 51 << dropped << 0LL << 0LL << false
        << QStringLiteral("ZRLoginBaseController::slotHandleError: Network error - we are offline!")
        << false << true;
    QTest::newRow("base other") << Legals << 51 << other << 0LL << 0LL << false << logJ << false
                                << false;

    // Login utils, on the user id request of downloadUserID.
    QTest::newRow("utils bad credentials")
        << LoginUtils << 3 << badCredentials << 26197LL << 13680LL << false
        << QStringLiteral("ZRLoginUtilsController::slotAuthenticationError: Could not log in to "
                          "cloud due to bad credentials.")
        << true << false;
    QTest::newRow("utils locked") << LoginUtils << 3 << locked << 0LL << 0LL << false << logK
                                  << false << false;
    QTest::newRow("utils database version")
        << LoginUtils << 3 << dbVersion << 0LL << 0LL << false << logK << false << false;
    // No cloud user id is stored yet: the no-connection form of the network message.
    QTest::newRow("utils network")
        << LoginUtils << 3 << dropped << 30990LL << 12557LL << false
        << QStringLiteral("ZRLoginUtilsController::slotNetworkError: I18N Network error.") << false
        << false;
    QTest::newRow("utils other") << LoginUtils << 3 << other << 0LL << 0LL << false << logK << false
                                 << false;

    // User not confirmed.
    QTest::newRow("unconfirmed bad credentials") << NotConfirmed << 3 << badCredentials << 26197LL
                                                 << 13680LL << false << QString() << false << false;
    QTest::newRow("unconfirmed locked")
        << NotConfirmed << 3 << locked << 402LL << 4908LL << false
        << QStringLiteral("ZRUserNotConfirmedController::slotHandleError: Could not log in to "
                          "cloud due to account locked.")
        << false << false;
    QTest::newRow("unconfirmed database version")
        << NotConfirmed << 3 << dbVersion << 0LL << 0LL << true << QString() << false << false;
    QTest::newRow("unconfirmed network")
        << NotConfirmed << 3 << dropped << 18679LL << 6959LL << false
        << QStringLiteral("ZRUserNotConfirmedController::slotNetworkError: I18N Network error.")
        << false << false;
    QTest::newRow("unconfirmed other")
        << NotConfirmed << 3 << other << 0LL << 0LL << false
        << QStringLiteral("ZRUserNotConfirmedController::slotHandleError - Error is not handled!")
        << false << false;

    // User not found.
    QTest::newRow("not found bad credentials")
        << NotFound << 3 << badCredentials << 26197LL << 13680LL << false
        << QStringLiteral("ZRUserNotFoundController::slotAuthenticationError: Could not log in to "
                          "cloud due to bad credentials.")
        << true << false;
    QTest::newRow("not found locked")
        << NotFound << 3 << locked << 402LL << 4908LL << false
        << QStringLiteral("ZRUserNotFoundController::slotHandleError: Could not log in to cloud "
                          "due to account locked.")
        << false << false;
    QTest::newRow("not found database version")
        << NotFound << 3 << dbVersion << 0LL << 0LL << true << QString() << false << false;
    QTest::newRow("not found network")
        << NotFound << 3 << dropped << 30990LL << 12557LL << false << QString() << false << false;
    QTest::newRow("not found other")
        << NotFound << 3 << other << 0LL << 0LL << false
        << QStringLiteral("ZRUserNotFoundController::slotHandleError - Error is not handled!")
        << false << false;

    // Wrong password.
    QTest::newRow("wrong password bad credentials")
        << WrongPassword << 3 << badCredentials << 26197LL << 13680LL << false << logA << true
        << false;
    QTest::newRow("wrong password 401")
        << WrongPassword << 3 << bare401 << 26197LL << 13680LL << false << logA << true << false;
    QTest::newRow("wrong password locked")
        << WrongPassword << 3 << locked << 402LL << 4908LL << false
        << QStringLiteral("ZRWrongPasswordController::slotHandleError: Could not log in to cloud "
                          "due to account locked.")
        << false << false;
    QTest::newRow("wrong password database version")
        << WrongPassword << 3 << dbVersion << 0LL << 0LL << true << QString() << false << false;
    QTest::newRow("wrong password network") << WrongPassword << 3 << dropped << 18679LL << 6959LL
                                            << false << QString() << false << false;
    QTest::newRow("wrong password other")
        << WrongPassword << 3 << other << 26197LL << 13680LL << false
        << QStringLiteral("ZRWrongPasswordController::slotHandleError - Error is not handled - "
                          "show bad credentials!")
        << false << false;

    // The maintenance query of a step with a handler of its own: the step answers, the
    // base only adds the offline flag of a network error. One message, not two.
    QTest::newRow("wrong password bad credentials in maintenance query")
        << WrongPassword << 51 << badCredentials << 26197LL << 13680LL << false << logA << true
        << false;
    QTest::newRow("not found network in maintenance query")
        << NotFound << 51 << dropped << 30990LL << 12557LL << false << QString() << false << true;
}

void TestLoginSteps::errorTable()
{
    QFETCH(Step, step);
    QFETCH(int, function);
    QFETCH(QJsonObject, fault);
    QFETCH(qint64, title);
    QFETCH(qint64, body);
    QFETCH(bool, databaseVersion);
    QFETCH(QString, logLine);
    QFETCH(bool, cleared);
    QFETCH(bool, offline);

    prepare(step);
    const QStringList usersBefore = ZRSettingsService::getUsers();
    fault.insert("function", function);
    if (!fault.contains("count")) {
        fault.insert("count", 1);
    }
    m_pServer->addFault(fault);
    std::unique_ptr<ZRLoginBaseController> controller = makeStep(step);
    const Outcome outcome = run(controller.get(), step);

    QVERIFY(!outcome.result);
    QCOMPARE(outcome.finished, 0);
    QCOMPARE(controller->state(), IDLE);
    QCOMPARE(outcome.offline, offline);
    QCOMPARE(outcome.databaseVersion, databaseVersion ? 1 : 0);
    if (title == 0) {
        QCOMPARE(outcome.messages.size(), 0);
    } else {
        QCOMPARE(outcome.messages.size(), 1);
        QCOMPARE(outcome.messages.first().title, text(title));
        QCOMPARE(outcome.messages.first().body, bodyText(body));
        QCOMPARE(outcome.messages.first().button, text(16234));
    }
    if (!logLine.isEmpty()) {
        QVERIFY2(outcome.log.contains(logLine), qPrintable(outcome.log));
    }
    QCOMPARE(ZRCommunicationUserService::instance()->getUsername().isEmpty(), cleared);
    // Nothing local changed.
    QCOMPARE(ZRSettingsService::getUsers(), usersBefore);
    // The log never holds the password.
    QVERIFY(!outcome.log.contains(kPassword));
}

void TestLoginSteps::maintenanceStopsEveryStep_data()
{
    QTest::addColumn<Step>("step");
    QTest::newRow("legals") << Legals;
    QTest::newRow("login utils") << LoginUtils;
    QTest::newRow("user not confirmed") << NotConfirmed;
    QTest::newRow("user not found") << NotFound;
    QTest::newRow("wrong password") << WrongPassword;
}

void TestLoginSteps::maintenanceStopsEveryStep()
{
    QFETCH(Step, step);
    prepare(step);
    int status = 0;
    m_pServer->control("POST", QStringLiteral("/_control/maintenance"), {{"on", true}}, &status);
    QCOMPARE(status, 200);
    const qlonglong since = m_pServer->nextRequestSeq();
    std::unique_ptr<ZRLoginBaseController> controller = makeStep(step);
    const Outcome outcome = run(controller.get(), step);

    QVERIFY(!outcome.result);
    QVERIFY(outcome.offline);
    QCOMPARE(outcome.messages.size(), 1);
    QCOMPARE(outcome.messages.first().title, text(223));
    QCOMPARE(outcome.messages.first().body, bodyText(28594));
    QVERIFY(outcome.messages.first().body.contains(QLatin1String("Mindorra")));
    // Nothing is sent after the maintenance query.
    QCOMPARE(functionsSince(m_pServer, since), QJsonArray({51}));
}

void TestLoginSteps::aWaitThatTimesOutIsOffline_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("function");
    QTest::newRow("login utils, user id") << LoginUtils << 3;
    QTest::newRow("login utils, registration id") << LoginUtils << 5;
    QTest::newRow("user not confirmed, device") << NotConfirmed << 10;
    QTest::newRow("user not found, registration id") << NotFound << 5;
    QTest::newRow("wrong password, user id") << WrongPassword << 3;
    QTest::newRow("legals, legal query") << Legals << 35;
}

void TestLoginSteps::aWaitThatTimesOutIsOffline()
{
    QFETCH(Step, step);
    QFETCH(int, function);
    prepare(step);
    const QStringList usersBefore = ZRSettingsService::getUsers();
    const QString registrationBefore =
        usersBefore.isEmpty() ? QString() : ZRUserService::getRegistrationID(kName);
    m_pServer->addFault({{"kind", "delay"}, {"function", function}, {"ms", 900}, {"count", 1}});
    std::unique_ptr<ZRLoginBaseController> controller = makeStep(step);
    ZRLoginBaseController::WaitTimes times;
    times.requestMs = 300;
    times.legalQueryMs = 300;
    times.logoutMs = 300;
    controller->setWaitTimes(times);
    const qlonglong since = m_pServer->nextRequestSeq();
    const Outcome outcome = run(controller.get(), step);

    QVERIFY(!outcome.result);
    QVERIFY(outcome.offline);
    QCOMPARE(controller->state(), IDLE);
    QCOMPARE(outcome.messages.size(), 0);
    QCOMPARE(outcome.finished, 0);
    // The step stopped at the request that timed out (logged once answered); nothing
    // local changed, and the late answer changes nothing either.
    QTest::qWait(800);
    const QJsonArray functions = functionsSince(m_pServer, since);
    QVERIFY(!functions.isEmpty());
    QCOMPARE(functions.last().toInt(), function);
    QCOMPARE(ZRSettingsService::getUsers(), usersBefore);
    if (!usersBefore.isEmpty()) {
        QCOMPARE(ZRUserService::getRegistrationID(kName), registrationBefore);
    }
}

void TestLoginSteps::legalsQueryAndConfirmation()
{
    prepare(Legals);
    ZRDatabase* database = getDatabase();
    m_pServer->addAccount({{"username", kName}, {"legalVersion", 2}});
    const qlonglong since = m_pServer->nextRequestSeq();
    ZRLegalsNotConfirmedController step;
    Outcome outcome = run(&step, Legals);

    // No stored version: the query asks with version 0; the server says version 3 is
    // not confirmed and the REST service has stored the documents to confirm.
    QVERIFY(!outcome.result);
    QVERIFY(!outcome.offline);
    QVERIFY(step.needsConfirmation());
    const QJsonArray requests = m_pServer->requests(since);
    QCOMPARE(requests.size(), 2);
    const QJsonObject query = requests.at(1).toObject();
    QCOMPARE(query.value("function").toInt(), 35);
    QCOMPARE(QUrlQuery(QUrl(query.value("url").toString())).queryItemValue("legalVersion"),
             QStringLiteral("0"));
    QString stored;
    QVERIFY(database->loadLegalDocumentText(1, 1, stored));
    QVERIFY2(stored.contains(QLatin1String("AGB")), qPrintable(stored));
    int version = -1;
    QVERIFY(!database->loadLegalVersion(version));

    // The learner accepts: the confirmation is sent and its answer recorded later.
    QVERIFY(step.confirmLegals(true));
    QVERIFY(step.confirmLegals(true));
    QTRY_VERIFY(database->loadLegalVersion(version) && version == 3);
    const auto confirmationsSent = [&]() {
        int sent = 0;
        for (const QJsonValue& function : functionsSince(m_pServer, since)) {
            sent += function.toInt() == 34 ? 1 : 0;
        }
        return sent;
    };
    QTRY_COMPARE(confirmationsSent(), 2);
    QTest::qWait(100);
    QSqlQuery rows(QSqlDatabase::database(database->connectionName()));
    QVERIFY(rows.exec(QStringLiteral("SELECT localUserID, legalVersion, confirmed FROM "
                                     "ZRLegalConfirmation")));
    // Two accepting calls before the answer record it once.
    int recorded = 0;
    while (rows.next()) {
        ++recorded;
        QCOMPARE(rows.value(0).toString(),
                 ZRUserController::instance()->getCurrentUser()->getUserid().toString());
        QVERIFY(rows.value(0).toString().startsWith(QLatin1Char('{')));
        QCOMPARE(rows.value(1).toInt(), 3);
        QCOMPARE(rows.value(2).toInt(), 1);
    }
    QCOMPARE(recorded, 1);

    // Now confirmed: the next run asks with version 3 and answers true.
    const qlonglong again = m_pServer->nextRequestSeq();
    outcome = run(&step, Legals);
    QVERIFY(outcome.result);
    QVERIFY(!step.needsConfirmation());
    QCOMPARE(QUrlQuery(QUrl(m_pServer->requests(again).last().toObject().value("url").toString()))
                 .queryItemValue("legalVersion"),
             QStringLiteral("3"));
}

void TestLoginSteps::legalsRefusalClearsTheAccount()
{
    prepare(Legals);
    m_pServer->addAccount({{"username", kName}, {"legalVersion", 2}});
    ZRLegalsNotConfirmedController step;
    const qlonglong since = m_pServer->nextRequestSeq();
    QVERIFY(!run(&step, Legals).result);
    QVERIFY(step.needsConfirmation());

    ZRUser* current = ZRUserController::instance()->getCurrentUser();
    current->createCategory(QStringLiteral("Biologie"), 0);
    QVERIFY(!current->categories().isEmpty());
    QVERIFY(!step.confirmLegals(false));
    QVERIFY(step.accountData().username().isEmpty());
    QVERIFY(step.accountData().password().isEmpty());
    QVERIFY(ZRCommunicationUserService::instance()->getUsername().isEmpty());
    QVERIFY(ZRCommunicationUserService::instance()->getPassword().isEmpty());
    QVERIFY(current->categories().isEmpty());
    // No confirmation is sent.
    QTest::qWait(200);
    QVERIFY(!functionsSince(m_pServer, since).contains(34));
}

void TestLoginSteps::legalsCheckBeforeASynchronisation_data()
{
    QTest::addColumn<int>("accountVersion");
    QTest::addColumn<bool>("maintenance");
    QTest::addColumn<bool>("accepts");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("confirmationSent");

    QTest::newRow("confirmed") << 3 << false << true << true << false << false;
    QTest::newRow("in maintenance") << 2 << true << true << true << false << false;
    QTest::newRow("accepted") << 2 << false << true << true << true << true;
    QTest::newRow("refused") << 2 << false << false << false << true << false;
}

void TestLoginSteps::legalsCheckBeforeASynchronisation()
{
    QFETCH(int, accountVersion);
    QFETCH(bool, maintenance);
    QFETCH(bool, accepts);
    QFETCH(bool, expected);
    QFETCH(bool, asked);
    QFETCH(bool, confirmationSent);

    prepare(Legals);
    m_pServer->addAccount({{"username", kName}, {"legalVersion", accountVersion}});
    if (maintenance) {
        m_pServer->control("POST", QStringLiteral("/_control/maintenance"), {{"on", true}});
    }
    ZRLegalsConfirmationCheck check;
    check.step()->setCredentials(kName, kPassword, false);
    bool wasAsked = false;
    check.setQuestion([&]() {
        wasAsked = true;
        return accepts;
    });
    const qlonglong since = m_pServer->nextRequestSeq();
    QCOMPARE(check.checkLegalDocuments(), expected);
    QCOMPARE(wasAsked, asked);
    QTest::qWait(300);
    QCOMPARE(functionsSince(m_pServer, since).contains(34), confirmationSent);
    // A refusal before a synchronisation signs nobody out.
    QCOMPARE(ZRCommunicationUserService::instance()->getUsername(), kName);
}

void TestLoginSteps::ensureUserCloudIdSendsNothingWhenKnown()
{
    prepare(Legals);
    QCOMPARE(getDatabase()->getUserCloudIDForLocalID(1), kCloudId);
    // The service is unreachable: nothing may be sent, so nothing can fail.
    ZRRestfulCommunicationService::instance()->setBaseUrl(QStringLiteral("https://127.0.0.1:9/"));
    const qlonglong since = m_pServer->nextRequestSeq();
    ZRLoginUtilsController step;
    step.setCredentials(kName, kPassword, false);
    QVERIFY(step.ensureUserCloudID(kName));
    QVERIFY(!step.isOffline());
    QCOMPARE(m_pServer->requests(since).size(), 0);

    // Without a stored id it is asked for and stored.
    m_pServer->useForClient();
    QVERIFY(getDatabase()->updateCloudIDForUser(QString()));
    QVERIFY(getDatabase()->getUserCloudIDForLocalID(1).isEmpty());
    QVERIFY(step.ensureUserCloudID(kName));
    QCOMPARE(getDatabase()->getUserCloudIDForLocalID(1), kCloudId);
    QCOMPARE(functionsSince(m_pServer, since), QJsonArray({3}));
}

void TestLoginSteps::downloadUserIdComparesRegistrations_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<bool>("mismatchMessage");
    QTest::addColumn<QString>("storedAfter");

    QTest::newRow("local placeholder takes the server's id")
        << placeholder() << kServerId << true << false << kServerId;
    QTest::newRow("server placeholder") << kOtherId << QString() << true << false << kOtherId;
    QTest::newRow("equal ids") << kServerId << kServerId << true << false << kServerId;
    QTest::newRow("different ids") << kOtherId << kServerId << false << true << kServerId;
}

void TestLoginSteps::downloadUserIdComparesRegistrations()
{
    QFETCH(QString, local);
    QFETCH(QString, server);
    QFETCH(bool, expected);
    QFETCH(bool, mismatchMessage);
    QFETCH(QString, storedAfter);

    prepare(LoginUtils);
    if (local != placeholder()) {
        QVERIFY(ZRUserService::setRegistrationID(kName, local));
    }
    if (!server.isEmpty()) {
        setRegistrationOnServer(server);
    }
    ZRLoginUtilsController step;
    const Outcome outcome = run(&step, LoginUtils);

    QCOMPARE(outcome.result, expected);
    QCOMPARE(outcome.messages.size(), mismatchMessage ? 1 : 0);
    if (mismatchMessage) {
        QCOMPARE(outcome.messages.first().title, text(23697));
        QCOMPARE(outcome.messages.first().body, bodyText(25060));
    }
    // The cloud user id is stored for the local user.
    QCOMPARE(getDatabase()->getUserCloudIDForLocalID(1), kCloudId);
    QCOMPARE(ZRUserService::getRegistrationID(kName), storedAfter);
    QVERIFY(!outcome.log.contains(storedAfter));
    // A fresh opening with the stored id reads the profile.
    QCOMPARE(probeAfterReopening(kName, kPassword), QStringLiteral("42"));
}

void TestLoginSteps::aFailedReKeyKeepsTheProfileOpening()
{
    prepare(LoginUtils);
    QVERIFY(ZRUserService::setRegistrationID(kName, kOtherId));
    setRegistrationOnServer(kServerId);
    const QString path = ZRSettingsService::getUserProfilePath(kName);
    // Another connection takes the file's write lock once the server's registration id
    // has come, so the cloud id is stored and only the re-key meets the lock.
    std::unique_ptr<ZRTestWriteLock> lock;
    QObject context;
    connect(ZRRestfulCommunicationService::instance(),
            &ZRRestfulCommunicationService::signalUserRegistrationIDDownloaded, &context, [&]() {
                lock = std::make_unique<ZRTestWriteLock>(
                    path, ZRTestUsers::keyFor(kOtherId, ZRTestUsers::currentIdentifier()));
            });
    ZRLoginUtilsController step;
    const Outcome outcome = run(&step, LoginUtils);
    QVERIFY(lock && lock->locked());
    lock.reset();
    QVERIFY(!outcome.result);
    // Our message of an id that could not be taken, not the mismatch message.
    QCOMPARE(outcome.messages.size(), 1);
    QCOMPARE(outcome.messages.first().title, text(11501));
    QCOMPARE(outcome.messages.first().body, bodyText(11502));
    // The profile still opens, with all its rows.
    QCOMPARE(probeAfterReopening(kName, kPassword), QStringLiteral("42"));
    QVERIFY(ZRUserService::getRegistrationID(kName) == kOtherId ||
            ZRUserService::getRegistrationID(kName) == kServerId);
    QCOMPARE(probeAfterReopening(kName, kPassword), QStringLiteral("42"));
}

void TestLoginSteps::userNotConfirmedActivatesTheProfile()
{
    prepare(NotConfirmed);
    const QString profilePath = ZRSettingsService::getUserProfilePath(kName);
    ZRUserNotConfirmedController step;
    const qlonglong since = m_pServer->nextRequestSeq();
    const Outcome outcome = run(&step, NotConfirmed);

    QVERIFY(outcome.result);
    QCOMPARE(outcome.finished, 1);
    QCOMPARE(outcome.messages.size(), 0);
    QCOMPARE(functionsSince(m_pServer, since), QJsonArray({51, 3, 10, 5}));
    // The device is named after the user name as typed.
    const QJsonObject device = m_pServer->requests(since).at(2).toObject();
    QVERIFY2(device.value("body").toString().contains(QStringLiteral("Mindorra von ") + kName),
             qPrintable(device.value("body").toString()));
    const QString assigned = ZRCommunicationUserService::instance()->getRegistrationID();
    QVERIFY(ZRRegistrationIdSource::isAssignedRegistrationID(assigned));
    QCOMPARE(ZRUserService::getRegistrationID(kName), assigned);
    QVERIFY(ZRUserService::isFirstTime(kName));
    QCOMPARE(ZRSettingsService::getUserProfilePath(kName), profilePath);

    // The repeated local sign-in passes and reads the old rows.
    QCOMPARE(probeAfterReopening(kName, kPassword), QStringLiteral("42"));
}

void TestLoginSteps::userNotFoundCreatesTheProfile_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("fileMissing");
    QTest::addColumn<int>("localUsersAfter");

    QTest::newRow("no local user") << QString() << false << 1;
    QTest::newRow("registered but its file is missing") << kName << true << 1;
    QTest::newRow("a name differing in case stays")
        << QStringLiteral("Ann@Example.org") << false << 2;
}

void TestLoginSteps::userNotFoundCreatesTheProfile()
{
    QFETCH(QString, existing);
    QFETCH(bool, fileMissing);
    QFETCH(int, localUsersAfter);

    QString oldPath;
    if (!existing.isEmpty()) {
        makeProfile(existing, QStringLiteral("alt-pass-1"), true, kCloudId);
        oldPath = ZRSettingsService::getUserProfilePath(existing);
        if (fileMissing) {
            QVERIFY(QFile::remove(oldPath));
            QCOMPARE(signIn(kName, kPassword), int(ZRException::ProfileDatabaseMissing));
        }
    }
    if (!fileMissing) {
        QCOMPARE(signIn(kName, kPassword), int(ZRException::UserNotFound));
    }
    getDatabase()->closeDatabaseConnection();

    ZRUserNotFoundController step;
    const Outcome outcome = run(&step, NotFound);
    QVERIFY(outcome.result);
    QCOMPARE(outcome.finished, 1);
    QCOMPARE(outcome.messages.size(), 0);
    QCOMPARE(ZRSettingsService::getUsers().size(), localUsersAfter);
    QVERIFY(ZRSettingsService::getUsers().contains(kName));
    if (!existing.isEmpty() && existing != kName) {
        // The other profile is untouched.
        QCOMPARE(ZRSettingsService::getUserProfilePath(existing), oldPath);
        QVERIFY(QFile::exists(oldPath));
    }
    const QString newPath = ZRSettingsService::getUserProfilePath(kName);
    QVERIFY(QFile::exists(newPath));
    if (fileMissing) {
        QVERIFY(newPath != oldPath);
    }
    const QString assigned = ZRCommunicationUserService::instance()->getRegistrationID();
    QVERIFY(ZRRegistrationIdSource::isAssignedRegistrationID(assigned));
    QCOMPARE(ZRUserService::getRegistrationID(kName), assigned);
    QVERIFY(ZRUserService::isFirstTime(kName));

    // The repeated local sign-in finds the new, confirmed user with the typed password.
    getDatabase()->closeDatabaseConnection();
    QCOMPARE(signIn(kName, kPassword), -1);
    QCOMPARE(getDatabase()->getUserCloudIDForLocalID(1), kCloudId);
}

void TestLoginSteps::userNotFoundOfflineChangesNothing()
{
    makeProfile(QStringLiteral("bob@example.org"), kPassword, true, QString());
    ZRRestfulCommunicationService::instance()->setBaseUrl(QStringLiteral("https://127.0.0.1:9/"));
    ZRUserNotFoundController step;
    const Outcome outcome = run(&step, NotFound);
    QVERIFY(!outcome.result);
    QVERIFY(outcome.offline);
    QCOMPARE(ZRSettingsService::getUsers(), QStringList{QStringLiteral("bob@example.org")});
}

void TestLoginSteps::wrongPasswordTakesTheServersPassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("expected");
    QTest::newRow("right on the server") << kPassword << true;
    QTest::newRow("wrong on the server too") << QStringLiteral("falsch-99") << false;
}

void TestLoginSteps::wrongPasswordTakesTheServersPassword()
{
    QFETCH(QString, typed);
    QFETCH(bool, expected);
    const QString local = QStringLiteral("alt-pass-1");
    makeProfile(kName, local, true, kCloudId);
    QCOMPARE(signIn(kName, typed), int(ZRException::WrongPassword));

    ZRWrongPasswordController step;
    const qlonglong since = m_pServer->nextRequestSeq();
    Outcome outcome;
    QObject context;
    connect(&step, &ZRLoginBaseController::signalLoginControllerFailed, &context,
            [&](QString title, QString body, QString, ZRErrorObj) {
                outcome.messages.append({title, body, QString(), 0});
            });
    step.setCredentials(kName, typed, false);
    outcome.result = step.run();

    QCOMPARE(outcome.result, expected);
    QCOMPARE(functionsSince(m_pServer, since), QJsonArray({51, 2, 3}));
    getDatabase()->closeDatabaseConnection();
    if (expected) {
        QCOMPARE(outcome.messages.size(), 0);
        QCOMPARE(signIn(kName, typed), -1);
        QCOMPARE(signIn(kName, local), int(ZRException::WrongPassword));
    } else {
        QCOMPARE(outcome.messages.size(), 1);
        QCOMPARE(outcome.messages.first().title, text(26197));
        QCOMPARE(outcome.messages.first().body, bodyText(13680));
        QCOMPARE(signIn(kName, local), -1);
    }
}

void TestLoginSteps::anotherRequestsErrorLeavesAStepWaiting()
{
    prepare(NotConfirmed);
    // The step's user id answer comes late; meanwhile another request of the program
    // fails.
    m_pServer->addFault({{"kind", "delay"}, {"function", 3}, {"ms", 700}, {"count", 1}});
    m_pServer->addFault(
        {{"kind", "error"}, {"key", "BAD_CREDENTIALS"}, {"function", 39}, {"count", 1}});
    QString otherHandledBy;
    bool otherSeen = false;
    QObject context;
    quint64 otherSerial = 0;
    QTimer::singleShot(200, &context, [&]() {
        // Connected after the step's handler, so it sees what the step did with the error.
        connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, &context,
                [&](ErrorObject* error) {
                    if (error->isCausedBy(ZRFunctionQuota, otherSerial)) {
                        otherSeen = true;
                        otherHandledBy = error->getHandledBy();
                    }
                });
        otherSerial = ZRRestfulCommunicationService::instance()->getUserQuotaStatistic();
    });
    ZRUserNotConfirmedController step;
    const Outcome outcome = run(&step, NotConfirmed);

    QVERIFY(otherSeen);
    QVERIFY2(!otherHandledBy.contains(QLatin1String("ZRUserNotConfirmedController")),
             qPrintable(otherHandledBy));
    QVERIFY(outcome.result);
    QCOMPARE(outcome.messages.size(), 0);
    QCOMPARE(outcome.finished, 1);
}

QTEST_MAIN(TestLoginSteps)
#include "tst_loginsteps.moc"
