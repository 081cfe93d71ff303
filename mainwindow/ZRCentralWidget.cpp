#include "ZRCentralWidget.h"

ZRCentralWidget::ZRCentralWidget(QWidget* parent) : QWidget(parent) {}

QSize ZRCentralWidget::minimumSizeHint() const
{
    return QSize(0, 0);
}
