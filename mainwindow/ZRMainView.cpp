#include "ZRMainView.h"

#include "Ui_ZRMainView.h"
#include "ZRAdBanner.h"
#include "ZRCardSearchScope.h"
#include "ZRCentralWidget.h"
#include "ZRCommunicationUserService.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRErrorService.h"
#include "ZRException.h"
#include "ZRExternalLink.h"
#include "ZRFontService.h"
#include "ZRGlobalObjectNotifier.h"
#include "ZRInputDialog.h"
#include "ZRLearningOptions.h"
#include "ZRLogger.h"
#include "ZRLogoPushButton.h"
#include "ZRMainToolBar.h"
#include "ZRMainViewCaptions.h"
#include "ZRMediaplayerController.h"
#include "ZRModelClock.h"
#include "ZRMyLessonsView.h"
#include "ZRNetworkManager.h"
#include "ZRNewHomeview.h"
#include "ZROptionViewNew.h"
#include "ZROverlay.h"
#include "ZRResizingStackedWidget.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRSearchBox.h"
#include "ZRShopDialogHandler.h"
#include "ZRStackedWidget.h"
#include "ZRStatisticsView.h"
#include "ZRStyleSheets.h"
#include "ZRSyncDialog.h"
#include "ZRSyncService.h"
#include "ZRTextTable.h"
#include "ZRTranslucentMenu.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRUserService.h"
#include "ZRVideoPlayerController.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>

namespace {

enum TextId : qint64
{
    LessonButtonText = 12607,
    FileCardButtonText = 5269,
    CategoriesButtonText = 2144,
    LearnModeButtonText = 20110,
    ViewButtonText = 11259,
    SearchInText = 30538,
    SearchAllLessonsText = 17473,
    SearchQuestionText = 20683,
    SearchAnswerText = 31347,
    SearchCribText = 12908,
    UserMenuTitle = 19500,
    FileMenuTitle = 10840,
    FileCardMenuTitle = 10129,
    LessonMenuTitle = 24684,
    CategoryMenuTitle = 5637,
    RemoveLessonText = 15451,
    RenameLessonText = 23286,
    RenameCategoryText = 29409,
    RemoveCategoryText = 26394,
    NewFileCardText = 10148,
    RemoveFileCardText = 13882,
    CopyFileCardText = 20716,
    PasteFileCardText = 4273,
    CreateLessonText = 17879,
    CreateCategoryText = 19862,
    LongTimeText = 19204,
    RandomText = 14046,
    SequenceText = 29085,
    ViewCompleteText = 13611,
    ViewWithoutSidebarText = 782,
    ViewSingleFileCardText = 13297,
    MoveLessonActionText = 17539,
    PrintLessonText = 31111,
    ImportCsvText = 22538,
    SignOutText = 8820,
    HelpText = 2668,
    ImportContentText = 31912,
    ExportContentText = 31509,
    ExportCategoryText = 1549,
    ImportEpubText = 22042,
    MoveLessonMenuTitle = 25870,
    MoveCardToBoxMenuTitle = 28845,
    MoveLessonCardsToBoxMenuTitle = 9905,
    LessonLabelText = 9100,
    RemoveCurrentItemText = 10845,
    RemoveAllItemsText = 31487,
    HomeActionText = 11496,
    LearnActionText = 21166,
    EditActionText = 9252,
    StatisticsActionText = 2831,
    OptionsActionText = 15069,
    SyncActionIconText = 23157,
    AboutText = 3095,
    Box1Text = 25417,
    Box2Text = 26180,
    Box3Text = 8462,
    Box4Text = 31538,
    Box5Text = 3118,
    Box6Text = 32309,
    LearnEditToolTip = 3338,
    ImportVideoLessonText = 8666,
    ImportEpubLessonText = 6597,
    ImportAttachmentLessonText = 14478,
    ShareLessonMenuTitle = 18090
};

constexpr const char* kProductName = "Mindorra";

// The text of the table; a text the table does not hold yet leaves the form's text.
QString textOr(qint64 id, const QString& current)
{
    const QString text = ZRTextTable::text(id);
    return text.isEmpty() ? current : text;
}

} // namespace

