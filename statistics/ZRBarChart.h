#pragma once

#include "ZRBaseChart.h"

namespace QtCharts {
class QBarSeries;
}

// The overview's chart: one vertical bar per box and one for the cards never seen,
// without a legend.
class ZRBarChart : public ZRBaseChart
{
    Q_OBJECT
public:
    explicit ZRBarChart(QStringList categories, QGraphicsItem* parent = nullptr,
                        Qt::WindowFlags flags = {});

    void setCategories(QStringList categories) override;
    // Shows the series (replacing the one before) with the categories below and a value
    // axis from minimum to maximum with nice numbers and the tick rule; niceNumbers
    // adjusts the axis once more after the tick rule. The series' name becomes the title.
    void setSeries(QtCharts::QBarSeries* series, qlonglong minimum, qlonglong maximum,
                   bool niceNumbers);
    QtCharts::QBarSeries* barSeries() const { return m_pSeries; }

private:
    QtCharts::QBarSeries* m_pSeries = nullptr;
};
