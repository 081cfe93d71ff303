#pragma once

#include <QChartView>
#include <QDate>
#include <QPointer>

// The base of the chart views of the statistics page: no margins, no frame of its own and
// a soft grey drop shadow to the lower right.
class ZRBaseChartView : public QtCharts::QChartView
{
    Q_OBJECT
public:
    explicit ZRBaseChartView(QWidget* parent = nullptr);
    ~ZRBaseChartView() override;

    // The height a bar with the count 0 is drawn with, so that every category shows a
    // sliver: 0.002 times the axis maximum, at most 1.0.
    static double minimalBarValue(double maximum);

    // The label of a day: its weekday, day and month name ("ddd, d MMMM") in the default
    // locale.
    static QString dayLabel(const QDate& day);
    // The label under a column: the weekday above the day and month in digits ("ddd," and
    // "dd.MM."), so that the labels of seven columns side by side stay whole: a chart gives
    // each label less than its column's width, and a month's name does not fit there.
    static QString columnDayLabel(const QDate& day);
    // The label under a column of a month (1 .. 12): its long name in the default locale,
    // the short one where twelve months stand side by side.
    static QString columnMonthLabel(int month, bool twelveMonths);
    // A label of words under a column: the last word on a line of its own.
    static QString columnWordsLabel(const QString& words);

protected:
    // QChartView::setChart, the chart then filling the room inside the border the style
    // sheet draws around the view: QChartView makes it as large as the whole view and so
    // cuts its right and bottom edge. resizeEvent keeps it so.
    void showChart(QtCharts::QChart* chart);
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitChart();

    // The empty chart QChartView starts with; setChart lets go of it without deleting it.
    QPointer<QtCharts::QChart> m_pInitialChart;
};
