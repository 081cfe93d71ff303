#include "ZRProxyStyle.h"

#include <QStyleOptionComboBox>

ZRProxyStyle::ZRProxyStyle() : QProxyStyle(static_cast<QStyle*>(nullptr)) {}

int ZRProxyStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const
{
    if (hint == QStyle::SH_ItemView_ShowDecorationSelected) {
        return 1;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void ZRProxyStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (element != CE_ComboBoxLabel || box == nullptr || box->editable) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The label's room: the edit field less the icon and a pixel on either side.
    QRect field = subControlRect(CC_ComboBox, box, SC_ComboBoxEditField, widget);
    if (!box->currentIcon.isNull()) {
        field.setLeft(field.left() + box->iconSize.width() + 4);
    }
    QStyleOptionComboBox shortened(*box);
    shortened.currentText =
        box->fontMetrics.elidedText(box->currentText, Qt::ElideRight, field.width() - 2);
    QProxyStyle::drawControl(element, &shortened, painter, widget);
}
