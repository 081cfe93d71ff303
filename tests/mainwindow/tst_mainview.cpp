// The main window on real widgets: its form (objects, stacks, menus and their first
// states), the tool bar and its logo button, the page switches from the tool bar, the
// per-user window geometry of show() and closeEvent(), the texts and the small slots.
#include "Ui_ZRMainView.h"
#include "ZRAdBanner.h"
#include "ZRCentralWidget.h"
#include "ZRLearnView.h"
#include "ZRLogoPushButton.h"
#include "ZRMainToolBar.h"
#include "ZRMainView.h"
#include "ZRMyLessonsView.h"
#include "ZRNewHomeview.h"
#include "ZROptionViewNew.h"
#include "ZROverlay.h"
#include "ZRResizingStackedWidget.h"
#include "ZRSearchBox.h"
#include "ZRSettingsService.h"
#include "ZRShopDialogHandler.h"
#include "ZRStackedWidget.h"
#include "ZRStatisticsView.h"
#include "ZRStyleSheets.h"
#include "ZRTestDatabase.h"
#include "ZRTestUsers.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRUserService.h"
#include "ZRWebEngineTestMain.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

const QString kAnna = QStringLiteral("anna.berger@example.org");
const QString kBruno = QStringLiteral("bruno.costa@example.org");

void signIn(const QString& name)
{
    ZRUserController::instance()->getCurrentUser()->setUsername(name);
}

QStringList entryNames(const QMenu* menu)
{
    QStringList names;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            names << QStringLiteral("-");
        } else if (action->menu() != nullptr) {
            names << action->menu()->objectName();
        } else {
            names << action->objectName();
        }
    }
    return names;
}

} // namespace

class tst_MainView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formHoldsEveryObjectInItsPlace();
    void menusHoldTheirEntriesInOrder();
    void toolBarLaysOutLogoSyncAndPages();
    void logoButtonTriggersOnPressAndSwapsPictures();
    void optionsPageFitsTheFormWidth();
    void toolBarClicksSwitchBothStacks_data();
    void toolBarClicksSwitchBothStacks();
    void homeRequestsSwitchPages();
    void showOpensTheHomePageWithTheUsersGeometry();
    void closingStoresGeometryAndClosesEveryWindow();
    void textsComeFromTheTextTable();
    void shareMenuIsRebuiltOnEverySignIn();
    void searchBarFollowsTheSearchText();
    void searchScopesShowTheirWholeText();
    void bannerSignalHidesAndShowsTheBanner();
    void overlayCoversTheWindowAndFollowsResizes();

private:
    ZRTestDatabase m_database;
    std::unique_ptr<ZRMainView> m_pWindow;
};

void tst_MainView::initTestCase()
{
    ZRSettingsService::setLanguage(QStringLiteral("DE"));
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(kAnna, QString());
    ZRTestUsers::addUser(kBruno, QString());
    QVERIFY(m_database.open());
    QVERIFY(ZRTestDatabase::clearContent());
}

void tst_MainView::init()
{
    signIn(kAnna);
    m_pWindow = std::make_unique<ZRMainView>();
}

void tst_MainView::cleanup()
{
    m_pWindow.reset();
}

