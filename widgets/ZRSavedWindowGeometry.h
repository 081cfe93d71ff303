#pragma once

#include <QByteArray>
#include <QRect>

class QWidget;

// A window's geometry as QWidget::saveGeometry wrote it, read back, and its restoring.
//
// QWidget::restoreGeometry guesses a title bar of 20 pixels above every window and moves
// a window whose frame begins less than that below the top of its screen's free area
// down by the difference: a window left at the top of the screen came back lower each
// time it was restored. restore() puts such a window back where it was.
//
// The bytes (Qt's format since 4.0, data stream version 4.0): the magic number
// 0x1D9D0CB, the major and minor format version (16 bits each), the frame geometry, the
// normal geometry, the screen number (32 bits), the maximized and full-screen flags
// (8 bits each) and, from version 2, more that is not read here.
class ZRSavedWindowGeometry
{
public:
    explicit ZRSavedWindowGeometry(const QByteArray& saved);

    // False for empty bytes, another magic number or too few bytes.
    bool isValid() const { return m_valid; }
    QRect frameGeometry() const { return m_frameGeometry; }
    QRect normalGeometry() const { return m_normalGeometry; }
    bool isMaximized() const { return m_maximized; }
    bool isFullScreen() const { return m_fullScreen; }

    // QWidget::restoreGeometry(saved) on the window; then a window that was neither
    // maximized nor full screen and whose frame's top left corner lies in the free area
    // of a screen goes back to that corner. Answers what restoreGeometry answered.
    static bool restore(QWidget* window, const QByteArray& saved);

private:
    bool m_valid = false;
    QRect m_frameGeometry;
    QRect m_normalGeometry;
    bool m_maximized = false;
    bool m_fullScreen = false;
};
