#include "ZRMainView.h"

#include "Ui_ZRMainView.h"
#include "ZRAboutDialog.h"
#include "ZRAccountCommands.h"
#include "ZRAdBanner.h"
#include "ZRApplicationIdentity.h"
#include "ZRCardSearchScope.h"
#include "ZRCategory.h"
#include "ZRCentralWidget.h"
#include "ZRCollectionQueries.h"
#include "ZRCommunicationUserService.h"
#include "ZRContentChanges.h"
#include "ZRCurrentSelection.h"
#include "ZRErrorService.h"
#include "ZRException.h"
#include "ZRExpiryCommands.h"
#include "ZRExternalLink.h"
#include "ZRFontService.h"
#include "ZRGlobalObjectNotifier.h"
#include "ZRInputDialog.h"
#include "ZRLearnView.h"
#include "ZRLearningMethod.h"
#include "ZRLearningOptions.h"
#include "ZRLogger.h"
#include "ZRLogoPushButton.h"
#include "ZRMainToolBar.h"
#include "ZRMainViewCaptions.h"
#include "ZRMediaplayerController.h"
#include "ZRMenuEntryRules.h"
#include "ZRModelClock.h"
#include "ZRMyLessonsView.h"
#include "ZRNetworkManager.h"
#include "ZRNewHomeview.h"
#include "ZROptionViewNew.h"
#include "ZROverlay.h"
#include "ZRResizingStackedWidget.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRSavedWindowGeometry.h"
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
#include <QComboBox>
#include <QDebug>
#include <QFontComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QUrl>

namespace {

enum TextId : qint64
{
    LeaveLearningTitle = 1057,
    LeaveLearningText = 13626,
    LeaveLearningYesText = 13214,
    LeaveLearningNoText = 15677,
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
    ShareLessonMenuTitle = 18090,
    HelpPageAddress = 25168
};

// The share channels as the lessons page numbers them in the actions' data.
enum ShareChannel : int
{
    ShareOnFacebook = 1,
    ShareByEmail = 2,
    ShareAsLink = 3
};

constexpr const char* kProductName = "Mindorra";

// The text of the table; a text the table does not hold yet leaves the form's text.
QString textOr(qint64 id, const QString& current)
{
    const QString text = ZRTextTable::text(id);
    return text.isEmpty() ? current : text;
}

} // namespace

ZRMainView::ZRMainView(QWidget* parent, ZRCardEditorPane* cardEditor)
    : QMainWindow(parent, Qt::WindowFlags()), m_pUi(std::make_unique<Ui_ZRMainView>())
{
    m_pUi->setupUi(this, cardEditor);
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
    registerMenuRules();
    m_pUi->myLessonsMainView->setContextMenus(m_pUi->menuLesson, m_pUi->menuFilecard,
                                              m_pUi->menuCategory, m_pLearnSelectionMenu);

    m_pUi->labelLearnViewTimer->hide();
    m_pUi->labelLearnViewTimer->setText(QStringLiteral("0s"));

    connectPages();
    connectMenuActions();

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

    m_pSyncDialog = std::make_unique<ZRSyncDialog>();
    m_pSyncDialog->hide();
    connect(m_pSyncDialog.get(), &ZRSyncDialog::signalDialogConfirmed, this,
            &ZRMainView::slotSyncdialogConfirmed);
    // Closed while the synchronisation runs, the dialog stops it.
    connect(m_pSyncDialog.get(), &ZRSyncDialog::signalCancelRequested, ZRSyncService::instance(),
            &ZRSyncService::cancelSync);
    connect(m_pUi->optionView, &ZROptionViewNew::signalImportWizardDone, m_pUi->myLessonsMainView,
            &ZRMyLessonsView::reloadView);
    // Own popup views keep the combo boxes' lists in the window's style; a font combo
    // box keeps the view that shows each font.
    for (QComboBox* combo : findChildren<QComboBox*>()) {
        if (qobject_cast<QFontComboBox*>(combo) == nullptr) {
            combo->setView(new QListView());
        }
    }
    for (QScrollBar* bar : findChildren<QScrollBar*>()) {
        bar->setContextMenuPolicy(Qt::NoContextMenu);
    }

    // Changing the page stops every playing sound or video.
    connect(m_pUi->stackedWidget, &QStackedWidget::currentChanged,
            ZRMediaplayerController::instance(),
            QOverload<>::of(&ZRMediaplayerController::stopPlaybackOnAllPlayers));
    connect(m_pUi->statisticsView, &ZRStatisticsView::signalCategoryIndexChanged,
            m_pUi->myLessonsMainView, &ZRMyLessonsView::setCurrentCategoryComboboxIndex);
    zrRegisterOverlayType();

    m_pUi->buttonNoteEditorLearning->setIcon(QIcon(QStringLiteral(":/images/comment.png")));
    m_pUi->buttonNoteEditorLearning->setFocusPolicy(Qt::NoFocus);

    m_pUi->adBannerWebView->lower();
    m_pUi->horizontalLayout_MainView->setContentsMargins(10, 0, 10, 0);

    connectServices();

    m_pUi->labelUserNotice->setText(QString());

    ensurePolished();
    setStyleSheet(ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kMainViewStyleSheet)));
}

