#include "ZRCustomTreeviewDropIndicator.h"

#include <QDebug>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {
// A new style of the same kind as the given one; null (the default style) when the
// kind cannot be built by name.
QStyle* sameKindAs(const QStyle* style)
{
    return style ? QStyleFactory::create(style->objectName()) : nullptr;
}
} // namespace

ZRCustomTreeviewDropIndicator::ZRCustomTreeviewDropIndicator(QStyle* baseStyle)
    : QProxyStyle(sameKindAs(baseStyle))
{}

void ZRCustomTreeviewDropIndicator::drawPrimitive(PrimitiveElement element,
                                                  const QStyleOption* option, QPainter* painter,
                                                  const QWidget* widget) const
{
    if (element != PE_IndicatorItemViewItemDrop) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    if (option->rect.height() != 0) {
        // A drop onto a row: no frame around it.
        return;
    }
    const int left = widget ? widget->contentsRect().topLeft().x() : option->rect.left();
    const int top = option->rect.top();
    const QPoint start(left + 3, top);
    qDebug() << start;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen pen(QColor(0, 0, 0, 255));
    pen.setWidth(0);
    painter->setPen(pen);
    painter->setBrush(QBrush(QColor(0, 0, 0, 50), Qt::SolidPattern));
    painter->drawLine(start, option->rect.topRight());
    painter->drawEllipse(QPoint(left, top), 3, 3);
    painter->restore();
}
