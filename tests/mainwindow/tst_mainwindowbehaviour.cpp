// What the main window does beside its pages: the synchronisation display against the
// local cloud test server, the small slots of the learn page's control row, the logo
// menu, the shop link and full-screen videos, the card search scope, and the sign-out
// with its logout request, cookies and remembered login.
#include "../sync/ZRSyncTestFixture.h"
#include "Ui_ZRMainView.h"
#include "ZRCardSearchScope.h"
#include "ZRCurrentSelection.h"
#include "ZRDesktopUrlRecorder.h"
#include "ZRDialogWatch.h"
#include "ZRFileCardsTableModel.h"
#include "ZRGlobalObjectNotifier.h"
#include "ZRLesson.h"
#include "ZRLogoPushButton.h"
#include "ZRMainToolBar.h"
#include "ZRMainView.h"
#include "ZRMainViewCaptions.h"
#include "ZRMyLessonsView.h"
#include "ZRNewHomeview.h"
#include "ZROverlay.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRResizingStackedWidget.h"
#include "ZRSearchBox.h"
#include "ZRSettingsService.h"
#include "ZRSyncDialog.h"
#include "ZRSyncLegalCheck.h"
#include "ZRSyncService.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTableViewFilecards.h"
#include "ZRTestLog.h"
#include "ZRTestUpdateFeed.h"
#include "ZRTestUsers.h"
#include "ZRTextTable.h"
#include "ZRUserService.h"
#include "ZRWebEngineTestMain.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QNetworkCookie>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace ZRSyncTestFixture;

namespace {

// Lets the test ask how many slots a signal reaches.
class ReceiverCount : public QObject
{
public:
    static int of(const QObject* sender, const char* signal)
    {
        return static_cast<const ReceiverCount*>(sender)->receivers(signal);
    }
};

class AcceptingLegalCheck : public ZRSyncLegalCheck
{
public:
    bool checkLegalDocuments() override
    {
        ++asked;
        return accept;
    }
    bool accept = true;
    int asked = 0;
};

// Takes the errors of the error service for a ping, which only it asks for, as a page
// would.
class OwnErrorReceiver : public QObject
{
public:
    void take(ErrorObject* error)
    {
        if (error->getFunctionNumber() == ZRFunctionPing) {
            handledBefore = error->getHandledBy();
            error->setHandledBy(QStringLiteral("OwnErrorReceiver"), QStringLiteral("take"), true);
            ++taken;
        }
    }
    int taken = 0;
    QString handledBefore;
};

ZRSystemRegistryDAO* plainStore()
{
    return ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO);
}
ZRSystemRegistryDAO* privateStore()
{
    return ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PRIVATE_DAO);
}

bool hasLoginMask()
{
    return !privateStore()
                ->readFromSystemRegistry(ZRRegistryKeys::kLoginMask, QByteArray())
                .toByteArray()
                .isEmpty();
}

QList<int> functionsOf(const QJsonArray& requests)
{
    QList<int> functions;
    for (const QJsonValue& request : requests) {
        functions << request.toObject().value("function").toInt(-1);
    }
    return functions;
}

// The share of pixels of a widget's picture near a colour.
bool showsColour(QWidget* widget, const QColor& colour)
{
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) < 12 &&
                qAbs(pixel.green() - colour.green()) < 12 &&
                qAbs(pixel.blue() - colour.blue()) < 12) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

class tst_MainWindowBehaviour : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void timerLabelShowsTheLearningTime_data();
    void timerLabelShowsTheLearningTime();
    void learningPathKeepsItsSeparators_data();
    void learningPathKeepsItsSeparators();
    void searchScopeFollowsTheButtons_data();
    void searchScopeFollowsTheButtons();
    void shopLinkLeavesOnlyAsAWebAddress_data();
    void shopLinkLeavesOnlyAsAWebAddress();
    void notesButtonShowsOnceAndSwapsItsIcon();
    void fullScreenVideoHidesTheWindowUntilItLeaves();
    void menuButtonsTakeTheirDisabledLookAtOnce();
    void logoMenuOpensBelowTheBar();
    void typingAndScopeButtonsFillTheCardTable();
    void searchBeforeTheFirstLoadAndAfterASignOut();

    void syncWithoutCloudAccountNeverReachesTheService();
    void syncStartRefusals_data();
    void syncStartRefusals();
    void syncActionRunsASynchronisationUntilConfirmed();
    void syncFromTheLearnPage_data();
    void syncFromTheLearnPage();
    void failedSyncTakesTheDisplayDownAndANewOneStartsAtOnce();
    void closingTheDialogStopsTheSyncAtAnyMoment();
    void firstSynchronisationClearsItsFlags();
    void outcomesOfAnInterruptedSync_data();
    void outcomesOfAnInterruptedSync();

    void signOutByMouseForgetsLoginAndServiceCookies();
    void signOutCompletesWhenTheGeometryCannotBeStored();
    void twoSignOutsLeaveOnePairOfConnections();
    void signingInAgainShowsTheWindowWhereItWas_data();
    void signingInAgainShowsTheWindowWhereItWas();
    void logoutTakesOnlyItsOwnErrors();

