#pragma once

#include "ZRBaseChart.h"

namespace QtCharts {
class QLineSeries;
}

// The diligence tab's chart: the learning minutes as a line over the days, weeks or
// months, without a legend.
class ZREffortChart : public ZRBaseChart
{
    Q_OBJECT
public:
    explicit ZREffortChart(QGraphicsItem* parent = nullptr, Qt::WindowFlags flags = {});

    void setCategories(QStringList categories) override;
    // Shows the series with a value axis from 0 to maximum (nice numbers) and the
    // categories below. The effort view gives each chart one series.
    void setSeries(QtCharts::QLineSeries* series, double maximum);
    QtCharts::QLineSeries* lineSeries() const { return m_pSeries; }

private:
    QtCharts::QLineSeries* m_pSeries = nullptr;
};
