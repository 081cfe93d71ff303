#include "ZRBarChartView.h"

#include "ZRBarChart.h"
#include "ZRStatisticsTexts.h"
#include "ZRTextTable.h"

#include <QBarSeries>
#include <QBarSet>

#include <algorithm>

using namespace QtCharts;

namespace {
const int kLeastMaximum = 5;
}

ZRBarChartView::ZRBarChartView(QWidget* parent) : ZRBaseChartView(parent)
{
    m_pChart = new ZRBarChart(m_labels);
    setRenderHint(QPainter::Antialiasing);
    retranslateUi();
}

ZRBarChartView::~ZRBarChartView()
{
    delete m_pChart;
}

void ZRBarChartView::retranslateUi()
{
    namespace T = ZRStatisticsTexts;
    m_labels.clear();
    for (qint64 id : {T::Box1, T::Box2, T::Box3, T::Box4, T::Box5, T::Box6, T::NeverSeen}) {
        m_labels.append(ZRTextTable::text(id));
    }
}

void ZRBarChartView::recreateChart()
{
    ZRBarChart* previous = m_pChart;
    m_pChart = new ZRBarChart(m_labels);
    m_pChart->setTheme(QChart::ChartThemeBlueNcs);
    m_pChart->setAnimationOptions(QChart::SeriesAnimations);
    showChart(m_pChart);
    delete previous;
}

void ZRBarChartView::setData(const QList<int>& values, int maximum)
{
    recreateChart();
    m_pSeries = new QBarSeries(m_pChart);
    auto* set = new QBarSet(QString(), m_pSeries);
    maximum = std::max(maximum, kLeastMaximum);
    for (int value : values) {
        maximum = std::max(maximum, value);
    }
    for (int value : values) {
        *set << (value == 0 ? minimalBarValue(maximum) : double(value));
    }
    m_pSeries->append(set);
    m_pChart->setSeries(m_pSeries, 0, maximum, true);
}

ZRBarChart* ZRBarChartView::barChart() const
{
    return m_pChart;
}
