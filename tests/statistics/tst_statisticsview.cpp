#include "ZRBarChart.h"
#include "ZRBarChartView.h"
#include "ZRCakeChart.h"
#include "ZRCategory.h"
#include "ZRCategoryLessonModel.h"
#include "ZRComboBoxLearningMethods.h"
#include "ZREffortChart.h"
#include "ZREffortChartView.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRLookoutChart.h"
#include "ZRLookoutChartview.h"
#include "ZRStatisticsFixture.h"
#include "ZRStatisticsTexts.h"
#include "ZRStatisticsView.h"
#include "ZRStyleSheets.h"
#include "ZRSuccessChart.h"
#include "ZRSuccessChartView.h"
#include "ZRTestClock.h"
#include "ZRTestDatabase.h"
#include "ZRTestSql.h"
#include "ZRTextTable.h"
#include "ZRTreeItemDelegate.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ui_ZRStatisticsView.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

#include <memory>

using namespace QtCharts;
using namespace ZRStatisticsFixture;
namespace T = ZRStatisticsTexts;

// The statistics page on a real enciphered database: its form, the category box and the
// lesson tree, which lessons each tab counts, the tabs' controls and what they load.
class TestStatisticsView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void formAsDesigned_data();
    void formAsDesigned();
    void formTextsAndSettings();
    void mainStyleSheetStylesOnlyThePage();

    void initializeChoosesACategory_data();
    void initializeChoosesACategory();
    void allLessonsRowCountsTheCategory();
    void tabsCountTheSameLessons();
    void deselectingTheLastRow();
    void categoryChangeWhileALessonIsSelected();
    void equalTitlesAreToldApart();
    void withoutCategories();

    void selectionIsDisabledOnSuccessAndDiligence();
    void tabsKeepTheTreeInitializeRereadsIt();
    void effortPeriods();
    void successFactorLabel();
    void successFactorSaysWhatItIsMadeOf();
    void chartKindButtons();
    void clearShowsTheOverviewWithoutLoading();
    void boxesKeepTheirChoiceOverRetranslation();

    void lessonTreeFromParentKeys();

private:
    struct Page
    {
        std::unique_ptr<ZRStatisticsView> view;
        QComboBox* categories = nullptr;
        QTreeView* tree = nullptr;
        QTabWidget* tabs = nullptr;
        ZRBarChartView* overview = nullptr;
        ZRLookoutChartview* lookout = nullptr;
    };
    static void makePage(Page& page);
    static void click(QTreeView* tree, const QModelIndex& index, Qt::KeyboardModifiers modifiers);
    static QModelIndex rowOf(QTreeView* tree, const QString& title);
    static QList<qreal> overviewBars(const Page& page);
    static int lookoutSum(const Page& page);
    static QString text(qint64 id) { return ZRTextTable::text(id); }

    ZRTestDatabase m_db;
    std::unique_ptr<ZRTestClock> m_pClock;
    int m_languages = 0;
    int m_sciences = 0;
    int m_spanish = 0;
    int m_verbs = 0;
    int m_french = 0;
    int m_chemistry = 0;
};

void TestStatisticsView::initTestCase()
{
    ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
    QVERIFY(m_db.open());
    m_pClock = std::make_unique<ZRTestClock>(QDateTime(QDate(2026, 6, 10), QTime(16, 0), Qt::UTC));
    ZRUserController::instance()->getCurrentUser()->setId(1);
}

void TestStatisticsView::init()
{
    // One transaction for the whole fixture: the stores join it.
    QVERIFY(ZRTestDatabase::connection().transaction());
    QVERIFY(m_db.clearContent());
    QVERIFY(ZRTestSql::exec(QStringLiteral("DELETE FROM ZROption")));
    QVERIFY(ZRTestDatabase::storeBoxDays());
    m_languages = addCategory(QStringLiteral("Languages"));
    m_sciences = addCategory(QStringLiteral("Sciences"));
    m_spanish = addLesson(m_languages, QStringLiteral("Spanish"));
    m_verbs = addLesson(m_languages, QStringLiteral("Verbs"), m_spanish);
    m_french = addLesson(m_languages, QStringLiteral("French"));
    m_chemistry = addLesson(m_sciences, QStringLiteral("Chemistry"));
    // Every card is due today (never learned, box 1) or within the week, so the outlook
    // counts the same cards as the overview. Spanish 2, Verbs 3, French 4, Chemistry 5;
    // the odd ones never learned, the even ones in box 2.
    const QDateTime yesterday(QDate(2026, 6, 9), QTime(12, 0), Qt::UTC);
    int card = 1;
    for (const auto& [lesson, count] :
         {std::pair{m_spanish, 2}, {m_verbs, 3}, {m_french, 4}, {m_chemistry, 5}}) {
        for (int i = 0; i < count; ++i, ++card) {
            const int box = card % 2 ? 1 : 2;
            const QDateTime learned = card % 2 ? QDateTime() : yesterday;
            // The overview shows the first method of its box (random) at first; the
            // outlook reads the long-time rows.
            QVERIFY(addCard(card, lesson, box, learned, 1));
            QVERIFY(addMethodRow(card, 0, box, learned));
        }
    }
    QVERIFY(ZRTestDatabase::connection().commit());
}

