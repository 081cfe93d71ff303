#include "ZRLegalsChangedDialog.h"
#include "ZRLoginMainView.h"
#include "ZRLoginStepFixture.h"
#include "ZRLoginWindowTestSupport.h"
#include "ZRSSOController.h"
#include "ZRSSOSettings.h"
#include "ZRShownMessages.h"
#include "ZRSyncService.h"
#include "ZRTextTable.h"

#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QUuid>

using namespace ZRLoginStepTest;
using namespace ZRLoginWindowTest;

namespace {

// How the local side stands when the learner signs on.
enum LocalState
{
    // A profile of the placeholder password, confirmed, with its cloud user id.
    Ready,
    // The same without a cloud user id; the first request for it fails once.
    NoCloudId,
    // A profile whose password is another one (the account's password changed online).
    OtherPassword,
    // No profile on this computer.
    NoProfile,
    // A profile whose database file has gone.
    FileMissing,
    // A profile that is not confirmed yet.
    Unconfirmed,
    // A ready profile, but the account has not confirmed the latest legal documents.
    LegalsOutdated
};

bool profileOpen()
{
    const QString name = getDatabase()->connectionName();
    return QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen();
}

} // namespace

Q_DECLARE_METATYPE(LocalState)

// The login run of the login window, driven through its single sign-on: a sign-on cookie
// set in the web profile (as the sign-on page sets it) starts the run against the local
// cloud test server, on real enciphered profiles. The local sign-in's failures reach the
// login steps, which sign the learner in again; the other codes reach their messages;
// code 19 ends a child process; automatic login checks whose cookie it is.
class TestLoginRun : public ZRLoginStepFixture
{
    Q_OBJECT
private slots:
    void signOnRunsTheLogin_data();
    void signOnRunsTheLogin();
    void localLoginFailures_data();
    void localLoginFailures();
    void aDatabaseTooNewEndsTheProcess();
    void automaticLogin_data();
    void automaticLogin();

private:
    void prepareWindowTests();
    void makeLocalState(LocalState state);
    std::unique_ptr<ZRLoginMainView> makeWindow(bool autoLogin);
};

void TestLoginRun::prepareWindowTests()
{
    QVERIFY(ZRLoginWindowTest::prepareWindowTests(m_pServer));
}

void TestLoginRun::makeLocalState(LocalState state)
{
    const QString placeholder = ZRSSOSettings::placeholderPassword();
    switch (state) {
    case Ready:
    case LegalsOutdated:
        makeProfile(kName, placeholder, true, kCloudId);
        break;
    case NoCloudId:
        makeProfile(kName, placeholder, true, QString());
        // The login's first question for the id fails; the first sign-in asks again.
        m_pServer->addFault(
            {{"kind", "error"}, {"function", 3}, {"key", "ENTITY_NOT_VALID"}, {"count", 1}});
        break;
    case OtherPassword:
        makeProfile(kName, QStringLiteral("alt-pass-1"), true, kCloudId);
        break;
    case NoProfile:
        break;
    case FileMissing:
        makeProfile(kName, placeholder, true, kCloudId);
        QVERIFY(QFile::remove(ZRSettingsService::getUserProfilePath(kName)));
        break;
    case Unconfirmed:
        makeProfile(kName, placeholder, false, kCloudId);
        break;
    }
    if (state == LegalsOutdated) {
        m_pServer->addAccount({{"username", kName}, {"legalVersion", 2}});
    }
}

std::unique_ptr<ZRLoginMainView> TestLoginRun::makeWindow(bool autoLogin)
{
    auto window = std::make_unique<ZRLoginMainView>();
    for (ZRLoginBaseController* step : std::initializer_list<ZRLoginBaseController*>{
             window->userNotFoundController(), window->userNotConfirmedController(),
             window->wrongPasswordController(), window->legalsController(),
             window->loginUtilsController()}) {
        ZRLoginBaseController::WaitTimes times;
        times.logoutMs = 1500;
        step->setWaitTimes(times);
    }
    window->createSSOController(autoLogin);
    return window;
}