// The overlay, menus and tool bar are Qt children of the window; the rule table and the
// sync dialog go with their owning pointers.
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
    ZRMyLessonsView* lessons = m_pUi->myLessonsMainView;
    connect(m_pLongTimeAction, &QAction::triggered, lessons,
            &ZRMyLessonsView::slotSetOptionValueToLongTimeEngine);
    connect(m_pRandomAction, &QAction::triggered, lessons,
            &ZRMyLessonsView::slotSetOptionValueToRandomEngine);
    connect(m_pSequenceAction, &QAction::triggered, lessons,
            &ZRMyLessonsView::slotSetOptionValueToSequenceEngine);
    connect(m_pLearningMethodMenu, &QMenu::aboutToShow, this,
            &ZRMainView::slotUpdateLearningMethodMenu);

    connect(lessons, &ZRMyLessonsView::signalSetPushButtonFilecardEnabled, this,
            &ZRMainView::slotSetPushButtonFilecardEnabled);
    connect(lessons, &ZRMyLessonsView::signalSetPushButtonLessonEnabledToMainView, this,
            &ZRMainView::slotSetPushButtonLessonEnabledToMainView);

    m_pViewMenu = new QMenu(this);
    m_pViewCompleteAction = m_pViewMenu->addAction(QStringLiteral("I18N viewComplete"));
    m_pViewWithoutSidebarAction = m_pViewMenu->addAction(QStringLiteral("I18N viewWithoutSidebar"));
    m_pViewSingleFileCardAction = m_pViewMenu->addAction(QStringLiteral("I18N viewSingleFileCard"));
    connect(m_pViewCompleteAction, &QAction::triggered, lessons,
            &ZRMyLessonsView::slotSetViewToComplete);
    connect(m_pViewWithoutSidebarAction, &QAction::triggered, lessons,
            &ZRMyLessonsView::slotSetViewToWithoutSidebar);
    connect(m_pViewSingleFileCardAction, &QAction::triggered, lessons,
            &ZRMyLessonsView::slotSetViewToFileCardOnly);
    m_pUi->pushButtonView->setMenu(m_pViewMenu);
    connect(m_pUi->optionView, &ZROptionViewNew::signalFontChanged, lessons,
            &ZRMyLessonsView::slotDefaultFontChanged);
    // The options page's learning-method box sets the method of the menu above.
    connect(m_pUi->optionView, &ZROptionViewNew::signalLearningMethodChanged, lessons,
            &ZRMyLessonsView::slotLearningMethodChanged);

    m_pLearnSelectionMenu = new QMenu(m_pUi->menuBar);
    m_pRemoveCurrentItemAction =
        m_pLearnSelectionMenu->addAction(QStringLiteral("actionRemove_Lection"));
    m_pRemoveAllItemsAction =
        m_pLearnSelectionMenu->addAction(QStringLiteral("actionRemoveAllLections"));

    // The box entries carry their box number: the lessons page moves by it, not by
    // the entries' texts.
    const Ui_ZRMainView& ui = *m_pUi;
    QAction* const cardBoxes[] = {ui.actionMoveToBox1, ui.actionMoveToBox2, ui.actionMoveToBox3,
                                  ui.actionMoveToBox4, ui.actionMoveToBox5, ui.actionMoveToBox6};
    QAction* const lessonBoxes[] = {ui.actionMoveToBox1Lesson, ui.actionMoveToBox2Lesson,
                                    ui.actionMoveToBox3Lesson, ui.actionMoveToBox4Lesson,
                                    ui.actionMoveToBox5Lesson, ui.actionMoveToBox6Lesson};
    for (int box = 0; box < 6; ++box) {
        cardBoxes[box]->setData(box + 1);
        lessonBoxes[box]->setData(box + 1);
    }
}