ZRMainView::ZRMainView(QWidget* parent)
    : QMainWindow(parent, Qt::WindowFlags()), m_pUi(std::make_unique<Ui_ZRMainView>())
{
    m_pUi->setupUi(this);
    m_pUi->menuBar->hide();

    m_pLogoMenu = new QMenu(this);
    m_pLogoMenu->setProperty("isMindorraMenu", true);
    m_pLogoMenu->addAction(m_pUi->actionHelp);
    m_pLogoMenu->addAction(m_pUi->actionAbout);
    m_pLogoMenu->addAction(m_pUi->actionSignOut);

    m_pUi->widgetSearchBar->hide();
    m_pUi->pushButtonCategories->setMenu(m_pUi->menuCategory);
    m_pUi->pushButtonLesson->setMenu(m_pUi->menuLesson);
    m_pUi->pushButtonFileCard->setMenu(m_pUi->menuFilecard);

    m_pMainToolBar = new ZRMainToolBar(m_pUi->widgetToolBar);
    m_pUi->gridLayout_2->setMenuBar(m_pMainToolBar);

    createOwnMenus();
    m_pUi->actionImportAudioLesson->setVisible(false);

    m_pUi->labelLearnViewTimer->hide();
    m_pUi->labelLearnViewTimer->setText(QStringLiteral("0s"));

    connectPages();
    connectBehaviour();

    m_pUi->lineEditSearch->setAttribute(Qt::WA_MacShowFocusRect, false);
    auto* trailingSpace = new QWidget();
    trailingSpace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pMainToolBar->addWidget(trailingSpace);
    setUnifiedTitleAndToolBarOnMac(false);

    ZRShopDialogHandler* relay = ZRShopDialogHandler::instance();
    connect(relay, QOverload<QWidget*, ZROverlayType>::of(&ZRShopDialogHandler::signalShowOverlay),
            this, QOverload<QWidget*, ZROverlayType>::of(&ZRMainView::slotShowOverlay));
    connect(relay, QOverload<double, ZROverlayType>::of(&ZRShopDialogHandler::signalShowOverlay),
            this, QOverload<double, ZROverlayType>::of(&ZRMainView::slotShowOverlay));
    connect(relay, &ZRShopDialogHandler::signalHideOverlay, this, &ZRMainView::slotHideOverlay);

    m_pOverlay = new ZROverlay(m_pUi->centralWidget);
    m_pOverlay->hide();

    // Changing the page stops every playing sound or video.
    connect(m_pUi->stackedWidget, &QStackedWidget::currentChanged,
            ZRMediaplayerController::instance(),
            QOverload<>::of(&ZRMediaplayerController::stopPlaybackOnAllPlayers));
    zrRegisterOverlayType();

    m_pUi->buttonNoteEditorLearning->setIcon(QIcon(QStringLiteral(":/images/comment.png")));
    m_pUi->buttonNoteEditorLearning->setFocusPolicy(Qt::NoFocus);

    m_pUi->adBannerWebView->lower();
    m_pUi->horizontalLayout_MainView->setContentsMargins(10, 0, 10, 0);
    m_pUi->labelUserNotice->setText(QString());

    ensurePolished();
    setStyleSheet(ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kMainViewStyleSheet)));
}

// The overlay, menus and tool bar are Qt children of the window.
ZRMainView::~ZRMainView() = default;

QSize ZRMainView::minimumSizeHint() const
{
    return QSize(0, 0);
}

int ZRMainView::currentPage() const
{
    return m_pUi->stackedWidget->currentIndex();
}

void ZRMainView::createOwnMenus()
{
    m_pLearningMethodMenu = new QMenu(this);
    auto* methods = new QActionGroup(m_pLearningMethodMenu);
    m_pLongTimeAction = new QAction(QStringLiteral("I18N longTimeEngine"), methods);
    m_pRandomAction = new QAction(QStringLiteral("I18N randomEngine"), methods);
    m_pSequenceAction = new QAction(QStringLiteral("I18N sequenceEngine"), methods);
    for (QAction* method : {m_pLongTimeAction, m_pRandomAction, m_pSequenceAction}) {
        method->setCheckable(true);
        m_pLearningMethodMenu->addAction(method);
    }
    m_pUi->pushButtonLearnMode->setMenu(m_pLearningMethodMenu);

    m_pViewMenu = new QMenu(this);
    m_pViewCompleteAction = m_pViewMenu->addAction(QStringLiteral("I18N viewComplete"));
    m_pViewWithoutSidebarAction = m_pViewMenu->addAction(QStringLiteral("I18N viewWithoutSidebar"));
    m_pViewSingleFileCardAction = m_pViewMenu->addAction(QStringLiteral("I18N viewSingleFileCard"));
    m_pUi->pushButtonView->setMenu(m_pViewMenu);

    m_pLearnSelectionMenu = new QMenu(m_pUi->menuBar);
    m_pRemoveCurrentItemAction =
        m_pLearnSelectionMenu->addAction(QStringLiteral("actionRemove_Lection"));
    m_pRemoveAllItemsAction =
        m_pLearnSelectionMenu->addAction(QStringLiteral("actionRemoveAllLections"));
}

void ZRMainView::connectPages()
{
    connect(m_pMainToolBar->m_pHomeAction, &QAction::triggered, this, &ZRMainView::slotHomeView);
    connect(m_pMainToolBar->m_pLearnAction, &QAction::triggered, this, &ZRMainView::slotLearnView);
    connect(m_pMainToolBar->m_pEditAction, &QAction::triggered, this, [this]() { slotEditView(); });
    connect(m_pMainToolBar->m_pStatisticsAction, &QAction::triggered, this,
            &ZRMainView::slotStatisticsView);
    connect(m_pMainToolBar->m_pOptionsAction, &QAction::triggered, this,
            &ZRMainView::slotOptionView);
    connect(m_pUi->lineEditSearch, &QLineEdit::textChanged, this, &ZRMainView::slotShowSearchBar);
    connect(m_pUi->homeView, &ZRNewHomeview::signalLearningRequested,
            m_pMainToolBar->m_pLearnAction, &QAction::trigger);
    connect(m_pUi->homeView, &ZRNewHomeview::signalMylessonsviewRequested,
            m_pMainToolBar->m_pEditAction, &QAction::trigger);
    connect(m_pMainToolBar->m_pOptionsAction, &QAction::triggered, m_pUi->optionView,
            &ZROptionViewNew::slotLoadAllOptions);
    for (QPushButton* scope : {m_pUi->pushButtonSearchAllLessons, m_pUi->pushButtonSearchQuestion,
                               m_pUi->pushButtonSearchAnswer, m_pUi->pushButtonSearchCrib}) {
        connect(scope, &QPushButton::clicked, m_pUi->lineEditSearch, &ZRSearchBox::slotTimedOut);
    }
    connect(m_pUi->adBannerWebView, &ZRAdBanner::signalHideAdBanner, this,
            &ZRMainView::slotHideOrShowBanner);
}

