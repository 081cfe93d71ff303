#pragma once

#include "ZRBaseChart.h"

namespace QtCharts {
class QBarSeries;
}

// The success tab's bar chart: the right and wrong answers of each day, week or month,
// with the names of the two bar sets in the legend.
class ZRSuccessChart : public ZRBaseChart
{
    Q_OBJECT
public:
    explicit ZRSuccessChart(QStringList categories, QGraphicsItem* parent = nullptr,
                            Qt::WindowFlags flags = {});

    void setCategories(QStringList categories) override;
    // Shows the series (replacing the one before) with the categories below and a value
    // axis over the range roundRange makes of minimum and maximum (nice numbers). The
    // series' name becomes the title.
    void setSeries(QtCharts::QBarSeries* series, qlonglong minimum, qlonglong maximum);
    QtCharts::QBarSeries* barSeries() const { return m_pSeries; }

    // The value range from 0 to the larger magnitude of minimum and maximum, rounded up
    // to a multiple of 5: 0..12 gives 0..15, -7..3 gives 0..10.
    static void roundRange(qlonglong& minimum, qlonglong& maximum);

private:
    QtCharts::QBarSeries* m_pSeries = nullptr;
};