void tst_MainView::formHoldsEveryObjectInItsPlace()
{
    ZRMainView& window = *m_pWindow;
    Ui_ZRMainView* ui = window.ui();
    QCOMPARE(window.objectName(), QStringLiteral("ZRMainView"));
    QCOMPARE(window.size(), QSize(1119, 800));
    QCOMPARE(window.minimumSizeHint(), QSize(0, 0));
    QCOMPARE(window.centralWidget(), ui->centralWidget);
    QCOMPARE(ui->centralWidget->minimumSizeHint(), QSize(0, 0));

    // From top to bottom: tool bar holder, control row, pages with the banner, status row.
    QCOMPARE(ui->gridLayout->itemAtPosition(0, 0)->widget(), ui->widgetToolBar);
    QCOMPARE(ui->gridLayout->itemAtPosition(3, 0)->widget(), ui->stackedWidgetSubMenu);
    QCOMPARE(ui->gridLayout->itemAtPosition(4, 0)->layout(), ui->horizontalLayout_MainView);
    QCOMPARE(ui->gridLayout->itemAtPosition(7, 0)->widget(), ui->horizontalWidget);
    QCOMPARE(ui->horizontalLayout_MainView->itemAt(0)->widget(), ui->stackedWidget);
    QCOMPARE(ui->horizontalLayout_MainView->itemAt(1)->widget(), ui->adBannerWebView);
    QCOMPARE(ui->horizontalLayout_MainView->contentsMargins(), QMargins(10, 0, 10, 0));
    QCOMPARE(ui->adBannerWebView->maximumSize(), QSize(190, 620));
    QCOMPARE(ui->widgetForLayout->maximumHeight(), 0);

    // The pages and their control rows, by index.
    const QList<QWidget*> pages{ui->homeView, ui->learnView, ui->myLessonsMainView,
                                ui->statisticsView, ui->optionView};
    const QStringList pageNames{"homeView", "learnView", "myLessonsMainView", "statisticsView",
                                "optionView"};
    QCOMPARE(ui->stackedWidget->count(), 5);
    for (int i = 0; i < pages.size(); ++i) {
        QCOMPARE(ui->stackedWidget->widget(i), pages.at(i));
        QCOMPARE(pages.at(i)->objectName(), pageNames.at(i));
    }
    QVERIFY(qobject_cast<ZRNewHomeview*>(ui->stackedWidget->widget(0)) != nullptr);
    QVERIFY(qobject_cast<ZRLearnView*>(ui->stackedWidget->widget(1)) != nullptr);
    QVERIFY(qobject_cast<ZRMyLessonsView*>(ui->stackedWidget->widget(2)) != nullptr);
    QVERIFY(qobject_cast<ZRStatisticsView*>(ui->stackedWidget->widget(3)) != nullptr);
    QVERIFY(qobject_cast<ZROptionViewNew*>(ui->stackedWidget->widget(4)) != nullptr);
    const QList<QWidget*> rows = ui->stackedWidgetSubMenu->pages();
    const QStringList rowNames{"subMenuHome", "subMenuLearn", "subMenuView", "subMenuStatistics",
                               "subMenuOption"};
    QCOMPARE(rows.size(), 5);
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i)->objectName(), rowNames.at(i));
    }
    // Right after construction the form shows the lessons page.
    QCOMPARE(ui->stackedWidget->currentIndex(), 2);
    QCOMPARE(ui->stackedWidgetSubMenu->currentWidget(), ui->subMenuView);
    QCOMPARE(ui->subMenuLearn->minimumHeight(), 30);

    // First states.
    QVERIFY(ui->menuBar->isHidden());
    QVERIFY(ui->widgetSearchBar->isHidden());
    QVERIFY(ui->labelLearnViewTimer->isHidden());
    QCOMPARE(ui->labelLearnViewTimer->text(), QStringLiteral("0s"));
    QVERIFY(ui->labelUserNotice->text().isEmpty());
    QVERIFY(!ui->subMenuMoveLesson->isEnabled());
    QVERIFY(!ui->pushButtonSearchAllLessons->isChecked());
    QVERIFY(ui->pushButtonSearchQuestion->isChecked());
    QVERIFY(ui->pushButtonSearchAnswer->isChecked());
    QVERIFY(ui->pushButtonSearchCrib->isChecked());
    QVERIFY(!ui->actionImportAudioLesson->isVisible());
    QCOMPARE(ui->buttonNoteEditorLearning->focusPolicy(), Qt::NoFocus);
    QCOMPARE(ui->lineEditSearch->property("overrideGlobalStyle").toBool(), false);
    for (QPushButton* button :
         {ui->pushButtonCategories, ui->pushButtonLesson, ui->pushButtonFileCard,
          ui->pushButtonLearnMode, ui->pushButtonView, ui->pushButtonSearchAllLessons,
          ui->pushButtonLearnEdit, ui->buttonNoteEditorLearning}) {
        QVERIFY2(button->isFlat() && button->property("overrideGlobalButtonStyle").toBool(),
                 qPrintable(button->objectName()));
    }
    // The window's style sheet is the main style sheet, set once on the window.
    QVERIFY(window.styleSheet().contains(QLatin1String("ZRMainToolBar")));
    QVERIFY(ui->homeView->styleSheet().isEmpty() ||
            !ui->homeView->styleSheet().contains(QLatin1String("ZRMainToolBar")));
}