private:
    ZRMainView& window() { return *m_pWindow; }
    void rememberLogin();
    // Lesson 1 and 2 of category 1: "Haus" stands in a question of lesson 1 and in an
    // answer of lesson 2.
    void addSearchableCards();
    // Waits until the sync service is idle again.
    void waitForIdleSync();

    ZRCloudTestServer* m_pServer = nullptr;
    MapRegistrationIdSource m_registrations;
    ZRSilentErrorDialog m_errorDialog;
    ZRTestDatabase m_database;
    AcceptingLegalCheck m_legalCheck;
    std::unique_ptr<ZRMainView> m_pWindow;
};

void tst_MainWindowBehaviour::initTestCase()
{
    ZRSettingsService::setLanguage(QStringLiteral("DE"));
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(kUser, kRegistration);
    QVERIFY(setUpOnce(m_pServer, m_registrations, m_errorDialog, m_database));
    ZRSyncLegalCheck::install(&m_legalCheck);
    ZRSyncService::instance()->setWatchdogInterval(kWait);
}

void tst_MainWindowBehaviour::cleanupTestCase()
{
    ZRSyncLegalCheck::install(nullptr);
}

void tst_MainWindowBehaviour::init()
{
    QVERIFY(setUpEach(m_pServer, m_registrations));
    m_legalCheck.accept = true;
    m_legalCheck.asked = 0;
    ZRSyncService::instance()->clearInitialSyncPending();
    m_pWindow = std::make_unique<ZRMainView>();
    // As the program's start-up does.
    connect(m_pWindow.get(), &ZRMainView::signalUserSignedOut, m_pWindow.get(), &QWidget::hide);
}

void tst_MainWindowBehaviour::cleanup()
{
    waitForIdleSync();
    m_pWindow.reset();
    plainStore()->remove(QStringLiteral("ShopURL"));
}

void tst_MainWindowBehaviour::waitForIdleSync()
{
    QVERIFY(QTest::qWaitFor([]() { return !ZRSyncService::instance()->isSyncRunning(); }, kWait));
}

void tst_MainWindowBehaviour::rememberLogin()
{
    ZRSettingsService::setAutologin(true);
    ZRSettingsService::setPassword(QStringLiteral("0cc175b9c0f1b6a831c399e269772661"));
    ZRUserController::instance()->rememberPassword(kPassword);
    ZRSettingsService::setPassword(QStringLiteral("0cc175b9c0f1b6a831c399e269772661"));
    QVERIFY(hasLoginMask());
}

void tst_MainWindowBehaviour::addSearchableCards()
{
    const int userKey = ZRUserController::instance()->getCurrentUser()->id();
    QVERIFY(ZRTestSql::exec(
        QStringLiteral("INSERT INTO ZRCategory (id, title, fk_user) VALUES (1, 'W', %1)")
            .arg(userKey)));
    QVERIFY(ZRTestDatabase::addLesson(1, 1, 0));
    QVERIFY(ZRTestDatabase::addLesson(2, 1, 0));
    QVERIFY(ZRTestSql::exec(QStringLiteral(
        "INSERT INTO ZRFileCard (id, fk_lesson_filecard, plain_question, plain_answer) VALUES "
        "(1, 1, 'das Haus', 'la casa'), (2, 2, 'el coche', 'das Haus'), "
        "(3, 1, 'der Baum', 'el árbol')")));
}

// ---- Small slots -----------------------------------------------------------------------

void tst_MainWindowBehaviour::timerLabelShowsTheLearningTime_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("seconds") << QTime(0, 0, 7) << "7s";
    QTest::newRow("last second before a minute") << QTime(0, 0, 59) << "59s";
    QTest::newRow("minutes") << QTime(0, 12, 5) << "12m 5s";
    QTest::newRow("exactly an hour") << QTime(1, 0, 0) << "1h 0m 0s";
    QTest::newRow("hours without minutes") << QTime(2, 0, 9) << "2h 0m 9s";
    QTest::newRow("start") << QTime(0, 0, 0) << "0s";
}

void tst_MainWindowBehaviour::timerLabelShowsTheLearningTime()
{
    QFETCH(QTime, time);
    QFETCH(QString, text);
    QLabel* label = window().ui()->labelLearnViewTimer;
    window().slotTimerLableIsVisible(true);
    QVERIFY(!label->isHidden());
    window().slotTimerLableSetTime(time);
    QCOMPARE(label->text(), text);
    window().slotTimerLableIsVisible(false);
    QVERIFY(label->isHidden());
}

void tst_MainWindowBehaviour::learningPathKeepsItsSeparators_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<QString>("caption");
    const QString method = ZRLearningMethod(0).name();
    QTest::newRow("both titles") << "Sprachen"
                                 << "Verben"
                                 << "Kategorie: Sprachen  |  Lektion: Verben  |  "
                                    "Lernmethode: " +
                                        method;
    QTest::newRow("no titles") << QString() << QString()
                               << "Kategorie:   |  Lektion:   |  Lernmethode: " + method;
}

void tst_MainWindowBehaviour::learningPathKeepsItsSeparators()
{
    QFETCH(QString, category);
    QFETCH(QString, lesson);
    QFETCH(QString, caption);
    window().slotLearnViewFileCardPath(category, lesson);
    QCOMPARE(window().ui()->labelLecture->text(), caption);
}

void tst_MainWindowBehaviour::searchScopeFollowsTheButtons_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("allLessons");
    QTest::addColumn<bool>("question");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("crib");
    QTest::addColumn<int>("scope");
    QTest::newRow("all four") << "Haus" << true << true << true << true << 15;
    QTest::newRow("none") << "Haus" << false << false << false << false << 0;
    QTest::newRow("form's start") << "Haus" << false << true << true << true << 14;
    QTest::newRow("all lessons and answers") << "Haus" << true << false << true << false << 5;
    QTest::newRow("empty text") << QString() << true << false << true << true << 14;
}