void ZRMainView::runExpiryStep()
{
    ZRDatabase* database = getDatabase();
    bool changed = database->disableExpiredLessons();
    if (!changed) {
        changed = database->disableExpiredFilecards();
    }
    if (changed) {
        ZRCurrentSelection::instance()->setReloadRequired(true);
    }
}

bool ZRMainView::confirmLeaveLearnView()
{
    // No learning page is part of the window yet, so no learning session can run.
    return true;
}

void ZRMainView::switchToPage(Page page)
{
    m_pUi->stackedWidget->setCurrentIndex(page);
    m_pUi->stackedWidgetSubMenu->setCurrentIndex(page);
}

void ZRMainView::slotHomeView()
{
    runExpiryStep();
    if (!confirmLeaveLearnView()) {
        m_pMainToolBar->m_pLearnAction->setChecked(true);
        return;
    }
    m_pUi->homeView->refreshWelcomeLabel();
    m_pUi->optionView->slotNumberOfCardsADayChanged();
    m_pUi->homeView->fillTodoFromDB();
    switchToPage(HomePage);
}

void ZRMainView::slotLearnView()
{
    runExpiryStep();
    if (currentPage() == LearnPage) {
        return;
    }
    ZRCurrentSelection::instance()->setReloadRequired(true);
    m_pUi->pushButtonLearnEdit->setChecked(false);
    switchToPage(LearnPage);
}

void ZRMainView::slotEditView(bool proof)
{
    runExpiryStep();
    if (proof && !confirmLeaveLearnView()) {
        m_pMainToolBar->m_pLearnAction->setChecked(true);
        return;
    }
    switchToPage(LessonsPage);
}

void ZRMainView::slotStatisticsView()
{
    if (currentPage() == StatisticsPage) {
        return;
    }
    if (!confirmLeaveLearnView()) {
        m_pMainToolBar->m_pLearnAction->setChecked(true);
        return;
    }
    m_pUi->statisticsView->retranslateUi();
    switchToPage(StatisticsPage);
    // Without the lessons page no category is chosen: the first one.
    m_pUi->statisticsView->initialize(0);
}

void ZRMainView::slotOptionView()
{
    if (currentPage() == OptionsPage) {
        return;
    }
    if (!confirmLeaveLearnView()) {
        m_pMainToolBar->m_pLearnAction->setChecked(true);
        return;
    }
    m_pUi->optionView->reloadQuotaStatistic();
    m_pUi->optionView->retranslateUi();
    switchToPage(OptionsPage);
}

void ZRMainView::slotControlsVisible(bool visible)
{
    m_pUi->menuBar->setVisible(visible);
}

void ZRMainView::slotShowSearchBar(const QString& searchText)
{
    m_pUi->widgetSearchBar->setVisible(!searchText.isEmpty());
}

void ZRMainView::slotHideOrShowBanner(bool hide)
{
    m_pUi->adBannerWebView->setVisible(!hide);
}

void ZRMainView::slotShowOverlay(QWidget* content, ZROverlayType type)
{
    m_pOverlay->setGeometry(m_pUi->centralWidget->rect());
    m_pOverlay->raise();
    m_pOverlay->showContent(content, type);
}

void ZRMainView::slotShowOverlay(double opacity, ZROverlayType type)
{
    m_pOverlay->setGeometry(m_pUi->centralWidget->rect());
    m_pOverlay->raise();
    m_pOverlay->showDimming(opacity, type);
}

void ZRMainView::slotHideOverlay()
{
    m_pOverlay->hideOverlay();
}

void ZRMainView::show()
{
    retranslateUi();
    ZRTranslucentMenu::instance();
    ZRTranslucentMenu::installOnChildren(this);

    const QString userName = ZRUserController::instance()->getCurrentUser()->username();
    const QByteArray geometry = ZRUserService::loadWindowGeometry(userName);
    const QByteArray state = ZRUserService::loadWindowState(userName);
    m_pUi->optionView->slotLoadAllOptions();
    if (geometry.isEmpty() || state.isEmpty()) {
        restoreGeometry(QByteArray());
        restoreState(QByteArray());
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen != nullptr && screen->virtualSiblings().size() > 1) {
            const QRect r = screen->geometry();
            setGeometry(int(0.1 * r.width()), int(0.1 * r.height()), int(0.8 * r.width()),
                        int(0.8 * r.height()));
        } else if (!isVisible()) {
            // A learner without stored geometry gets the form's size, not the size the
            // learner before left behind.
            resize(kFormWidth, kFormHeight);
        }
    } else {
        restoreGeometry(geometry);
        restoreState(state, 0);
    }

    m_pMainToolBar->m_pHomeAction->trigger();
    m_pMainToolBar->m_pHomeAction->setChecked(true);
    switchToPage(HomePage);
    QWidget::show();

    m_pUi->homeView->showNoNews();
    m_pUi->homeView->startNews();
    ZRFontService::instance()->applyAllFontsToTheFontDatabase();
    m_pUi->adBannerWebView->refreshBanner();
}

void ZRMainView::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    m_pOverlay->resize(event->size());
    event->accept();
}

