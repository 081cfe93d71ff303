#include "ZRBarChart.h"
#include "ZRBarChartView.h"
#include "ZRBaseChartView.h"
#include "ZRCakeChart.h"
#include "ZREffortChart.h"
#include "ZREffortChartView.h"
#include "ZRLookoutChart.h"
#include "ZRLookoutChartview.h"
#include "ZRStatistic.h"
#include "ZRStatisticsTexts.h"
#include "ZRSuccessChart.h"
#include "ZRSuccessChartView.h"
#include "ZRTestClock.h"
#include "ZRTextTable.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>
#include <QSignalSpy>
#include <QValueAxis>
#include <QtTest>

#include <memory>

using namespace QtCharts;
namespace T = ZRStatisticsTexts;

// The charts and chart views of the statistics page: the axes they build, the bars,
// points and slices they draw from the figures, their labels, and how they replace
// charts and series.
class TestCharts : public QObject
{
    Q_OBJECT

private slots:
    void roundRange_data();
    void roundRange();
    void tickRule_data();
    void tickRule();
    void minimalBarValue_data();
    void minimalBarValue();

    void barViewDrawsEveryBar_data();
    void barViewDrawsEveryBar();
    void barViewReplacesItsChart();
    void barChartKeepsAxisLabelsUntilTheNextSeries();

    void lookoutViewScalesTheDays_data();
    void lookoutViewScalesTheDays();

    void effortViewDrawsTheMinutes();
    void effortViewLabelsTheBuckets_data();
    void effortViewLabelsTheBuckets();
    void effortViewWithoutBuckets();

    void successBarsStubTheZeros_data();
    void successBarsStubTheZeros();
    void successBarsWithoutAnswers();
    void successLabelsTheBuckets_data();
    void successLabelsTheBuckets();
    void successModeChanges();
    void successPie();
    void cakeChartWithoutAnswers();

private:
    static QValueAxis* valueAxis(QChart* chart, Qt::Orientation orientation);
    static QStringList categoriesOf(QChart* chart, Qt::Orientation orientation);
    static QList<qreal> valuesOf(const QBarSet* set);
    static QString text(qint64 id) { return ZRTextTable::text(id); }
};

QValueAxis* TestCharts::valueAxis(QChart* chart, Qt::Orientation orientation)
{
    const QList<QAbstractAxis*> axes = chart->axes(orientation);
    return axes.size() == 1 ? qobject_cast<QValueAxis*>(axes.first()) : nullptr;
}

QStringList TestCharts::categoriesOf(QChart* chart, Qt::Orientation orientation)
{
    const QList<QAbstractAxis*> axes = chart->axes(orientation);
    auto* axis = axes.size() == 1 ? qobject_cast<QBarCategoryAxis*>(axes.first()) : nullptr;
    return axis ? axis->categories() : QStringList{QStringLiteral("no single category axis")};
}

QList<qreal> TestCharts::valuesOf(const QBarSet* set)
{
    QList<qreal> values;
    for (int i = 0; i < set->count(); ++i) {
        values.append(set->at(i));
    }
    return values;
}

void TestCharts::roundRange_data()
{
    QTest::addColumn<qlonglong>("minimum");
    QTest::addColumn<qlonglong>("maximum");
    QTest::addColumn<qlonglong>("roundedMaximum");
    QTest::newRow("0..12") << 0LL << 12LL << 15LL;
    QTest::newRow("0..15") << 0LL << 15LL << 15LL;
    QTest::newRow("0..0") << 0LL << 0LL << 0LL;
    QTest::newRow("-7..3") << -7LL << 3LL << 10LL;
    QTest::newRow("-1..1: no bucket") << -1LL << 1LL << 5LL;
    QTest::newRow("beyond 32 bits") << 0LL << 5000000001LL << 5000000005LL;
}

void TestCharts::roundRange()
{
    QFETCH(qlonglong, minimum);
    QFETCH(qlonglong, maximum);
    QFETCH(qlonglong, roundedMaximum);
    ZRSuccessChart::roundRange(minimum, maximum);
    QCOMPARE(minimum, 0LL);
    QCOMPARE(maximum, roundedMaximum);
}

