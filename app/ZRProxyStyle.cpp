#include "ZRProxyStyle.h"

ZRProxyStyle::ZRProxyStyle() : QProxyStyle(static_cast<QStyle*>(nullptr)) {}

int ZRProxyStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const
{
    if (hint == QStyle::SH_ItemView_ShowDecorationSelected) {
        return 1;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