void tst_MainWindowBehaviour::searchScopeFollowsTheButtons()
{
    QFETCH(QString, text);
    QFETCH(bool, allLessons);
    QFETCH(bool, question);
    QFETCH(bool, answer);
    QFETCH(bool, crib);
    QFETCH(int, scope);
    QCOMPARE(ZRCardSearchScope::scope(text, allLessons, question, answer, crib), scope);
}

void tst_MainWindowBehaviour::shopLinkLeavesOnlyAsAWebAddress_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("opened");
    const QString query = QStringLiteral("/shop?utm_source=Desktop&utm_medium=Windows&utm_campaign="
                                         "OpenShopInExternalBrowser");
    QTest::newRow("built-in address") << QString() << ZRTextTable::text(24801) + query;
    QTest::newRow("address of the setting") << "https://laden.example.net/"
                                            << "https://laden.example.net" + query;
    QTest::newRow("no web address") << "file:///etc" << QString();
}

void tst_MainWindowBehaviour::shopLinkLeavesOnlyAsAWebAddress()
{
    QFETCH(QString, setting);
    QFETCH(QString, opened);
    if (!setting.isEmpty()) {
        plainStore()->writeToSystemRegistry(QStringLiteral("ShopURL"), setting);
    }
    ZRDesktopUrlRecorder recorder;
    emit window().ui()->homeView->signalOpenShopInExternalBrowser();
    if (opened.isEmpty()) {
        QVERIFY(recorder.urls.isEmpty());
    } else {
        QCOMPARE(recorder.urls.size(), 1);
        QCOMPARE(recorder.urls.first().toString(), opened);
        QCOMPARE(recorder.urls.first().scheme(), QStringLiteral("https"));
    }
}

void tst_MainWindowBehaviour::notesButtonShowsOnceAndSwapsItsIcon()
{
    QPushButton* button = window().ui()->buttonNoteEditorLearning;
    button->hide();
    const QImage withNotes = QIcon(QStringLiteral(":/images/icon_notice")).pixmap(25, 26).toImage();
    const QImage withoutNotes =
        QIcon(QStringLiteral(":/images/icon_notice_inactive")).pixmap(25, 26).toImage();
    QVERIFY(!withNotes.isNull() && !withoutNotes.isNull() && withNotes != withoutNotes);

    window().slotShowNotesButton(true);
    QVERIFY(!button->isHidden());
    QCOMPARE(button->icon().pixmap(25, 26).toImage(), withNotes);
    window().slotShowNotesButton(false);
    QVERIFY(!button->isHidden());
    QCOMPARE(button->icon().pixmap(25, 26).toImage(), withoutNotes);
    QCOMPARE(
        window()
            .ui()
            ->subMenuLearn->findChildren<QPushButton*>(QStringLiteral("buttonNoteEditorLearning"))
            .size(),
        1);

    window().slotEnableNoteButton(false);
    QVERIFY(!button->isEnabled());
    window().slotEnableNoteButton(true);
    QVERIFY(button->isEnabled());
}

void tst_MainWindowBehaviour::fullScreenVideoHidesTheWindowUntilItLeaves()
{
    window().QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    const int page = window().currentPage();
    ZRGlobalObjectNotifier::instance()->emitSignal(0);
    QVERIFY(!window().isVisible());
    ZRGlobalObjectNotifier::instance()->emitSignal(1);
    QVERIFY(window().isVisible());
    QCOMPARE(window().currentPage(), page);
    // Quitting from full screen only writes its line.
    QTest::ignoreMessage(QtDebugMsg, "QUIT");
    ZRGlobalObjectNotifier::instance()->emitSignal(2);
    QVERIFY(window().isVisible());
    // A second window's connections do not make the first react twice.
    QCOMPARE(ReceiverCount::of(ZRGlobalObjectNotifier::instance(),
                               SIGNAL(signalVideoplayerIsEnteringFullscreen())),
             1);
}

void tst_MainWindowBehaviour::menuButtonsTakeTheirDisabledLookAtOnce()
{
    window().QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    window().slotEditView(false);
    Ui_ZRMainView* ui = window().ui();
    const QColor enabledColour(0x68, 0x92, 0xc0);
    const QColor disabledColour(120, 120, 130);
    window().slotSetPushButtonLessonEnabledToMainView(true);
    window().slotSetPushButtonFilecardEnabled(true);
    for (QPushButton* button : {ui->pushButtonLesson, ui->pushButtonFileCard}) {
        QVERIFY2(showsColour(button, enabledColour), qPrintable(button->objectName()));
    }
    window().slotSetPushButtonLessonEnabledToMainView(false);
    window().slotSetPushButtonFilecardEnabled(false);
    for (QPushButton* button : {ui->pushButtonLesson, ui->pushButtonFileCard}) {
        QVERIFY(!button->isEnabled());
        QVERIFY2(showsColour(button, disabledColour), qPrintable(button->objectName()));
        QVERIFY2(!showsColour(button, enabledColour), qPrintable(button->objectName()));
    }
    window().slotSetPushButtonLessonEnabledToMainView(true);
    QVERIFY(ui->pushButtonLesson->isEnabled());
    QVERIFY(showsColour(ui->pushButtonLesson, enabledColour));
}

