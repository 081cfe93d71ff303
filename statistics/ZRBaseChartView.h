#pragma once

#include <QChartView>
#include <QPointer>

// The base of the chart views of the statistics page: no margins and a soft grey drop
// shadow to the lower right.
class ZRBaseChartView : public QtCharts::QChartView
{
    Q_OBJECT
public:
    explicit ZRBaseChartView(QWidget* parent = nullptr);
    ~ZRBaseChartView() override;

    // The height a bar with the count 0 is drawn with, so that every category shows a
    // sliver: 0.002 times the axis maximum, at most 1.0.
    static double minimalBarValue(double maximum);

private:
    // The empty chart QChartView starts with; setChart lets go of it without deleting it.
    QPointer<QtCharts::QChart> m_pInitialChart;
};
