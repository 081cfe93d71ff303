#include "ZRLoginStepFixture.h"

using namespace ZRLoginStepTest;

void ZRLoginStepFixture::initTestCase()
{
    ZRTestUsers::installValues();
    ZRUser::setPasswordIterations(1000);
    ZRUserService::installRegistrationIdSource();
    m_pServer = ZRCloudTestServer::instance();
    QVERIFY2(m_pServer->isRunning(), qPrintable(m_pServer->errorString()));
}

void ZRLoginStepFixture::cleanupTestCase()
{
    getDatabase()->closeDatabaseConnection();
    ZRRegistrationIdSource::install(nullptr);
    ZRUser::setPasswordIterations(ZRUser::kDefaultPasswordIterations);
}

void ZRLoginStepFixture::init()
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

void ZRLoginStepFixture::makeProfile(const QString& name, const QString& password, bool confirmed,
                                     const QString& cloudId)
{
    ZRUserService::createUser(name, password, cloudId);
    ZRDatabase* database = getDatabase();
    QVERIFY(database->setUserConfirmed(confirmed));
    QVERIFY(database->storeOption(kProbe, QStringLiteral("42"), QDateTime::currentDateTimeUtc(),
                                  false));
    QVERIFY(ZRTestDatabase::addLesson(1, 1, 0, 0));
    for (int card = 1; card <= 3; ++card) {
        QVERIFY(ZRTestDatabase::addCard(card, 1, 0));
    }
    database->closeDatabaseConnection();
}

void ZRLoginStepFixture::prepare(Step step)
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

std::unique_ptr<ZRLoginBaseController> ZRLoginStepFixture::makeStep(Step step)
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

Outcome ZRLoginStepFixture::run(ZRLoginBaseController* step, Step kind)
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

void ZRLoginStepFixture::setRegistrationOnServer(const QString& registrationId)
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
