#pragma once

#include "ZRBaseChartView.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class ZRBarChart;
namespace QtCharts {
class QBarSeries;
}

// The overview's chart view: the cards in boxes 1 to 6 and the cards never seen as
// seven bars. Every data set gets a new chart; nothing is shown before the first one.
class ZRBarChartView : public ZRBaseChartView
{
    Q_OBJECT
public:
    explicit ZRBarChartView(QWidget* parent = nullptr);
    ~ZRBarChartView() override;

    // Seven counts in the order of the labels (boxes 1 to 6, never seen). The value
    // axis reaches the larger of maximum, the largest count and 5, so no bar is cut
    // off; a count of 0 is drawn as a sliver.
    void setData(const QList<int>& values, int maximum);
    // The labels in the current language, for the next data set.
    void retranslateUi();
    // Shows a new, empty chart and deletes the one before.
    void recreateChart();

    ZRBarChart* barChart() const;
    QStringList labels() const { return m_labels; }

private:
    QPointer<ZRBarChart> m_pChart;
    QtCharts::QBarSeries* m_pSeries = nullptr;
    QStringList m_labels;
};