void TestCharts::tickRule_data()
{
    QTest::addColumn<qlonglong>("maximum");
    QTest::addColumn<int>("ticks");
    QTest::newRow("2") << 2LL << 2;
    QTest::newRow("3") << 3LL << 3;
    QTest::newRow("10") << 10LL << 10;
    QTest::newRow("11") << 11LL << 10;
    QTest::newRow("0") << 0LL << 2;
    QTest::newRow("600") << 600LL << 10;
}

void TestCharts::tickRule()
{
    QFETCH(qlonglong, maximum);
    QFETCH(int, ticks);
    QCOMPARE(ZRBaseChart::tickCountFor(maximum), ticks);

    // Without the second adjustment the bar chart's axis keeps the rule's tick count.
    ZRBarChart chart(QStringList{QStringLiteral("a")});
    auto* series = new QBarSeries(&chart);
    auto* set = new QBarSet(QString(), series);
    *set << double(maximum);
    series->append(set);
    chart.setSeries(series, 0, maximum, false);
    QValueAxis* axis = valueAxis(&chart, Qt::Vertical);
    QVERIFY(axis);
    QCOMPARE(axis->tickCount(), ticks);
    QCOMPARE(axis->labelFormat(), QStringLiteral("%d"));
    QCOMPARE(axis->titleText(), text(T::CardCountAxisTitle));
    QCOMPARE(axis->labelsFont().pixelSize(), 15);
    QCOMPARE(axis->titleFont().pixelSize(), 14);
    QCOMPARE(categoriesOf(&chart, Qt::Horizontal), QStringList{QStringLiteral("a")});
    // The nice numbers widen the range; they never cut it.
    QVERIFY(axis->max() >= double(maximum));
}

void TestCharts::minimalBarValue_data()
{
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("bar");
    QTest::newRow("5") << 5.0 << 0.01;
    QTest::newRow("40") << 40.0 << 0.08;
    QTest::newRow("500") << 500.0 << 1.0;
    QTest::newRow("1000") << 1000.0 << 1.0;
}

void TestCharts::minimalBarValue()
{
    QFETCH(double, maximum);
    QFETCH(double, bar);
    QCOMPARE(ZRBaseChartView::minimalBarValue(maximum), bar);
}

void TestCharts::barViewDrawsEveryBar_data()
{
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QList<qreal>>("bars");
    QTest::addColumn<double>("leastAxisMaximum");
    QTest::newRow("nothing learned")
        << QList<int>{0, 0, 0, 0, 0, 0, 0} << 0
        << QList<qreal>{0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01} << 5.0;
    QTest::newRow("600 cards") << QList<int>{600, 0, 0, 0, 0, 0, 0} << 600
                               << QList<qreal>{600, 1, 1, 1, 1, 1, 1} << 600.0;
    // Cards never seen are not part of the total: their bar still fits.
    QTest::newRow("never seen above the total")
        << QList<int>{2, 1, 0, 0, 0, 0, 50} << 3 << QList<qreal>{2, 1, 0.1, 0.1, 0.1, 0.1, 50}
        << 50.0;
}

void TestCharts::barViewDrawsEveryBar()
{
    QFETCH(QList<int>, counts);
    QFETCH(int, maximum);
    QFETCH(QList<qreal>, bars);
    QFETCH(double, leastAxisMaximum);
    ZRBarChartView view;
    view.setData(counts, maximum);
    ZRBarChart* chart = view.barChart();
    QVERIFY(chart);
    QCOMPARE(view.chart(), chart);
    QCOMPARE(chart->barSeries()->count(), 1);
    QCOMPARE(valuesOf(chart->barSeries()->barSets().first()), bars);
    QValueAxis* axis = valueAxis(chart, Qt::Vertical);
    QVERIFY(axis);
    QCOMPARE(axis->min(), 0.0);
    QVERIFY2(axis->max() >= leastAxisMaximum, qPrintable(QString::number(axis->max())));
    QCOMPARE(categoriesOf(chart, Qt::Horizontal),
             (QStringList{text(T::Box1), text(T::Box2), text(T::Box3), text(T::Box4), text(T::Box5),
                          text(T::Box6), text(T::NeverSeen)}));
    QVERIFY(!chart->legend()->isVisible());
    QCOMPARE(chart->theme(), QChart::ChartThemeBlueNcs);
}