void tst_MainWindowBehaviour::logoMenuOpensBelowTheBar()
{
    window().QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    ZRMainToolBar* bar = window().mainToolBar();
    QTest::mousePress(bar->m_pLogoButton, Qt::LeftButton);
    QMenu* menu = window().logoMenu();
    QVERIFY(QTest::qWaitFor([menu]() { return menu->isVisible(); }, 2000));
    const QPoint expected = bar->mapToGlobal(bar->pos()) + QPoint(50, bar->height());
    QCOMPARE(menu->pos(), expected);
    QCOMPARE(menu->activeAction(), nullptr);
    QTest::mouseRelease(bar->m_pLogoButton, Qt::LeftButton);
    menu->hide();
}

void tst_MainWindowBehaviour::typingAndScopeButtonsFillTheCardTable()
{
    addSearchableCards();
    ZRCurrentSelection::instance()->setIds(1, 1, -1);
    ZRCurrentSelection::instance()->setReloadNeeded(true);
    window().QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    window().slotEditView(false);
    QVERIFY(ZRCurrentSelection::instance()->getCurrentLesson() != nullptr);
    QCOMPARE(ZRCurrentSelection::instance()->getCurrentLesson()->id(), 1);
    Ui_ZRMainView* ui = window().ui();
    ZRFileCardsTableModel* table = ui->myLessonsMainView->cardTable()->fileCardsModel();
    ui->lineEditSearch->setSearchDelay(20);

    ui->lineEditSearch->setFocus();
    QTest::keyClicks(ui->lineEditSearch, QStringLiteral("Haus"));
    QVERIFY(ui->widgetSearchBar->isVisible());
    // Question, answer and crib of the shown lesson.
    QVERIFY(QTest::qWaitFor([table]() { return table->rowCount() == 1; }, 2000));
    QTest::mouseClick(ui->pushButtonSearchAllLessons, Qt::LeftButton);
    QCOMPARE(table->rowCount(), 2);
    QTest::mouseClick(ui->pushButtonSearchQuestion, Qt::LeftButton);
    QCOMPARE(table->rowCount(), 1);
    QTest::mouseClick(ui->pushButtonSearchAnswer, Qt::LeftButton);
    QTest::mouseClick(ui->pushButtonSearchCrib, Qt::LeftButton);
    // No text field left to search in: nothing found.
    QCOMPARE(table->rowCount(), 0);
    // Once the window is gone (signed out) a late search leaves the page alone.
    QTest::mouseClick(ui->pushButtonSearchQuestion, Qt::LeftButton);
    QCOMPARE(table->rowCount(), 1);
    window().hide();
    ui->lineEditSearch->setText(QStringLiteral("Baum"));
    ui->lineEditSearch->slotTimedOut();
    QCOMPARE(table->rowCount(), 1);
}

void tst_MainWindowBehaviour::searchBeforeTheFirstLoadAndAfterASignOut()
{
    addSearchableCards();
    Ui_ZRMainView* ui = window().ui();
    ZRFileCardsTableModel* table = ui->myLessonsMainView->cardTable()->fileCardsModel();
    ui->pushButtonSearchAllLessons->setChecked(true);
    ui->lineEditSearch->setText(QStringLiteral("Haus"));
    for (int round = 0; round < 2; ++round) {
        // The page was never loaded (first round) or the sign-out emptied it (second).
        ZRCurrentSelection::instance()->setReloadNeeded(false);
        window().QWidget::show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        window().slotEditView(false);
        ui->lineEditSearch->slotTimedOut();
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(ui->myLessonsMainView->cardTable()->model(), table);
        window().slotSignoutUser();
        QVERIFY(!window().isVisible());
    }
}

// ---- Synchronisation -------------------------------------------------------------------

void tst_MainWindowBehaviour::syncWithoutCloudAccountNeverReachesTheService()
{
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    user->setUserid(QString());
    QSignalSpy results(ZRSyncService::instance(), &ZRSyncService::signalSyncFinished);
    const qlonglong first = m_pServer->nextRequestSeq();
    {
        ZRDialogWatch watch;
        window().slotStartSync();
        QCOMPARE(watch.shown(), 1);
        QVERIFY(watch.saw(6227));
        QVERIFY(watch.saw(29601));
    }
    QVERIFY(!ZRSyncService::instance()->isSyncRunning());
    QCOMPARE(m_legalCheck.asked, 0);
    QVERIFY(window().mainToolBar()->m_pSyncAction->isEnabled());
    QVERIFY(!window().syncDialog()->isVisible());
    QVERIFY(!window().overlay()->isVisible());
    QTest::qWait(100);
    QCOMPARE(results.count(), 0);
    // None of the synchronisation's requests went out (its chain opens with the
    // maintenance query).
    QVERIFY(!functionsOf(m_pServer->requests(first)).contains(ZRFunctionMaintenance));
}

void tst_MainWindowBehaviour::syncStartRefusals_data()
{
    QTest::addColumn<bool>("running");
    QTest::newRow("a synchronisation runs") << true;
    QTest::newRow("legal documents not confirmed") << false;
}