void ZRMainView::registerMenuRules()
{
    m_pMenuEntryRules = std::make_unique<ZRMenuEntryRules>();
    const Ui_ZRMainView& ui = *m_pUi;
    const QList<int> writableCategory{CategorySelected, CategoryWritable};
    const QList<int> writableLesson{CategorySelected, CategoryWritable, LessonSelected};
    const QList<int> editableLesson{CategoryWritable, LessonSelected, LessonNotMedia};
    auto action = [this](QAction* target, const QList<int>& conditions, bool hide = false) {
        m_pMenuEntryRules->addActionRule(ZRMenuEntryRule{target, conditions, hide});
    };
    auto widget = [this](QWidget* target, const QList<int>& conditions) {
        m_pMenuEntryRules->addWidgetRule(ZRMenuEntryRule{target, conditions, false});
    };
    action(ui.actionRemoveCategory, writableCategory);
    action(ui.actionRenameCategory, writableCategory);
    action(ui.actionCreateLesson, writableCategory);
    action(ui.actionImportContent, writableCategory);
    action(ui.actionImportFromCSV, writableCategory);
    action(ui.actionExportCategory, writableCategory);
    action(ui.actionExportContent, writableCategory);
    action(m_pViewWithoutSidebarAction, {LessonNotMedia});
    action(m_pViewSingleFileCardAction, {LessonNotMedia});
    action(ui.actionRemoveLesson, writableLesson);
    action(ui.actionRenameLesson, writableLesson);
    widget(ui.submenuShareLesson,
           {CategorySelected, CategoryWritable, LessonSelected, LessonInCloud});
    action(ui.actionImportVideoLesson, writableCategory, true);
    action(ui.actionImportfromEpub, writableCategory, true);
    action(ui.actionImportEpubLesson, writableCategory, true);
    action(ui.actionImportAttachmentLesson, writableCategory, true);
    action(ui.actionExportLessonToXML, editableLesson);
    action(ui.actionNewFilecard, editableLesson);
    action(ui.actionCopyFilecard, {LessonSelected, LessonNotMedia, FileCardSelected});
    action(ui.actionPasteFilecard,
           {CategoryWritable, LessonSelected, LessonNotMedia, ClipboardFilled});
    action(ui.actionPrintLesson, {LessonSelected, LessonNotMedia});
    widget(ui.subMenuMoveLesson, {LessonSelected, CategoryWritable});
    widget(ui.submenuMoveCardsToBoxFromLesson, {LessonSelected, LessonHasContent});
    action(ui.actionRemoveFilecard, {CategoryWritable, FileCardSelected});
    // No rule names the audio import: it stays hidden.
    ui.actionImportAudioLesson->setVisible(false);
    widget(ui.submenuMoveCardToBoxFromFilecard, {FileCardSelected});
}

