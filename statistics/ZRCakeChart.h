#pragma once

#include "ZRBaseChart.h"

#include <QBrush>

namespace QtCharts {
class QPieSeries;
}

// The success tab's pie chart: one ring of a right and a wrong slice, the wrong one
// pulled out, without a legend.
class ZRCakeChart : public ZRBaseChart
{
    Q_OBJECT
public:
    explicit ZRCakeChart(QGraphicsItem* parent = nullptr, Qt::WindowFlags flags = {});

    // Fills the empty series with the right and the wrong slice, labelled with their
    // counts, and shows it in place of the one before. With no answers at all the two
    // slices are equal and very light grey.
    void setSeries(QtCharts::QPieSeries* series, qlonglong rightCount, qlonglong wrongCount);
    QtCharts::QPieSeries* pieSeries() const { return m_pSeries; }

private:
    QtCharts::QPieSeries* m_pSeries = nullptr;
    QBrush m_wrongBrush;
    QBrush m_rightBrush;
    QBrush m_borderBrush;
};
