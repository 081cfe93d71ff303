#pragma once

#include <QChart>
#include <QFont>
#include <QStringList>

namespace QtCharts {
class QAbstractAxis;
class QAbstractSeries;
class QBarCategoryAxis;
class QValueAxis;
} // namespace QtCharts

// The base of every chart of the statistics page: the fonts of labels and legend, the
// category labels of the category axis, and the axis builders. A chart holds one series
// at a time; the series handed to a derived chart's setSeries, and the axes built for
// it, belong to the chart from then on (each axis also has the series as its QObject
// parent), and go when the series is replaced or the chart is destroyed.
class ZRBaseChart : public QtCharts::QChart
{
    Q_OBJECT
public:
    // Where an axis goes: below the plot (horizontal) or left of it (vertical).
    enum Orientation
    {
        Horizontal = 0,
        Vertical = 1
    };

    explicit ZRBaseChart(QGraphicsItem* parent = nullptr, Qt::WindowFlags flags = {});

    // Replaces the labels the next category axis gets; axes built before keep theirs.
    virtual void setCategories(QStringList categories);
    QStringList categories() const { return m_categories; }
    // Arial, 15 pixels, normal weight; the legend's is italic.
    QFont labelsFont() const { return m_labelsFont; }
    QFont legendFont() const { return m_legendFont; }

    // The tick count of the value axis of the bar and lookout charts for an axis up to
    // maximum: 10 above 10, the maximum from 3 to 10, else 2.
    static int tickCountFor(qlonglong maximum);

protected:
    // A value axis from minimum to maximum, attached to the series in the orientation
    // (any orientation but Vertical is horizontal). niceNumbers widens the range to
    // ticks on 1, 2 or 5 times a power of ten (QValueAxis::applyNiceNumbers).
    QtCharts::QValueAxis* addValueAxis(QtCharts::QAbstractSeries* series, bool niceNumbers,
                                       const QString& labelFormat, const QString& title,
                                       const qlonglong& minimum, const qlonglong& maximum,
                                       int orientation);
    QtCharts::QValueAxis* addValueAxis(QtCharts::QAbstractSeries* series, bool niceNumbers,
                                       const QString& labelFormat, const QString& title,
                                       const double& minimum, const double& maximum,
                                       int orientation);
    // A category axis with the chart's categories; with a first and a last category
    // given, it shows only those from the first to the last.
    QtCharts::QBarCategoryAxis* addCategoryAxis(QtCharts::QAbstractSeries* series,
                                                const QString& title, int orientation,
                                                const QString& firstCategory = QString(),
                                                const QString& lastCategory = QString());
    // Puts the axis on the chart for the series in the orientation, in place of the
    // axes the series had there.
    void attachAxis(int orientation, QtCharts::QAbstractSeries* series,
                    QtCharts::QAbstractAxis* axis);
    // Takes the previous series (when there is one) out of the chart and deletes it with
    // every axis of the chart (the axes are its children).
    void discardSeries(QtCharts::QAbstractSeries* previous);
    // The tick rule on a value axis up to maximum; then the nice numbers again when asked.
    static void applyTickRule(QtCharts::QValueAxis* axis, qlonglong maximum, bool niceNumbers);

private:
    QFont m_labelsFont;
    QFont m_legendFont;
    QStringList m_categories;
};
