#pragma once

#include <QProxyStyle>

// The program's style: the platform's default style, except that item views paint the
// selection across the branch decoration too, and that a combo box's shown text longer
// than its field ends in "…" instead of being cut off (a font's long name).
class ZRProxyStyle : public QProxyStyle
{
    Q_OBJECT
public:
    ZRProxyStyle();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
