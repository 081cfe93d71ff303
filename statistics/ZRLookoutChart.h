#pragma once

#include "ZRBaseChart.h"

namespace QtCharts {
class QHorizontalBarSeries;
}

// The prospects tab's chart: one horizontal bar per day with the cards due on it,
// without a legend.
class ZRLookoutChart : public ZRBaseChart
{
    Q_OBJECT
public:
    explicit ZRLookoutChart(QGraphicsItem* parent = nullptr, Qt::WindowFlags flags = {});

    void setCategories(QStringList categories) override;
    // Shows the series (replacing the one before) with the days at the left and a value
    // axis from 0 to maximum below, with nice numbers, the tick rule and nice numbers
    // again.
    void setSeries(QtCharts::QHorizontalBarSeries* series, qlonglong maximum);
    QtCharts::QHorizontalBarSeries* barSeries() const { return m_pSeries; }

private:
    QtCharts::QHorizontalBarSeries* m_pSeries = nullptr;
};
