#include "ZRDialog.h"

#include "ZRApplicationIdentity.h"
#include "ui_ZRDialog.h"

#include <QGraphicsDropShadowEffect>
#include <QLayout>

ZRDialog::ZRDialog(QWidget* parent, const QColor& shadowColor, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_pUi(new Ui::ZRDialog)
{
    m_pUi->setupUi(this);
    // The task bar names the window after the program until the dialog names it.
    setWindowTitle(ZRApplicationIdentity::kApplicationName);
    setAttribute(Qt::WA_TranslucentBackground);

    m_pShadow = new QGraphicsDropShadowEffect(m_pUi->widgetContainer);
    m_pShadow->setBlurRadius(20);
    m_pShadow->setOffset(0, 0);
    m_pShadow->setColor(shadowColor);
    m_pUi->widgetContainer->setGraphicsEffect(m_pShadow);
}

ZRDialog::~ZRDialog() = default;

QWidget* ZRDialog::centralWidget() const
{
    return m_pUi->widgetCentral;
}

void ZRDialog::setLayoutMargins(int margin)
{
    m_pUi->verticalLayout->setContentsMargins(margin, margin, margin, margin);
    m_pUi->verticalLayout_2->setContentsMargins(margin, margin, margin, margin);
    if (QLayout* layout = m_pUi->widgetCentral->layout()) {
        layout->setContentsMargins(margin, margin, margin, margin);
    }
}

void ZRDialog::mousePressEvent(QMouseEvent* event)
{
    m_dragger.mousePress(this, event);
}

void ZRDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragger.mouseRelease(event);
}

void ZRDialog::mouseMoveEvent(QMouseEvent* event)
{
    m_dragger.mouseMove(this, event);
}
