#pragma once

#include <QPushButton>

#include <memory>

class QPixmap;

// The logo button of the main tool bar: a push button that shows the hover picture
// while the pointer is over it and the normal picture otherwise. The tool bar sets
// the first icon itself (the normal picture at the screen's pixel ratio).
class ZRLogoPushButton : public QPushButton
{
public:
    ZRLogoPushButton();
    ~ZRLogoPushButton() override;

    static constexpr const char* kNormalPicture =
        ":/images/recources/img/assets/toolbar/TopLeftLogo.png";
    static constexpr const char* kHoverPicture =
        ":/images/recources/img/assets/toolbar/TopLeftLogo_hover.png";

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::unique_ptr<QPixmap> m_pHoverPixmap;
    std::unique_ptr<QPixmap> m_pNormalPixmap;
};