void TestCharts::barViewReplacesItsChart()
{
    auto view = std::make_unique<ZRBarChartView>();
    // Nothing is shown before the first data set.
    QVERIFY(view->chart() != view->barChart());
    QPointer<ZRBarChart> first = view->barChart();
    view->setData({1, 2, 3, 4, 5, 6, 7}, 21);
    QVERIFY(first.isNull());
    QPointer<ZRBarChart> second = view->barChart();
    QPointer<QBarSeries> series = second->barSeries();
    view->setData({0, 0, 0, 0, 0, 0, 0}, 0);
    QVERIFY(second.isNull());
    QVERIFY(series.isNull());
    QPointer<ZRBarChart> shown = view->barChart();
    view.reset();
    QVERIFY(shown.isNull());
}

void TestCharts::barChartKeepsAxisLabelsUntilTheNextSeries()
{
    ZRBarChart chart(QStringList{QStringLiteral("a"), QStringLiteral("b")});
    auto makeSeries = [&chart] {
        auto* series = new QBarSeries(&chart);
        auto* set = new QBarSet(QString(), series);
        *set << 1 << 2;
        series->append(set);
        return series;
    };
    QPointer<QBarSeries> first = makeSeries();
    chart.setSeries(first, 0, 5, true);
    chart.setCategories({QStringLiteral("c"), QStringLiteral("d")});
    QCOMPARE(categoriesOf(&chart, Qt::Horizontal),
             (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    chart.setSeries(makeSeries(), 0, 5, true);
    QVERIFY(first.isNull());
    QCOMPARE(chart.barSeries()->barSets().first()->count(), 2);
    QCOMPARE(chart.axes().size(), 2);
    QCOMPARE(categoriesOf(&chart, Qt::Horizontal),
             (QStringList{QStringLiteral("c"), QStringLiteral("d")}));
}

void TestCharts::lookoutViewScalesTheDays_data()
{
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QList<qreal>>("bars");
    QTest::addColumn<double>("leastAxisMaximum");
    QTest::newRow("largest 3") << QList<int>{3, 0, 1, 0, 0, 2, 0}
                               << QList<qreal>{3, 0.01, 1, 0.01, 0.01, 2, 0.01} << 5.0;
    QTest::newRow("largest 12") << QList<int>{0, 12, 0, 0, 0, 0, 0}
                                << QList<qreal>{0.024, 12, 0.024, 0.024, 0.024, 0.024, 0.024}
                                << 12.0;
    QTest::newRow("no day") << QList<int>{} << QList<qreal>{} << 5.0;
}

void TestCharts::lookoutViewScalesTheDays()
{
    QFETCH(QList<int>, counts);
    QFETCH(QList<qreal>, bars);
    QFETCH(double, leastAxisMaximum);
    const QDate monday(2026, 6, 8);
    QMap<QDate, int> due;
    QStringList labels;
    for (int i = 0; i < counts.size(); ++i) {
        due.insert(monday.addDays(i), counts.at(i));
        labels.append(QLocale().toString(monday.addDays(i), QStringLiteral("ddd, d MMMM")));
    }
    ZRLookoutChartview view;
    ZRLookoutChart* chart = view.lookoutChart();
    QCOMPARE(view.chart(), chart);
    view.setData(due);
    QPointer<QHorizontalBarSeries> first = chart->barSeries();
    QCOMPARE(valuesOf(first->barSets().first()), bars);
    QCOMPARE(categoriesOf(chart, Qt::Vertical), labels);
    QValueAxis* axis = valueAxis(chart, Qt::Horizontal);
    QVERIFY(axis);
    QVERIFY2(axis->max() >= leastAxisMaximum, qPrintable(QString::number(axis->max())));
    QCOMPARE(axis->titleText(), text(T::DueCardsAxisTitle));
    // New data replace the series inside the same chart.
    view.setData(due);
    QCOMPARE(view.lookoutChart(), chart);
    QVERIFY(first.isNull());
    QCOMPARE(chart->QChart::series().size(), 1);
    QCOMPARE(chart->axes().size(), 2);
}

void TestCharts::effortViewDrawsTheMinutes()
{
    const ZRTestClock clock(QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC));
    ZRStatistic statistic(ZRStatistic::LAST_7_DAYS);
    ZREffortChartView view;
    QPointer<ZREffortChart> unshown = view.effortChart();
    view.setData(&statistic);
    QPointer<ZREffortChart> flat = view.effortChart();
    QCOMPARE(view.chart(), flat.data());
    // The previous chart goes through the event loop.
    QVERIFY(!unshown.isNull());
    QTRY_VERIFY(unshown.isNull());

    QList<QPointF> points;
    for (int x = -1; x <= 7; ++x) {
        points.append(QPointF(x, 0));
    }
    QCOMPARE(flat->lineSeries()->points(), points);
    QValueAxis* axis = valueAxis(flat, Qt::Vertical);
    QVERIFY(axis);
    QCOMPARE(axis->max(), 1.0);
    QCOMPARE(axis->labelFormat(), QStringLiteral("%.2f"));
    QVERIFY(!flat->legend()->isVisible());

    statistic.addDuration(QDate(2026, 3, 4), 1.5);
    statistic.addDuration(QDate(2026, 3, 5), 42.25);
    view.setData(&statistic);
    QLineSeries* line = view.effortChart()->lineSeries();
    QCOMPARE(line->at(6), QPointF(5, 1.5));
    QCOMPARE(line->at(7), QPointF(6, 42.25));
    QVERIFY(valueAxis(view.effortChart(), Qt::Vertical)->max() >= 42.25);
}

void TestCharts::effortViewLabelsTheBuckets_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("labels");
    const QString suffix = text(T::WeekNumberSuffix);
    // Named weeks under a column break before their last word.
    QTest::newRow("week 10") << QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC)
                             << int(ZRStatistic::LAST_4_WEEKS)
                             << QStringList{QStringLiteral("7") + suffix,
                                            QStringLiteral("Vorletzte<br>Woche"),
                                            QStringLiteral("Letzte<br>Woche"),
                                            QStringLiteral("Diese<br>Woche")};
    // 1 January 2026 lies in week 1; the weeks before are 2025's.
    QTest::newRow("week 1") << QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC)
                            << int(ZRStatistic::LAST_4_WEEKS)
                            << QStringList{
                                   QStringLiteral("50") + suffix, QStringLiteral("51") + suffix,
                                   QStringLiteral("52") + suffix, QStringLiteral("Diese<br>Woche")};
    // Twelve months side by side are named short (the tests run in the C locale).
    QTest::newRow("12 months") << QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC)
                               << int(ZRStatistic::LAST_12_MONTHS)
                               << QStringList{"Apr", "May", "Jun", "Jul", "Aug", "Sep",
                                              "Oct", "Nov", "Dec", "Jan", "Feb", "Mar"};
    // Under a column the weekday stands above the date (the tests run in the C locale).
    const QStringList days{QStringLiteral("Fri,<br>26.12."), QStringLiteral("Sat,<br>27.12."),
                           QStringLiteral("Sun,<br>28.12."), QStringLiteral("Mon,<br>29.12."),
                           QStringLiteral("Tue,<br>30.12."), QStringLiteral("Wed,<br>31.12."),
                           QStringLiteral("Thu,<br>01.01.")};
    QTest::newRow("7 days") << QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC)
                            << int(ZRStatistic::LAST_7_DAYS) << days;
}

