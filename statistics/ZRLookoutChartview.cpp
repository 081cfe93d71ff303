#include "ZRLookoutChartview.h"

#include "ZRLookoutChart.h"

#include <QBarSet>
#include <QHorizontalBarSeries>

#include <algorithm>

using namespace QtCharts;

namespace {
const int kLeastMaximum = 5;
} // namespace

ZRLookoutChartview::ZRLookoutChartview(QWidget* parent)
    : ZRBaseChartView(parent), m_pChart(new ZRLookoutChart())
{
    configureChart();
    showChart(m_pChart);
    setRenderHint(QPainter::Antialiasing);
}

ZRLookoutChartview::~ZRLookoutChartview()
{
    // The view's scene would delete the chart too; this way it goes before the view.
    delete m_pChart;
}

void ZRLookoutChartview::configureChart()
{
    m_pChart->setAnimationOptions(QChart::NoAnimation);
    m_pChart->setTheme(QChart::ChartThemeBlueNcs);
}

void ZRLookoutChartview::setData(const QMap<QDate, int>& dueCardsPerDay)
{
    int maximum = 1;
    for (int count : dueCardsPerDay) {
        maximum = std::max(maximum, count);
    }
    maximum = std::max(maximum, kLeastMaximum);
    auto* set = new QBarSet(QString(), m_pChart);
    auto* series = new QHorizontalBarSeries(m_pChart);
    QStringList labels;
    for (auto day = dueCardsPerDay.constBegin(); day != dueCardsPerDay.constEnd(); ++day) {
        *set << (day.value() == 0 ? minimalBarValue(maximum) : double(day.value()));
        labels.append(dayLabel(day.key()));
    }
    series->append(set);
    m_pChart->setCategories(labels);
    m_pChart->setSeries(series, maximum);
}
