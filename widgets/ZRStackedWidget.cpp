#include "ZRStackedWidget.h"

ZRStackedWidget::ZRStackedWidget(QWidget* parent) : QStackedWidget(parent) {}

QSize ZRStackedWidget::minimumSizeHint() const
{
    return QSize(0, 0);
}