void tst_MainWindowBehaviour::syncStartRefusals()
{
    QFETCH(bool, running);
    window().QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    if (running) {
        ZRSyncService::instance()->startSync();
        QVERIFY(ZRSyncService::instance()->isSyncRunning());
    } else {
        m_legalCheck.accept = false;
    }
    window().slotStartSync();
    QVERIFY(window().mainToolBar()->m_pSyncAction->isEnabled());
    QVERIFY(!window().syncDialog()->isVisible());
    QVERIFY(!window().overlay()->isVisible());
    QVERIFY(!window().isOverlayShownForSync());
    QCOMPARE(m_legalCheck.asked, running ? 0 : 1);
}

void tst_MainWindowBehaviour::syncActionRunsASynchronisationUntilConfirmed()
{
    window().QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    ZRMainToolBar* bar = window().mainToolBar();
    QAction* syncAction = bar->m_pSyncAction;
    QWidget* syncButton = bar->widgetForAction(syncAction);
    QVERIFY(syncButton != nullptr);
    QSignalSpy succeeded(ZRSyncService::instance(), &ZRSyncService::signalSyncSuccessful);
    const qlonglong first = m_pServer->nextRequestSeq();

    QTest::mouseClick(syncButton, Qt::LeftButton);
    ZRSyncDialog* dialog = window().syncDialog();
    QVERIFY(dialog->isVisible());
    QVERIFY(window().overlay()->isVisible());
    QVERIFY(!syncAction->isEnabled());
    QVERIFY(ZRSyncService::instance()->isSyncRunning());

    QVERIFY(succeeded.wait(kWait));
    waitForIdleSync();
    const QList<int> functions = functionsOf(m_pServer->requests(first));
    QVERIFY2(functions.contains(ZRFunctionMaintenance),
             qPrintable(QString::number(functions.size())));
    // Finished, but up until the learner confirms; the sync action stays disabled.
    QTest::qWait(50);
    QVERIFY(dialog->isVisible());
    QVERIFY(window().overlay()->isVisible());
    QVERIFY(!syncAction->isEnabled());
    QTest::mouseClick(syncButton, Qt::LeftButton);
    QCOMPARE(succeeded.count(), 1);

    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
    QVERIFY(!window().overlay()->isVisible());
    QVERIFY(syncAction->isEnabled());
    // The progress connections are down; the next start makes them once more.
    QCOMPARE(ReceiverCount::of(ZRSyncService::instance(), SIGNAL(signalDLSyncSuccessful())), 0);
}

void tst_MainWindowBehaviour::syncFromTheLearnPage_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("runs");
    QTest::newRow("stay learning") << "no" << QString() << int(ZRMainView::LearnPage) << false;
    QTest::newRow("leave, synchronise")
        << "yes" << QString() << int(ZRMainView::LessonsPage) << true;
    QTest::newRow("leave, no cloud account") << "yes"
                                             << "account" << int(ZRMainView::LessonsPage) << false;
    QTest::newRow("leave, legal documents not confirmed")
        << "yes"
        << "legal" << int(ZRMainView::LessonsPage) << false;
}

void tst_MainWindowBehaviour::syncFromTheLearnPage()
{
    QFETCH(QString, answer);
    QFETCH(QString, refusal);
    QFETCH(int, page);
    QFETCH(bool, runs);
    if (refusal == QLatin1String("account")) {
        ZRUserController::instance()->getCurrentUser()->setUserid(QString());
    } else if (refusal == QLatin1String("legal")) {
        m_legalCheck.accept = false;
    }
    window().QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    ZRMainToolBar* bar = window().mainToolBar();
    bar->m_pLearnAction->trigger();
    QCOMPARE(window().currentPage(), int(ZRMainView::LearnPage));
    QSignalSpy succeeded(ZRSyncService::instance(), &ZRSyncService::signalSyncSuccessful);
    {
        // The question, and the message of a missing cloud account.
        ZRDialogWatch watch(answer, refusal == QLatin1String("account") ? 2 : 1);
        bar->m_pSyncAction->trigger();
        QVERIFY(watch.saw(30491));
        QVERIFY(watch.saw(27271));
        QCOMPARE(watch.saw(6227), refusal == QLatin1String("account"));
    }
    QCOMPARE(window().currentPage(), page);
    QCOMPARE(bar->m_pLearnAction->isChecked(), page == ZRMainView::LearnPage);
    QCOMPARE(bar->m_pEditAction->isChecked(), page == ZRMainView::LessonsPage);
    QCOMPARE(window().syncDialog()->isVisible(), runs);
    // The restarted run dimmed the window once; a refused one leaves no overlay behind.
    QCOMPARE(window().overlay()->isVisible(), runs);
    QVERIFY(!window().isOverlayShownForSync());
    QCOMPARE(bar->m_pSyncAction->isEnabled(), !runs);
    // Against the local server the run may already have finished while the watch let the
    // event loop turn.
    QCOMPARE(ZRSyncService::instance()->isSyncRunning() || !succeeded.isEmpty(), runs);
    if (runs) {
        QVERIFY(!succeeded.isEmpty() || succeeded.wait(kWait));
        QTest::keyClick(window().syncDialog(), Qt::Key_Return);
        QVERIFY(!window().overlay()->isVisible());
    }
}