void TestCharts::effortViewLabelsTheBuckets()
{
    QFETCH(QDateTime, now);
    QFETCH(int, kind);
    QFETCH(QStringList, labels);
    const ZRTestClock clock(now);
    ZRStatistic statistic(kind);
    ZREffortChartView view;
    view.setData(&statistic);
    QCOMPARE(categoriesOf(view.effortChart(), Qt::Horizontal), labels);
    QCOMPARE(view.effortChart()->lineSeries()->count(), labels.size() + 2);
}

void TestCharts::effortViewWithoutBuckets()
{
    // The diligence tab offers no four months: such a statistic draws nothing.
    ZRStatistic statistic(ZRStatistic::LAST_4_MONTHS);
    statistic.addDuration(QDate::currentDate(), 30);
    ZREffortChartView view;
    view.setData(&statistic);
    QCOMPARE(view.effortChart()->lineSeries()->points(),
             (QList<QPointF>{QPointF(-1, 0), QPointF(0, 0)}));
    QCOMPARE(categoriesOf(view.effortChart(), Qt::Horizontal), QStringList());
}

void TestCharts::successBarsStubTheZeros_data()
{
    QTest::addColumn<QList<qlonglong>>("rights");
    QTest::addColumn<QList<qlonglong>>("wrongs");
    QTest::addColumn<QList<qreal>>("rightBars");
    QTest::addColumn<QList<qreal>>("wrongBars");
    QTest::newRow("largest 40") << QList<qlonglong>{0, 3} << QList<qlonglong>{40, 0}
                                << QList<qreal>{0.08, 3} << QList<qreal>{40, 0.08};
    QTest::newRow("largest 1000") << QList<qlonglong>{0, 1000} << QList<qlonglong>{5, 0}
                                  << QList<qreal>{1, 1000} << QList<qreal>{5, 1};
    QTest::newRow("only ones") << QList<qlonglong>{1, 0} << QList<qlonglong>{0, 1}
                               << QList<qreal>{1, 0.002} << QList<qreal>{0.002, 1};
}