void TestStatisticsView::cleanup()
{
    // A fixture that stopped half-way leaves its transaction open.
    if (ZRTestSql::inTransaction()) {
        ZRTestDatabase::connection().rollback();
    }
}

void TestStatisticsView::cleanupTestCase()
{
    m_pClock.reset();
    m_db.close();
}

void TestStatisticsView::makePage(Page& page)
{
    page.view = std::make_unique<ZRStatisticsView>();
    page.view->resize(983, 600);
    page.categories = page.view->findChild<QComboBox*>(QStringLiteral("comboBoxCategories"));
    page.tree = page.view->findChild<QTreeView*>(QStringLiteral("treeViewLessons"));
    page.tabs = page.view->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    page.overview = page.view->findChild<ZRBarChartView*>(QStringLiteral("chartWidgetOverview"));
    page.lookout = page.view->findChild<ZRLookoutChartview*>(QStringLiteral("chartWidgetLookout"));
    QVERIFY(page.categories && page.tree && page.tabs && page.overview && page.lookout);
}

void TestStatisticsView::click(QTreeView* tree, const QModelIndex& index,
                               Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers,
                      tree->visualRect(index).center());
}

QModelIndex TestStatisticsView::rowOf(QTreeView* tree, const QString& title)
{
    const QModelIndexList found =
        tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, title, 1,
                             Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

QList<qreal> TestStatisticsView::overviewBars(const Page& page)
{
    QList<qreal> bars;
    ZRBarChart* chart = page.overview->barChart();
    if (!chart || !chart->barSeries()) {
        return bars;
    }
    const QBarSet* set = chart->barSeries()->barSets().first();
    for (int i = 0; i < set->count(); ++i) {
        bars.append(set->at(i) < 1 ? 0 : set->at(i));
    }
    return bars;
}

int TestStatisticsView::lookoutSum(const Page& page)
{
    const QBarSet* set = page.lookout->lookoutChart()->barSeries()->barSets().first();
    int sum = 0;
    for (int i = 0; i < set->count(); ++i) {
        sum += set->at(i) < 1 ? 0 : int(set->at(i));
    }
    return sum;
}

void TestStatisticsView::formAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    QTest::newRow("splitter") << "splitter"
                              << "QSplitter"
                              << "ZRStatisticsView";
    QTest::newRow("category box") << "comboBoxCategories"
                                  << "QComboBox"
                                  << "widget";
    QTest::newRow("tree") << "treeViewLessons"
                          << "QTreeView"
                          << "widget";
    QTest::newRow("overview chart") << "chartWidgetOverview"
                                    << "ZRBarChartView"
                                    << "scrollAreaWidgetContentsOverview";
    QTest::newRow("overview method") << "comboBoxLearningMethodOverview"
                                     << "ZRComboBoxLearningMethods"
                                     << "scrollAreaWidgetContentsOverview";
    QTest::newRow("success chart") << "chartWidgetSuccess"
                                   << "ZRSuccessChartView"
                                   << "scrollAreaWidgetContentsSuccess";
    QTest::newRow("success method") << "comboBoxLearningMethodSuccess"
                                    << "ZRComboBoxLearningMethods"
                                    << "scrollAreaWidgetContentsSuccess";
    QTest::newRow("success period") << "comboBoxTimePeriod"
                                    << "QComboBox"
                                    << "scrollAreaWidgetContentsSuccess";
    QTest::newRow("pie button") << "pushButtonSwitchToCakeChart"
                                << "QPushButton"
                                << "scrollAreaWidgetContentsSuccess";
    QTest::newRow("effort chart") << "chartWidgetEffort"
                                  << "ZREffortChartView"
                                  << "scrollAreaWidgetContentsEffort";
    QTest::newRow("effort period") << "comboBoxTimePeriodEffort"
                                   << "QComboBox"
                                   << "scrollAreaWidgetContentsEffort";
    QTest::newRow("lookout chart") << "chartWidgetLookout"
                                   << "ZRLookoutChartview"
                                   << "scrollAreaWidgetContentsLookout";
    QTest::newRow("lookout title") << "statisticsTitleLable_Lookout"
                                   << "QLabel"
                                   << "scrollAreaWidgetContentsLookout";
}