void tst_MainWindowBehaviour::closingTheDialogStopsTheSyncAtAnyMoment()
{
    window().QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    // The lessons' download waits on the server while the learner presses Escape.
    const int hold = m_pServer->addFault(QJsonObject{{"kind", "hold"}, {"function", 15}});
    QSignalSpy cancelled(ZRSyncService::instance(), &ZRSyncService::signalSyncCancelled);
    QSignalSpy failed(ZRSyncService::instance(), &ZRSyncService::signalSyncFailed);
    ZRMainToolBar* bar = window().mainToolBar();
    ZRSyncDialog* dialog = window().syncDialog();
    bar->m_pSyncAction->trigger();
    QVERIFY(dialog->isVisible());
    QVERIFY(QTest::qWaitFor(
        [this, hold]() {
            const QJsonArray held =
                m_pServer->control("GET", "/_control/faults/held").object().value("held").toArray();
            return !held.isEmpty() && held.first().toObject().value("id").toInt() == hold;
        },
        kWait));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCOMPARE(cancelled.count(), 1);
    QVERIFY(!ZRSyncService::instance()->isSyncRunning());
    QVERIFY(!dialog->isVisible());
    QVERIFY(!window().overlay()->isVisible());
    QVERIFY(bar->m_pSyncAction->isEnabled());
    // The held answer comes after the end and changes nothing; no message is shown.
    m_pServer->control("POST", "/_control/faults/release", QJsonObject());
    QTest::qWait(300);
    QCOMPARE(failed.count(), 0);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    QSignalSpy succeeded(ZRSyncService::instance(), &ZRSyncService::signalSyncSuccessful);
    bar->m_pSyncAction->trigger();
    QVERIFY(succeeded.wait(kWait));
    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
}

void tst_MainWindowBehaviour::failedSyncTakesTheDisplayDownAndANewOneStartsAtOnce()
{
    window().QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    m_pServer->addFault(QJsonObject{
        {"kind", "error"}, {"key", "ENTITY_NOT_VALID"}, {"function", 15}, {"count", 1}});
    QSignalSpy failed(ZRSyncService::instance(), &ZRSyncService::signalSyncFailed);
    QSignalSpy succeeded(ZRSyncService::instance(), &ZRSyncService::signalSyncSuccessful);
    ZRMainToolBar* bar = window().mainToolBar();
    ZRSyncDialog* dialog = window().syncDialog();
    {
        // The answer is set up once the failure's message is there (the error is the
        // download's own, on its request, and reaches no one else).
        std::unique_ptr<ZRDialogWatch> watch;
        QTimer arm;
        arm.setInterval(10);
        connect(&arm, &QTimer::timeout, this, [&watch]() {
            if (!watch && qobject_cast<ZRInputDialog*>(QApplication::activeModalWidget())) {
                watch = std::make_unique<ZRDialogWatch>();
            }
        });
        arm.start();
        bar->m_pSyncAction->trigger();
        QVERIFY(dialog->isVisible());
        QVERIFY(failed.wait(kWait));
        arm.stop();
        QVERIFY(watch != nullptr);
        QVERIFY(QTest::qWaitFor([&watch]() { return watch->shown() == 1; }, kWait));
        QVERIFY(watch->saw(31705));
        QVERIFY(watch->sawText(failed.first().first().toString()));
    }
    QVERIFY(!dialog->isVisible());
    QVERIFY(!window().overlay()->isVisible());
    QVERIFY(bar->m_pSyncAction->isEnabled());
    waitForIdleSync();

    bar->m_pSyncAction->trigger();
    QVERIFY(dialog->isVisible());
    QVERIFY(!bar->m_pSyncAction->isEnabled());
    QVERIFY(succeeded.wait(kWait));
    QCOMPARE(failed.count(), 1);
    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
    QVERIFY(bar->m_pSyncAction->isEnabled());
}

void tst_MainWindowBehaviour::firstSynchronisationClearsItsFlags()
{
    ZRUserService::setFirstTime(kUser, true);
    ZRSyncService::instance()->setInitialSyncPending();
    QSignalSpy succeeded(ZRSyncService::instance(), &ZRSyncService::signalSyncSuccessful);
    window().slotStartSync();
    ZRSyncDialog* dialog = window().syncDialog();
    const QString information = ZRTextTable::text(21915).arg(QStringLiteral("Mindorra"));
    bool shown = false;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        shown = shown || label->text() == information;
    }
    QVERIFY(shown);
    QVERIFY(succeeded.wait(kWait));
    QVERIFY(!ZRSyncService::instance()->isInitialSyncPending());
    QVERIFY(!ZRUserService::isFirstTime(kUser));
    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
}

void tst_MainWindowBehaviour::outcomesOfAnInterruptedSync_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("opened");
    const int lessons = ZRMainView::LessonsPage;
    QTest::newRow("quota, to the options") << "quota"
                                           << "yes" << int(ZRMainView::OptionsPage) << QString();
    QTest::newRow("quota, declined") << "quota"
                                     << "no" << lessons << QString();
    QTest::newRow("old version, to the website") << "version"
                                                 << "no" << lessons << ZRTextTable::text(9377);
    QTest::newRow("old version, update now") << "version"
                                             << "yes" << lessons << QString();
    QTest::newRow("old version, cancelled") << "version"
                                            << "cancel" << lessons << QString();
    QTest::newRow("new sign-on") << "sign-on" << QString() << lessons << QString();
}

