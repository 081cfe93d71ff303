#pragma once

#include <QProxyStyle>

// The style of the category and lesson tree: the drop indicator between two rows is
// a thin line that starts with a small circle at the left; a drop onto a row draws
// nothing. Everything else is the base style's.
//
// The proxy never takes over the style it is given (a widget's style is often the
// application's own, which a proxy would delete with itself): it builds a new
// instance of the same kind, or of the default style when the given one cannot be
// built by name. Whoever installs it on a widget owns it (parent it to the widget).
class ZRCustomTreeviewDropIndicator : public QProxyStyle
{
    Q_OBJECT
public:
    explicit ZRCustomTreeviewDropIndicator(QStyle* baseStyle);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
