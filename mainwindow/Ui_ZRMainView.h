#pragma once

class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class QWidget;
class ZRAdBanner;
class ZRCardEditorPane;
class ZRCentralWidget;
class ZRLearnView;
class ZRMyLessonsView;
class ZRNewHomeview;
class ZROptionViewNew;
class ZRResizingStackedWidget;
class ZRSearchBox;
class ZRStackedWidget;
class ZRStatisticsView;

// The main window's form, written as code: every action, the central widget tree
// with the two page stacks (pages and their control rows), the search bar, the
// status row and the menu bar with its menus. Members carry the object names. The
// form owns nothing: everything belongs to the window through Qt parents.
class Ui_ZRMainView
{
public:
    // The lessons page takes the card editor pane (a blank one when null).
    void setupUi(QMainWindow* window, ZRCardEditorPane* cardEditor = nullptr);
    // Sets the placeholder texts of the form; the window's own retranslation replaces
    // most of them with texts of the text table.
    void retranslateUi(QMainWindow* window);

    QAction* actionCreateCategory = nullptr;
    QAction* actionCreateLesson = nullptr;
    QAction* actionCreateUser = nullptr;
    QAction* actionDeleteUser = nullptr;
    QAction* actionSignOut = nullptr;
    QAction* actionExit = nullptr;
    QAction* actionNewFilecard = nullptr;
    QAction* actionRemoveCategory = nullptr;
    QAction* actionRenameCategory = nullptr;
    QAction* actionRenameLesson = nullptr;
    QAction* actionRemoveLesson = nullptr;
    QAction* actionSave = nullptr;
    QAction* actionRemoveFilecard = nullptr;
    QAction* moveLessonAction1 = nullptr;
    QAction* actionImportFromCSV = nullptr;
    QAction* actionAbout = nullptr;
    QAction* actionPrintLesson = nullptr;
    QAction* actionHelp = nullptr;
    QAction* actionExport_to_Package = nullptr;
    QAction* actionMoveToBox1 = nullptr;
    QAction* actionMoveToBox2 = nullptr;
    QAction* actionMoveToBox3 = nullptr;
    QAction* actionMoveToBox4 = nullptr;
    QAction* actionMoveToBox5 = nullptr;
    QAction* actionMoveToBox6 = nullptr;
    QAction* actionMoveToBox1Lesson = nullptr;
    QAction* actionMoveToBox2Lesson = nullptr;
    QAction* actionMoveToBox3Lesson = nullptr;
    QAction* actionMoveToBox4Lesson = nullptr;
    QAction* actionMoveToBox5Lesson = nullptr;
    QAction* actionMoveToBox6Lesson = nullptr;
    QAction* actionImportContent = nullptr;
    QAction* actionExportLessonToXML = nullptr;
    QAction* actionExportContent = nullptr;
    QAction* actionExportCategory = nullptr;
    QAction* actionImportfromEpub = nullptr;
    QAction* actionImportVideoLesson = nullptr;
    QAction* actionImportAudioLesson = nullptr;
    QAction* actionImportEpubLesson = nullptr;
    QAction* actionShare_on_Facebook = nullptr;
    QAction* actionShare_by_email = nullptr;
    QAction* actionCopyFilecard = nullptr;
    QAction* actionPasteFilecard = nullptr;
    QAction* actionImportAttachmentLesson = nullptr;

    ZRCentralWidget* centralWidget = nullptr;
    QGridLayout* gridLayout = nullptr;
    QWidget* widgetToolBar = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QWidget* widgetForLayout = nullptr;
    QWidget* horizontalWidget = nullptr;
    QHBoxLayout* versionLabelLayout = nullptr;
    QLabel* labelUserNotice = nullptr;
    QLabel* labelVersion = nullptr;
    QSpacerItem* horizontalSpacerVersion = nullptr;
    ZRResizingStackedWidget* stackedWidgetSubMenu = nullptr;
    QWidget* subMenuHome = nullptr;
    QWidget* subMenuLearn = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QLabel* labelLecture = nullptr;
    QSpacerItem* horizontalSpacerLearn = nullptr;
    QLabel* labelLearnViewTimer = nullptr;
    QPushButton* buttonNoteEditorLearning = nullptr;
    QPushButton* pushButtonLearnEdit = nullptr;
    QWidget* subMenuView = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* widget = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QPushButton* pushButtonCategories = nullptr;
    QPushButton* pushButtonLesson = nullptr;
    QPushButton* pushButtonFileCard = nullptr;
    QPushButton* pushButtonLearnMode = nullptr;
    QPushButton* pushButtonView = nullptr;
    QSpacerItem* verticalSpacerButtons = nullptr;
    QSpacerItem* horizontalSpacerSearch = nullptr;
    QWidget* widgetSearchBarWrapper = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* verticalLayoutSearchControls = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    ZRSearchBox* lineEditSearch = nullptr;
    QWidget* widgetSearchBar = nullptr;
    QHBoxLayout* horizontalLayoutRadioButtonsSearch = nullptr;
    QLabel* labelSearchIn = nullptr;
    QPushButton* pushButtonSearchAllLessons = nullptr;
    QPushButton* pushButtonSearchQuestion = nullptr;
    QPushButton* pushButtonSearchAnswer = nullptr;
    QPushButton* pushButtonSearchCrib = nullptr;
    QWidget* subMenuStatistics = nullptr;
    QWidget* subMenuOption = nullptr;
    QHBoxLayout* horizontalLayout_MainView = nullptr;
    ZRStackedWidget* stackedWidget = nullptr;
    ZRNewHomeview* homeView = nullptr;
    ZRLearnView* learnView = nullptr;
    ZRMyLessonsView* myLessonsMainView = nullptr;
    ZRStatisticsView* statisticsView = nullptr;
    ZROptionViewNew* optionView = nullptr;
    ZRAdBanner* adBannerWebView = nullptr;

    QMenuBar* menuBar = nullptr;
    QMenu* menuFile = nullptr;
    QMenu* menuCategory = nullptr;
    QMenu* menuLesson = nullptr;
    QMenu* subMenuMoveLesson = nullptr;
    QMenu* submenuMoveCardsToBoxFromLesson = nullptr;
    QMenu* submenuShareLesson = nullptr;
    QMenu* menuFilecard = nullptr;
    QMenu* submenuMoveCardToBoxFromFilecard = nullptr;
    QMenu* menuUser = nullptr;
    QMenu* menuQuestionmark = nullptr;
};