void tst_MainWindowBehaviour::outcomesOfAnInterruptedSync()
{
    QFETCH(QString, outcome);
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(QString, opened);
    // The update window's feed check reaches the local server.
    const QByteArray package = ZRTestUpdateFeed::packageBytes(2048);
    QVERIFY(ZRTestUpdateFeed::publish(*m_pServer, package, ZRTestUpdateFeed::hexDigest(package)));
    window().slotEditView(false);
    // A display as a running synchronisation leaves it.
    window().slotShowOverlay(0.7, OVERLAY_DIMMING);
    window().syncDialog()->show();
    window().mainToolBar()->m_pSyncAction->setEnabled(false);
    QSignalSpy reauthentication(&window(), &ZRMainView::signalReAuthSSO);
    ZRDesktopUrlRecorder recorder;
    if (button.isEmpty()) {
        // No question: the window only hands the demand on.
        window().slotSyncRequiresReauthentication();
    } else {
        ZRDialogWatch watch(button);
        if (outcome == QLatin1String("quota")) {
            window().slotSyncFailedQuotaExceeded(QStringLiteral("Speicher voll"),
                                                 ZRSynchronizerUpload::DATA_EXCEEDED);
            QVERIFY(watch.sawText(QStringLiteral("Speicher voll")));
            QVERIFY(watch.saw(28162));
        } else {
            window().slotDatabaseVersionInvalid();
            QVERIFY(watch.saw(27804));
        }
        QCOMPARE(watch.shown(), 1);
    }
    QCOMPARE(reauthentication.count(), outcome == QLatin1String("sign-on") ? 1 : 0);
    QVERIFY(!window().syncDialog()->isVisible());
    QVERIFY(!window().overlay()->isVisible());
    QVERIFY(window().mainToolBar()->m_pSyncAction->isEnabled());
    QCOMPARE(window().currentPage(), page);
    if (opened.isEmpty()) {
        QVERIFY(recorder.urls.isEmpty());
    } else {
        QCOMPARE(recorder.urls.size(), 1);
        QCOMPARE(recorder.urls.first(), QUrl(opened, QUrl::TolerantMode));
    }
    // Only the update answer brings up the update window, which then checks the feed.
    const bool updating = outcome == QLatin1String("version") && button == QLatin1String("yes");
    QCOMPARE(window().updater()->isVisible(), updating);
    window().updater()->hide();
}

// ---- Sign-out --------------------------------------------------------------------------

void tst_MainWindowBehaviour::signOutByMouseForgetsLoginAndServiceCookies()
{
    rememberLogin();
    QNetworkCookieJar* jar = ZRNetworkManager::instance()->getNetworkAccessManager()->cookieJar();
    const QUrl base(ZRRestfulCommunicationService::instance()->getBaseUrl());
    const QUrl otherHost(QStringLiteral("https://other.example.org/"));
    QNetworkCookie session("ZRSSO", "5b0c8a2e-0d52-4f3b-9c0f-1f2e3d4c5b6a");
    session.setPath(QStringLiteral("/"));
    QVERIFY(jar->setCookiesFromUrl({session}, base));
    QNetworkCookie foreign("visit", "1");
    QVERIFY(jar->setCookiesFromUrl({foreign}, otherHost));
    QCOMPARE(jar->cookiesForUrl(base).size(), 1);
    const qint64 logSize = ZRTestLog::size();
    const qlonglong first = m_pServer->nextRequestSeq();
    const int errorReceivers =
        ReceiverCount::of(ZRErrorService::instance(), SIGNAL(signalErrorOccured(ErrorObject*)));

    window().QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    QSignalSpy signedOut(&window(), &ZRMainView::signalUserSignedOut);
    ZRMainToolBar* bar = window().mainToolBar();
    QTest::mousePress(bar->m_pLogoButton, Qt::LeftButton);
    QTest::mouseRelease(bar->m_pLogoButton, Qt::LeftButton);
    QMenu* menu = window().logoMenu();
    QVERIFY(QTest::qWaitFor([menu]() { return menu->isVisible(); }, 2000));
    const QRect entry = menu->actionGeometry(window().ui()->actionSignOut);
    QTest::mouseMove(menu, entry.center());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, entry.center());

    QVERIFY(QTest::qWaitFor([&signedOut]() { return signedOut.count() == 1; }, 2000));
    QVERIFY(!window().isVisible());
    QVERIFY(!ZRSettingsService::getAutologin());
    QVERIFY(ZRSettingsService::getPassword().isEmpty());
    QVERIFY(!hasLoginMask());
    QVERIFY(jar->cookiesForUrl(base).isEmpty());
    QCOMPARE(jar->cookiesForUrl(otherHost).size(), 1);
    QVERIFY(ZRCommunicationUserService::instance()->getUserID().isEmpty());
    QCOMPARE(ZRCurrentSelection::instance()->currentCategoryId(), -1);
    QVERIFY(!ZRUserService::loadWindowGeometry(kUser).isEmpty());

    // The server's answer removes the two connections.
    QVERIFY(window().isWaitingForLogout());
    QVERIFY(QTest::qWaitFor([this]() { return !window().isWaitingForLogout(); }, kWait));
    QCOMPARE(functionsOf(m_pServer->requests(first)).count(ZRFunctionLogout), 1);
    QVERIFY(ZRTestLog::since(logSize).contains(
        QLatin1String("Server-side logout of user is complete.")));
    QCOMPARE(
        ReceiverCount::of(ZRErrorService::instance(), SIGNAL(signalErrorOccured(ErrorObject*))),
        errorReceivers);
}

