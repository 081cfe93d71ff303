#pragma once

#include "ZRBaseChartView.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class QLabel;
class ZRCakeChart;
class ZRStatistic;
class ZRSuccessChart;

// The success tab's chart view: the right and wrong answers of a statistic as a bar
// chart (a green and a red bar per day, week or month; the default) or as a pie of the
// two totals. A change of mode asks the owner to load the data again
// (signalReloadChartView); the view keeps nothing of a statistic.
class ZRSuccessChartView : public ZRBaseChartView
{
    Q_OBJECT
public:
    explicit ZRSuccessChartView(QWidget* parent = nullptr);
    ~ZRSuccessChartView() override;

    // Rebuilds the chart of the current mode from the statistic (the caller keeps it).
    void setData(ZRStatistic* statistic);
    bool isCakeChart() const { return m_isCakeChart; }
    // Show a new chart of that kind in place of the one before, which is deleted.
    void recreateBarChart();
    void recreateCakeChart();

    ZRSuccessChart* successChart() const;
    ZRCakeChart* cakeChart() const;

signals:
    void signalReloadChartView();

public slots:
    void changeToBarChart();
    void changeToCakeChart();
    void valsAdded(int, int);
    // Shows the value of the sending bar set at the index beside the mouse pointer.
    void barchartHovered(int index);

private:
    struct Buckets
    {
        QList<double> right;
        QList<double> wrong;
        qlonglong rightTotal = 0;
        qlonglong wrongTotal = 0;
        qlonglong maximum = 1;
        qlonglong minimum = -1;
        bool anyAnswer = false;
    };
    // Adds one bucket's counts (right, wrong; a missing one counts 0).
    static void appendAnswerCounts(const QList<qlonglong>& counts, Buckets& buckets);

    QPointer<ZRSuccessChart> m_pSuccessChart;
    QPointer<ZRCakeChart> m_pCakeChart;
    bool m_isCakeChart = false;
    QPointer<QLabel> m_pHoverLabel;
};