void tst_MainView::menusHoldTheirEntriesInOrder()
{
    Ui_ZRMainView* ui = m_pWindow->ui();
    QCOMPARE(entryNames(ui->menuBar->findChild<QMenu*>(QStringLiteral("menuFile"))),
             QStringList{"-"});
    QCOMPARE(entryNames(ui->menuUser), (QStringList{"-", "actionSignOut"}));
    QCOMPARE(entryNames(ui->menuCategory),
             (QStringList{"actionCreateCategory", "actionRemoveCategory", "actionRenameCategory",
                          "actionExportCategory"}));
    QCOMPARE(entryNames(ui->menuLesson),
             (QStringList{"actionCreateLesson", "actionRenameLesson", "actionRemoveLesson",
                          "subMenuMoveLesson", "actionPrintLesson", "-", "actionImportFromCSV",
                          "actionImportContent", "actionExportContent",
                          "submenuMoveCardsToBoxFromLesson", "actionImportfromEpub",
                          "actionImportVideoLesson", "actionImportEpubLesson",
                          "actionImportAttachmentLesson", "submenuShareLesson"}));
    QCOMPARE(entryNames(ui->menuFilecard),
             (QStringList{"actionNewFilecard", "actionRemoveFilecard",
                          "submenuMoveCardToBoxFromFilecard", "actionCopyFilecard",
                          "actionPasteFilecard"}));
    QCOMPARE(entryNames(ui->submenuMoveCardToBoxFromFilecard).size(), 6);
    QCOMPARE(entryNames(ui->submenuMoveCardsToBoxFromLesson).last(),
             QStringLiteral("actionMoveToBox6Lesson"));
    QCOMPARE(entryNames(ui->menuQuestionmark), QStringList{"actionAbout"});
    QCOMPARE(ui->menuQuestionmark->title(), QStringLiteral("?"));
    QCOMPARE(entryNames(m_pWindow->logoMenu()),
             (QStringList{"actionHelp", "actionAbout", "actionSignOut"}));
    QVERIFY(m_pWindow->logoMenu()->property("isMindorraMenu").toBool());

    // The control row's buttons open the menus.
    QCOMPARE(ui->pushButtonCategories->menu(), ui->menuCategory);
    QCOMPARE(ui->pushButtonLesson->menu(), ui->menuLesson);
    QCOMPARE(ui->pushButtonFileCard->menu(), ui->menuFilecard);
    QCOMPARE(ui->pushButtonLearnMode->menu(), m_pWindow->learningMethodMenu());
    QCOMPARE(ui->pushButtonView->menu(), m_pWindow->viewMenu());
    // The learning methods are one exclusive group of checkable entries.
    const QList<QAction*> methods = m_pWindow->learningMethodMenu()->actions();
    QCOMPARE(methods.size(), 3);
    for (QAction* method : methods) {
        QVERIFY(method->isCheckable());
        QCOMPARE(method->actionGroup(), methods.first()->actionGroup());
    }
    QVERIFY(methods.first()->actionGroup()->isExclusive());
    QCOMPARE(m_pWindow->viewMenu()->actions().size(), 3);
    QCOMPARE(m_pWindow->learnSelectionMenu()->actions().size(), 2);

    // Eight actions stand in no menu of the form.
    const QStringList unplaced{"actionCreateUser",
                               "actionDeleteUser",
                               "actionExit",
                               "actionSave",
                               "actionHelp",
                               "actionExport_to_Package",
                               "actionExportLessonToXML",
                               "actionImportAudioLesson"};
    const QList<QMenu*> formMenus = ui->menuBar->findChildren<QMenu*>();
    for (const QString& name : unplaced) {
        auto* action = m_pWindow->findChild<QAction*>(name);
        QVERIFY2(action != nullptr, qPrintable(name));
        for (QMenu* menu : formMenus) {
            QVERIFY2(!menu->actions().contains(action),
                     qPrintable(name + " in " + menu->objectName()));
        }
    }
}

