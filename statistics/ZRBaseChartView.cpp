#include "ZRBaseChartView.h"

#include <QGraphicsDropShadowEffect>
#include <QLocale>
#include <QResizeEvent>

#include <algorithm>

ZRBaseChartView::ZRBaseChartView(QWidget* parent)
    : QChartView(parent), m_pInitialChart(QChartView::chart())
{
    setContentsMargins(0, 0, 0, 0);
    auto* shadow = new QGraphicsDropShadowEffect();
    shadow->setBlurRadius(6.0);
    shadow->setColor(Qt::lightGray);
    shadow->setOffset(3.0, 3.0);
    setGraphicsEffect(shadow);
}

ZRBaseChartView::~ZRBaseChartView()
{
    delete m_pInitialChart;
}

void ZRBaseChartView::showChart(QtCharts::QChart* chart)
{
    setChart(chart);
    fitChart();
}

void ZRBaseChartView::resizeEvent(QResizeEvent* event)
{
    QChartView::resizeEvent(event);
    fitChart();
}

void ZRBaseChartView::fitChart()
{
    if (QtCharts::QChart* shown = chart()) {
        const QSizeF room = viewport()->size();
        shown->resize(room);
        setSceneRect(QRectF(QPointF(0, 0), room));
    }
}

double ZRBaseChartView::minimalBarValue(double maximum)
{
    return std::min(0.002 * maximum, 1.0);
}

QString ZRBaseChartView::dayLabel(const QDate& day)
{
    return QLocale().toString(day, QStringLiteral("ddd, d MMMM"));
}

QString ZRBaseChartView::columnDayLabel(const QDate& day)
{
    // Axis labels are rich text: the line breaks after the weekday's comma.
    const QLocale locale;
    return locale.toString(day, QStringLiteral("ddd,")) + QStringLiteral("<br>") +
           locale.toString(day, QStringLiteral("dd.MM."));
}

QString ZRBaseChartView::columnMonthLabel(int month, bool twelveMonths)
{
    return QLocale().monthName(month, twelveMonths ? QLocale::ShortFormat : QLocale::LongFormat);
}

QString ZRBaseChartView::columnWordsLabel(const QString& words)
{
    const int lastSpace = words.lastIndexOf(QLatin1Char(' '));
    if (lastSpace <= 0) {
        return words;
    }
    return words.left(lastSpace) + QStringLiteral("<br>") + words.mid(lastSpace + 1);
}