void TestLoginRun::signOnRunsTheLogin_data()
{
    QTest::addColumn<LocalState>("state");
    QTest::addColumn<bool>("liveCookie");
    QTest::addColumn<int>("signedIn");
    QTest::addColumn<int>("firstSync");
    // A function that only the expected login step sends (0: no step runs).
    QTest::addColumn<int>("stepFunction");
    QTest::addColumn<qint64>("messageTitle");

    // Code 30: the wrong-password step logs out of the service and takes the password.
    QTest::newRow("30 wrong password") << OtherPassword << true << 1 << 1 << 2 << 0LL;
    // Codes 15 and 2: the user-not-found step makes the profile anew.
    QTest::newRow("15 no profile") << NoProfile << true << 1 << 1 << 10 << 0LL;
    QTest::newRow("2 file missing") << FileMissing << true << 1 << 1 << 10 << 0LL;
    // Code 17: the user-not-confirmed step registers the device and confirms the user.
    QTest::newRow("17 not confirmed") << Unconfirmed << true << 1 << 1 << 10 << 0LL;
    // A first sign-in without a cloud user id: one message, each signal once.
    QTest::newRow("first sign-in") << NoCloudId << true << 1 << 1 << 5 << 19119LL;
    // The server knows no user for the cookie.
    QTest::newRow("cookie without user") << Ready << false << 0 << 0 << 0 << -1LL;
    // The learner does not confirm the changed legal documents.
    QTest::newRow("legals refused") << LegalsOutdated << true << 0 << 0 << 0 << 0LL;
}

void TestLoginRun::signOnRunsTheLogin()
{
    QFETCH(LocalState, state);
    QFETCH(bool, liveCookie);
    QFETCH(int, signedIn);
    QFETCH(int, firstSync);
    QFETCH(int, stepFunction);
    QFETCH(qint64, messageTitle);

    prepareWindowTests();
    makeLocalState(state);
    ZRSyncService::instance()->clearFullSyncRequest();
    ZRShownMessages messages;
    messages.autoAnswer = QStringLiteral("yes");
    // The legals-changed dialog of the refused row is cancelled.
    ZRModalResponder refuse(
        [](QWidget* dialog) {
            if (auto* legals = qobject_cast<ZRLegalsChangedDialog*>(dialog)) {
                legals->reject();
            }
        },
        ZRShownMessages::kTurnsForAServerReply);

    std::unique_ptr<ZRLoginMainView> window = makeWindow(false);
    QSignalSpy signedInSpy(window.get(), &ZRLoginMainView::signalUserSignedIn);
    QSignalSpy firstSyncSpy(window.get(), &ZRLoginMainView::signalDoFirstimeSync);
    ZRSSOController* sso = window->ssoController();
    QVERIFY(sso != nullptr);
    const qlonglong since = m_pServer->nextRequestSeq();

    const QString value = liveCookie ? liveSession(m_pServer, kName)
                                     : QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSignalSpy added(sso, &ZRSSOController::signalCookieZRSSOAdded);
    setWebCookie(m_pServer, signOnCookie("ZRSSO", value));
    QTRY_VERIFY_WITH_TIMEOUT(added.count() > 0, 10000);
    // The cloud client's requests carry it from now on.
    QCOMPARE(jarCookie(), value);

    if (signedIn > 0) {
        QTRY_COMPARE_WITH_TIMEOUT(signedInSpy.count(), signedIn, 30000);
        QVERIFY(window->isSignedIn());
        QCOMPARE(ZRUserController::instance()->getCurrentUser()->username(), kName);
    } else if (state == LegalsOutdated) {
        QTRY_VERIFY_WITH_TIMEOUT(refuse.answered(), 30000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!messages.messages.isEmpty(), 30000);
    }
    // Nothing more arrives afterwards.
    QTest::qWait(300);
    QCOMPARE(signedInSpy.count(), signedIn);
    QCOMPARE(firstSyncSpy.count(), firstSync);
    QCOMPARE(ZRSyncService::instance()->isFullSyncRequested(), firstSync > 0);

    const QJsonArray functions = functionsSince(m_pServer, since);
    // Every login run asked whose cookie it is.
    QVERIFY(functions.contains(59));
    if (stepFunction != 0) {
        QVERIFY2(functions.contains(stepFunction),
                 qPrintable(QJsonDocument(functions).toJson(QJsonDocument::Compact)));
    }

    if (messageTitle == -1) {
        // The "Single Sign-On" message, and the sign-on window again.
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages.first().title, ZRTextTable::text(32640));
        QCOMPARE(messages.messages.first().text, ZRTextTable::text(32641));
        QVERIFY(sso->window()->isVisible());
        QVERIFY(!window->ssoButton()->isEnabled());
        QVERIFY(sso->getCookieValue().isEmpty());
    } else if (messageTitle > 0) {
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages.first().title, text(messageTitle));
    } else {
        QCOMPARE(messages.messages.size(), 0);
    }

    if (state == LegalsOutdated) {
        // No profile is open and nobody is signed in.
        QVERIFY(!window->isSignedIn());
        QVERIFY(!profileOpen());
        QVERIFY(ZRCommunicationUserService::instance()->getUsername().isEmpty());
    }
    if (signedIn > 0) {
        // The profile opens with the placeholder from now on.
        getDatabase()->closeDatabaseConnection();
        QCOMPARE(signIn(kName, ZRSSOSettings::placeholderPassword()), -1);
    }
}

