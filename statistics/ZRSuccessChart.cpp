#include "ZRSuccessChart.h"

#include "ZRStatisticsTexts.h"
#include "ZRTextTable.h"

#include <QBarSeries>

#include <cstdlib>

using namespace QtCharts;

ZRSuccessChart::ZRSuccessChart(QStringList categories, QGraphicsItem* parent, Qt::WindowFlags flags)
    : ZRBaseChart(parent, flags)
{
    ZRBaseChart::setCategories(categories);
}

void ZRSuccessChart::setCategories(QStringList categories)
{
    ZRBaseChart::setCategories(categories);
}

void ZRSuccessChart::roundRange(qlonglong& minimum, qlonglong& maximum)
{
    qlonglong magnitude = maximum >= -minimum ? std::llabs(maximum) : std::llabs(minimum);
    if (magnitude % 5 != 0) {
        magnitude += 5 - magnitude % 5;
    }
    minimum = 0;
    maximum = magnitude;
}

void ZRSuccessChart::setSeries(QBarSeries* series, qlonglong minimum, qlonglong maximum)
{
    discardSeries(m_pSeries);
    m_pSeries = series;
    addSeries(series);
    roundRange(minimum, maximum);
    createDefaultAxes();
    addCategoryAxis(series, ZRTextTable::text(ZRStatisticsTexts::PeriodAxisTitle), Horizontal);
    addValueAxis(series, true, QStringLiteral("%d"),
                 ZRTextTable::text(ZRStatisticsTexts::AnswersAxisTitle), minimum, maximum,
                 Vertical);
    setTitle(series->name());
}