void tst_MainView::toolBarLaysOutLogoSyncAndPages()
{
    ZRMainToolBar* bar = m_pWindow->mainToolBar();
    QCOMPARE(bar->parentWidget(), m_pWindow->ui()->widgetToolBar);
    QCOMPARE(m_pWindow->ui()->gridLayout_2->menuBar(), bar);
    QCOMPARE(bar->iconSize(), QSize(54, 30));
    QCOMPARE(bar->m_pLeftSpacer->minimumWidth(), 23);
    QCOMPARE(bar->m_pLeftSpacer->maximumWidth(), 23);
    QCOMPARE(bar->m_pLogoButton->iconSize(), QSize(123, 41));
    QCOMPARE(bar->m_pLogoButton->focusPolicy(), Qt::NoFocus);
    QVERIFY(!bar->m_pSyncAction->isCheckable());
    QVERIFY(!bar->m_pSyncAction->isIconVisibleInMenu());
    QVERIFY(!bar->m_pSyncAction->icon().isNull());

    // Gap, logo, then a growing gap before the sync action and each page action, then
    // the window's trailing space.
    const QList<QAction*> items = bar->actions();
    QCOMPARE(items.size(), 1 + 1 + 2 * 6 + 1);
    QCOMPARE(items.at(1), bar->m_pLogoAction);
    const QList<QAction*> buttons{bar->m_pSyncAction,       bar->m_pHomeAction,
                                  bar->m_pLearnAction,      bar->m_pEditAction,
                                  bar->m_pStatisticsAction, bar->m_pOptionsAction};
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(items.at(3 + 2 * i), buttons.at(i));
        QWidget* gap = bar->widgetForAction(items.at(2 + 2 * i));
        QVERIFY(gap != nullptr);
        QCOMPARE(gap->maximumWidth(), 64);
        QCOMPARE(gap->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    }
    QCOMPARE(bar->m_pPageActions->actions(), buttons.mid(1));
    QVERIFY(bar->m_pPageActions->isExclusive());

    // The exclusive group keeps a checked action checked when it is triggered again.
    bar->m_pEditAction->trigger();
    QSignalSpy triggered(bar->m_pEditAction, &QAction::triggered);
    bar->m_pEditAction->trigger();
    QCOMPARE(triggered.count(), 1);
    QVERIFY(bar->m_pEditAction->isChecked());
    bar->m_pHomeAction->trigger();
    QVERIFY(!bar->m_pEditAction->isChecked());
}

void tst_MainView::logoButtonTriggersOnPressAndSwapsPictures()
{
    ZRMainToolBar* bar = m_pWindow->mainToolBar();
    ZRLogoPushButton* logo = bar->m_pLogoButton;
    m_pWindow->QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));

    QSignalSpy triggered(bar->m_pLogoAction, &QAction::triggered);
    QTest::mousePress(logo, Qt::LeftButton);
    QCOMPARE(triggered.count(), 1);
    // Leaving before the release adds nothing.
    QTest::mouseRelease(logo, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    QCOMPARE(triggered.count(), 1);

    const QImage normal = QImage(QString::fromLatin1(ZRLogoPushButton::kNormalPicture));
    const QImage hover = QImage(QString::fromLatin1(ZRLogoPushButton::kHoverPicture));
    QVERIFY(!normal.isNull() && !hover.isNull());
    QVERIFY(normal != hover);
    auto shown = [logo]() {
        return logo->icon().pixmap(QSize(123, 41)).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    auto same = [](const QImage& a, const QImage& b) {
        return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
    };
    QVERIFY(same(shown(), normal));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(logo, &enter);
    QVERIFY(same(shown(), hover));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(logo, &leave);
    QVERIFY(same(shown(), normal));
}

void tst_MainView::optionsPageFitsTheFormWidth()
{
    ZRMainView& window = *m_pWindow;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.width(), ZRMainView::kFormWidth);
    window.mainToolBar()->m_pOptionsAction->trigger();
    auto* area = window.ui()->optionView->findChild<QScrollArea*>(QStringLiteral("scrollArea_3"));
    QVERIFY(area != nullptr);
    // Scrolls up and down only: every learning method's box row fits the page.
    for (int method : {0, 1, 2}) {
        auto* methods = window.ui()->optionView->findChild<QComboBox*>(
            QStringLiteral("comboBoxLearningMethods"));
        QVERIFY(methods != nullptr);
        methods->setCurrentIndex(method);
        QApplication::processEvents();
        QVERIFY2(area->widget()->minimumSizeHint().width() <= area->viewport()->width(),
                 qPrintable(QStringLiteral("method %1: %2 wide in %3")
                                .arg(method)
                                .arg(area->widget()->minimumSizeHint().width())
                                .arg(area->viewport()->width())));
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    }
}