void ZRMainView::connectPages()
{
    const Ui_ZRMainView& ui = *m_pUi;
    ZRMyLessonsView* lessons = ui.myLessonsMainView;
    ZRMainToolBar* bar = m_pMainToolBar;
    connect(bar->m_pLogoAction, &QAction::triggered, this, &ZRMainView::slotMindorraMenu);
    connect(bar->m_pHomeAction, &QAction::triggered, this, &ZRMainView::slotHomeView);
    connect(bar->m_pLearnAction, &QAction::triggered, this, &ZRMainView::slotLearnView);
    connect(bar->m_pEditAction, &QAction::triggered, this, [this]() { slotEditView(); });
    connect(bar->m_pStatisticsAction, &QAction::triggered, this, &ZRMainView::slotStatisticsView);
    connect(bar->m_pOptionsAction, &QAction::triggered, this, &ZRMainView::slotOptionView);
    connect(ui.homeView, &ZRNewHomeview::signalOpenShopInExternalBrowser, this,
            &ZRMainView::slotOpenShopInExternalBrowser);
    connect(bar->m_pSyncAction, &QAction::triggered, this, &ZRMainView::slotStartSync);
    connect(ui.lineEditSearch, &QLineEdit::textChanged, this, &ZRMainView::slotShowSearchBar);
    connect(lessons, &ZRMyLessonsView::signalLeaveSearchStatus, this,
            &ZRMainView::slotShowSearchBar);
    connect(ui.actionSignOut, &QAction::triggered, this, &ZRMainView::slotSignoutUser);
    for (QMenu* menu : {ui.menuLesson, ui.menuCategory, ui.menuFilecard, m_pViewMenu}) {
        connect(menu, &QMenu::aboutToShow, this, &ZRMainView::toggleMenuEntries);
    }
    connect(ui.subMenuMoveLesson, &QMenu::triggered, this, &ZRMainView::slotMoveLessonToCategory);
    connect(ui.submenuMoveCardToBoxFromFilecard, &QMenu::triggered, this,
            &ZRMainView::slotMoveCardToBoxFromFilecard);
    connect(ui.submenuMoveCardsToBoxFromLesson, &QMenu::triggered, this,
            &ZRMainView::slotMoveCardToBoxFromLesson);
    connect(ui.submenuShareLesson, &QMenu::triggered, lessons, &ZRMyLessonsView::slotShareLesson);
    connect(ui.homeView, &ZRNewHomeview::signalLearningRequested, bar->m_pLearnAction,
            &QAction::trigger);
    connect(ui.homeView, &ZRNewHomeview::signalMylessonsviewRequested, bar->m_pEditAction,
            &QAction::trigger);

    ZRSyncService* sync = ZRSyncService::instance();
    connect(sync, &ZRSyncService::signalSyncSuccessful, this,
            &ZRMainView::slotSyncFinishedSuccessful);
    connect(sync, &ZRSyncService::signalSyncFailed, this, &ZRMainView::slotSyncFailed);
    connect(sync, &ZRSyncService::signalQuotaExceeded, this,
            &ZRMainView::slotSyncFailedQuotaExceeded);
    connect(sync, &ZRSyncService::signalSyncRequiresReauthentication, this,
            &ZRMainView::slotSyncRequiresReauthentication);
    connect(sync, &ZRSyncService::signalDatabaseVersionInvalid, this,
            &ZRMainView::slotDatabaseVersionInvalid);
    connect(sync, &ZRSyncService::signalSyncCancelled, this, &ZRMainView::slotSyncCancelled);

    connect(m_pRemoveCurrentItemAction, &QAction::triggered, lessons,
            &ZRMyLessonsView::slotRemoveCurrentItemFromLearnSelection);
    connect(m_pRemoveAllItemsAction, &QAction::triggered, lessons,
            &ZRMyLessonsView::slotRemoveAllItemsFromLearnSelectionAndDatabase);
    connect(bar->m_pOptionsAction, &QAction::triggered, ui.optionView,
            &ZROptionViewNew::slotLoadAllOptions);
    connect(ui.lineEditSearch, &ZRSearchBox::signalSearchForFileCardsWith, this,
            &ZRMainView::slotSearchFilecards);
    for (QPushButton* scope : {ui.pushButtonSearchAllLessons, ui.pushButtonSearchQuestion,
                               ui.pushButtonSearchAnswer, ui.pushButtonSearchCrib}) {
        connect(scope, &QPushButton::clicked, ui.lineEditSearch, &ZRSearchBox::slotTimedOut);
    }
    connect(ui.actionAbout, &QAction::triggered, this, &ZRMainView::slotShowAbout);
    connect(ui.actionHelp, &QAction::triggered, this, &ZRMainView::slotShowHelp);
    connect(ui.actionPrintLesson, &QAction::triggered, this, &ZRMainView::slotPrint);
    connect(ui.adBannerWebView, &ZRAdBanner::signalHideAdBanner, this,
            &ZRMainView::slotHideOrShowBanner);
    connect(bar->m_pLearnAction, &QAction::triggered, lessons,
            &ZRMyLessonsView::slotClearSelectionFromLearnSelection);
}