void ZRMainView::closeEvent(QCloseEvent* event)
{
    ZRMediaplayerController::instance()->stopPlaybackOnAllPlayers();
    ZRVideoPlayerController::instance()->stopAllVideos();
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    ZRUserService::storeWindowGeometry(user->username(), saveGeometry(), saveState(0));
    user->clearLoadedData();
    ZRCurrentSelection::deleteInstance();
    QApplication::closeAllWindows();
    event->accept();
    QWidget::closeEvent(event);
}

void ZRMainView::retranslateUi()
{
    Ui_ZRMainView& ui = *m_pUi;
    auto setText = [](auto* object, qint64 id) { object->setText(textOr(id, object->text())); };
    auto setTitle = [](QMenu* menu, qint64 id) { menu->setTitle(textOr(id, menu->title())); };

    setText(ui.pushButtonLesson, LessonButtonText);
    setText(ui.pushButtonFileCard, FileCardButtonText);
    setText(ui.pushButtonCategories, CategoriesButtonText);
    setText(ui.pushButtonLearnMode, LearnModeButtonText);
    setText(ui.pushButtonView, ViewButtonText);
    setText(ui.labelSearchIn, SearchInText);
    setText(ui.pushButtonSearchAllLessons, SearchAllLessonsText);
    setText(ui.pushButtonSearchQuestion, SearchQuestionText);
    setText(ui.pushButtonSearchAnswer, SearchAnswerText);
    setText(ui.pushButtonSearchCrib, SearchCribText);
    setTitle(ui.menuUser, UserMenuTitle);
    setTitle(ui.menuFile, FileMenuTitle);
    setTitle(ui.menuFilecard, FileCardMenuTitle);
    setTitle(ui.menuLesson, LessonMenuTitle);
    setTitle(ui.menuCategory, CategoryMenuTitle);
    setText(ui.actionRemoveLesson, RemoveLessonText);
    setText(ui.actionRenameLesson, RenameLessonText);
    setText(ui.actionRenameCategory, RenameCategoryText);
    setText(ui.actionRemoveCategory, RemoveCategoryText);
    setText(ui.actionNewFilecard, NewFileCardText);
    setText(ui.actionRemoveFilecard, RemoveFileCardText);
    setText(ui.actionCopyFilecard, CopyFileCardText);
    setText(ui.actionPasteFilecard, PasteFileCardText);
    setText(ui.actionCreateLesson, CreateLessonText);
    setText(ui.actionCreateCategory, CreateCategoryText);
    setText(m_pLongTimeAction, LongTimeText);
    setText(m_pRandomAction, RandomText);
    setText(m_pSequenceAction, SequenceText);
    setText(m_pViewCompleteAction, ViewCompleteText);
    setText(m_pViewWithoutSidebarAction, ViewWithoutSidebarText);
    setText(m_pViewSingleFileCardAction, ViewSingleFileCardText);
    setText(ui.moveLessonAction1, MoveLessonActionText);
    setText(ui.actionPrintLesson, PrintLessonText);
    setText(ui.actionImportFromCSV, ImportCsvText);
    setText(ui.actionSignOut, SignOutText);
    setText(ui.actionHelp, HelpText);
    setText(ui.actionImportContent, ImportContentText);
    setText(ui.actionExportContent, ExportContentText);
    setText(ui.actionExportCategory, ExportCategoryText);
    setText(ui.actionImportfromEpub, ImportEpubText);
    setTitle(ui.subMenuMoveLesson, MoveLessonMenuTitle);
    setTitle(ui.submenuMoveCardToBoxFromFilecard, MoveCardToBoxMenuTitle);
    setTitle(ui.submenuMoveCardsToBoxFromLesson, MoveLessonCardsToBoxMenuTitle);
    setText(ui.labelLecture, LessonLabelText);
    setText(m_pRemoveCurrentItemAction, RemoveCurrentItemText);
    setText(m_pRemoveAllItemsAction, RemoveAllItemsText);
    setText(m_pMainToolBar->m_pHomeAction, HomeActionText);
    setText(m_pMainToolBar->m_pLearnAction, LearnActionText);
    setText(m_pMainToolBar->m_pEditAction, EditActionText);
    setText(m_pMainToolBar->m_pStatisticsAction, StatisticsActionText);
    setText(m_pMainToolBar->m_pOptionsAction, OptionsActionText);
    m_pMainToolBar->m_pSyncAction->setIconText(
        textOr(SyncActionIconText, m_pMainToolBar->m_pSyncAction->iconText()));
    ui.actionAbout->setText(textOr(AboutText, ui.actionAbout->text())
                                .arg(QLatin1String(kProductName), 0, QLatin1Char(' ')));

    const qint64 boxTexts[] = {Box1Text, Box2Text, Box3Text, Box4Text, Box5Text, Box6Text};
    QAction* cardBoxes[] = {ui.actionMoveToBox1, ui.actionMoveToBox2, ui.actionMoveToBox3,
                            ui.actionMoveToBox4, ui.actionMoveToBox5, ui.actionMoveToBox6};
    QAction* lessonBoxes[] = {ui.actionMoveToBox1Lesson, ui.actionMoveToBox2Lesson,
                              ui.actionMoveToBox3Lesson, ui.actionMoveToBox4Lesson,
                              ui.actionMoveToBox5Lesson, ui.actionMoveToBox6Lesson};
    for (int box = 0; box < 6; ++box) {
        setText(cardBoxes[box], boxTexts[box]);
    }
    for (int box = 0; box < 6; ++box) {
        setText(lessonBoxes[box], boxTexts[box]);
    }
    ui.pushButtonLearnEdit->setToolTip(textOr(LearnEditToolTip, ui.pushButtonLearnEdit->toolTip()));
    setText(ui.actionImportVideoLesson, ImportVideoLessonText);
    setText(ui.actionImportEpubLesson, ImportEpubLessonText);
    setText(ui.actionImportAttachmentLesson, ImportAttachmentLessonText);

    ui.homeView->retranslateUi();

    ui.submenuShareLesson->clear();
    for (const char* channel : {"Facebook", "Email", "Link"}) {
        ui.submenuShareLesson->addAction(
            new QAction(QLatin1String(channel), ui.submenuShareLesson));
    }
    setTitle(ui.submenuShareLesson, ShareLessonMenuTitle);
    ui.menuLesson->addMenu(ui.submenuShareLesson);
}