void tst_MainWindowBehaviour::signOutCompletesWhenTheGeometryCannotBeStored()
{
    rememberLogin();
    // A name without a local profile: storing the geometry throws.
    ZRUserController::instance()->getCurrentUser()->setUsername(
        QStringLiteral("nobody@example.org"));
    window().QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    QSignalSpy signedOut(&window(), &ZRMainView::signalUserSignedOut);
    {
        ZRDialogWatch watch;
        window().ui()->actionSignOut->trigger();
        QCOMPARE(watch.shown(), 1);
        QVERIFY(watch.saw(29439));
        QVERIFY(watch.saw(6093));
    }
    QCOMPARE(signedOut.count(), 1);
    QVERIFY(!window().isVisible());
    QVERIFY(!ZRSettingsService::getAutologin());
    QVERIFY(ZRSettingsService::getPassword().isEmpty());
    QVERIFY(!hasLoginMask());
    QVERIFY(ZRCommunicationUserService::instance()->getUserID().isEmpty());
    QCOMPARE(ZRCurrentSelection::instance()->currentCategoryId(), -1);
    // The failed unit took its logout connections down.
    QVERIFY(!window().isWaitingForLogout());
}

void tst_MainWindowBehaviour::twoSignOutsLeaveOnePairOfConnections()
{
    m_pServer->addFault(
        QJsonObject{{"kind", "delay"}, {"ms", 1500}, {"function", 2}, {"count", 2}});
    const qint64 logSize = ZRTestLog::size();
    const int errorReceivers =
        ReceiverCount::of(ZRErrorService::instance(), SIGNAL(signalErrorOccured(ErrorObject*)));
    window().slotSignoutUser();
    window().slotSignoutUser();
    QVERIFY(window().isWaitingForLogout());
    // The window waits on its own requests, never on the whole service.
    QCOMPARE(
        ReceiverCount::of(ZRRestfulCommunicationService::instance(), SIGNAL(signalUserLoggedOut())),
        0);
    QCOMPARE(
        ReceiverCount::of(ZRErrorService::instance(), SIGNAL(signalErrorOccured(ErrorObject*))),
        errorReceivers);
    QVERIFY(QTest::qWaitFor([this]() { return !window().isWaitingForLogout(); }, kWait));
    // The second answer finds nobody listening any more.
    QTest::qWait(2000);
    QCOMPARE(
        ZRTestLog::since(logSize).count(QLatin1String("Server-side logout of user is complete.")),
        1);
}

void tst_MainWindowBehaviour::signingInAgainShowsTheWindowWhereItWas_data()
{
    QTest::addColumn<QPoint>("corner");
    QTest::newRow("at the top of the screen") << QPoint(0, 0);
    QTest::newRow("below the top") << QPoint(0, 12);
    QTest::newRow("further in") << QPoint(40, 60);
}

void tst_MainWindowBehaviour::signingInAgainShowsTheWindowWhereItWas()
{
    QFETCH(QPoint, corner);
    window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    window().move(corner);
    QTRY_COMPARE(window().pos(), corner);
    const QSize size = window().size();
    QSignalSpy signedOut(&window(), &ZRMainView::signalUserSignedOut);
    window().slotSignoutUser();
    QCOMPARE(signedOut.count(), 1);
    QVERIFY(!window().isVisible());
    QVERIFY(QTest::qWaitFor([this]() { return !window().isWaitingForLogout(); }, kWait));

    window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    QCOMPARE(window().pos(), corner);
    QCOMPARE(window().size(), size);
}

void tst_MainWindowBehaviour::logoutTakesOnlyItsOwnErrors()
{
    // An error of another request while the logout is under way stays with its receiver.
    m_pServer->addFault(
        QJsonObject{{"kind", "delay"}, {"ms", 1500}, {"function", 2}, {"count", 1}});
    m_pServer->addFault(
        QJsonObject{{"kind", "error"}, {"key", "ENTITY_NOT_VALID"}, {"function", 0}, {"count", 1}});
    OwnErrorReceiver receiver;
    window().slotSignoutUser();
    // Connected after the window's connection, so the receiver sees what the window did.
    connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, &receiver,
            [&receiver](ErrorObject* error) { receiver.take(error); });
    QVERIFY(ZRRestfulCommunicationService::instance()->ping() != nullptr);
    QVERIFY(QTest::qWaitFor([&receiver]() { return receiver.taken == 1; }, kWait));
    QVERIFY(!receiver.handledBefore.contains(QLatin1String("ZRMainView")));
    QVERIFY(window().isWaitingForLogout());
    QVERIFY(QTest::qWaitFor([this]() { return !window().isWaitingForLogout(); }, kWait));
    disconnect(ZRErrorService::instance(), nullptr, &receiver, nullptr);

    // The logout's own error is the window's alone, on its request: only logged.
    m_pServer->addFault(
        QJsonObject{{"kind", "error"}, {"key", "ENTITY_NOT_VALID"}, {"function", 2}, {"count", 1}});
    int seenServiceWide = 0;
    const qint64 logSize = ZRTestLog::size();
    window().slotSignoutUser();
    const auto watch = connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured,
                               this, [&seenServiceWide](ErrorObject*) { ++seenServiceWide; });
    QVERIFY(QTest::qWaitFor([this]() { return !window().isWaitingForLogout(); }, kWait));
    disconnect(watch);
    QCOMPARE(seenServiceWide, 0);
    QVERIFY(ZRTestLog::since(logSize).contains(
        QLatin1String("During server-side logout, an error occurred (")));
}

ZR_WEBENGINE_TEST_MAIN(tst_MainWindowBehaviour)
#include "tst_mainwindowbehaviour.moc"
