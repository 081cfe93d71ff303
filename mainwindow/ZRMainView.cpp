#include "ZRMainView.h"

#include "Ui_ZRMainView.h"
#include "ZRAdBanner.h"
#include "ZRCentralWidget.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFontService.h"
#include "ZRLogoPushButton.h"
#include "ZRMainToolBar.h"
#include "ZRMediaplayerController.h"
#include "ZRNewHomeview.h"
#include "ZROptionViewNew.h"
#include "ZROverlay.h"
#include "ZRResizingStackedWidget.h"
#include "ZRSearchBox.h"
#include "ZRShopDialogHandler.h"
#include "ZRStackedWidget.h"
#include "ZRStatisticsView.h"
#include "ZRStyleSheets.h"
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
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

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
