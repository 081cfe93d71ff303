#include "ZROverlay.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSpacerItem>

void zrRegisterOverlayType()
{
    static const int id = qRegisterMetaType<ZROverlayType>("ZROverlayType");
    Q_UNUSED(id)
}

ZROverlay::ZROverlay(QWidget* parent) : QWidget(parent, Qt::WindowFlags())
{
    zrRegisterOverlayType();
    setPalette(QPalette(Qt::transparent));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowOpacity(0);
    setStyleSheet(QStringLiteral("background-color:lightgray"));
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setAlignment(Qt::AlignCenter);
    setLayout(m_pLayout);
}

ZROverlay::~ZROverlay()
{
    clearContent();
}

void ZROverlay::setContentWidget(QWidget* widget)
{
    clearContent();
    if (!widget) {
        return;
    }
    m_pContentParent = widget->parentWidget();
    m_contentHadParent = !m_pContentParent.isNull();
    m_pLeftSpacer = new QSpacerItem(kSpacerWidth, 1, QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_pRightSpacer = new QSpacerItem(kSpacerWidth, 1, QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_pLayout->addItem(m_pLeftSpacer);
    m_pLayout->addWidget(widget);
    m_pLayout->addItem(m_pRightSpacer);
    m_pContentWidget = widget;
}

void ZROverlay::clearContent()
{
    if (m_pContentWidget) {
        QWidget* widget = m_pContentWidget;
        m_pLayout->removeWidget(widget);
        if (!m_contentHadParent || m_pContentParent) {
            widget->setParent(m_pContentParent);
        } else {
            widget->hide();
        }
    }
    for (QSpacerItem* spacer : {m_pLeftSpacer, m_pRightSpacer}) {
        if (spacer) {
            m_pLayout->removeItem(spacer);
            delete spacer;
        }
    }
    m_pLeftSpacer = nullptr;
    m_pRightSpacer = nullptr;
    m_pContentWidget = nullptr;
    m_pContentParent = nullptr;
    m_contentHadParent = false;
}

void ZROverlay::showDimming(double opacity, ZROverlayType type)
{
    setOpacity(opacity);
    setType(type);
    show();
}

void ZROverlay::showContent(QWidget* widget, ZROverlayType type)
{
    setContentWidget(widget);
    setType(type);
    show();
}

void ZROverlay::hideOverlay()
{
    clearContent();
    hide();
}

QRadialGradient ZROverlay::spotlightGradient(const QRect& rect)
{
    QRadialGradient gradient(rect.center(), rect.height() / 2);
    gradient.setColorAt(0, QColor(255, 255, 255, 255));
    gradient.setColorAt(0.6, QColor(255, 255, 255, 255));
    gradient.setColorAt(0.7, QColor(255, 255, 255, 240));
    gradient.setColorAt(0.8, QColor(255, 255, 255, 200));
    gradient.setColorAt(0.9, QColor(255, 255, 255, 180));
    gradient.setColorAt(1, QColor(255, 255, 255, 80));
    return gradient;
}

void ZROverlay::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (m_type) {
    case OVERLAY_SPOTLIGHT:
        painter.fillRect(rect(), QBrush(spotlightGradient(rect())));
        break;
    case OVERLAY_DIMMING:
        painter.setOpacity(m_opacity);
        painter.fillRect(rect(), Qt::black);
        break;
    }
}
