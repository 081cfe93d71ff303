#include "ZRWindowDragger.h"

#include <QMouseEvent>
#include <QWidget>

void ZRWindowDragger::mousePress(QWidget* window, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_dragOffset = event->globalPos() - window->frameGeometry().topLeft();
    m_dragging = true;
    event->accept();
}

void ZRWindowDragger::mouseMove(QWidget* window, QMouseEvent* event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    window->move(event->globalPos() - m_dragOffset);
    event->accept();
}

void ZRWindowDragger::mouseRelease(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_dragging = false;
    event->accept();
}
