#include "ZRCustomStyleNoAnimation.h"

#include <QStyleOption>
#include <QVariant>

void ZRCustomStyleNoAnimation::drawControl(QStyle::ControlElement element,
                                           const QStyleOption* option, QPainter* painter,
                                           const QWidget* widget) const
{
    if ((element == CE_CheckBox || element == CE_RadioButton) && option != nullptr &&
        option->styleObject != nullptr) {
        // Qt's animating styles skip a control that carries this property.
        option->styleObject->setProperty("_q_no_animation", true);
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
