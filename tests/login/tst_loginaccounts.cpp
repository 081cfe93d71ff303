#include "ZRLoginStepFixture.h"

#include <QPointer>

using namespace ZRLoginStepTest;

// What the login steps do with the account and the local profiles, against the local
// cloud test server on real enciphered profiles: the legal confirmation and the legal
// check before a synchronisation, the cloud and registration ids of the first sign-in
// (also when the re-key fails), activating an unconfirmed or unknown account, a password
// changed online, and that a step takes only the errors of its own requests.
class TestLoginAccounts : public ZRLoginStepFixture
{
    Q_OBJECT
private slots:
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
    void aStepGoneBeforeItsAnswerIsNeverCalled_data();
    void aStepGoneBeforeItsAnswerIsNeverCalled();
};

void TestLoginAccounts::legalsQueryAndConfirmation()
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

void TestLoginAccounts::legalsRefusalClearsTheAccount()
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

void TestLoginAccounts::legalsCheckBeforeASynchronisation_data()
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

void TestLoginAccounts::legalsCheckBeforeASynchronisation()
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

void TestLoginAccounts::ensureUserCloudIdSendsNothingWhenKnown()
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

void TestLoginAccounts::downloadUserIdComparesRegistrations_data()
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

void TestLoginAccounts::downloadUserIdComparesRegistrations()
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
    QCOMPARE(probeAfterReopening(kName, kPassword), kMadeWith);
}

void TestLoginAccounts::aFailedReKeyKeepsTheProfileOpening()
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
    QCOMPARE(probeAfterReopening(kName, kPassword), kMadeWith);
    QVERIFY(ZRUserService::getRegistrationID(kName) == kOtherId ||
            ZRUserService::getRegistrationID(kName) == kServerId);
    QCOMPARE(probeAfterReopening(kName, kPassword), kMadeWith);
}

void TestLoginAccounts::userNotConfirmedActivatesTheProfile()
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
    QCOMPARE(probeAfterReopening(kName, kPassword), kMadeWith);
}

void TestLoginAccounts::userNotFoundCreatesTheProfile_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("fileMissing");
    QTest::addColumn<int>("localUsersAfter");

    QTest::newRow("no local user") << QString() << false << 1;
    QTest::newRow("registered but its file is missing") << kName << true << 1;
    QTest::newRow("a name differing in case stays")
        << QStringLiteral("Ann@Example.org") << false << 2;
}

void TestLoginAccounts::userNotFoundCreatesTheProfile()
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

void TestLoginAccounts::userNotFoundOfflineChangesNothing()
{
    makeProfile(QStringLiteral("bob@example.org"), kPassword, true, QString());
    ZRRestfulCommunicationService::instance()->setBaseUrl(QStringLiteral("https://127.0.0.1:9/"));
    ZRUserNotFoundController step;
    const Outcome outcome = run(&step, NotFound);
    QVERIFY(!outcome.result);
    QVERIFY(outcome.offline);
    QCOMPARE(ZRSettingsService::getUsers(), QStringList{QStringLiteral("bob@example.org")});
}

void TestLoginAccounts::wrongPasswordTakesTheServersPassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("expected");
    QTest::newRow("right on the server") << kPassword << true;
    QTest::newRow("wrong on the server too") << QStringLiteral("falsch-99") << false;
}

void TestLoginAccounts::wrongPasswordTakesTheServersPassword()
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

void TestLoginAccounts::anotherRequestsErrorLeavesAStepWaiting()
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
    QTimer::singleShot(200, &context, [&]() {
        // Connected after the step's handler, so it sees what the step did with the error;
        // the step never asks for the quota, so a quota error is the other request's.
        connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, &context,
                [&](ErrorObject* error) {
                    if (error->getFunctionNumber() == ZRFunctionQuota) {
                        otherSeen = true;
                        otherHandledBy = error->getHandledBy();
                    }
                });
        QVERIFY(ZRRestfulCommunicationService::instance()->getUserQuotaStatistic() != nullptr);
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

void TestLoginAccounts::aStepGoneBeforeItsAnswerIsNeverCalled_data()
{
    // What the server does with the confirmation once it lets it go on.
    QTest::addColumn<QJsonObject>("answer");
    QTest::newRow("answer follows") << QJsonObject();
    QTest::newRow("error follows") << QJsonObject{
        {"kind", "error"}, {"key", "DEFAULT_MASKED_ERROR_MESSAGE"}, {"function", 34}, {"count", 1}};
}

void TestLoginAccounts::aStepGoneBeforeItsAnswerIsNeverCalled()
{
    QFETCH(QJsonObject, answer);
    prepare(Legals);
    m_pServer->addAccount({{"username", kName}, {"legalVersion", 2}});
    auto step = std::make_unique<ZRLegalsNotConfirmedController>();
    QVERIFY(!run(step.get(), Legals).result);
    QVERIFY(step->needsConfirmation());
    const int hold = m_pServer->addFault({{"kind", "hold"}, {"function", 34}, {"count", 1}});
    if (!answer.isEmpty()) {
        m_pServer->addFault(answer);
    }
    int serviceWide = 0;
    QObject listener;
    connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, &listener,
            [&serviceWide](ErrorObject*) { ++serviceWide; });

    // The learner accepts; the step goes while its confirmation waits at the server.
    QVERIFY(step->confirmLegals(true));
    QTRY_COMPARE_WITH_TIMEOUT(m_pServer->heldRequests(hold), 1, 15000);
    QPointer<ZRCloudReply> confirmation;
    for (ZRCloudReply* reply :
         ZRRestfulCommunicationService::instance()->findChildren<ZRCloudReply*>()) {
        if (reply->function() == ZRFunctionConfirmLegals && reply->isRunning()) {
            confirmation = reply;
        }
    }
    QVERIFY(confirmation);
    step.reset();
    // Its request is given up with it.
    QVERIFY(confirmation && confirmation->isAborted());
    QVERIFY(m_pServer->releaseHeld(hold));
    QTest::qWait(400);
    // Neither its answer nor its error reached anyone: nothing is recorded as confirmed.
    QCOMPARE(serviceWide, 0);
    int version = -1;
    QVERIFY(!getDatabase()->loadLegalVersion(version));
}

QTEST_MAIN(TestLoginAccounts)
#include "tst_loginaccounts.moc"
