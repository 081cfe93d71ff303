#include "ZRBaseChart.h"

#include <QAbstractSeries>
#include <QBarCategoryAxis>
#include <QLegend>
#include <QValueAxis>

using namespace QtCharts;

namespace {
const QString kFontFamily = QStringLiteral("Arial");
const int kLabelPixelSize = 15;
const int kAxisTitlePixelSize = 14;

void setAxisTitle(QAbstractAxis* axis, const QString& title)
{
    QFont font = axis->titleFont();
    font.setFamily(kFontFamily);
    font.setPixelSize(kAxisTitlePixelSize);
    axis->setTitleFont(font);
    axis->setTitleText(title);
}
} // namespace

ZRBaseChart::ZRBaseChart(QGraphicsItem* parent, Qt::WindowFlags flags) : QChart(parent, flags)
{
    QFont font(kFontFamily);
    font.setPixelSize(kLabelPixelSize);
    font.setStyle(QFont::StyleNormal);
    font.setWeight(QFont::Normal);
    m_labelsFont = font;
    m_legendFont = font;
    m_legendFont.setPixelSize(kLabelPixelSize);
    m_legendFont.setStyle(QFont::StyleItalic);
    setContentsMargins(0, 0, 0, 0);
    legend()->setFont(m_legendFont);
}

void ZRBaseChart::setCategories(QStringList categories)
{
    m_categories = categories;
}

int ZRBaseChart::tickCountFor(qlonglong maximum)
{
    if (maximum > 10) {
        return 10;
    }
    return maximum >= 3 ? int(maximum) : 2;
}

QValueAxis* ZRBaseChart::addValueAxis(QAbstractSeries* series, bool niceNumbers,
                                      const QString& labelFormat, const QString& title,
                                      const qlonglong& minimum, const qlonglong& maximum,
                                      int orientation)
{
    const double low = double(minimum);
    const double high = double(maximum);
    return addValueAxis(series, niceNumbers, labelFormat, title, low, high, orientation);
}

QValueAxis* ZRBaseChart::addValueAxis(QAbstractSeries* series, bool niceNumbers,
                                      const QString& labelFormat, const QString& title,
                                      const double& minimum, const double& maximum, int orientation)
{
    auto* axis = new QValueAxis(series);
    axis->setTitleVisible(true);
    axis->setRange(minimum, maximum);
    setAxisTitle(axis, title);
    axis->setLabelFormat(labelFormat);
    if (niceNumbers) {
        axis->applyNiceNumbers();
    }
    axis->setLabelsFont(m_labelsFont);
    attachAxis(orientation, series, axis);
    return axis;
}

QBarCategoryAxis* ZRBaseChart::addCategoryAxis(QAbstractSeries* series, const QString& title,
                                               int orientation, const QString& firstCategory,
                                               const QString& lastCategory)
{
    auto* axis = new QBarCategoryAxis(series);
    axis->setTitleVisible(true);
    axis->append(m_categories);
    setAxisTitle(axis, title);
    if (!firstCategory.isEmpty() && !lastCategory.isEmpty()) {
        axis->setRange(firstCategory, lastCategory);
    }
    axis->setLabelsFont(m_labelsFont);
    attachAxis(orientation, series, axis);
    return axis;
}

void ZRBaseChart::attachAxis(int orientation, QAbstractSeries* series, QAbstractAxis* axis)
{
    const Qt::Orientation direction = orientation == Vertical ? Qt::Vertical : Qt::Horizontal;
    const QList<QAbstractAxis*> replaced = axes(direction, series);
    for (QAbstractAxis* old : replaced) {
        removeAxis(old);
        delete old;
    }
    addAxis(axis, direction == Qt::Vertical ? Qt::AlignLeft : Qt::AlignBottom);
    series->attachAxis(axis);
}

void ZRBaseChart::discardSeries(QAbstractSeries* previous)
{
    if (!previous) {
        return;
    }
    removeSeries(previous);
    // The axes are children of the series: out of the chart before the series goes.
    const QList<QAbstractAxis*> all = axes();
    for (QAbstractAxis* axis : all) {
        removeAxis(axis);
        delete axis;
    }
    delete previous;
}

void ZRBaseChart::applyTickRule(QValueAxis* axis, qlonglong maximum, bool niceNumbers)
{
    axis->setTickCount(tickCountFor(maximum));
    if (niceNumbers) {
        axis->applyNiceNumbers();
    }
}
