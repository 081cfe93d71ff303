#include "ZRLoginStepFixture.h"

using namespace ZRLoginStepTest;

// The login steps against the local cloud test server, on real enciphered profiles in
// the test's home: the error table of every step (the base handler's column on the
// legals step's maintenance query), maintenance and time-outs.
class TestLoginSteps : public ZRLoginStepFixture
{
    Q_OBJECT
private slots:
    void errorTable_data();
    void errorTable();
    void maintenanceStopsEveryStep_data();
    void maintenanceStopsEveryStep();
    void aWaitThatTimesOutIsOffline_data();
    void aWaitThatTimesOutIsOffline();
};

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
        << QStringLiteral("ZRLoginUtilsController::slotNetworkError: Network error.") << false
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
        << QStringLiteral("ZRUserNotConfirmedController::slotNetworkError: Network error.") << false
        << false;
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

QTEST_MAIN(TestLoginSteps)
#include "tst_loginsteps.moc"