void ZRMainView::connectMenuActions()
{
    const Ui_ZRMainView& ui = *m_pUi;
    ZRMyLessonsView* lessons = ui.myLessonsMainView;
    const std::pair<QAction*, void (ZRMyLessonsView::*)()> commands[] = {
        {ui.actionCreateCategory, &ZRMyLessonsView::menuActionAddCategory},
        {ui.actionCreateLesson, &ZRMyLessonsView::menuActionAddLesson},
        {ui.actionRemoveCategory, &ZRMyLessonsView::menuActionRemoveCategory},
        {ui.actionRenameCategory, &ZRMyLessonsView::menuActionRenameCategory},
        {ui.actionRenameLesson, &ZRMyLessonsView::menuActionRenameLesson},
        {ui.actionRemoveLesson, &ZRMyLessonsView::menuActionRemoveLesson},
        {ui.actionNewFilecard, &ZRMyLessonsView::menuActionAddFileCard},
        {ui.actionRemoveFilecard, &ZRMyLessonsView::menuActionRemoveFilecard},
        {ui.actionCopyFilecard, &ZRMyLessonsView::menuActionCopyFilecardSelection},
        {ui.actionPasteFilecard, &ZRMyLessonsView::menuActionPasteFilecard},
        {ui.actionImportContent, &ZRMyLessonsView::menuActionImportContent},
        {ui.actionExportContent, &ZRMyLessonsView::menuActionStartExport},
        {ui.actionExportCategory, &ZRMyLessonsView::menuActionExportCategory},
        {ui.actionImportFromCSV, &ZRMyLessonsView::menuActionImportFromCSV},
        {ui.actionImportVideoLesson, &ZRMyLessonsView::menuActionImportVideoLesson},
        {ui.actionImportEpubLesson, &ZRMyLessonsView::menuActionImportEpubLesson},
        {ui.actionImportAttachmentLesson, &ZRMyLessonsView::menuActionImportAttachmentLesson}};
    for (const auto& command : commands) {
        connect(command.first, &QAction::triggered, lessons, command.second);
    }
}

void ZRMainView::connectServices()
{
    ZRGlobalObjectNotifier* notifier = ZRGlobalObjectNotifier::instance();
    notifier->connectToSignal(0, this, SLOT(slotFullscreen()), Qt::UniqueConnection);
    notifier->connectToSignal(1, this, SLOT(slotNormalscreen()), Qt::UniqueConnection);
    notifier->connectToSignal(2, this, SLOT(slotQuit()), Qt::UniqueConnection);
    ZRMyLessonsView* lessons = m_pUi->myLessonsMainView;
    connect(m_pUi->stackedWidget, &QStackedWidget::currentChanged, lessons,
            &ZRMyLessonsView::slotMainTabChanged);
    connect(lessons, &ZRMyLessonsView::signalHideSearchBar, m_pUi->widgetSearchBarWrapper,
            &QWidget::hide);
    connect(lessons, &ZRMyLessonsView::signalShowSearchBar, m_pUi->widgetSearchBarWrapper,
            &QWidget::show);
    connect(lessons, &ZRMyLessonsView::signalStartLearning, m_pMainToolBar->m_pLearnAction,
            &QAction::trigger);
    connectLearnPage();
}

void ZRMainView::connectLearnPage()
{
    ZRLearnView* learn = m_pUi->learnView;
    connect(learn, &ZRLearnView::signalTimerActive, this, &ZRMainView::slotTimerLableIsVisible);
    connect(learn, &ZRLearnView::signalUpdateTimer, this, &ZRMainView::slotTimerLableSetTime);
    connect(learn, &ZRLearnView::signalLearnDialogClosed, m_pMainToolBar->m_pEditAction,
            &QAction::trigger);
    connect(m_pUi->stackedWidget, &QStackedWidget::currentChanged, learn,
            &ZRLearnView::signalViewChanged);
    // The lessons page fills the list before the emission returns.
    connect(learn, &ZRLearnView::signalGetCurrentLearnSelection, m_pUi->myLessonsMainView,
            &ZRMyLessonsView::slotGetCurrentLearnSelection, Qt::DirectConnection);
    connect(m_pUi->pushButtonLearnEdit, &QPushButton::toggled, learn,
            &ZRLearnView::slotStartEditing);
    connect(learn, &ZRLearnView::signalLearnViewFileCardPath, this,
            &ZRMainView::slotLearnViewFileCardPath);
    connect(m_pUi->buttonNoteEditorLearning, &QPushButton::clicked, learn,
            &ZRLearnView::slotShowNoteEditor);
    connect(learn, &ZRLearnView::signalShowNoteButton, this, &ZRMainView::slotShowNotesButton);
    connect(learn, &ZRLearnView::signalHideNoteButton, m_pUi->buttonNoteEditorLearning,
            &QWidget::hide);
    connect(learn, &ZRLearnView::signalEnableNoteButtonLearning, this,
            &ZRMainView::slotEnableNoteButton);
}

