#include "ZRLogoPushButton.h"

#include <QIcon>
#include <QPixmap>

ZRLogoPushButton::ZRLogoPushButton()
    : QPushButton(nullptr)
    , m_pHoverPixmap(std::make_unique<QPixmap>(QString::fromLatin1(kHoverPicture)))
    , m_pNormalPixmap(std::make_unique<QPixmap>(QString::fromLatin1(kNormalPicture)))
{}

ZRLogoPushButton::~ZRLogoPushButton() = default;

void ZRLogoPushButton::enterEvent(QEvent* event)
{
    if (m_pHoverPixmap && !m_pHoverPixmap->isNull()) {
        setIcon(QIcon(*m_pHoverPixmap));
    }
    QPushButton::enterEvent(event);
}

void ZRLogoPushButton::leaveEvent(QEvent* event)
{
    if (m_pNormalPixmap && !m_pNormalPixmap->isNull()) {
        setIcon(QIcon(*m_pNormalPixmap));
    }
    QPushButton::leaveEvent(event);
}
