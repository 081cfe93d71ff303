#pragma once

#include <QProxyStyle>

// The program's style: the platform's default style, except that item views paint the
// selection across the branch decoration too.
class ZRProxyStyle : public QProxyStyle
{
    Q_OBJECT
public:
    ZRProxyStyle();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
