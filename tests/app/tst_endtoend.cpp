// The program end to end, as a learner uses it: a real start (ZRStartup::run) against the
// local cloud test server, the account seeded there signing in on the sign-on page of the
// single-sign-on window, and then the main window. Each step is photographed when
// ZR_END_TO_END_SHOTS names a folder (tests/app/end-to-end.sh runs this under Xvfb).
//
// The lessons page, the learning page and the synchronisation join the main window in
// later versions; the steps that need them end the test with a skip that names them.
#include "ZRCloudTestServer.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRInputDialog.h"
#include "ZRLoginMainView.h"
#include "ZRLoginWindowTestSupport.h"
#include "ZRMainView.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSSOController.h"
#include "ZRSettingsService.h"
#include "ZRStartupTestSupport.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTestUsers.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWebEnginePage>
#include <QtTest>

using namespace ZRStartupTest;

namespace {

const QString kAnn = QStringLiteral("ann@example.org");
const QString kAnnsPassword = QStringLiteral("geheim42");

// Answers every modal dialog that comes up while it lives with its accepting button, and
// notes what it was.
class DialogAcceptor : public QObject
{
public:
    DialogAcceptor()
    {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, [this]() {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible()) {
                return;
            }
            seen << QString::fromLatin1(modal->metaObject()->className()) + QStringLiteral(": ") +
                        modal->windowTitle();
            if (auto* yes = modal->findChild<QPushButton*>(QStringLiteral("yes"))) {
                yes->click();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->accept();
            }
        });
        m_timer.start();
    }
    QStringList seen;

private:
    QTimer m_timer;
};

// The picture of a step: the whole X screen under Xvfb, else the window itself.
void photograph(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("ZR_END_TO_END_SHOTS");
    if (folder.isEmpty() || window == nullptr) {
        return;
    }
    QDir().mkpath(folder);
    QTest::qWait(700);
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    } else {
        window->grab().save(file);
    }
}

} // namespace

class tst_EndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void signOnThenLearnAndSync();

private:
    ZRCloudTestServer* m_pServer = nullptr;
};

void tst_EndToEnd::initTestCase()
{
    ZRTestUsers::installValues();
    ZRUser::setPasswordIterations(1000);
    m_pServer = ZRCloudTestServer::instance();
    QVERIFY2(m_pServer->isRunning(), qPrintable(m_pServer->errorString()));
    m_pServer->useForClient();
    QVERIFY(ZRLoginWindowTest::prepareWindowTests(m_pServer));
    ZRRegistryDAOAccessor::instance()
        ->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO)
        ->writeToSystemRegistry(ZRRegistryKeys::kUpdateFeedUrl,
                                m_pServer->baseUrl() + QStringLiteral("files/updates/feed.xml"));
}

void tst_EndToEnd::signOnThenLearnAndSync()
{
    ProgramFolder folder;
    DialogAcceptor dialogs;
    QString missing;

    const Run run = runStartup({m_pServer->baseUrl()}, folder.path(), [&](ZRStartup& startup) {
        ZRLoginMainView* login = startup.loginWindow();
        ZRMainView* main = startup.mainWindow();

        // The login window as the program opens it: single sign-on only.
        QTRY_VERIFY(login->isVisible());
        QVERIFY(login->ssoButton()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(login->ssoButton()->isEnabled(), 20000);
        const auto newUser = login->findChild<QPushButton*>(QStringLiteral("pushButtonNewUser"));
        QVERIFY(newUser != nullptr && !newUser->isVisible());
        photograph(login, QStringLiteral("01-login-window"));

        // The sign-on page of the server, in the single-sign-on window.
        QTest::mouseClick(login->ssoButton(), Qt::LeftButton);
        ZRSSOController* sso = login->ssoController();
        QTRY_VERIFY_WITH_TIMEOUT(sso->window()->isVisible(), 10000);
        QWebEnginePage* page = sso->view()->page();
        QTRY_VERIFY_WITH_TIMEOUT(ZRLoginWindowTest::showsSignOnForm(page), 20000);
        photograph(sso->window(), QStringLiteral("02-sign-on-page"));
        ZRLoginWindowTest::submitSignOnForm(page, kAnn, kAnnsPassword);

        // Signed in: the main window on Ann's home page, the login window gone.
        QTRY_VERIFY_WITH_TIMEOUT(main->isVisible(), 30000);
        QVERIFY(!login->isVisible());
        QCOMPARE(ZRUserController::instance()->getCurrentUser()->username(), kAnn);
        QCOMPARE(main->currentPage(), int(ZRMainView::HomePage));
        photograph(main, QStringLiteral("03-home-page"));

        if (ZRMainView::staticMetaObject.indexOfSlot("slotStartSync()") < 0) {
            missing = QStringLiteral("the lessons page, the learning page and the "
                                     "synchronisation are not part of the main window yet");
        }
    });

    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.windowsBuilt);
    qInfo("dialogs answered: %s", qPrintable(dialogs.seen.join(QStringLiteral("; "))));
    if (!missing.isEmpty()) {
        QSKIP(qPrintable(QStringLiteral("signed in; not yet: ") + missing));
    }
}

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    SingleApplication application(argc, argv, QStringLiteral(ZR_PRODUCT_NAME));
    tst_EndToEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_endtoend.moc"
