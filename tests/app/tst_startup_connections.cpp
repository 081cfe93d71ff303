// The connections start-up makes between the login window and the main window: each
// signal emitted once on the windows of a real start, and its receiver seen acting.
#include "Ui_ZRMainView.h"
#include "ZRCloudTestServer.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRLoginMainView.h"
#include "ZRMainView.h"
#include "ZRSSOController.h"
#include "ZRSettingsService.h"
#include "ZRShownMessages.h"
#include "ZRStackedWidget.h"
#include "ZRStartupTestSupport.h"
#include "ZRTestDatabase.h"
#include "ZRTestUsers.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QPointer>
#include <QtTest>

using namespace ZRStartupTest;

namespace {

const QString kAnna = QStringLiteral("anna.berger@example.org");

} // namespace

class tst_StartupConnections : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void connection_data();
    void connection();
    void theLoginWindowComesFirst_data();
    void theLoginWindowComesFirst();

private:
    ZRCloudTestServer* m_pServer = nullptr;
    ZRTestDatabase m_database;
};

void tst_StartupConnections::initTestCase()
{
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(kAnna, QString());
    QVERIFY(m_database.open());
    m_pServer = ZRCloudTestServer::instance();
    useTestServer(m_pServer);
}

void tst_StartupConnections::cleanupTestCase()
{
    getDatabase()->closeDatabaseConnection();
}

void tst_StartupConnections::connection_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("1 signalMinimize: main showMinimized") << 1;
    QTest::newRow("2 signalRestore: main showNormal") << 2;
    QTest::newRow("3 signalMaximize: main showMaximized") << 3;
    QTest::newRow("4 signalUserSignedIn: main show") << 4;
    QTest::newRow("5 signalUserSignedIn: login hide") << 5;
    QTest::newRow("6 signalDoFirstimeSync: main slotStartSync") << 6;
    QTest::newRow("7 signalUserSignedOut: main hide") << 7;
    QTest::newRow("8 signalUserSignedOut: login doLogout") << 8;
    QTest::newRow("9 signalReAuthSSO: login reauthSSO") << 9;
    QTest::newRow("10 signalStartSyncFromSSOController: main slotStartSync") << 10;
    QTest::newRow("11 signalDoLoginFromSSOController: login slotOnPushButtonLoginClicked") << 11;
    QTest::newRow("12 signalDoAutoLoginFromSSOController: login doAutologin") << 12;
}