void tst_MainView::toolBarClicksSwitchBothStacks_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("statistics") << int(ZRMainView::StatisticsPage);
    QTest::newRow("options") << int(ZRMainView::OptionsPage);
    QTest::newRow("lessons slot") << int(ZRMainView::LessonsPage);
    QTest::newRow("learning slot") << int(ZRMainView::LearnPage);
    QTest::newRow("home") << int(ZRMainView::HomePage);
}

void tst_MainView::toolBarClicksSwitchBothStacks()
{
    QFETCH(int, page);
    ZRMainView& window = *m_pWindow;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ZRMainToolBar* bar = window.mainToolBar();
    const QList<QAction*> actions{bar->m_pHomeAction, bar->m_pLearnAction, bar->m_pEditAction,
                                  bar->m_pStatisticsAction, bar->m_pOptionsAction};
    // Start from another page than the target.
    const int start =
        page == ZRMainView::OptionsPage ? ZRMainView::StatisticsPage : ZRMainView::OptionsPage;
    QTest::mouseClick(bar->widgetForAction(actions.at(start)), Qt::LeftButton);
    QCOMPARE(window.currentPage(), start);

    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(actions.at(page)));
    QVERIFY(button != nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(window.ui()->stackedWidget->currentIndex(), page);
    QCOMPARE(window.ui()->stackedWidgetSubMenu->currentWidget(),
             window.ui()->stackedWidgetSubMenu->pages().at(page));
    QVERIFY(actions.at(page)->isChecked());
}

void tst_MainView::homeRequestsSwitchPages()
{
    ZRMainView& window = *m_pWindow;
    window.show();
    QSignalSpy learn(window.mainToolBar()->m_pLearnAction, &QAction::triggered);
    emit window.ui()->homeView->signalLearningRequested();
    QCOMPARE(learn.count(), 1);
    QCOMPARE(window.currentPage(), int(ZRMainView::LearnPage));
    emit window.ui()->homeView->signalMylessonsviewRequested();
    QCOMPARE(window.currentPage(), int(ZRMainView::LessonsPage));
    QVERIFY(window.mainToolBar()->m_pEditAction->isChecked());
}

void tst_MainView::showOpensTheHomePageWithTheUsersGeometry()
{
    ZRMainView& window = *m_pWindow;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.ui()->stackedWidget->currentIndex(), 0);
    QCOMPARE(window.ui()->stackedWidgetSubMenu->currentWidget(), window.ui()->subMenuHome);
    QVERIFY(window.mainToolBar()->m_pHomeAction->isChecked());
    // Nothing stored for this learner: the form's size.
    QCOMPARE(window.size(), QSize(1119, 800));

    window.resize(900, 640);
    window.mainToolBar()->m_pStatisticsAction->trigger();
    QVERIFY(window.close());
    QVERIFY(!ZRUserService::loadWindowGeometry(kAnna).isEmpty());
    QVERIFY(!ZRUserService::loadWindowState(kAnna).isEmpty());

    // A second learner without stored geometry gets the form's size, not Anna's.
    signIn(kBruno);
    window.show();
    QCOMPARE(window.size(), QSize(1119, 800));
    QCOMPARE(window.currentPage(), 0);
    window.resize(1000, 700);
    QVERIFY(window.close());

    // Anna signs in again: her own geometry, on the home page.
    signIn(kAnna);
    window.show();
    QCOMPARE(window.size(), QSize(900, 640));
    QCOMPARE(window.currentPage(), 0);
    QVERIFY(window.close());
    signIn(kBruno);
    window.show();
    QCOMPARE(window.size(), QSize(1000, 700));
}