void TestStatisticsView::formAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QWidget page;
    Ui_ZRStatisticsView ui;
    ui.setupUi(&page);
    QCOMPARE(page.objectName(), QStringLiteral("ZRStatisticsView"));
    QWidget* widget = page.findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
}

void TestStatisticsView::mainStyleSheetStylesOnlyThePage()
{
    // The main window sets its sheet once on itself; it reaches every page.
    QWidget window;
    window.setStyleSheet(ZRStyleSheets::read(ZRStyleSheets::kMainViewStyleSheet));
    auto* page = new ZRStatisticsView(&window);
    // Another page with widgets of the same names.
    auto* other = new QTabWidget(&window);
    other->setObjectName(QStringLiteral("tabWidget"));
    auto* otherTotal = new QLabel(QStringLiteral("99"));
    otherTotal->setObjectName(QStringLiteral("labelTotalCount"));
    other->addTab(otherTotal, QStringLiteral("tab"));
    window.ensurePolished();
    auto* total = page->findChild<QLabel*>(QStringLiteral("labelTotalCount"));
    auto* title = page->findChild<QLabel*>(QStringLiteral("statisticsTitleLable_Success"));
    for (QWidget* widget : std::initializer_list<QWidget*>{total, title, otherTotal}) {
        widget->ensurePolished();
    }
    const QColor blue(0x68, 0x92, 0xc0);
    QCOMPARE(total->palette().color(QPalette::WindowText), blue);
    QCOMPARE(title->palette().color(QPalette::WindowText), blue);
    QVERIFY(title->font().bold());
    QVERIFY(otherTotal->palette().color(QPalette::WindowText) != blue);
    QVERIFY(!otherTotal->font().bold());
}

