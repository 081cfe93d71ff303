#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

// Moves a frameless window while its background is dragged with the left mouse
// button. The window forwards its three mouse handlers here and does not pass
// the events on to its base class.
class ZRWindowDragger
{
public:
    void mousePress(QWidget* window, QMouseEvent* event);
    void mouseMove(QWidget* window, QMouseEvent* event);
    void mouseRelease(QMouseEvent* event);

    bool isDragging() const { return m_dragging; }
    QPoint dragOffset() const { return m_dragOffset; }

private:
    bool m_dragging = false;
    QPoint m_dragOffset;
};