void tst_MainView::closingStoresGeometryAndClosesEveryWindow()
{
    ZRMainView& window = *m_pWindow;
    window.show();
    QWidget other;
    other.setWindowTitle(QStringLiteral("another window"));
    other.QWidget::show();
    QVERIFY(other.isVisible());
    window.resize(1010, 720);
    const QByteArray expected = window.saveGeometry();
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QVERIFY(!other.isVisible());
    QCOMPARE(ZRUserService::loadWindowGeometry(kAnna), expected);
}

void tst_MainView::textsComeFromTheTextTable()
{
    ZRMainView& window = *m_pWindow;
    Ui_ZRMainView* ui = window.ui();
    QCOMPARE(ui->pushButtonLesson->text(), QStringLiteral("I18N LEKTION"));
    window.retranslateUi();
    struct Expected
    {
        QString shown;
        qint64 id;
    };
    const QList<Expected> texts{
        {ui->pushButtonLesson->text(), 12607},
        {ui->pushButtonCategories->text(), 2144},
        {ui->labelSearchIn->text(), 30538},
        {ui->menuLesson->title(), 24684},
        {ui->actionSignOut->text(), 8820},
        {ui->submenuMoveCardsToBoxFromLesson->title(), 9905},
        {window.mainToolBar()->m_pHomeAction->text(), 11496},
        {window.mainToolBar()->m_pOptionsAction->text(), 15069},
        {window.mainToolBar()->m_pSyncAction->iconText(), 23157},
        {window.learningMethodMenu()->actions().at(2)->text(), 29085},
        {window.viewMenu()->actions().at(1)->text(), 782},
        {ui->actionMoveToBox4->text(), 31538},
        {ui->actionMoveToBox4Lesson->text(), 31538},
        {ui->pushButtonLearnEdit->toolTip(), 3338},
        {ui->labelLecture->text(), 9100},
    };
    for (const Expected& text : texts) {
        QVERIFY2(!ZRTextTable::text(text.id).isEmpty(), qPrintable(QString::number(text.id)));
        QCOMPARE(text.shown, ZRTextTable::text(text.id));
    }
    QCOMPARE(ui->actionAbout->text(), ZRTextTable::text(3095).arg(QStringLiteral("Mindorra")));
    QVERIFY(ui->actionAbout->text().contains(QLatin1String("Mindorra")));
    // Texts the retranslation leaves alone.
    QCOMPARE(ui->menuQuestionmark->title(), QStringLiteral("?"));
    QCOMPARE(ui->actionExit->text(), QStringLiteral("I18N Exit"));
}

void tst_MainView::shareMenuIsRebuiltOnEverySignIn()
{
    ZRMainView& window = *m_pWindow;
    Ui_ZRMainView* ui = window.ui();
    QPointer<QAction> formShare = ui->actionShare_on_Facebook;
    window.show();
    window.close();
    window.show();
    QStringList channels;
    for (QAction* action : ui->submenuShareLesson->actions()) {
        channels << action->text();
    }
    QCOMPARE(channels, (QStringList{"Facebook", "Email", "Link"}));
    QCOMPARE(ui->submenuShareLesson->title(), ZRTextTable::text(18090));
    // The form's share action, owned by the window, is only taken out.
    QVERIFY(!formShare.isNull());
    const QList<QAction*> entries = ui->menuLesson->actions();
    QCOMPARE(entries.last(), ui->submenuShareLesson->menuAction());
    QCOMPARE(entries.count(ui->submenuShareLesson->menuAction()), 1);
}

void tst_MainView::searchBarFollowsTheSearchText()
{
    ZRMainView& window = *m_pWindow;
    window.QWidget::show();
    window.mainToolBar()->m_pEditAction->trigger();
    QWidget* scope = window.ui()->widgetSearchBar;
    QVERIFY(!scope->isVisible());
    QTest::keyClicks(window.ui()->lineEditSearch, QStringLiteral("Haus"));
    QVERIFY(scope->isVisible());
    window.ui()->lineEditSearch->clear();
    QVERIFY(!scope->isVisible());
}

