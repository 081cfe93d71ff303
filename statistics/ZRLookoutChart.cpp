#include "ZRLookoutChart.h"

#include "ZRStatisticsTexts.h"
#include "ZRTextTable.h"

#include <QHorizontalBarSeries>
#include <QLegend>
#include <QValueAxis>

using namespace QtCharts;

ZRLookoutChart::ZRLookoutChart(QGraphicsItem* parent, Qt::WindowFlags flags)
    : ZRBaseChart(parent, flags)
{
    legend()->hide();
}

void ZRLookoutChart::setCategories(QStringList categories)
{
    ZRBaseChart::setCategories(categories);
}

void ZRLookoutChart::setSeries(QHorizontalBarSeries* series, qlonglong maximum)
{
    discardSeries(m_pSeries);
    m_pSeries = series;
    addSeries(series);
    createDefaultAxes();
    addCategoryAxis(series, QString(), Vertical);
    const qlonglong minimum = 0;
    QValueAxis* values = addValueAxis(series, true, QStringLiteral("%d"),
                                      ZRTextTable::text(ZRStatisticsTexts::DueCardsAxisTitle),
                                      minimum, maximum, Horizontal);
    applyTickRule(values, maximum, true);
}
