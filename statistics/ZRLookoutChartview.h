#pragma once

#include "ZRBaseChartView.h"

#include <QDate>
#include <QMap>

class ZRLookoutChart;

// The prospects tab's chart view: the cards due on each day as horizontal bars. It
// keeps one chart for its whole life; new data replace the series inside it.
class ZRLookoutChartview : public ZRBaseChartView
{
    Q_OBJECT
public:
    explicit ZRLookoutChartview(QWidget* parent = nullptr);
    ~ZRLookoutChartview() override;

    // One bar per day, earliest at the top of the list; the value axis reaches at least
    // 5; a day with no card due is drawn as a sliver.
    void setData(const QMap<QDate, int>& dueCardsPerDay);
    // No animation and the blue theme.
    void configureChart();

    ZRLookoutChart* lookoutChart() const { return m_pChart; }

private:
    ZRLookoutChart* m_pChart;
};