// ---- Synchronisation display, small slots, sign-out and card search ------------------

namespace {

enum BehaviourTextId : qint64
{
    LeaveLearningForSyncTitle = 30491,
    LeaveLearningForSyncText = 27271,
    YesText = 13214,
    NoText = 15677,
    NoCloudAccountTitle = 6227,
    NoCloudAccountText = 29601,
    OkText = 16234,
    FirstSyncInformationText = 21915,
    SyncFailedTitle = 31705,
    OpenOptionsText = 28162,
    DatabaseVersionTitle = 27804,
    DatabaseVersionText = 10827,
    DownloadAddressText = 9377,
    UpdateNowText = 1708,
    GoToWebsiteText = 13030,
    CancelText = 7044,
    SignOutFailedTitle = 29439,
    SignOutFailedText = 6093
};

constexpr double kSyncOverlayOpacity = 0.7;
// The colour the database-version question names the download address in.
const QString kLinkColour = QStringLiteral("#6892c0");

QString productText(qint64 id)
{
    return ZRTextTable::text(id).arg(QLatin1String(kProductName));
}

} // namespace

void ZRMainView::connectBehaviour()
{
    m_pSyncDialog = std::make_unique<ZRSyncDialog>();
    m_pSyncDialog->hide();

    const auto unique = Qt::UniqueConnection;
    connect(m_pMainToolBar->m_pLogoAction, &QAction::triggered, this, &ZRMainView::slotMindorraMenu,
            unique);
    connect(m_pUi->homeView, &ZRNewHomeview::signalOpenShopInExternalBrowser, this,
            &ZRMainView::slotOpenShopInExternalBrowser, unique);
    connect(m_pMainToolBar->m_pSyncAction, &QAction::triggered, this, &ZRMainView::slotStartSync,
            unique);
    connect(m_pUi->actionSignOut, &QAction::triggered, this, &ZRMainView::slotSignoutUser, unique);
    connect(m_pUi->lineEditSearch, &ZRSearchBox::signalSearchForFileCardsWith, this,
            &ZRMainView::slotSearchFilecards, unique);

    ZRSyncService* sync = ZRSyncService::instance();
    connect(sync, &ZRSyncService::signalSyncSuccessful, this,
            &ZRMainView::slotSyncFinishedSuccessful, unique);
    connect(sync, &ZRSyncService::signalSyncFailed, this, &ZRMainView::slotSyncFailed, unique);
    connect(sync, &ZRSyncService::signalQuotaExceeded, this,
            &ZRMainView::slotSyncFailedQuotaExceeded, unique);
    connect(sync, &ZRSyncService::signalSyncRequiresReauthentication, this,
            &ZRMainView::slotSyncRequiresReauthentication, unique);
    connect(sync, &ZRSyncService::signalDatabaseVersionInvalid, this,
            &ZRMainView::slotDatabaseVersionInvalid, unique);
    connect(m_pSyncDialog.get(), &ZRSyncDialog::signalDialogConfirmed, this,
            &ZRMainView::slotSyncdialogConfirmed, unique);

    ZRGlobalObjectNotifier* notifier = ZRGlobalObjectNotifier::instance();
    notifier->connectToSignal(0, this, SLOT(slotFullscreen()), unique);
    notifier->connectToSignal(1, this, SLOT(slotNormalscreen()), unique);
    notifier->connectToSignal(2, this, SLOT(slotQuit()), unique);

    if (ZRMyLessonsView* lessons = lessonsPage()) {
        connect(lessons, &ZRMyLessonsView::signalSetPushButtonFilecardEnabled, this,
                &ZRMainView::slotSetPushButtonFilecardEnabled, unique);
        connect(lessons, &ZRMyLessonsView::signalSetPushButtonLessonEnabledToMainView, this,
                &ZRMainView::slotSetPushButtonLessonEnabledToMainView, unique);
    }
}

ZRMyLessonsView* ZRMainView::lessonsPage() const
{
    return qobject_cast<ZRMyLessonsView*>(m_pUi->myLessonsMainView);
}

void ZRMainView::repolish()
{
    style()->unpolish(this);
    style()->polish(this);
}

// -- Synchronisation ---------------------------------------------------------------------