void tst_StartupConnections::connection()
{
    QFETCH(int, number);
    ZRUserController::instance()->getCurrentUser()->setUsername(kAnna);
    ZRSettingsService::setAutologin(false);
    ProgramFolder folder;
    ZRShownMessages shown;
    shown.autoAnswer = QStringLiteral("yes");

    const Run run = runStartup({m_pServer->baseUrl()}, folder.path(), [&](ZRStartup& startup) {
        ZRLoginMainView* login = startup.loginWindow();
        ZRMainView* main = startup.mainWindow();
        switch (number) {
        case 1:
            main->QWidget::show();
            emit login->signalMinimize();
            QVERIFY(main->windowState() & Qt::WindowMinimized);
            break;
        case 2:
            main->showMinimized();
            emit login->signalRestore();
            QCOMPARE(main->windowState(), Qt::WindowNoState);
            QVERIFY(main->isVisible());
            break;
        case 3:
            main->QWidget::show();
            emit login->signalMaximize();
            QVERIFY(main->windowState() & Qt::WindowMaximized);
            break;
        case 4:
            // The main window's own show(): the signed-in learner's home page.
            main->ui()->stackedWidget->setCurrentIndex(ZRMainView::StatisticsPage);
            QVERIFY(!main->isVisible());
            emit login->signalUserSignedIn();
            QVERIFY(main->isVisible());
            QCOMPARE(main->currentPage(), int(ZRMainView::HomePage));
            break;
        case 5:
            QVERIFY(login->isVisible());
            emit login->signalUserSignedIn();
            QVERIFY(!login->isVisible());
            break;
        case 6:
        case 10: {
            // A synchronisation asked for first notes its time as the learner's last sync
            // reminder, whether or not the account then lets it go on.
            ZRUser* user = ZRUserController::instance()->getCurrentUser();
            const QDateTime old = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC);
            user->setLastSyncReminder(old);
            if (number == 6) {
                emit login->signalDoFirstimeSync();
            } else {
                emit login->signalStartSyncFromSSOController();
            }
            QTRY_VERIFY(user->lastSyncReminder() > old);
            break;
        }
        case 7:
            main->QWidget::show();
            emit main->signalUserSignedOut();
            QVERIFY(!main->isVisible());
            break;
        case 8: {
            login->hide();
            QPointer<ZRSSOController> before = login->ssoController();
            QVERIFY(before != nullptr);
            emit main->signalUserSignedOut();
            QVERIFY(login->isVisible());
            QTRY_VERIFY(before == nullptr);
            QVERIFY(login->ssoController() != nullptr);
            break;
        }
        case 9:
            QVERIFY(!login->ssoController()->isReauthenticating());
            emit main->signalReAuthSSO();
            QVERIFY(login->ssoController()->isReauthenticating());
            break;
        case 11: {
            // Without a sign-on the login run asks the server in vain and says so,
            // once: the window's own connection, not a second one from start-up.
            login->setUserNameWait(3000);
            login->hide();
            emit login->signalDoLoginFromSSOController();
            // The window runs it from the event loop.
            QTRY_COMPARE_WITH_TIMEOUT(shown.messages.size(), 1, 10000);
            QTest::qWait(300);
            QCOMPARE(shown.messages.size(), 1);
            QCOMPARE(shown.messages.at(0).title, QStringLiteral("Single Sign-On"));
            QVERIFY(login->ssoController()->window()->isVisible());
            break;
        }
        case 12:
            // Automatic login without a last user: switched off, the window shown.
            ZRSettingsService::setAutologin(true);
            ZRSettingsService::setLastUser(QString());
            login->hide();
            emit login->signalDoAutoLoginFromSSOController();
            QVERIFY(!ZRSettingsService::getAutologin());
            QVERIFY(login->isVisible());
            break;
        }
    });
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.windowsBuilt);
}

namespace {

// Whether a main window exists among the top-level widgets.
bool aMainWindowExists()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<ZRMainView*>(widget)) {
            return true;
        }
    }
    return false;
}

// At the first paint of the login window: notes whether a main window existed then and,
// when asked, signs the learner in right away.
class LoginPaint : public QObject
{
public:
    explicit LoginPaint(bool signIn) : m_signIn(signIn)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~LoginPaint() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!painted && event->type() == QEvent::Paint && watched->isWidgetType()) {
            if (auto* login =
                    qobject_cast<ZRLoginMainView*>(static_cast<QWidget*>(watched)->window())) {
                painted = true;
                mainWindowBefore = aMainWindowExists();
                if (m_signIn) {
                    emit login->signalUserSignedIn();
                    mainWindowShown = aMainWindowExists() && !login->isVisible();
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

    bool painted = false;
    bool mainWindowBefore = false;
    bool mainWindowShown = false;

private:
    bool m_signIn;
};

} // namespace

void tst_StartupConnections::theLoginWindowComesFirst_data()
{
    QTest::addColumn<bool>("signInAtOnce");
    QTest::newRow("the main window follows") << false;
    QTest::newRow("signed in before it follows") << true;
}

// The login window paints before the main window is built; the main window follows in
// the event loop, or at once when the login window asks for it first.
void tst_StartupConnections::theLoginWindowComesFirst()
{
    QFETCH(bool, signInAtOnce);
    ZRSettingsService::setAutologin(false);
    ProgramFolder folder;
    ZRShownMessages shown;
    shown.autoAnswer = QStringLiteral("yes");
    LoginPaint watch(signInAtOnce);
    bool mainVisible = false;
    const Run run = runStartup({m_pServer->baseUrl()}, folder.path(), [&](ZRStartup& startup) {
        mainVisible = startup.mainWindow()->isVisible();
    });
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.windowsBuilt);
    QVERIFY(watch.painted);
    QVERIFY(!watch.mainWindowBefore);
    QCOMPARE(watch.mainWindowShown, signInAtOnce);
    QCOMPARE(mainVisible, signInAtOnce);
}

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    SingleApplication application(argc, argv, QStringLiteral(ZR_PRODUCT_NAME));
    tst_StartupConnections test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup_connections.moc"