void tst_MainView::searchScopesShowTheirWholeText()
{
    // As the program runs: the application's sheet under the window's own.
    qApp->setStyleSheet(
        ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kApplicationStyleSheet)));
    ZRMainView& window = *m_pWindow;
    window.retranslateUi();
    // At the form's size, the narrowest the window opens with.
    window.QWidget::show();
    window.resize(ZRMainView::kFormWidth, 800);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.mainToolBar()->m_pEditAction->trigger();
    QTest::keyClicks(window.ui()->lineEditSearch, QStringLiteral("Haus"));
    QWidget* bar = window.ui()->widgetSearchBar;
    QTRY_VERIFY(bar->isVisible());
    QApplication::processEvents();
    const QColor background = bar->palette().color(QPalette::Window);
    for (QPushButton* scope :
         {window.ui()->pushButtonSearchAllLessons, window.ui()->pushButtonSearchQuestion,
          window.ui()->pushButtonSearchAnswer, window.ui()->pushButtonSearchCrib}) {
        const QString text = scope->text();
        QVERIFY(!text.isEmpty());
        for (bool on : {false, true}) {
            scope->setChecked(on);
            scope->style()->unpolish(scope);
            scope->style()->polish(scope);
            QApplication::processEvents();
            const QColor ink = scope->palette().color(QPalette::ButtonText);
            const QString where = QStringLiteral("%1 %2: %3 wide, needs %4; %5 on %6")
                                      .arg(text, on ? QStringLiteral("on") : QStringLiteral("off"))
                                      .arg(scope->width())
                                      .arg(scope->sizeHint().width())
                                      .arg(ink.name(), background.name());
            // As wide as the style needs for the whole text, inside the bar, and readable
            // on it.
            QVERIFY2(scope->width() >= scope->sizeHint().width(), qPrintable(where));
            QVERIFY2(scope->width() >= scope->fontMetrics().horizontalAdvance(text),
                     qPrintable(where));
            QVERIFY2(bar->rect().contains(scope->geometry()), qPrintable(where));
            QVERIFY2(qAbs(ink.lightness() - background.lightness()) >= 60, qPrintable(where));
        }
    }
    qApp->setStyleSheet(QString());
}

void tst_MainView::bannerSignalHidesAndShowsTheBanner()
{
    ZRMainView& window = *m_pWindow;
    window.QWidget::show();
    ZRAdBanner* banner = window.ui()->adBannerWebView;
    QVERIFY(banner->isVisible());
    emit banner->signalHideAdBanner(true);
    QVERIFY(!banner->isVisible());
    emit banner->signalHideAdBanner(false);
    QVERIFY(banner->isVisible());
}

void tst_MainView::overlayCoversTheWindowAndFollowsResizes()
{
    ZRMainView& window = *m_pWindow;
    window.QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ZROverlay* overlay = window.overlay();
    QCOMPARE(overlay->parentWidget(), window.ui()->centralWidget);
    QVERIFY(!overlay->isVisible());

    // The relay of the other pages dims the window.
    emit ZRShopDialogHandler::instance()->signalShowOverlay(0.5, OVERLAY_DIMMING);
    QVERIFY(overlay->isVisible());
    window.resize(1000, 650);
    QCOMPARE(overlay->size(), window.size());
    emit ZRShopDialogHandler::instance()->signalHideOverlay();
    QVERIFY(!overlay->isVisible());

    QLabel content(QStringLiteral("Fortschritt"));
    emit ZRShopDialogHandler::instance()->signalShowOverlay(&content, OVERLAY_SPOTLIGHT);
    QVERIFY(overlay->isVisible());
    QCOMPARE(content.parentWidget(), overlay);
    emit ZRShopDialogHandler::instance()->signalHideOverlay();
    QVERIFY(!overlay->isVisible());
    content.setParent(nullptr);
}

ZR_WEBENGINE_TEST_MAIN(tst_MainView)
#include "tst_mainview.moc"