void ZRMainView::slotStartSync()
{
    ZRDatabase* database = getDatabase();
    // Expired cards are disabled whether or not a lesson expired, so that no expired
    // card is uploaded as enabled.
    const bool lessonsExpired = database->disableExpiredLessons();
    const bool cardsExpired = database->disableExpiredFilecards();
    if (lessonsExpired || cardsExpired) {
        ZRCurrentSelection::instance()->setReloadRequired(true);
    }

    QAction* syncAction = m_pMainToolBar->m_pSyncAction;
    syncAction->setEnabled(false);
    // A refused start leaves the window as it was: the sync action enabled and no
    // overlay left over from the learn page's restart.
    const auto refuse = [this, syncAction]() {
        syncAction->setEnabled(true);
        if (m_overlayShownForSync) {
            m_overlayShownForSync = false;
            slotHideOverlay();
        }
    };

    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    user->setSyncReminderTime(ZRModelClock::currentUtc());
    database->storeUser(user);

    if (ZRMyLessonsView* lessons = lessonsPage()) {
        lessons->updateCurrentSelection();
    }
    ZRCurrentSelection::instance()->setReloadRequired(true);

    if (currentPage() == LearnPage) {
        if (!ZRInputDialog::question(this, ZRTextTable::text(LeaveLearningForSyncTitle),
                                     ZRTextTable::text(LeaveLearningForSyncText),
                                     ZRTextTable::text(YesText), ZRTextTable::text(NoText), true)) {
            m_pMainToolBar->m_pLearnAction->setChecked(true);
            refuse();
            return;
        }
        stopLearning();
        m_pMainToolBar->m_pEditAction->setChecked(true);
        slotShowOverlay(kSyncOverlayOpacity, OVERLAY_DIMMING);
        m_overlayShownForSync = true;
        slotEditView(false);
        slotStartSync();
        return;
    }

    if (!confirmLeaveLearnView()) {
        m_pMainToolBar->m_pLearnAction->setChecked(true);
        refuse();
        return;
    }
    if (user->userid().isEmpty()) {
        refuse();
        ZRInputDialog::showError(this, ZRTextTable::text(NoCloudAccountTitle),
                                 productText(NoCloudAccountText), ZRTextTable::text(OkText),
                                 ZRErrorObj());
        return;
    }
    ZRSyncService* sync = ZRSyncService::instance();
    if (sync->isSyncRunning()) {
        refuse();
        return;
    }
    if (!sync->checkLegalDocuments()) {
        ZRCurrentSelection::instance()->setReloadRequired(true);
        if (ZRMyLessonsView* lessons = lessonsPage()) {
            lessons->reloadView();
        }
        refuse();
        return;
    }

    ZRMediaplayerController::instance()->stopPlaybackOnAllPlayers();
    ZRVideoPlayerController::instance()->stopAllVideos();
    if (sync->isInitialSyncPending()) {
        m_pSyncDialog->setAdditionalInformation(productText(FirstSyncInformationText));
    }
    if (m_overlayShownForSync) {
        m_overlayShownForSync = false;
    } else {
        slotShowOverlay(kSyncOverlayOpacity, OVERLAY_DIMMING);
    }
    m_pSyncDialog->show();
    m_pSyncDialog->disableConfirmButton();
    m_pSyncDialog->setDownloadMode();
    connectSyncProgress();
    sync->startSync();
}

void ZRMainView::connectSyncProgress()
{
    ZRSyncService* sync = ZRSyncService::instance();
    ZRSyncDialog* dialog = m_pSyncDialog.get();
    const auto unique = Qt::UniqueConnection;
    connect(sync, &ZRSyncService::signalDLSyncSuccessful, dialog,
            &ZRSyncDialog::slotSwitchToUploadMode, unique);
    connect(sync, &ZRSyncService::signalObjectTypeProcessed, dialog,
            &ZRSyncDialog::slotObjectTypeProcessed, unique);
    connect(sync, &ZRSyncService::signalCurrentObjectCount, dialog,
            &ZRSyncDialog::slotObjectCountChanged, unique);
    connect(sync, &ZRSyncService::signalProvingFCIntegrity, dialog,
            &ZRSyncDialog::slotProvingFCIntegrity, unique);
}

// The integrity connection stays: it is unique and made again by the next start.
void ZRMainView::disconnectSyncProgress()
{
    ZRSyncService* sync = ZRSyncService::instance();
    ZRSyncDialog* dialog = m_pSyncDialog.get();
    disconnect(sync, &ZRSyncService::signalDLSyncSuccessful, dialog,
               &ZRSyncDialog::slotSwitchToUploadMode);
    disconnect(sync, &ZRSyncService::signalObjectTypeProcessed, dialog,
               &ZRSyncDialog::slotObjectTypeProcessed);
    disconnect(sync, &ZRSyncService::signalCurrentObjectCount, dialog,
               &ZRSyncDialog::slotObjectCountChanged);
}

void ZRMainView::abortSyncDisplay()
{
    m_pSyncDialog->enableConfirmButton();
    m_pSyncDialog->setInterruptedState();
    disconnectSyncProgress();
    slotHideOverlay();
    m_pSyncDialog->hide();
    m_pSyncDialog->resetTexts();
    m_pSyncDialog->resetProgressBar();
    m_pMainToolBar->m_pSyncAction->setEnabled(true);
}

void ZRMainView::reloadUserCategories()
{
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    user->clearLoadedData();
    getDatabase()->loadAllCategories(user, user->categoryList());
}

void ZRMainView::reloadAllViews()
{
    reloadUserCategories();
    m_pUi->optionView->reloadQuotaStatistic();
    ZRMyLessonsView* lessons = lessonsPage();
    if (lessons != nullptr) {
        lessons->reloadView();
        disconnect(m_pUi->statisticsView, &ZRStatisticsView::signalCategoryIndexChanged, lessons,
                   &ZRMyLessonsView::setCurrentCategoryComboboxIndex);
    }
    m_pUi->homeView->fillTodoFromDB();
    m_pUi->statisticsView->initialize(0);
    if (lessons != nullptr) {
        connect(m_pUi->statisticsView, &ZRStatisticsView::signalCategoryIndexChanged, lessons,
                &ZRMyLessonsView::setCurrentCategoryComboboxIndex, Qt::UniqueConnection);
    }
}