void TestLoginRun::localLoginFailures_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("title");
    QTest::addColumn<qint64>("body");
    QTest::addColumn<QString>("logLine");

    QTest::newRow("36 silent") << int(ZRException::SilentLoginEnd) << 0LL << 0LL << QString();
    QTest::newRow("6 query") << int(ZRException::DatabaseQueryFailed) << 18679LL << 29250LL
                             << QStringLiteral("DB Query Failed: ");
    QTest::newRow("18 schema") << int(ZRException::DatabaseSchemaFailed) << 18679LL << 23097LL
                               << QString();
    QTest::newRow("21 timeout") << int(ZRException::ServerTimeout) << 26197LL << 25550LL
                                << QStringLiteral("ZRException::ServerTimeout");
    QTest::newRow("0 other") << int(ZRException::General) << 18679LL << 29250LL
                             << QStringLiteral("A general error during login has happened: ");
}

void TestLoginRun::localLoginFailures()
{
    QFETCH(int, code);
    QFETCH(qint64, title);
    QFETCH(qint64, body);
    QFETCH(QString, logLine);

    prepareWindowTests();
    makeProfile(kName, ZRSSOSettings::placeholderPassword(), true, kCloudId);
    ZRSettingsService::setAutologin(true);
    ZRShownMessages messages;
    messages.autoAnswer = QStringLiteral("yes");
    auto window = std::make_unique<ZRLoginMainView>();
    int calls = 0;
    window->setLocalLogin([&calls, code](const QString&, const QString&, bool&) {
        ++calls;
        throw ZRException(QStringLiteral("forced"), static_cast<ZRException::ErrorCode>(code));
    });
    QSignalSpy signedIn(window.get(), &ZRLoginMainView::signalUserSignedIn);
    setJarCookie(liveSession(m_pServer, kName));
    const qint64 logStart = ZRTestLog::size();

    QVERIFY(!window->doLogin(QString(), QStringLiteral("typed"), false));
    QCOMPARE(calls, 1);
    QCOMPARE(signedIn.count(), 0);
    QVERIFY(!window->isBusy());
    // Every failed local sign-in switches automatic login off.
    QVERIFY(!ZRSettingsService::getAutologin());
    if (title == 0) {
        QCOMPARE(messages.messages.size(), 0);
    } else {
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages.first().title, text(title));
        const QString shown = messages.messages.first().text;
        if (code == ZRException::DatabaseSchemaFailed) {
            // The exception's own text fills the message.
            QVERIFY2(shown.startsWith(text(body).section(QStringLiteral("%1"), 0, 0)) &&
                         shown.contains(QStringLiteral("forced")),
                     qPrintable(shown));
        } else {
            QCOMPARE(shown, text(body));
        }
        QCOMPARE(messages.messages.first().parent, nullptr);
    }
    if (!logLine.isEmpty()) {
        QVERIFY(ZRTestLog::since(logStart).contains(logLine));
    }
}

