#pragma once

#include "ZRBaseChartView.h"

#include <QPointer>
#include <QStringList>

class ZREffortChart;
class ZRStatistic;
namespace QtCharts {
class QLineSeries;
}

// The diligence tab's chart view: the learning minutes of each day, week or month of a
// statistic as a line that starts and ends at 0 just outside the first and last bucket.
class ZREffortChartView : public ZRBaseChartView
{
    Q_OBJECT
public:
    explicit ZREffortChartView(QWidget* parent = nullptr);
    ~ZREffortChartView() override;

    // Shows the statistic's minutes on a new chart; the statistic stays the caller's.
    // Kinds 0 (days), 1 (weeks) and 3 (months) have buckets; any other kind gives a
    // chart without points. The value axis reaches at least 1.0.
    void setData(ZRStatistic* statistic);
    // Shows a new, empty chart; the one before is deleted through the event loop.
    void recreateChart();
    // Appends (x, value) to the series, raises maximum to value and moves x on by 1.
    void appendPoint(QtCharts::QLineSeries* series, double value, double& maximum,
                     QStringList& labels, double& x);

    ZREffortChart* effortChart() const;

    // The label of week number week when today lies in week currentWeek: this week,
    // last week, the week before last (as a label under a column, ZRBaseChartView::
    // columnWordsLabel), else the number with the week suffix. Week
    // numbers are compared as they are, so the last weeks of the year before get their
    // numbers in the first weeks of a year.
    static QString weekLabel(int week, int currentWeek);

private:
    QPointer<ZREffortChart> m_pChart;
};