void ZRMainView::slotSyncFinishedSuccessful()
{
    ZRSyncService* sync = ZRSyncService::instance();
    if (sync->isInitialSyncPending()) {
        const QString userName = ZRUserController::instance()->getCurrentUser()->username();
        try {
            ZRUserService::setFirstTime(userName, false);
        } catch (const ZRException& exception) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRMainView: the first-time flag could not be cleared: %1")
                    .arg(QString::fromUtf8(exception.what())));
        }
        sync->clearInitialSyncPending();
    }
    m_pSyncDialog->enableConfirmButton();
    m_pSyncDialog->setSuccessState();
    disconnectSyncProgress();
}

void ZRMainView::slotSyncdialogConfirmed()
{
    ZRCurrentSelection::instance()->setReloadRequired(true);
    slotHideOverlay();
    m_pSyncDialog->resetProgressBar();
    m_pSyncDialog->resetTexts();
    m_pSyncDialog->hide();
    m_pMainToolBar->m_pSyncAction->setEnabled(true);
    reloadAllViews();
    m_pUi->adBannerWebView->refreshBanner();
}

void ZRMainView::slotSyncFailed(QString message)
{
    reloadAllViews();
    abortSyncDisplay();
    const ZRErrorObj* current = ZRErrorService::instance()->currentError();
    ZRInputDialog::showError(this, ZRTextTable::text(SyncFailedTitle), message,
                             ZRTextTable::text(OkText),
                             current != nullptr ? *current : ZRErrorObj());
}

void ZRMainView::slotSyncFailedQuotaExceeded(QString message,
                                             ZRSynchronizerUpload::ZRQuotaExceedType type)
{
    Q_UNUSED(type)
    ZRCurrentSelection::instance()->setReloadRequired(true);
    reloadAllViews();
    abortSyncDisplay();
    if (ZRInputDialog::question(this, ZRTextTable::text(SyncFailedTitle), message,
                                ZRTextTable::text(OpenOptionsText), ZRTextTable::text(OkText),
                                true)) {
        m_pMainToolBar->m_pOptionsAction->trigger();
        m_pMainToolBar->m_pOptionsAction->setChecked(true);
        switchToPage(OptionsPage);
    }
}

void ZRMainView::slotSyncRequiresReauthentication()
{
    abortSyncDisplay();
    emit signalReAuthSSO();
}

void ZRMainView::slotDatabaseVersionInvalid()
{
    reloadAllViews();
    abortSyncDisplay();
    const QString address = ZRTextTable::text(DownloadAddressText);
    const int answer = ZRInputDialog::questionYesNoCancel(
        this, ZRTextTable::text(DatabaseVersionTitle),
        ZRTextTable::text(DatabaseVersionText)
            .arg(QLatin1String(kProductName), kLinkColour, address),
        ZRTextTable::text(UpdateNowText), ZRTextTable::text(GoToWebsiteText),
        ZRTextTable::text(CancelText));
    if (answer == ZRInputDialog::Yes) {
        m_updater.show();
        m_updater.slotStartLoaderLater();
    } else if (answer == ZRInputDialog::No) {
        ZRExternalLink::open(QUrl(address, QUrl::TolerantMode));
    }
}

// -- Small slots -------------------------------------------------------------------------

void ZRMainView::slotMindorraMenu()
{
    QPoint position = m_pMainToolBar->mapToGlobal(m_pMainToolBar->pos());
    position += QPoint(50, m_pMainToolBar->height());
    m_pLogoMenu->popup(position, nullptr);
}

void ZRMainView::slotOpenShopInExternalBrowser()
{
    ZRExternalLink::openWebAddress(ZRMainViewCaptions::shopPageUrl());
}

void ZRMainView::slotLearnViewFileCardPath(QString category, QString lesson)
{
    m_pUi->labelLecture->setText(
        ZRMainViewCaptions::learningPath(category, lesson, currentLearningMethod().name()));
}

void ZRMainView::slotTimerLableIsVisible(bool visible)
{
    m_pUi->labelLearnViewTimer->setVisible(visible);
}

void ZRMainView::slotTimerLableSetTime(QTime time)
{
    m_pUi->labelLearnViewTimer->setText(ZRMainViewCaptions::learningTime(time));
}

void ZRMainView::slotShowNotesButton(bool hasNotes)
{
    QPushButton* button = m_pUi->buttonNoteEditorLearning;
    if (button->isHidden()) {
        button->show();
    }
    button->setIcon(QIcon(hasNotes ? QStringLiteral(":/images/icon_notice")
                                   : QStringLiteral(":/images/icon_notice_inactive")));
}

void ZRMainView::slotEnableNoteButton(bool enabled)
{
    m_pUi->buttonNoteEditorLearning->setEnabled(enabled);
}

void ZRMainView::slotFullscreen()
{
    hide();
}

// The window comes back as it was; show() would prepare the pages for a new sign-in.
void ZRMainView::slotNormalscreen()
{
    setVisible(true);
}

void ZRMainView::slotQuit()
{
    qDebug("QUIT");
}

