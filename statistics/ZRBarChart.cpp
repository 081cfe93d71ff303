#include "ZRBarChart.h"

#include "ZRStatisticsTexts.h"
#include "ZRTextTable.h"

#include <QBarSeries>
#include <QLegend>
#include <QValueAxis>

using namespace QtCharts;

ZRBarChart::ZRBarChart(QStringList categories, QGraphicsItem* parent, Qt::WindowFlags flags)
    : ZRBaseChart(parent, flags)
{
    ZRBaseChart::setCategories(categories);
    legend()->hide();
}

void ZRBarChart::setCategories(QStringList categories)
{
    ZRBaseChart::setCategories(categories);
}

void ZRBarChart::setSeries(QBarSeries* series, qlonglong minimum, qlonglong maximum,
                           bool niceNumbers)
{
    discardSeries(m_pSeries);
    m_pSeries = series;
    addSeries(series);
    createDefaultAxes();
    addCategoryAxis(series, ZRTextTable::text(ZRStatisticsTexts::BoxAxisTitle), Horizontal);
    QValueAxis* values = addValueAxis(series, true, QStringLiteral("%d"),
                                      ZRTextTable::text(ZRStatisticsTexts::CardCountAxisTitle),
                                      minimum, maximum, Vertical);
    applyTickRule(values, maximum, niceNumbers);
    setTitle(series->name());
}