void TestCharts::successBarsStubTheZeros()
{
    QFETCH(QList<qlonglong>, rights);
    QFETCH(QList<qlonglong>, wrongs);
    QFETCH(QList<qreal>, rightBars);
    QFETCH(QList<qreal>, wrongBars);
    // Kind 2 on 5 March 2026: December, January, February and March; the counts go to
    // February and March.
    const ZRTestClock clock(QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC));
    ZRStatistic statistic(ZRStatistic::LAST_4_MONTHS);
    statistic.addAnswers(QDate(2026, 2, 10), rights.at(0), wrongs.at(0));
    statistic.addAnswers(QDate(2026, 3, 1), rights.at(1), wrongs.at(1));
    ZRSuccessChartView view;
    view.setData(&statistic);
    ZRSuccessChart* chart = view.successChart();
    QCOMPARE(view.chart(), chart);
    const QList<QBarSet*> sets = chart->barSeries()->barSets();
    QCOMPARE(sets.size(), 2);
    QCOMPARE(sets.at(0)->label(), text(T::RightAnswers));
    QCOMPARE(sets.at(1)->label(), text(T::WrongAnswers));
    QCOMPARE(sets.at(0)->brush().color(), QColor(135, 185, 32));
    QCOMPARE(sets.at(1)->brush().color(), QColor(207, 39, 31));
    // The two empty months are stubs too.
    const qreal stub = rightBars.contains(0.002) ? 0.002 : rightBars.at(0);
    QCOMPARE(valuesOf(sets.at(0)), QList<qreal>({stub, stub}) + rightBars);
    QCOMPARE(valuesOf(sets.at(1)), QList<qreal>({stub, stub}) + wrongBars);
    QVERIFY(chart->legend()->isVisible());
    QCOMPARE(chart->animationOptions(), QChart::SeriesAnimations);
}

void TestCharts::successBarsWithoutAnswers()
{
    const ZRTestClock clock(QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC));
    ZRStatistic statistic(ZRStatistic::LAST_7_DAYS);
    ZRSuccessChartView view;
    QPointer<ZRSuccessChart> unshown = view.successChart();
    view.setData(&statistic);
    QVERIFY(unshown.isNull());
    ZRSuccessChart* chart = view.successChart();
    for (const QBarSet* set : chart->barSeries()->barSets()) {
        QCOMPARE(set->count(), 0);
    }
    QCOMPARE(categoriesOf(chart, Qt::Horizontal).size(), 7);
    // Minimum 0 and maximum 1 rounded to 0..5.
    QValueAxis* axis = valueAxis(chart, Qt::Vertical);
    QVERIFY(axis);
    QCOMPARE(axis->min(), 0.0);
    QCOMPARE(axis->max(), 5.0);
    QCOMPARE(axis->titleText(), text(T::AnswersAxisTitle));
}

void TestCharts::successLabelsTheBuckets_data()
{
    effortViewLabelsTheBuckets_data();
    QStringList months;
    for (int month : {12, 1, 2, 3}) {
        months.append(QLocale().monthName(month, QLocale::LongFormat));
    }
    QTest::newRow("4 months") << QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC)
                              << int(ZRStatistic::LAST_4_MONTHS) << months;
    QTest::newRow("no such period")
        << QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC) << 7 << QStringList();
}