void TestStatisticsView::formTextsAndSettings()
{
    QWidget named;
    named.setObjectName(QStringLiteral("statisticsView"));
    Ui_ZRStatisticsView ui;
    ui.setupUi(&named);
    QCOMPARE(named.objectName(), QStringLiteral("statisticsView"));
    QCOMPARE(ui.tabWidget->currentIndex(), 0);
    QCOMPARE(ui.tabWidget->count(), 4);
    QCOMPARE(ui.tabWidget->tabText(0), QStringLiteral("I18N_OVERVIEW"));
    QCOMPARE(ui.tabWidget->tabText(1), QStringLiteral("I18N_SUCCESS"));
    QCOMPARE(ui.tabWidget->tabText(2), QStringLiteral("I18N_DILIGENCE"));
    QCOMPARE(ui.tabWidget->tabText(3), QStringLiteral("I18N_PROSPECTS"));
    QCOMPARE(ui.labelTotalCount->text(), QStringLiteral("GESAMT: X"));
    QCOMPARE(ui.labelFactorOfSuccess->text(), QStringLiteral("ERFOLGRSFAKTOR: X"));
    QVERIFY(!ui.splitter->childrenCollapsible());
    QCOMPARE(ui.splitter->handleWidth(), 12);
    QCOMPARE(ui.treeViewLessons->focusPolicy(), Qt::NoFocus);
    QCOMPARE(ui.treeViewLessons->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!ui.treeViewLessons->rootIsDecorated());
    for (QPushButton* button : {ui.pushButtonSwitchToBarChart, ui.pushButtonSwitchToCakeChart}) {
        QCOMPARE(button->maximumSize(), QSize(25, 30));
        QCOMPARE(button->iconSize(), QSize(25, 25));
        QVERIFY(!button->icon().isNull());
        QVERIFY(button->text().isEmpty());
    }
    QVERIFY(!ui.labelTooltipSuccessStatistic->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(ui.labelTotalCount->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(ui.chartWidgetOverview->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

    // Grown, the page gives the extra height to the charts.
    named.resize(983, 430);
    named.show();
    QVERIFY(QTest::qWaitForWindowExposed(&named));
    const int chartHeight = ui.chartWidgetOverview->height();
    const int labelHeight = ui.labelTotalCount->height();
    named.resize(983, 800);
    QTRY_VERIFY(ui.chartWidgetOverview->height() > chartHeight + 300);
    QCOMPARE(ui.labelTotalCount->height(), labelHeight);
    QCOMPARE(ui.pushButtonSwitchToCakeChart->width(), 25);
}

void TestStatisticsView::initializeChoosesACategory_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("shown");
    QTest::newRow("second") << 1 << 1;
    QTest::newRow("too large") << 5 << 0;
    QTest::newRow("negative") << -1 << 0;
}

void TestStatisticsView::initializeChoosesACategory()
{
    QFETCH(int, requested);
    QFETCH(int, shown);
    Page page;
    makePage(page);
    QSignalSpy changed(page.view.get(), &ZRStatisticsView::signalCategoryIndexChanged);
    page.view->initialize(requested);
    QCOMPARE(page.categories->count(), 2);
    QCOMPARE(page.categories->currentIndex(), shown);
    QCOMPARE(page.categories->itemText(0), QStringLiteral("Languages"));
    QCOMPARE(page.view->categoryId(), shown == 0 ? m_languages : m_sciences);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().first().toInt(), shown);

    const QModelIndex allLessons = page.tree->model()->index(0, 0);
    QCOMPARE(allLessons.data().toString(), ZRTextTable::text(31749));
    QVERIFY(page.tree->isExpanded(allLessons));
    QCOMPARE(page.tree->currentIndex(), allLessons);
    QVERIFY(page.tree->selectionModel()->isSelected(allLessons));
    QCOMPARE(page.view->selectedLessonIds(), QList<int>{-1});

    // A change of the box by the learner reaches the page once.
    changed.clear();
    page.categories->setCurrentIndex(1 - shown);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(page.view->categoryId(), shown == 0 ? m_sciences : m_languages);
}

void TestStatisticsView::allLessonsRowCountsTheCategory()
{
    Page page;
    makePage(page);
    page.view->initialize(0);
    // Languages: nine cards, five never learned in box 1, four in box 2.
    QCOMPARE(overviewBars(page), (QList<qreal>{5, 4, 0, 0, 0, 0, 5}));
    QCOMPARE(page.view->findChild<QLabel*>(QStringLiteral("labelTotalCount"))->text(),
             text(T::TotalCount) + QStringLiteral(" 9"));
    // The sub-lesson hangs below its lesson.
    const QModelIndex verbs = rowOf(page.tree, QStringLiteral("Verbs"));
    QVERIFY(verbs.isValid());
    QCOMPARE(verbs.parent().data().toString(), QStringLiteral("Spanish"));

    page.categories->setCurrentIndex(1);
    QCOMPARE(overviewBars(page), (QList<qreal>{2, 3, 0, 0, 0, 0, 2}));
    QCOMPARE(page.view->selectedLessonIds(), QList<int>{-1});
}

void TestStatisticsView::tabsCountTheSameLessons()
{
    Page page;
    makePage(page);
    page.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.view.get()));
    page.view->initialize(0);
    // The rows are looked up each time: a change of category builds the tree anew.
    auto row = [&page](const QString& title) { return rowOf(page.tree, title); };
    const auto allLessons = [&page] { return page.tree->model()->index(0, 0); };

    click(page.tree, row(QStringLiteral("Spanish")), Qt::ControlModifier);
    click(page.tree, row(QStringLiteral("French")), Qt::ControlModifier);
    QCOMPARE(page.view->selectedLessonIds(), (QList<int>{-1, m_spanish, m_french}));
    // The all-lessons row among the selected rows still means the whole category.
    QCOMPARE(overviewBars(page), (QList<qreal>{5, 4, 0, 0, 0, 0, 5}));
    page.tabs->setCurrentIndex(ZRStatisticsView::ProspectsTab);
    QCOMPARE(page.view->selectedLessonIds(), QList<int>{-1});
    click(page.tree, row(QStringLiteral("Spanish")), Qt::ControlModifier);
    QCOMPARE(page.view->selectedLessonIds(), (QList<int>{-1, m_spanish}));
    QCOMPARE(lookoutSum(page), 9);

    // One lesson alone: its own cards, on both tabs.
    click(page.tree, row(QStringLiteral("French")), Qt::NoModifier);
    QCOMPARE(page.view->selectedLessonIds(), QList<int>{m_french});
    QCOMPARE(lookoutSum(page), 4);
    page.tabs->setCurrentIndex(ZRStatisticsView::OverviewTab);
    click(page.tree, row(QStringLiteral("French")), Qt::NoModifier);
    QCOMPARE(overviewBars(page), (QList<qreal>{2, 2, 0, 0, 0, 0, 2}));

    click(page.tree, allLessons(), Qt::NoModifier);
    QCOMPARE(page.view->selectedLessonIds(), QList<int>{-1});
    QCOMPARE(overviewBars(page), (QList<qreal>{5, 4, 0, 0, 0, 0, 5}));
}

