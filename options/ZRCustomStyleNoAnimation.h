#pragma once

#include <QProxyStyle>

// Draws check boxes and radio buttons without the platform style's animation of a
// change of state; everything else is drawn by the base style unchanged.
class ZRCustomStyleNoAnimation : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(QStyle::ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
