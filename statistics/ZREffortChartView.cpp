#include "ZREffortChartView.h"

#include "ZREffortChart.h"
#include "ZRLearningHistoryDao.h"
#include "ZRStatistic.h"
#include "ZRStatisticsTexts.h"
#include "ZRTextTable.h"

#include <QLineSeries>

using namespace QtCharts;

ZREffortChartView::ZREffortChartView(QWidget* parent) : ZRBaseChartView(parent)
{
    m_pChart = new ZREffortChart();
    setRenderHint(QPainter::Antialiasing);
}

ZREffortChartView::~ZREffortChartView()
{
    delete m_pChart;
}

QString ZREffortChartView::weekLabel(int week, int currentWeek)
{
    namespace T = ZRStatisticsTexts;
    if (week == currentWeek) {
        return columnWordsLabel(ZRTextTable::text(T::ThisWeek));
    }
    if (week == currentWeek - 1) {
        return columnWordsLabel(ZRTextTable::text(T::LastWeek));
    }
    if (week == currentWeek - 2) {
        return columnWordsLabel(ZRTextTable::text(T::WeekBeforeLast));
    }
    return QString::number(week) + ZRTextTable::text(T::WeekNumberSuffix);
}

void ZREffortChartView::recreateChart()
{
    ZREffortChart* previous = m_pChart;
    m_pChart = new ZREffortChart();
    m_pChart->setTheme(QChart::ChartThemeBlueNcs);
    m_pChart->setAnimationOptions(QChart::SeriesAnimations);
    showChart(m_pChart);
    if (previous) {
        // Goes with the view at the latest, should no event loop run any more.
        previous->setParent(this);
        previous->deleteLater();
    }
}

void ZREffortChartView::appendPoint(QLineSeries* series, double value, double& maximum,
                                    QStringList&, double& x)
{
    series->append(x, value);
    if (value > maximum) {
        maximum = value;
    }
    x += 1.0;
}

void ZREffortChartView::setData(ZRStatistic* statistic)
{
    recreateChart();
    auto* series = new QLineSeries(m_pChart);
    series->setPointsVisible(true);
    double x = 0.0;
    double maximum = 1.0;
    QStringList labels;
    series->append(-1.0, 0.0);
    switch (statistic ? statistic->kind() : -1) {
    case ZRStatistic::LAST_7_DAYS: {
        const QList<QDate> days = statistic->days();
        for (const QDate& day : days) {
            appendPoint(series, statistic->durationOfDay(day), maximum, labels, x);
            labels.append(columnDayLabel(day));
        }
        break;
    }
    case ZRStatistic::LAST_4_WEEKS: {
        const int currentWeek = ZRLearningHistoryDao::today().weekNumber();
        const QList<int> weeks = statistic->periods();
        for (int week : weeks) {
            appendPoint(series, statistic->durationOfPeriod(week), maximum, labels, x);
            labels.append(weekLabel(week, currentWeek));
        }
        break;
    }
    case ZRStatistic::LAST_12_MONTHS: {
        const QList<int> months = statistic->periods();
        for (int month : months) {
            appendPoint(series, statistic->durationOfPeriod(month), maximum, labels, x);
            labels.append(columnMonthLabel(month, true));
        }
        break;
    }
    default:
        break;
    }
    series->append(x, 0.0);
    m_pChart->setCategories(labels);
    m_pChart->setSeries(series, maximum);
}

ZREffortChart* ZREffortChartView::effortChart() const
{
    return m_pChart;
}