void TestStatisticsView::deselectingTheLastRow()
{
    Page page;
    makePage(page);
    page.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.view.get()));
    page.view->initialize(0);
    const QModelIndex allLessons = page.tree->model()->index(0, 0);
    click(page.tree, allLessons, Qt::ControlModifier);
    QVERIFY(page.view->selectedLessonIds().isEmpty());
    QCOMPARE(page.tree->currentIndex(), allLessons);
    QCOMPARE(overviewBars(page), (QList<qreal>{5, 4, 0, 0, 0, 0, 5}));

    const QModelIndex french = rowOf(page.tree, QStringLiteral("French"));
    click(page.tree, french, Qt::NoModifier);
    click(page.tree, french, Qt::ControlModifier);
    QVERIFY(page.view->selectedLessonIds().isEmpty());
    QCOMPARE(overviewBars(page), (QList<qreal>{0, 0, 0, 0, 0, 0, 0}));
}

void TestStatisticsView::categoryChangeWhileALessonIsSelected()
{
    Page page;
    makePage(page);
    page.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.view.get()));
    page.view->initialize(0);
    page.tree->expandAll();
    click(page.tree, rowOf(page.tree, QStringLiteral("Verbs")), Qt::NoModifier);
    QCOMPARE(page.view->selectedLessonIds(), QList<int>{m_verbs});
    auto* model = qobject_cast<ZRCategoryLessonModel*>(page.tree->model());
    QPointer<ZRLesson> verbs = model->lesson(page.tree->currentIndex());
    QVERIFY(verbs);
    // The old lessons are freed after the tree has let go of them; the new tree is
    // painted and answers for its rows.
    for (int round = 0; round < 3; ++round) {
        page.categories->setCurrentIndex(1);
        page.tree->viewport()->repaint();
        QCOMPARE(rowOf(page.tree, QStringLiteral("Chemistry")).isValid(), true);
        page.categories->setCurrentIndex(0);
        page.tree->expandAll();
        page.tree->viewport()->repaint();
        click(page.tree, rowOf(page.tree, QStringLiteral("Verbs")), Qt::NoModifier);
    }
    QVERIFY(verbs.isNull());
    QCOMPARE(page.view->selectedLessonIds(), QList<int>{m_verbs});
    QCOMPARE(overviewBars(page), (QList<qreal>{2, 1, 0, 0, 0, 0, 2}));
    page.view.reset();
}

void TestStatisticsView::equalTitlesAreToldApart()
{
    const int twin = addCategory(QStringLiteral("Languages"));
    addLesson(twin, QStringLiteral("Latin"));
    Page page;
    makePage(page);
    page.view->initialize(2);
    QCOMPARE(page.categories->itemText(2), QStringLiteral("Languages"));
    QCOMPARE(page.view->categoryId(), twin);
    QVERIFY(rowOf(page.tree, QStringLiteral("Latin")).isValid());
    QVERIFY(!rowOf(page.tree, QStringLiteral("Spanish")).isValid());
}

void TestStatisticsView::withoutCategories()
{
    QVERIFY(m_db.clearContent());
    Page page;
    makePage(page);
    QPointer<ZRBarChart> overviewChart = page.overview->barChart();
    page.view->initialize(0);
    QCOMPARE(page.categories->count(), 0);
    QCOMPARE(page.tree->model()->rowCount(), 1);
    QCOMPARE(page.tree->model()->rowCount(page.tree->model()->index(0, 0)), 0);
    // No category item: the overview loads nothing.
    QCOMPARE(page.overview->barChart(), overviewChart.data());
    page.tabs->setCurrentIndex(ZRStatisticsView::ProspectsTab);
    QCOMPARE(page.lookout->lookoutChart()->barSeries()->barSets().first()->count(), 7);
    QCOMPARE(lookoutSum(page), 0);
}

