#include "Ui_ZRMainView.h"

#include "ZRAdBanner.h"
#include "ZRCentralWidget.h"
#include "ZRMyLessonsView.h"
#include "ZRNewHomeview.h"
#include "ZROptionViewNew.h"
#include "ZRResizingStackedWidget.h"
#include "ZRSearchBox.h"
#include "ZRStackedWidget.h"
#include "ZRStatisticsView.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int kMaxSize = 16777215;

QAction* newAction(QMainWindow* window, const char* name)
{
    auto* action = new QAction(window);
    action->setObjectName(QLatin1String(name));
    return action;
}

// A flat button that takes its look from the main style sheet, not the global one.
QPushButton* newFlatButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFlat(true);
    button->setProperty("overrideGlobalButtonStyle", true);
    return button;
}

void setPolicy(QWidget* widget, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    QSizePolicy policy(horizontal, vertical);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    widget->setSizePolicy(policy);
}

QString formText(const char* text)
{
    return QCoreApplication::translate("ZRMainView", text, nullptr);
}

} // namespace

void Ui_ZRMainView::setupUi(QMainWindow* window, ZRCardEditorPane* cardEditor)
{
    if (window->objectName().isEmpty()) {
        window->setObjectName(QStringLiteral("ZRMainView"));
    }
    window->resize(1119, 800);
    setPolicy(window, QSizePolicy::Preferred, QSizePolicy::Preferred);
    window->setIconSize(QSize(24, 24));
    window->setUnifiedTitleAndToolBarOnMac(true);

    actionCreateCategory = newAction(window, "actionCreateCategory");
    actionCreateCategory->setCheckable(false);
    actionCreateLesson = newAction(window, "actionCreateLesson");
    actionCreateLesson->setEnabled(true);
    actionCreateLesson->setVisible(true);
    actionCreateUser = newAction(window, "actionCreateUser");
    actionDeleteUser = newAction(window, "actionDeleteUser");
    actionSignOut = newAction(window, "actionSignOut");
    actionExit = newAction(window, "actionExit");
    actionExit->setCheckable(false);
    actionExit->setFont(QFont());
    actionNewFilecard = newAction(window, "actionNewFilecard");
    actionRemoveCategory = newAction(window, "actionRemoveCategory");
    actionRenameCategory = newAction(window, "actionRenameCategory");
    actionRenameCategory->setVisible(true);
    actionRenameLesson = newAction(window, "actionRenameLesson");
    actionRemoveLesson = newAction(window, "actionRemoveLesson");
    actionSave = newAction(window, "actionSave");
    actionSave->setFont(QFont());
    actionRemoveFilecard = newAction(window, "actionRemoveFilecard");
    moveLessonAction1 = newAction(window, "moveLessonAction1");
    actionImportFromCSV = newAction(window, "actionImportFromCSV");
    actionImportFromCSV->setFont(QFont());
    actionAbout = newAction(window, "actionAbout");
    actionPrintLesson = newAction(window, "actionPrintLesson");
    actionHelp = newAction(window, "actionHelp");
    actionExport_to_Package = newAction(window, "actionExport_to_Package");
    actionMoveToBox1 = newAction(window, "actionMoveToBox1");
    actionMoveToBox2 = newAction(window, "actionMoveToBox2");
    actionMoveToBox3 = newAction(window, "actionMoveToBox3");
    actionMoveToBox4 = newAction(window, "actionMoveToBox4");
    actionMoveToBox5 = newAction(window, "actionMoveToBox5");
    actionMoveToBox6 = newAction(window, "actionMoveToBox6");
    actionMoveToBox1Lesson = newAction(window, "actionMoveToBox1Lesson");
    actionMoveToBox2Lesson = newAction(window, "actionMoveToBox2Lesson");
    actionMoveToBox3Lesson = newAction(window, "actionMoveToBox3Lesson");
    actionMoveToBox4Lesson = newAction(window, "actionMoveToBox4Lesson");
    actionMoveToBox5Lesson = newAction(window, "actionMoveToBox5Lesson");
    actionMoveToBox6Lesson = newAction(window, "actionMoveToBox6Lesson");
    actionImportContent = newAction(window, "actionImportContent");
    actionImportContent->setEnabled(true);
    actionImportContent->setVisible(true);
    actionExportLessonToXML = newAction(window, "actionExportLessonToXML");
    actionExportLessonToXML->setEnabled(true);
    actionExportLessonToXML->setVisible(true);
    actionExportLessonToXML->setIconVisibleInMenu(true);
    actionExportContent = newAction(window, "actionExportContent");
    actionExportCategory = newAction(window, "actionExportCategory");
    actionImportfromEpub = newAction(window, "actionImportfromEpub");
    actionImportVideoLesson = newAction(window, "actionImportVideoLesson");
    actionImportAudioLesson = newAction(window, "actionImportAudioLesson");
    actionImportEpubLesson = newAction(window, "actionImportEpubLesson");
    actionShare_on_Facebook = newAction(window, "actionShare_on_Facebook");
    actionShare_by_email = newAction(window, "actionShare_by_email");
    actionCopyFilecard = newAction(window, "actionCopyFilecard");
    actionPasteFilecard = newAction(window, "actionPasteFilecard");
    actionImportAttachmentLesson = newAction(window, "actionImportAttachmentLesson");

    centralWidget = new ZRCentralWidget(window);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    centralWidget->setStyleSheet(QString());
    gridLayout = new QGridLayout(centralWidget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    widgetToolBar = new QWidget(centralWidget);
    widgetToolBar->setObjectName(QStringLiteral("widgetToolBar"));
    gridLayout_2 = new QGridLayout(widgetToolBar);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    widgetForLayout = new QWidget(widgetToolBar);
    widgetForLayout->setObjectName(QStringLiteral("widgetForLayout"));
    widgetForLayout->setMaximumSize(QSize(kMaxSize, 0));
    gridLayout_2->addWidget(widgetForLayout, 0, 0, 1, 1);
    gridLayout->addWidget(widgetToolBar, 0, 0, 1, 1);

    horizontalWidget = new QWidget(centralWidget);
    horizontalWidget->setObjectName(QStringLiteral("horizontalWidget"));
    setPolicy(horizontalWidget, QSizePolicy::Preferred, QSizePolicy::Fixed);
    horizontalWidget->setMaximumSize(QSize(kMaxSize, 20));
    versionLabelLayout = new QHBoxLayout(horizontalWidget);
    versionLabelLayout->setObjectName(QStringLiteral("versionLabelLayout"));
    versionLabelLayout->setSpacing(0);
    versionLabelLayout->setContentsMargins(10, 0, 0, 0);
    labelUserNotice = new QLabel(horizontalWidget);
    labelUserNotice->setObjectName(QStringLiteral("labelUserNotice"));
    setPolicy(labelUserNotice, QSizePolicy::Maximum, QSizePolicy::Preferred);
    labelUserNotice->setMinimumSize(QSize(120, 0));
    labelUserNotice->setStyleSheet(QStringLiteral(
        "font-weight: 75; font-style: italic; font-size: 9pt; font-family: \"Arial\";"));
    versionLabelLayout->addWidget(labelUserNotice);
    labelVersion = new QLabel(horizontalWidget);
    labelVersion->setObjectName(QStringLiteral("labelVersion"));
    setPolicy(labelVersion, QSizePolicy::MinimumExpanding, QSizePolicy::Maximum);
    labelVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    versionLabelLayout->addWidget(labelVersion);
    horizontalSpacerVersion = new QSpacerItem(25, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    versionLabelLayout->addItem(horizontalSpacerVersion);
    gridLayout->addWidget(horizontalWidget, 7, 0, 1, 1);

    stackedWidgetSubMenu = new ZRResizingStackedWidget(centralWidget);
    stackedWidgetSubMenu->setObjectName(QStringLiteral("stackedWidgetSubMenu"));
    setPolicy(stackedWidgetSubMenu, QSizePolicy::Preferred, QSizePolicy::Fixed);
    subMenuHome = new QWidget();
    subMenuHome->setObjectName(QStringLiteral("subMenuHome"));
    stackedWidgetSubMenu->addWidget(subMenuHome);

    subMenuLearn = new QWidget();
    subMenuLearn->setObjectName(QStringLiteral("subMenuLearn"));
    subMenuLearn->setMinimumSize(QSize(0, 30));
    horizontalLayout_5 = new QHBoxLayout(subMenuLearn);
    horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
    horizontalLayout_5->setSpacing(7);
    horizontalLayout_5->setContentsMargins(16, 0, 15, 0);
    labelLecture = new QLabel(subMenuLearn);
    labelLecture->setObjectName(QStringLiteral("labelLecture"));
    setPolicy(labelLecture, QSizePolicy::Preferred, QSizePolicy::Preferred);
    QFont lectureFont;
    lectureFont.setBold(false);
    lectureFont.setWeight(50);
    labelLecture->setFont(lectureFont);
    labelLecture->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    horizontalLayout_5->addWidget(labelLecture);
    horizontalSpacerLearn = new QSpacerItem(384, 17, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_5->addItem(horizontalSpacerLearn);
    labelLearnViewTimer = new QLabel(subMenuLearn);
    labelLearnViewTimer->setObjectName(QStringLiteral("labelLearnViewTimer"));
    labelLearnViewTimer->setEnabled(true);
    horizontalLayout_5->addWidget(labelLearnViewTimer);
    buttonNoteEditorLearning = newFlatButton(subMenuLearn, "buttonNoteEditorLearning");
    setPolicy(buttonNoteEditorLearning, QSizePolicy::Fixed, QSizePolicy::Fixed);
    buttonNoteEditorLearning->setMinimumSize(QSize(37, 34));
    buttonNoteEditorLearning->setMaximumSize(QSize(37, 34));
    QIcon noteIcon;
    noteIcon.addFile(QStringLiteral(":/images/icon_notice_inactive"), QSize(), QIcon::Normal,
                     QIcon::Off);
    buttonNoteEditorLearning->setIcon(noteIcon);
    buttonNoteEditorLearning->setIconSize(QSize(25, 26));
    horizontalLayout_5->addWidget(buttonNoteEditorLearning);
    pushButtonLearnEdit = newFlatButton(subMenuLearn, "pushButtonLearnEdit");
    QIcon editIcon;
    editIcon.addFile(QStringLiteral(":/images/recources/img/assets/learnview/bearbeiten-36x23.png"),
                     QSize(), QIcon::Normal, QIcon::Off);
    pushButtonLearnEdit->setIcon(editIcon);
    pushButtonLearnEdit->setIconSize(QSize(36, 23));
    pushButtonLearnEdit->setCheckable(true);
    horizontalLayout_5->addWidget(pushButtonLearnEdit);
    stackedWidgetSubMenu->addWidget(subMenuLearn);

    subMenuView = new QWidget();
    subMenuView->setObjectName(QStringLiteral("subMenuView"));
    horizontalLayout_4 = new QHBoxLayout(subMenuView);
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout_4->setSpacing(8);
    horizontalLayout_4->setContentsMargins(18, 0, 9, 0);
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(6);
    widget = new QWidget(subMenuView);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setMinimumSize(QSize(300, 0));
    horizontalLayout_3 = new QHBoxLayout(widget);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(8);
    horizontalLayout_3->setContentsMargins(0, 8, -1, 0);
    pushButtonCategories = newFlatButton(widget, "pushButtonCategories");
    horizontalLayout_3->addWidget(pushButtonCategories);
    pushButtonLesson = newFlatButton(widget, "pushButtonLesson");
    horizontalLayout_3->addWidget(pushButtonLesson);
    pushButtonFileCard = newFlatButton(widget, "pushButtonFileCard");
    pushButtonFileCard->setMinimumSize(QSize(0, 0));
    horizontalLayout_3->addWidget(pushButtonFileCard);
    pushButtonLearnMode = newFlatButton(widget, "pushButtonLearnMode");
    horizontalLayout_3->addWidget(pushButtonLearnMode);
    pushButtonView = newFlatButton(widget, "pushButtonView");
    horizontalLayout_3->addWidget(pushButtonView);
    verticalLayout->addWidget(widget);
    verticalSpacerButtons = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout->addItem(verticalSpacerButtons);
    horizontalLayout_4->addLayout(verticalLayout);
    horizontalSpacerSearch =
        new QSpacerItem(40, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    horizontalLayout_4->addItem(horizontalSpacerSearch);
    widgetSearchBarWrapper = new QWidget(subMenuView);
    widgetSearchBarWrapper->setObjectName(QStringLiteral("widgetSearchBarWrapper"));
    setPolicy(widgetSearchBarWrapper, QSizePolicy::Fixed, QSizePolicy::Preferred);
    widgetSearchBarWrapper->setMinimumSize(QSize(390, 0));
    widgetSearchBarWrapper->setMaximumSize(QSize(450, kMaxSize));
    horizontalLayout = new QHBoxLayout(widgetSearchBarWrapper);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(6);
    horizontalLayout->setContentsMargins(-1, 0, 0, 0);
    verticalLayoutSearchControls = new QVBoxLayout();
    verticalLayoutSearchControls->setObjectName(QStringLiteral("verticalLayoutSearchControls"));
    verticalLayoutSearchControls->setSpacing(6);
    verticalLayoutSearchControls->setContentsMargins(-1, -1, 6, -1);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(6);
    lineEditSearch = new ZRSearchBox(widgetSearchBarWrapper);
    lineEditSearch->setObjectName(QStringLiteral("lineEditSearch"));
    setPolicy(lineEditSearch, QSizePolicy::Ignored, QSizePolicy::Fixed);
    lineEditSearch->setMinimumSize(QSize(250, 30));
    lineEditSearch->setMaximumSize(QSize(kMaxSize, 30));
    lineEditSearch->setProperty("overrideGlobalStyle", false);
    horizontalLayout_2->addWidget(lineEditSearch);
    verticalLayoutSearchControls->addLayout(horizontalLayout_2);
    widgetSearchBar = new QWidget(widgetSearchBarWrapper);
    widgetSearchBar->setObjectName(QStringLiteral("widgetSearchBar"));
    horizontalLayoutRadioButtonsSearch = new QHBoxLayout(widgetSearchBar);
    horizontalLayoutRadioButtonsSearch->setObjectName(
        QStringLiteral("horizontalLayoutRadioButtonsSearch"));
    horizontalLayoutRadioButtonsSearch->setSpacing(6);
    horizontalLayoutRadioButtonsSearch->setContentsMargins(0, 0, 0, 0);
    labelSearchIn = new QLabel(widgetSearchBar);
    labelSearchIn->setObjectName(QStringLiteral("labelSearchIn"));
    setPolicy(labelSearchIn, QSizePolicy::Maximum, QSizePolicy::Preferred);
    horizontalLayoutRadioButtonsSearch->addWidget(labelSearchIn);
    pushButtonSearchAllLessons = newFlatButton(widgetSearchBar, "pushButtonSearchAllLessons");
    pushButtonSearchAllLessons->setCheckable(true);
    pushButtonSearchAllLessons->setChecked(false);
    horizontalLayoutRadioButtonsSearch->addWidget(pushButtonSearchAllLessons);
    pushButtonSearchQuestion = newFlatButton(widgetSearchBar, "pushButtonSearchQuestion");
    pushButtonSearchQuestion->setCheckable(true);
    pushButtonSearchQuestion->setChecked(true);
    horizontalLayoutRadioButtonsSearch->addWidget(pushButtonSearchQuestion);
    pushButtonSearchAnswer = newFlatButton(widgetSearchBar, "pushButtonSearchAnswer");
    pushButtonSearchAnswer->setCheckable(true);
    pushButtonSearchAnswer->setChecked(true);
    horizontalLayoutRadioButtonsSearch->addWidget(pushButtonSearchAnswer);
    pushButtonSearchCrib = newFlatButton(widgetSearchBar, "pushButtonSearchCrib");
    pushButtonSearchCrib->setCheckable(true);
    pushButtonSearchCrib->setChecked(true);
    horizontalLayoutRadioButtonsSearch->addWidget(pushButtonSearchCrib);
    verticalLayoutSearchControls->addWidget(widgetSearchBar);
    horizontalLayout->addLayout(verticalLayoutSearchControls);
    horizontalLayout_4->addWidget(widgetSearchBarWrapper);
    stackedWidgetSubMenu->addWidget(subMenuView);

    subMenuStatistics = new QWidget();
    subMenuStatistics->setObjectName(QStringLiteral("subMenuStatistics"));
    stackedWidgetSubMenu->addWidget(subMenuStatistics);
    subMenuOption = new QWidget();
    subMenuOption->setObjectName(QStringLiteral("subMenuOption"));
    stackedWidgetSubMenu->addWidget(subMenuOption);
    gridLayout->addWidget(stackedWidgetSubMenu, 3, 0, 1, 1);

    horizontalLayout_MainView = new QHBoxLayout();
    horizontalLayout_MainView->setObjectName(QStringLiteral("horizontalLayout_MainView"));
    horizontalLayout_MainView->setSpacing(0);
    horizontalLayout_MainView->setContentsMargins(-1, -1, 20, -1);
    stackedWidget = new ZRStackedWidget(centralWidget);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    setPolicy(stackedWidget, QSizePolicy::Preferred, QSizePolicy::Minimum);
    stackedWidget->setAutoFillBackground(false);
    stackedWidget->setFrameShape(QFrame::NoFrame);
    stackedWidget->setLineWidth(1);
    homeView = new ZRNewHomeview();
    homeView->setObjectName(QStringLiteral("homeView"));
    stackedWidget->addWidget(homeView);
    learnView = new QWidget();
    learnView->setObjectName(QStringLiteral("learnView"));
    stackedWidget->addWidget(learnView);
    myLessonsMainView = new ZRMyLessonsView(nullptr, cardEditor);
    myLessonsMainView->setObjectName(QStringLiteral("myLessonsMainView"));
    setPolicy(myLessonsMainView, QSizePolicy::Preferred, QSizePolicy::Preferred);
    stackedWidget->addWidget(myLessonsMainView);
    statisticsView = new ZRStatisticsView();
    statisticsView->setObjectName(QStringLiteral("statisticsView"));
    stackedWidget->addWidget(statisticsView);
    optionView = new ZROptionViewNew();
    optionView->setObjectName(QStringLiteral("optionView"));
    setPolicy(optionView, QSizePolicy::Preferred, QSizePolicy::Fixed);
    optionView->setMinimumSize(QSize(0, 30));
    stackedWidget->addWidget(optionView);
    horizontalLayout_MainView->addWidget(stackedWidget);
    adBannerWebView = new ZRAdBanner(centralWidget);
    adBannerWebView->setObjectName(QStringLiteral("adBannerWebView"));
    adBannerWebView->setMaximumSize(QSize(190, 620));
    horizontalLayout_MainView->addWidget(adBannerWebView);
    gridLayout->addLayout(horizontalLayout_MainView, 4, 0, 1, 1);

    window->setCentralWidget(centralWidget);

    menuBar = new QMenuBar(window);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    menuBar->setGeometry(QRect(0, 0, 1119, 26));
    menuBar->setStyleSheet(QString());
    menuBar->setNativeMenuBar(true);
    menuFile = new QMenu(menuBar);
    menuFile->setObjectName(QStringLiteral("menuFile"));
    menuCategory = new QMenu(menuBar);
    menuCategory->setObjectName(QStringLiteral("menuCategory"));
    menuCategory->setContextMenuPolicy(Qt::DefaultContextMenu);
    menuLesson = new QMenu(menuBar);
    menuLesson->setObjectName(QStringLiteral("menuLesson"));
    subMenuMoveLesson = new QMenu(menuLesson);
    subMenuMoveLesson->setObjectName(QStringLiteral("subMenuMoveLesson"));
    subMenuMoveLesson->setEnabled(false);
    submenuMoveCardsToBoxFromLesson = new QMenu(menuLesson);
    submenuMoveCardsToBoxFromLesson->setObjectName(
        QStringLiteral("submenuMoveCardsToBoxFromLesson"));
    submenuShareLesson = new QMenu(menuLesson);
    submenuShareLesson->setObjectName(QStringLiteral("submenuShareLesson"));
    menuFilecard = new QMenu(menuBar);
    menuFilecard->setObjectName(QStringLiteral("menuFilecard"));
    submenuMoveCardToBoxFromFilecard = new QMenu(menuFilecard);
    submenuMoveCardToBoxFromFilecard->setObjectName(
        QStringLiteral("submenuMoveCardToBoxFromFilecard"));
    menuUser = new QMenu(menuBar);
    menuUser->setObjectName(QStringLiteral("menuUser"));
    menuQuestionmark = new QMenu(menuBar);
    menuQuestionmark->setObjectName(QStringLiteral("menuQuestionmark"));
    window->setMenuBar(menuBar);

    menuBar->addAction(menuFile->menuAction());
    menuBar->addAction(menuUser->menuAction());
    menuBar->addAction(menuCategory->menuAction());
    menuBar->addAction(menuLesson->menuAction());
    menuBar->addAction(menuFilecard->menuAction());
    menuBar->addAction(menuQuestionmark->menuAction());
    menuFile->addSeparator();
    menuCategory->addAction(actionCreateCategory);
    menuCategory->addAction(actionRemoveCategory);
    menuCategory->addAction(actionRenameCategory);
    menuCategory->addAction(actionExportCategory);
    menuLesson->addAction(actionCreateLesson);
    menuLesson->addAction(actionRenameLesson);
    menuLesson->addAction(actionRemoveLesson);
    menuLesson->addAction(subMenuMoveLesson->menuAction());
    menuLesson->addAction(actionPrintLesson);
    menuLesson->addSeparator();
    menuLesson->addAction(actionImportFromCSV);
    menuLesson->addAction(actionImportContent);
    menuLesson->addAction(actionExportContent);
    menuLesson->addAction(submenuMoveCardsToBoxFromLesson->menuAction());
    menuLesson->addAction(actionImportfromEpub);
    menuLesson->addAction(actionImportVideoLesson);
    menuLesson->addAction(actionImportEpubLesson);
    menuLesson->addAction(actionImportAttachmentLesson);
    menuLesson->addAction(submenuShareLesson->menuAction());
    subMenuMoveLesson->addAction(moveLessonAction1);
    for (QAction* box : {actionMoveToBox1Lesson, actionMoveToBox2Lesson, actionMoveToBox3Lesson,
                         actionMoveToBox4Lesson, actionMoveToBox5Lesson, actionMoveToBox6Lesson}) {
        submenuMoveCardsToBoxFromLesson->addAction(box);
    }
    submenuShareLesson->addAction(actionShare_on_Facebook);
    submenuShareLesson->addAction(actionShare_by_email);
    menuFilecard->addAction(actionNewFilecard);
    menuFilecard->addAction(actionRemoveFilecard);
    menuFilecard->addAction(submenuMoveCardToBoxFromFilecard->menuAction());
    menuFilecard->addAction(actionCopyFilecard);
    menuFilecard->addAction(actionPasteFilecard);
    for (QAction* box : {actionMoveToBox1, actionMoveToBox2, actionMoveToBox3, actionMoveToBox4,
                         actionMoveToBox5, actionMoveToBox6}) {
        submenuMoveCardToBoxFromFilecard->addAction(box);
    }
    menuUser->addSeparator();
    menuUser->addAction(actionSignOut);
    menuQuestionmark->addAction(actionAbout);

    retranslateUi(window);

    stackedWidgetSubMenu->setCurrentIndex(2);
    stackedWidget->setCurrentIndex(2);

    QMetaObject::connectSlotsByName(window);
}

void Ui_ZRMainView::retranslateUi(QMainWindow* window)
{
    window->setWindowTitle(QString());
    actionCreateCategory->setText(formText("I18N Create Category"));
    actionCreateLesson->setText(formText("I18N Create Lesson"));
    actionCreateUser->setText(formText("I18N Create new User"));
    actionDeleteUser->setText(formText("I18N Delete existing User"));
    actionSignOut->setText(formText("I18N Sign Out"));
    actionExit->setText(formText("I18N Exit"));
    actionNewFilecard->setText(formText("I18N New Filecard"));
    actionRemoveCategory->setText(formText("I18N Remove Category"));
    actionRenameCategory->setText(formText("I18N Rename Category"));
    actionRenameLesson->setText(formText("I18N Rename Lesson"));
    actionRemoveLesson->setText(formText("I18N Remove Lesson"));
    actionSave->setText(formText("I18N Save"));
    actionRemoveFilecard->setText(formText("I18N Remove Filecard"));
    moveLessonAction1->setText(formText("I18N moveLessonAction1"));
    actionImportFromCSV->setText(formText("I18N Import from CSV"));
    actionAbout->setText(formText("I18N About..."));
    actionPrintLesson->setText(formText("I18N Print Lesson"));
    actionHelp->setText(formText("I18N Help"));
    actionExport_to_Package->setText(formText("Export to Package"));
    const char* boxTexts[] = {"I18N Kasten 1", "I18N Kasten 2", "I18N Kasten 3",
                              "I18N Kasten 4", "I18N Kasten 5", "I18N Kasten 6"};
    QAction* cardBoxes[] = {actionMoveToBox1, actionMoveToBox2, actionMoveToBox3,
                            actionMoveToBox4, actionMoveToBox5, actionMoveToBox6};
    QAction* lessonBoxes[] = {actionMoveToBox1Lesson, actionMoveToBox2Lesson,
                              actionMoveToBox3Lesson, actionMoveToBox4Lesson,
                              actionMoveToBox5Lesson, actionMoveToBox6Lesson};
    for (int box = 0; box < 6; ++box) {
        cardBoxes[box]->setText(formText(boxTexts[box]));
        lessonBoxes[box]->setText(formText(boxTexts[box]));
    }
    actionImportContent->setText(formText("I18N Import from XML"));
    actionExportLessonToXML->setText(formText("I18N Export Lesson to XML"));
    actionExportLessonToXML->setToolTip(formText("I18N Export to XML"));
    actionExportContent->setText(formText("I18N Export Content"));
    actionExportCategory->setText(formText("I18N Export Category"));
    actionImportfromEpub->setText(formText("I18N Import from Epub"));
    actionImportVideoLesson->setText(formText("I18N Import Video Lesson"));
    actionImportAudioLesson->setText(formText("I18N Import Audio Lesson"));
    actionImportEpubLesson->setText(formText("I18N Import Epub Lesson"));
    actionShare_on_Facebook->setText(formText("Share on Facebook"));
    actionShare_by_email->setText(formText("Share by email"));
    actionCopyFilecard->setText(formText("I18N Copy Filecard"));
    actionCopyFilecard->setToolTip(formText("I18N Copy Filecard"));
    actionPasteFilecard->setText(formText("I18N Paste Filecard"));
    actionPasteFilecard->setToolTip(formText("I18N Paste Filecard"));
    actionImportAttachmentLesson->setText(formText("I18N Import Attachment Lesson"));

    horizontalWidget->setStyleSheet(QString());
    labelUserNotice->setText(formText("posting successful..."));
    labelVersion->setStyleSheet(QString());
    labelLecture->setText(formText("I18N Lesson:"));
    buttonNoteEditorLearning->setText(QString());
    pushButtonCategories->setText(formText("I18N KATEGORIEN"));
    pushButtonLesson->setText(formText("I18N LEKTION"));
    pushButtonFileCard->setText(formText("I18N KARTEIKARTE"));
    pushButtonLearnMode->setText(formText("I18N LERNMODUS"));
    pushButtonView->setText(formText("I18N ANSICHT"));
    labelSearchIn->setText(formText("I18N Search In"));
    pushButtonSearchAllLessons->setText(formText("I18N ALL LESSONS"));
    pushButtonSearchQuestion->setText(formText("I18N QUESTION"));
    pushButtonSearchAnswer->setText(formText("I18N ANSWER"));
    pushButtonSearchCrib->setText(formText("I18N CRIB"));

    menuFile->setTitle(formText("I18N File"));
    menuCategory->setTitle(formText("I18N Category"));
    menuLesson->setTitle(formText("I18N Lesson"));
    subMenuMoveLesson->setTitle(formText("I18N Move Lesson"));
    submenuMoveCardsToBoxFromLesson->setTitle(
        formText("I18N Move alle the filecards of this lesson into another box"));
    submenuShareLesson->setTitle(formText("I18N Share Lesson"));
    menuFilecard->setTitle(formText("I18N File Card"));
    submenuMoveCardToBoxFromFilecard->setTitle(formText("I18N Karte in Box verschieben"));
    menuUser->setTitle(formText("I18N User"));
    menuQuestionmark->setTitle(formText("?"));
}