void TestLoginRun::aDatabaseTooNewEndsTheProcess()
{
    prepareWindowTests();
    makeProfile(kName, ZRSSOSettings::placeholderPassword(), true, kCloudId);
    QCOMPARE(signIn(kName, ZRSSOSettings::placeholderPassword()), -1);
    {
        QSqlQuery query(QSqlDatabase::database(getDatabase()->connectionName()));
        QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = 9999")));
    }
    getDatabase()->closeDatabaseConnection();

    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zrloginchild"),
                {QStringLiteral("too-new"), m_pServer->baseUrl(), m_pServer->caFile(),
                 liveSession(m_pServer, kName)});
    QVERIFY2(child.waitForFinished(60000), qPrintable(child.errorString()));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1);
    QVERIFY2(out.contains(QStringLiteral("message\t%1\t%2")
                              .arg(text(18679), text(29459).arg(QStringLiteral("Mindorra")))),
             qPrintable(out));
    // The process ended inside the login run: it never signed in.
    QVERIFY(!out.contains(QStringLiteral("signed-in")));
}

void TestLoginRun::automaticLogin_data()
{
    QTest::addColumn<QString>("cookieOf");
    QTest::addColumn<bool>("signedIn");

    QTest::newRow("the last user's cookie") << kName << true;
    QTest::newRow("another account's cookie") << QStringLiteral("bob@example.org") << false;
    QTest::newRow("no cookie") << QString() << false;
}

void TestLoginRun::automaticLogin()
{
    QFETCH(QString, cookieOf);
    QFETCH(bool, signedIn);

    prepareWindowTests();
    makeProfile(kName, ZRSSOSettings::placeholderPassword(), true, kCloudId);
    ZRUserService::setFirstTime(kName, false);
    ZRSettingsService::setLastUser(kName);
    ZRSettingsService::setAutologin(true);
    m_pServer->addAccount({{"username", "bob@example.org"}, {"password", "bobs-pass"}});
    // The stored cookie comes back while the controller waits for it (the web engine
    // reports a cookie once per process; a fresh start reading it from disk is the
    // persistent-cookie test of tst_singlesignon).
    if (!cookieOf.isEmpty()) {
        const QNetworkCookie stored = signOnCookie("ZRSSO", liveSession(m_pServer, cookieOf));
        QTimer::singleShot(500, [this, stored]() { setWebCookie(m_pServer, stored); });
    }
    ZRShownMessages messages;
    messages.autoAnswer = QStringLiteral("yes");
    const qlonglong since = m_pServer->nextRequestSeq();

    auto window = std::make_unique<ZRLoginMainView>();
    QSignalSpy signedInSpy(window.get(), &ZRLoginMainView::signalUserSignedIn);
    window->createSSOController(true);

    QCOMPARE(signedInSpy.count(), signedIn ? 1 : 0);
    QCOMPARE(window->isSignedIn(), signedIn);
    QCOMPARE(window->isVisible(), !signedIn);
    QCOMPARE(ZRSettingsService::getAutologin(), signedIn);
    QCOMPARE(profileOpen(), signedIn);
    QCOMPARE(messages.messages.size(), 0);
    const QJsonArray functions = functionsSince(m_pServer, since);
    // Whose cookie it is was asked whenever there was one.
    QCOMPARE(functions.contains(59), !cookieOf.isEmpty());
    if (!signedIn) {
        // The learner gets a fresh sign-on page in the shown window.
        QVERIFY(window->ssoController()->window()->isVisible());
        QVERIFY(!window->ssoController()->autologin());
        QVERIFY(window->ssoController()->getCookieValue().isEmpty());
    }
}

QTEST_MAIN(TestLoginRun)
#include "tst_loginrun.moc"