void TestStatisticsView::selectionIsDisabledOnSuccessAndDiligence()
{
    Page page;
    makePage(page);
    page.view->initialize(1);
    QWidget* leftPane = page.view->findChild<QWidget*>(QStringLiteral("widget"));
    for (int tab : {ZRStatisticsView::SuccessTab, ZRStatisticsView::DiligenceTab}) {
        page.tabs->setCurrentIndex(tab);
        QVERIFY(!leftPane->isEnabled());
        QVERIFY(!page.tree->isEnabled());
        QCOMPARE(page.categories->currentIndex(), -1);
        QVERIFY(!qobject_cast<ZRTreeItemDelegate*>(page.tree->itemDelegate()));
        // The rows still paint, without their counts.
        QVERIFY(page.tree->itemDelegate());
        page.tree->grab();
    }
    page.tabs->setCurrentIndex(ZRStatisticsView::OverviewTab);
    QVERIFY(leftPane->isEnabled());
    QCOMPARE(page.categories->currentIndex(), 1);
    QCOMPARE(page.view->categoryId(), m_sciences);
    QVERIFY(qobject_cast<ZRTreeItemDelegate*>(page.tree->itemDelegate()));
    QCOMPARE(page.view->selectedLessonIds(), QList<int>{-1});
    QCOMPARE(overviewBars(page), (QList<qreal>{2, 3, 0, 0, 0, 0, 2}));
}

void TestStatisticsView::tabsKeepTheTreeInitializeRereadsIt()
{
    Page page;
    makePage(page);
    page.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.view.get()));
    page.view->initialize(0);
    auto* model = qobject_cast<ZRCategoryLessonModel*>(page.tree->model());
    QPointer<ZRLesson> french = model->lesson(rowOf(page.tree, QStringLiteral("French")));
    QVERIFY(french);
    click(page.tree, rowOf(page.tree, QStringLiteral("French")), Qt::NoModifier);
    QCOMPARE(page.view->selectedLessonIds(), QList<int>{m_french});
    const int german = addLesson(m_languages, QStringLiteral("German"));
    QVERIFY(german > 0);

    // A change of tab chooses the all-lessons row alone in the tree it has.
    page.tabs->setCurrentIndex(ZRStatisticsView::ProspectsTab);
    QVERIFY(french);
    QCOMPARE(page.view->selectedLessonIds(), QList<int>{-1});
    QCOMPARE(page.tree->currentIndex(), page.tree->model()->index(0, 0));
    QVERIFY(page.tree->selectionModel()->isSelected(page.tree->model()->index(0, 0)));
    QVERIFY(!page.tree->selectionModel()->isSelected(rowOf(page.tree, QStringLiteral("French"))));
    QVERIFY(!rowOf(page.tree, QStringLiteral("German")).isValid());

    // Opening the page again reads the category afresh.
    page.view->initialize(0);
    QVERIFY(french.isNull());
    QVERIFY(rowOf(page.tree, QStringLiteral("German")).isValid());
    QCOMPARE(page.tabs->currentIndex(), int(ZRStatisticsView::ProspectsTab));
    QCOMPARE(page.view->selectedLessonIds(), QList<int>{-1});
}

void TestStatisticsView::effortPeriods()
{
    QVERIFY(addHistory(QDateTime(QDate(2026, 6, 10), QTime(8, 0), Qt::UTC), 1, 600));
    Page page;
    makePage(page);
    page.view->initialize(0);
    auto* periods = page.view->findChild<QComboBox*>(QStringLiteral("comboBoxTimePeriodEffort"));
    auto* chart = page.view->findChild<ZREffortChartView*>(QStringLiteral("chartWidgetEffort"));
    QCOMPARE(periods->count(), 3);
    QCOMPARE(periods->itemText(2), text(T::EffortLast12Months));
    page.tabs->setCurrentIndex(ZRStatisticsView::DiligenceTab);
    QCOMPARE(chart->effortChart()->lineSeries()->count(), 7 + 2);
    QCOMPARE(chart->effortChart()->lineSeries()->at(7), QPointF(6, 10));
    periods->setCurrentIndex(2);
    QLineSeries* months = chart->effortChart()->lineSeries();
    QCOMPARE(months->count(), 12 + 2);
    QCOMPARE(months->at(12), QPointF(11, 10));
    const auto axes = chart->effortChart()->axes(Qt::Horizontal);
    QCOMPARE(qobject_cast<QBarCategoryAxis*>(axes.first())->categories().last(),
             QStringLiteral("Jun"));
}

