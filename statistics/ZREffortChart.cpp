#include "ZREffortChart.h"

#include "ZRStatisticsTexts.h"
#include "ZRTextTable.h"

#include <QLegend>
#include <QLineSeries>

using namespace QtCharts;

ZREffortChart::ZREffortChart(QGraphicsItem* parent, Qt::WindowFlags flags)
    : ZRBaseChart(parent, flags)
{}

void ZREffortChart::setCategories(QStringList categories)
{
    ZRBaseChart::setCategories(categories);
}

void ZREffortChart::setSeries(QLineSeries* series, double maximum)
{
    discardSeries(m_pSeries);
    m_pSeries = series;
    addSeries(series);
    legend()->hide();
    createDefaultAxes();
    const double minimum = 0.0;
    addValueAxis(series, true, QStringLiteral("%.2f"),
                 ZRTextTable::text(ZRStatisticsTexts::MinutesAxisTitle), minimum, maximum,
                 Vertical);
    addCategoryAxis(series, ZRTextTable::text(ZRStatisticsTexts::PeriodAxisTitle), Horizontal);
}