void TestCharts::successLabelsTheBuckets()
{
    QFETCH(QDateTime, now);
    QFETCH(int, kind);
    QFETCH(QStringList, labels);
    const ZRTestClock clock(now);
    ZRStatistic statistic(kind);
    ZRSuccessChartView view;
    view.setData(&statistic);
    QCOMPARE(categoriesOf(view.successChart(), Qt::Horizontal), labels);
}

void TestCharts::successModeChanges()
{
    ZRSuccessChartView view;
    QSignalSpy reload(&view, &ZRSuccessChartView::signalReloadChartView);
    view.changeToBarChart();
    QCOMPARE(reload.count(), 0);
    view.changeToCakeChart();
    view.changeToCakeChart();
    QCOMPARE(reload.count(), 1);
    QVERIFY(view.isCakeChart());
    view.changeToBarChart();
    QCOMPARE(reload.count(), 2);
    QVERIFY(!view.isCakeChart());
}

void TestCharts::successPie()
{
    const ZRTestClock clock(QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC));
    ZRStatistic statistic(ZRStatistic::LAST_7_DAYS);
    statistic.addAnswers(QDate(2026, 3, 1), 20, 4);
    statistic.addAnswers(QDate(2026, 3, 5), 10, 6);
    ZRSuccessChartView view;
    view.setData(&statistic);
    QPointer<ZRSuccessChart> bars = view.successChart();
    view.changeToCakeChart();
    QPointer<ZRCakeChart> unshown = view.cakeChart();
    view.setData(&statistic);
    QVERIFY(unshown.isNull());
    QCOMPARE(view.successChart(), bars.data());
    ZRCakeChart* cake = view.cakeChart();
    QCOMPARE(view.chart(), cake);
    const QList<QPieSlice*> slices = cake->pieSeries()->slices();
    QCOMPARE(slices.size(), 2);
    QCOMPARE(slices.at(0)->value(), 30.0);
    QCOMPARE(slices.at(1)->value(), 10.0);
    QCOMPARE(slices.at(0)->label(), text(T::RightAnswers) + QStringLiteral(": 30"));
    QCOMPARE(slices.at(1)->label(), text(T::WrongAnswers) + QStringLiteral(": 10"));
    QCOMPARE(slices.at(0)->brush().color(), QColor(135, 185, 32));
    QCOMPARE(slices.at(1)->brush().color(), QColor(207, 39, 31));
    QVERIFY(slices.at(1)->isExploded());
    QVERIFY(!slices.at(0)->isExploded());
    QCOMPARE(cake->pieSeries()->holeSize(), 0.15);
    QVERIFY(!cake->legend()->isVisible());

    // Back in bar mode the pie stays until the next pie.
    view.changeToBarChart();
    view.setData(&statistic);
    QVERIFY(bars.isNull());
    QCOMPARE(view.cakeChart(), cake);
    QCOMPARE(view.chart(), view.successChart());
}

void TestCharts::cakeChartWithoutAnswers()
{
    ZRCakeChart chart;
    QPointer<QPieSeries> first = new QPieSeries(&chart);
    chart.setSeries(first, 0, 0);
    const QList<QPieSlice*> slices = chart.pieSeries()->slices();
    QCOMPARE(slices.size(), 2);
    for (const QPieSlice* slice : slices) {
        QCOMPARE(slice->value(), 1.0);
        QCOMPARE(slice->brush().color(), QColor(240, 240, 240));
        QCOMPARE(slice->pen().color(), QColor(240, 240, 240));
        QVERIFY(slice->isLabelVisible());
    }
    QCOMPARE(slices.at(0)->label(), text(T::RightAnswers) + QStringLiteral(": 0"));
    QCOMPARE(slices.at(1)->label(), text(T::WrongAnswers) + QStringLiteral(": 0"));
    QVERIFY(slices.at(1)->isExploded());
    QCOMPARE(slices.at(1)->explodeDistanceFactor(), 0.075);
    // A new series replaces the first one.
    chart.setSeries(new QPieSeries(&chart), 2, 1);
    QVERIFY(first.isNull());
    QCOMPARE(chart.QChart::series().size(), 1);
    QCOMPARE(chart.pieSeries()->slices().at(0)->pen().color(), QColor(Qt::lightGray));
}

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
