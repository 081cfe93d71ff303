#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// What a widget shows, counted in pixels: whether a picture of a colour of its own is on
// screen. Header-only: its users link Qt Widgets themselves.
namespace ZRPixelCount {

// The pixels of the widget's picture in exactly that colour.
inline int of(QWidget* widget, const QColor& colour)
{
    const QImage shot = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            count += shot.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

} // namespace ZRPixelCount