void ZRMainView::slotSetPushButtonFilecardEnabled(bool enabled)
{
    m_pUi->pushButtonFileCard->setEnabled(enabled);
    repolish();
}

void ZRMainView::slotSetPushButtonLessonEnabledToMainView(bool enabled)
{
    m_pUi->pushButtonLesson->setEnabled(enabled);
    repolish();
}

void ZRMainView::slotSearchFilecards(QString searchFor)
{
    const SearchFilters scope = ZRCardSearchScope::scope(
        searchFor, m_pUi->pushButtonSearchAllLessons->isChecked(),
        m_pUi->pushButtonSearchQuestion->isChecked(), m_pUi->pushButtonSearchAnswer->isChecked(),
        m_pUi->pushButtonSearchCrib->isChecked());
    if (ZRMyLessonsView* lessons = lessonsPage()) {
        lessons->searchFileCards(searchFor, scope);
    }
}

// -- Sign-out ----------------------------------------------------------------------------

void ZRMainView::slotSignoutUser()
{
    if (!confirmLeaveLearnView()) {
        return;
    }
    // First of all, before anything that can fail: no automatic login with the remembered
    // password any more.
    ZRUserController::instance()->forgetRememberedLogin();
    ZRLogger::instance()->debug(QStringLiteral("I18N Initiate server-side logout"));

    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    connect(rest, &ZRRestfulCommunicationService::signalUserLoggedOut, this,
            &ZRMainView::slotUserLoggedOut, Qt::UniqueConnection);
    connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, this,
            &ZRMainView::slotLogoutError, Qt::UniqueConnection);
    const quint64 serial = rest->logOut();
    if (serial != 0) {
        m_logoutSerials.insert(serial);
    } else if (m_logoutSerials.isEmpty()) {
        removeLogoutConnections();
    }

    QNetworkCookieJar* jar = ZRNetworkManager::instance()->getNetworkAccessManager()->cookieJar();
    const QUrl base(rest->getBaseUrl(), QUrl::TolerantMode);
    const QList<QNetworkCookie> cookies = jar->cookiesForUrl(base);
    for (const QNetworkCookie& cookie : cookies) {
        jar->deleteCookie(cookie);
    }
    if (!jar->cookiesForUrl(base).isEmpty()) {
        ZRLogger::instance()->error(QStringLiteral("cookieJar could not be deleted"));
    }

    m_pUi->homeView->clearNews();

    bool failed = false;
    try {
        ZRUser* user = ZRUserController::instance()->getCurrentUser();
        ZRUserService::storeWindowGeometry(user->username(), saveGeometry(), saveState(0));
    } catch (const ZRException& exception) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRMainView::slotSignoutUser: the window geometry was not stored: %1")
                .arg(QString::fromUtf8(exception.what())));
        failed = true;
    }
    // The reset ends with signalUserSignedOut() whatever happened before, so that no half
    // sign-out leaves the window open.
    if (!resetAfterSignOut()) {
        failed = true;
    }
    if (failed) {
        removeLogoutConnections();
        ZRInputDialog::showError(this, ZRTextTable::text(SignOutFailedTitle),
                                 ZRTextTable::text(SignOutFailedText), ZRTextTable::text(OkText),
                                 ZRErrorObj());
    }
    ZRCurrentSelection::instance()->clear();
}

bool ZRMainView::resetAfterSignOut()
{
    bool done = true;
    try {
        m_pUi->statisticsView->clear();
        if (ZRMyLessonsView* lessons = lessonsPage()) {
            lessons->unsetUser();
        }
        ZRUserController::instance()->getCurrentUser()->clearLoadedData();
        ZRCommunicationUserService::instance()->clearUserData();
        // The remembered login was forgotten at the start of the sign-out.
        m_pUi->homeView->stopNews();
        resetLearnPage();
    } catch (const ZRException& exception) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRMainView::resetAfterSignOut: the pages were not reset: %1")
                .arg(QString::fromUtf8(exception.what())));
        done = false;
    }
    emit signalUserSignedOut();
    return done;
}

void ZRMainView::removeLogoutConnections()
{
    disconnect(ZRRestfulCommunicationService::instance(),
               &ZRRestfulCommunicationService::signalUserLoggedOut, this,
               &ZRMainView::slotUserLoggedOut);
    disconnect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, this,
               &ZRMainView::slotLogoutError);
    m_logoutSerials.clear();
}

void ZRMainView::slotUserLoggedOut()
{
    if (!m_logoutSerials.contains(ZRRestfulCommunicationService::instance()->replyRequestSerial())) {
        return;
    }
    removeLogoutConnections();
    ZRLogger::instance()->debug(QStringLiteral("I18N Server-side logout of user is complete."));
}

void ZRMainView::slotLogoutError(ErrorObject* error_obj)
{
    if (error_obj == nullptr) {
        return;
    }
    bool own = false;
    for (quint64 serial : qAsConst(m_logoutSerials)) {
        own = own || error_obj->isCausedBy(ZRFunctionLogout, serial);
    }
    if (!own) {
        return;
    }
    error_obj->setHandledBy(QStringLiteral("ZRMainView"), QStringLiteral("slotLogoutError"), true);
    removeLogoutConnections();
    ZRLogger::instance()->error(
        QStringLiteral("I18N During server-side logout, an error occured (%1)")
            .arg(error_obj->getMessage()));
}

// -- The learn page ------------------------------------------------------------------------

void ZRMainView::stopLearning()
{
}

void ZRMainView::resetLearnPage()
{
}