void ZRMainView::runExpiryStep()
{
    // The step runs again at the next page and before every sync, and the command logged
    // why it failed: a notice at every page switch would tell the learner nothing more.
    const ZRCommandResult expired = ZRExpiryCommands::disableExpired();
    Q_UNUSED(expired)
}

bool ZRMainView::confirmLeaveLearnView()
{
    ZRLearnView* learn = m_pUi->learnView;
    if (currentPage() == LearnPage && learn->isSequenceSessionUnfinished()) {
        QList<int> selection;
        m_pUi->myLessonsMainView->slotGetCurrentLearnSelection(selection);
        QVector<ZRFilecardRepresentation> cards;
        // The load answers whether it found any card.
        const bool cardsLeft =
            !selection.isEmpty() &&
            ZRCollectionQueries::learnableCards(selection, cards, ZRLearningMethod::sequence(),
                                                ZRCurrentSelection::instance()->filterMode());
        // A session with nothing left to learn is stopped without a question, so no
        // session and timer outlive the page, the sync or the sign-out that follows.
        if (cardsLeft && !ZRInputDialog::question(this, ZRTextTable::text(LeaveLearningTitle),
                                                  ZRTextTable::text(LeaveLearningText),
                                                  ZRTextTable::text(LeaveLearningYesText),
                                                  ZRTextTable::text(LeaveLearningNoText), true)) {
            return false;
        }
    }
    stopLearning();
    return true;
}

void ZRMainView::switchToPage(Page page)
{
    m_pUi->stackedWidget->setCurrentIndex(page);
    m_pUi->stackedWidgetSubMenu->setCurrentIndex(page);
}

void ZRMainView::remindToSyncIfDue()
{
    if (!isVisible()) {
        m_syncReminderPending = true;
        return;
    }
    m_syncReminderPending = false;
    if (ZRSyncService::instance()->remindToSyncIfDue(this)) {
        slotStartSync();
    }
}

void ZRMainView::slotHomeView()
{
    runExpiryStep();
    m_pUi->myLessonsMainView->updateCurrentSelection();
    if (!confirmLeaveLearnView()) {
        m_pMainToolBar->m_pLearnAction->setChecked(true);
        return;
    }
    m_pUi->homeView->refreshWelcomeLabel();
    m_pUi->optionView->slotNumberOfCardsADayChanged();
    m_pUi->homeView->fillTodoFromDB();
    switchToPage(HomePage);
    remindToSyncIfDue();
}

void ZRMainView::slotLearnView()
{
    runExpiryStep();
    m_pUi->myLessonsMainView->updateCurrentSelection();
    if (currentPage() == LearnPage) {
        return;
    }
    m_pUi->pushButtonLearnEdit->setChecked(false);
    switchToPage(LearnPage);
    // The session changes the cards' boxes: the pages that list them read them anew.
    ZRContentChanges::instance()->announce();
    m_pUi->learnView->slotStartLearning();
}

void ZRMainView::slotEditView(bool proof)
{
    runExpiryStep();
    if (proof && !confirmLeaveLearnView()) {
        m_pMainToolBar->m_pLearnAction->setChecked(true);
        return;
    }
    m_pUi->myLessonsMainView->commitCardEdits();
    m_pUi->myLessonsMainView->reloadView();
    switchToPage(LessonsPage);
    // The card table fits its columns only while it is on screen.
    m_pUi->myLessonsMainView->adjustCardTableColumns();
    remindToSyncIfDue();
}

void ZRMainView::slotStatisticsView()
{
    if (currentPage() == StatisticsPage) {
        return;
    }
    m_pUi->myLessonsMainView->updateCurrentSelection();
    if (!confirmLeaveLearnView()) {
        m_pMainToolBar->m_pLearnAction->setChecked(true);
        return;
    }
    m_pUi->statisticsView->retranslateUi();
    switchToPage(StatisticsPage);
    m_pUi->statisticsView->initialize(m_pUi->myLessonsMainView->currentCategoryIndex());
}