void TestStatisticsView::successFactorLabel()
{
    QVERIFY(m_db.clearContent());
    // No card in a box: the factor is half the share of right answers.
    QVERIFY(addHistory(QDateTime(QDate(2026, 6, 9), QTime(8, 0), Qt::UTC), 1, 60, 9134, 866));
    Page page;
    makePage(page);
    page.view->initialize(0);
    auto* methods = page.view->findChild<ZRComboBoxLearningMethods*>(
        QStringLiteral("comboBoxLearningMethodSuccess"));
    auto* label = page.view->findChild<QLabel*>(QStringLiteral("labelFactorOfSuccess"));
    page.tabs->setCurrentIndex(ZRStatisticsView::SuccessTab);
    QCOMPARE(label->text(), text(T::FactorOfSuccess).arg(methods->currentText(), "0.00") + "%");
    methods->setCurrentIndex(1);
    QCOMPARE(methods->currentText(), text(T::LongTimeMethod));
    QCOMPARE(label->text(),
             text(T::FactorOfSuccess).arg(text(T::LongTimeMethod), "45.67") + QStringLiteral("%"));
    auto* chart = page.view->findChild<ZRSuccessChartView*>(QStringLiteral("chartWidgetSuccess"));
    QCOMPARE(chart->successChart()->barSeries()->barSets().first()->at(5), 9134.0);
}

// 3 right of 12 answers read 20.50 %: the factor is half the boxes and half the share of
// right answers, and the page says so with both shares.
void TestStatisticsView::successFactorSaysWhatItIsMadeOf()
{
    QVERIFY(m_db.clearContent());
    const int lesson = addLesson(m_languages, QStringLiteral("Portugiesisch"));
    const int boxes[] = {1, 1, 1, 1, 1, 1, 2, 2, 4, 4};
    int card = 200;
    for (int box : boxes) {
        QVERIFY(
            addCard(card++, lesson, box, QDateTime(QDate(2026, 6, 9), QTime(12, 0), Qt::UTC), 2));
    }
    QVERIFY(addHistory(QDateTime(QDate(2026, 6, 9), QTime(8, 0), Qt::UTC), 2, 600, 3, 9));
    Page page;
    makePage(page);
    page.view->initialize(0);
    auto* methods = page.view->findChild<ZRComboBoxLearningMethods*>(
        QStringLiteral("comboBoxLearningMethodSuccess"));
    page.tabs->setCurrentIndex(ZRStatisticsView::SuccessTab);
    methods->setCurrentIndex(2);
    auto* factor = page.view->findChild<QLabel*>(QStringLiteral("labelFactorOfSuccess"));
    QCOMPARE(factor->text(),
             text(T::FactorOfSuccess).arg(methods->currentText(), "20.50") + QStringLiteral("%"));
    auto* parts = page.view->findChild<QLabel*>(QStringLiteral("labelFactorOfSuccessParts"));
    QVERIFY(parts);
    QCOMPARE(parts->text(), text(T::FactorOfSuccessParts).arg("16.00", "25.00"));
    QVERIFY(parts->wordWrap());
}

void TestStatisticsView::chartKindButtons()
{
    QVERIFY(addHistory(QDateTime(QDate(2026, 6, 9), QTime(8, 0), Qt::UTC), 0, 60, 30, 10));
    Page page;
    makePage(page);
    page.view->initialize(0);
    page.tabs->setCurrentIndex(ZRStatisticsView::SuccessTab);
    auto* bar = page.view->findChild<QPushButton*>(QStringLiteral("pushButtonSwitchToBarChart"));
    auto* pie = page.view->findChild<QPushButton*>(QStringLiteral("pushButtonSwitchToCakeChart"));
    auto* chart = page.view->findChild<ZRSuccessChartView*>(QStringLiteral("chartWidgetSuccess"));
    QVERIFY(bar->isCheckable() && pie->isCheckable());
    QVERIFY(bar->isChecked() && !pie->isChecked());
    QCOMPARE(bar->property("overrideGlobalButtonStyle").toBool(), true);
    QCOMPARE(chart->chart(), chart->successChart());

    pie->click();
    QVERIFY(pie->isChecked() && !bar->isChecked());
    QVERIFY(chart->isCakeChart());
    QCOMPARE(chart->chart(), chart->cakeChart());
    QCOMPARE(chart->cakeChart()->pieSeries()->slices().first()->value(), 30.0);
    // The shown kind's button stays pressed in and loads nothing.
    QPointer<ZRCakeChart> cake = chart->cakeChart();
    pie->click();
    QVERIFY(pie->isChecked() && !bar->isChecked());
    QCOMPARE(chart->cakeChart(), cake.data());

    bar->click();
    QVERIFY(bar->isChecked() && !pie->isChecked());
    QCOMPARE(chart->chart(), chart->successChart());
}

