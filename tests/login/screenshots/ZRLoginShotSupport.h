// What the login screenshot programs share: waiting until a window shows what it should,
// drawing a translucent window over its backdrop as a compositing desktop shows it, and
// telling the screenshot script that the picture can be taken.
#pragma once

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace ZRLoginShot {

// Calls `done` once `test` holds, asking every `intervalMs`.
inline void whenReady(std::function<bool()> test, std::function<void()> done, int intervalMs)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, test, done]() {
        if (test()) {
            timer->stop();
            timer->deleteLater();
            done();
        }
    });
    timer->start(intervalMs);
}

inline void writeComposited(QWidget* backdrop, QWidget* window, const QString& path)
{
    QImage picture =
        backdrop->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage panel(window->size(), QImage::Format_ARGB32_Premultiplied);
    panel.fill(Qt::transparent);
    window->render(&panel, QPoint(), QRegion(), QWidget::DrawChildren);
    QPainter painter(&picture);
    painter.drawImage(window->frameGeometry().topLeft() - backdrop->geometry().topLeft(), panel);
    picture.save(path);
}

// After `settleMs` (a moment for the last frame to reach the screen) writes the composited
// picture, when one is asked for, and creates the ready file.
inline void markReady(QWidget* backdrop, QWidget* window, const QString& readyFile,
                      const QString& composited, int settleMs)
{
    QTimer::singleShot(settleMs, [=]() {
        if (!composited.isEmpty()) {
            writeComposited(backdrop, window, composited);
        }
        QFile file(readyFile);
        file.open(QIODevice::WriteOnly);
    });
}

} // namespace ZRLoginShot