void ZRMainView::slotOptionView()
{
    if (currentPage() == OptionsPage) {
        return;
    }
    m_pUi->myLessonsMainView->updateCurrentSelection();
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
        // Where the learner left it, also at the top of the screen.
        ZRSavedWindowGeometry::restore(this, geometry);
        restoreState(state, 0);
    }

    // The window shows the collection of the learner who just signed in.
    ZRContentChanges::instance()->announce();
    m_pUi->myLessonsMainView->reloadView();
    m_pUi->myLessonsMainView->adjustCardTableColumns();
    m_pMainToolBar->m_pHomeAction->trigger();
    m_pMainToolBar->m_pHomeAction->setChecked(true);
    switchToPage(HomePage);
    QWidget::show();

    m_pUi->homeView->showNoNews();
    m_pUi->homeView->startNews();
    ZRFontService::instance()->applyAllFontsToTheFontDatabase();
    m_pUi->adBannerWebView->refreshBanner();
    // The home page's sync reminder waited until the window was on screen.
    if (m_syncReminderPending) {
        remindToSyncIfDue();
    }
}

void ZRMainView::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    m_pUi->myLessonsMainView->adjustCardTableColumns();
    m_pOverlay->resize(event->size());
    event->accept();
}

void ZRMainView::closeEvent(QCloseEvent* event)
{
    ZRMediaplayerController::instance()->stopPlaybackOnAllPlayers();
    ZRVideoPlayerController::instance()->stopAllVideos();
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    ZRUserService::storeWindowGeometry(user->username(), saveGeometry(), saveState(0));
    m_pUi->myLessonsMainView->unsetUser();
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
    // The task bar and the window list name the window after the program.
    setWindowTitle(ZRApplicationIdentity::kApplicationName);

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
    const std::pair<const char*, ShareChannel> channels[] = {
        {"Facebook", ShareOnFacebook}, {"Email", ShareByEmail}, {"Link", ShareAsLink}};
    for (const auto& channel : channels) {
        auto* share = new QAction(QLatin1String(channel.first), ui.submenuShareLesson);
        share->setData(int(channel.second));
        ui.submenuShareLesson->addAction(share);
    }
    setTitle(ui.submenuShareLesson, ShareLessonMenuTitle);
    ui.menuLesson->addMenu(ui.submenuShareLesson);
}

void ZRMainView::fillMoveLessonMenu()
{
    QMenu* menu = m_pUi->subMenuMoveLesson;
    // Deletes the category entries of the last filling, which the menu owns; the
    // form's own entry is only taken out.
    menu->clear();
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    if (user == nullptr) {
        return;
    }
    for (ZRCategory* category : user->categoryList()) {
        auto* entry = new QAction(category->displayTitle(), menu);
        // The lessons page moves into the category of this id, so two categories of
        // one title each get their own entry.
        entry->setData(category->id());
        entry->setEnabled(!category->isReadOnly());
        menu->addAction(entry);
    }
}

void ZRMainView::toggleMenuEntries()
{
    fillMoveLessonMenu();
    m_pMenuEntryRules->toggleEntries();
}

void ZRMainView::slotUpdateLearningMethodMenu()
{
    int method = -1;
    loadCurrentLearnEngine(method);
    if (method == ZRLearningMethod::random().id()) {
        m_pRandomAction->setChecked(true);
    } else if (method == ZRLearningMethod::longTime().id()) {
        m_pLongTimeAction->setChecked(true);
    } else if (method == ZRLearningMethod::sequence().id()) {
        m_pSequenceAction->setChecked(true);
    } else {
        for (QAction* entry : {m_pRandomAction, m_pLongTimeAction, m_pSequenceAction}) {
            entry->setChecked(false);
        }
    }
}

void ZRMainView::slotMoveLessonToCategory(QAction* action)
{
    m_pUi->myLessonsMainView->menuActionMoveLessonToCategory(action);
}

void ZRMainView::slotMoveCardToBoxFromFilecard(QAction* action)
{
    m_pUi->myLessonsMainView->menuActionMoveCardToBox(action, false);
}

void ZRMainView::slotMoveCardToBoxFromLesson(QAction* action)
{
    m_pUi->myLessonsMainView->menuActionMoveCardToBox(action, true);
}

void ZRMainView::slotPrint()
{
    if (currentPage() == LessonsPage) {
        m_pUi->myLessonsMainView->printFilecard();
    }
}

