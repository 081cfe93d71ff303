#include "ZRBaseChartView.h"

#include <QGraphicsDropShadowEffect>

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

double ZRBaseChartView::minimalBarValue(double maximum)
{
    return std::min(0.002 * maximum, 1.0);
}