void TestStatisticsView::clearShowsTheOverviewWithoutLoading()
{
    Page page;
    makePage(page);
    page.view->initialize(0);
    page.tabs->setCurrentIndex(ZRStatisticsView::ProspectsTab);
    QPointer<ZRBarChart> overviewChart = page.overview->barChart();
    QPointer<QHorizontalBarSeries> lookoutSeries = page.lookout->lookoutChart()->barSeries();
    page.view->clear();
    QCOMPARE(page.tabs->currentIndex(), int(ZRStatisticsView::OverviewTab));
    QCOMPARE(page.overview->barChart(), overviewChart.data());
    QCOMPARE(page.lookout->lookoutChart()->barSeries(), lookoutSeries.data());
    // The tabs load again afterwards.
    page.tabs->setCurrentIndex(ZRStatisticsView::ProspectsTab);
    QVERIFY(lookoutSeries.isNull());
}

void TestStatisticsView::boxesKeepTheirChoiceOverRetranslation()
{
    Page page;
    makePage(page);
    page.view->initialize(0);
    auto* method = page.view->findChild<ZRComboBoxLearningMethods*>(
        QStringLiteral("comboBoxLearningMethodOverview"));
    auto* period = page.view->findChild<QComboBox*>(QStringLiteral("comboBoxTimePeriod"));
    method->setCurrentIndex(2);
    period->setCurrentIndex(3);
    QPointer<ZRBarChart> before = page.overview->barChart();
    page.view->initialize(0);
    QCOMPARE(method->currentIndex(), 2);
    QCOMPARE(period->currentIndex(), 3);
    QCOMPARE(period->count(), 4);
    QCOMPARE(page.tabs->tabText(0), text(T::OverviewTab));
    QCOMPARE(page.view->findChild<QLabel*>(QStringLiteral("statisticsTitleLable_Success"))->text(),
             text(T::SuccessTitle).toUpper());
    // Cards learned in the sequence method: none, all never seen.
    QCOMPARE(overviewBars(page), (QList<qreal>{0, 0, 0, 0, 0, 0, 0}));
    QVERIFY(before.isNull());
}

void TestStatisticsView::lessonTreeFromParentKeys()
{
    auto category = std::make_unique<ZRCategory>();
    ZRBusinessLogicObjectList<ZRLesson> loaded(category.get());
    QList<QPointer<ZRLesson>> lessons;
    // id, parent key: a tree A > B > C and D > E, an orphan, a loop and a lesson that is
    // its own parent.
    const QList<QPair<int, int>> rows{{1, 0},  {3, 2}, {2, 1}, {4, 0}, {5, 4},
                                      {6, 99}, {7, 8}, {8, 7}, {9, 9}};
    for (const auto& [id, parentKey] : rows) {
        auto* lesson = new ZRLesson(category.get());
        lesson->setId(id);
        lesson->setParentKey(parentKey);
        loaded.append(lesson);
        lessons.append(lesson);
    }
    buildLessonTree(category->lessons(), loaded, category.get());
    QVERIFY(loaded.isEmpty());
    QCOMPARE(category->lessons().size(), 2);
    ZRLesson* a = category->lessons().at(0);
    QCOMPARE(a->id(), 1);
    QCOMPARE(a->sublessons().size(), 1);
    QCOMPARE(a->sublessons().first()->id(), 2);
    QCOMPARE(a->sublessons().first()->sublessons().first()->id(), 3);
    QCOMPARE(a->sublessons().first()->parent(), a);
    QCOMPARE(category->lessons().at(1)->sublessons().first()->id(), 5);
    for (int unattached : {5, 6, 7, 8}) {
        QCOMPARE(lessons.at(unattached)->parent(), category.get());
    }
    category.reset();
    for (const QPointer<ZRLesson>& lesson : lessons) {
        QVERIFY(lesson.isNull());
    }
}

QTEST_MAIN(TestStatisticsView)
#include "tst_statisticsview.moc"