void ZRMainView::slotShowAbout()
{
    ZRAboutDialog about;
    about.exec();
}

void ZRMainView::slotShowHelp()
{
    ZRExternalLink::open(QUrl(ZRTextTable::text(HelpPageAddress), QUrl::TolerantMode));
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

ZRMyLessonsView* ZRMainView::lessonsPage() const
{
    return m_pUi->myLessonsMainView;
}

// -- Synchronisation ---------------------------------------------------------------------

void ZRMainView::slotStartSync()
{
    // No expired lesson or card is uploaded as enabled.
    runExpiryStep();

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
    const ZRCommandResult reminded =
        ZRAccountCommands::storeSyncReminderTime(*user, ZRModelClock::currentUtc());
    if (!reminded.isDone()) {
        // The sync goes on: the reminder may only come again early.
        ZRLogger::instance()->warn(reminded.message());
    }

    if (ZRMyLessonsView* lessons = lessonsPage()) {
        lessons->updateCurrentSelection();
    }
    // The sync changes the stored content from here on.
    ZRContentChanges::instance()->announce();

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
    // The dialog has no parent: it is placed over the middle of the window.
    m_pSyncDialog->show();
    m_pSyncDialog->move(frameGeometry().center() - m_pSyncDialog->rect().center());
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
    if (!ZRCollectionQueries::loadCategories(user, user->categoryList())) {
        ZRLogger::instance()->error(
            QStringLiteral("The categories could not all be read; the pages show the rest"));
    }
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
    ZRContentChanges::instance()->announce();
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
    ZRContentChanges::instance()->announce();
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

void ZRMainView::slotSyncCancelled()
{
    // What the synchronisation stored before it stopped is shown; no message follows.
    reloadAllViews();
    abortSyncDisplay();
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
    ZRStyleSheets::repolish(this);
}

void ZRMainView::slotSetPushButtonLessonEnabledToMainView(bool enabled)
{
    m_pUi->pushButtonLesson->setEnabled(enabled);
    ZRStyleSheets::repolish(this);
}

void ZRMainView::slotSearchFilecards(QString searchFor)
{
    const SearchFilters scope = ZRCardSearchScope::scope(
        searchFor, m_pUi->pushButtonSearchAllLessons->isChecked(),
        m_pUi->pushButtonSearchQuestion->isChecked(), m_pUi->pushButtonSearchAnswer->isChecked(),
        m_pUi->pushButtonSearchCrib->isChecked());
    // The search box sits in the lessons page's control row; a search asked for while the
    // window is hidden (a pause that ran out after the sign-out) finds no page to fill.
    ZRMyLessonsView* lessons = lessonsPage();
    if (lessons != nullptr && isVisible() && currentPage() == LessonsPage) {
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
    ZRLogger::instance()->debug(QStringLiteral("Initiate server-side logout"));

    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    if (ZRCloudReply* logout = rest->logOut()) {
        connect(logout, &ZRCloudReply::finished, this, &ZRMainView::slotUserLoggedOut);
        connect(logout, &ZRCloudReply::failed, this, &ZRMainView::slotLogoutError);
        m_logoutRequests.append(logout);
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
    // The requests go on at the server; only the window stops listening to them.
    for (const QPointer<ZRCloudReply>& logout : qAsConst(m_logoutRequests)) {
        if (logout) {
            disconnect(logout, nullptr, this, nullptr);
        }
    }
    m_logoutRequests.clear();
}

void ZRMainView::slotUserLoggedOut()
{
    removeLogoutConnections();
    ZRLogger::instance()->debug(QStringLiteral("Server-side logout of user is complete."));
}

void ZRMainView::slotLogoutError(ErrorObject* error_obj)
{
    if (error_obj == nullptr) {
        return;
    }
    error_obj->setHandledBy(QStringLiteral("ZRMainView"), QStringLiteral("slotLogoutError"), true);
    removeLogoutConnections();
    ZRLogger::instance()->error(QStringLiteral("During server-side logout, an error occurred (%1)")
                                    .arg(error_obj->getMessage()));
}

// -- The learn page ------------------------------------------------------------------------

void ZRMainView::stopLearning()
{
    m_pUi->learnView->slotStopTimer();
    m_pUi->learnView->slotStopLearning(false);
}

void ZRMainView::resetLearnPage()
{
    m_pUi->learnView->resetCardDisplay();
}
