// What the screenshot programs share: their arguments, a backdrop behind the windows they
// show, waiting until a window shows what it should, drawing translucent windows over the
// backdrop as a compositing desktop shows them, and telling the screenshot script
// (tests/support/screenshots-common.sh) that the picture can be taken.
//
// A program is called as `PROGRAM NAME READY_FILE [EXTRA]`: it shows what NAME names and
// creates READY_FILE once the screen shows it; the script then photographs the screen and
// ends the program. EXTRA is the picture of the window alone or composited over the
// backdrop, or another file the program needs, as the program's own usage line says.
#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace ZRScreenshotShot {

// NAME READY_FILE [EXTRA] from the command line.
struct Arguments
{
    QString name;
    QString readyFile;
    QString extra;

    // False, after printing `usage` ("zrdialogshots NAME READY_FILE [COMPOSITED_PNG]"),
    // when NAME or READY_FILE is missing.
    bool read(int argc, char* argv[], const char* usage)
    {
        if (argc < 3) {
            std::fprintf(stderr, "usage: %s\n", usage);
            return false;
        }
        name = QString::fromLocal8Bit(argv[1]);
        readyFile = QString::fromLocal8Bit(argv[2]);
        extra = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
        return true;
    }
};

// A screen-sized stand-in for the window behind a dialog: a page of the main window with
// its heading, on the program's background. `styleSheet` is added to the backdrop's own
// rule; it is set once, since Qt does not always restyle children made after a second
// setStyleSheet on their parent.
inline QVBoxLayout* showPageBackdrop(QWidget* backdrop, const QString& heading,
                                     const QString& styleSheet = QString())
{
    // Styled by name only, so that the dialogs (its children) keep their own look.
    backdrop->setObjectName(QStringLiteral("backdrop"));
    backdrop->setAttribute(Qt::WA_StyledBackground);
    backdrop->setStyleSheet(QStringLiteral("QWidget#backdrop { background: #e9edf1; }") +
                            styleSheet);
    auto* layout = new QVBoxLayout(backdrop);
    auto* label = new QLabel(heading);
    label->setObjectName(QStringLiteral("heading"));
    label->setStyleSheet(QStringLiteral("QLabel#heading { font-size: 22px; color: #33475b; }"));
    layout->addWidget(label, 0, Qt::AlignTop | Qt::AlignLeft);
    backdrop->setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop->show();
    return layout;
}

// The list of a learner's lessons that a page behind the windows shows, the second
// lesson chosen.
inline QListWidget* lessonList(QWidget* parent)
{
    auto* lessons = new QListWidget(parent);
    lessons->addItems({QStringLiteral("Französisch 1 – Begrüßungen"),
                       QStringLiteral("Französisch 2 – Im Restaurant"),
                       QStringLiteral("Latein – Verben der a-Konjugation"),
                       QStringLiteral("Anatomie – Knochen der Hand"),
                       QStringLiteral("Chemie – Elemente der zweiten Periode")});
    lessons->setCurrentRow(1);
    return lessons;
}

// A screen-sized stand-in for the desktop behind a window of its own.
inline void showDesktopBackdrop(QWidget* backdrop)
{
    backdrop->setObjectName(QStringLiteral("backdrop"));
    backdrop->setAttribute(Qt::WA_StyledBackground);
    backdrop->setStyleSheet(
        QStringLiteral("QWidget#backdrop { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
                       "stop:0 #5d7f9e, stop:1 #a9c2d6); }"));
    backdrop->setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop->show();
}

// Moves the window to the middle of the screen.
inline void centre(QWidget* window)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window->move(screen.center() - window->rect().center());
}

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

// The visible top-level windows other than the backdrop, windows without a parent first,
// then the ones on top of them (a message).
inline QList<QWidget*> shownWindows(QWidget* backdrop)
{
    QList<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != backdrop && window->isVisible()) {
            if (window->parentWidget() == nullptr) {
                windows.prepend(window);
            } else {
                windows.append(window);
            }
        }
    }
    return windows;
}

// Writes the backdrop with the windows drawn over it in turn, with their alpha (and cut by
// their masks, as a menu's rounded corners are), as a compositing desktop shows them: a
// virtual X screen has no compositing manager, so translucent windows show on black there.
inline void writeComposited(QWidget* backdrop, const QList<QWidget*>& windows, const QString& path)
{
    QImage picture =
        backdrop->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    for (QWidget* window : windows) {
        QImage panel(window->size(), QImage::Format_ARGB32_Premultiplied);
        panel.fill(Qt::transparent);
        window->render(&panel, QPoint(), QRegion(), QWidget::DrawChildren);
        const QPoint offset = window->frameGeometry().topLeft() - backdrop->geometry().topLeft();
        painter.setClipping(false);
        if (!window->mask().isEmpty()) {
            painter.setClipRegion(window->mask().translated(offset));
        }
        painter.drawImage(offset, panel);
    }
    painter.end();
    picture.save(path);
}

// Creates the ready file.
inline void createReadyFile(const QString& readyFile)
{
    QFile file(readyFile);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(readyFile));
    }
}

// After `settleMs` (a moment for the last frame to reach the screen) runs `picture` (the
// program's own picture, when it writes one) and creates the ready file.
inline void markReadyLater(const QString& readyFile, int settleMs,
                           std::function<void()> picture = nullptr)
{
    QTimer::singleShot(settleMs, [readyFile, picture]() {
        if (picture) {
            picture();
        }
        createReadyFile(readyFile);
    });
}

// The same with the window drawn over the backdrop into `composited`, when one is asked
// for.
inline void markReady(QWidget* backdrop, QWidget* window, const QString& readyFile,
                      const QString& composited, int settleMs)
{
    markReadyLater(readyFile, settleMs, [=]() {
        if (!composited.isEmpty()) {
            writeComposited(backdrop, {window}, composited);
        }
    });
}

// The same with the window alone grabbed into `windowPicture`, when one is asked for.
inline void markWindowReady(QWidget* window, const QString& readyFile, const QString& windowPicture,
                            int settleMs)
{
    markReadyLater(readyFile, settleMs, [=]() {
        if (!windowPicture.isEmpty()) {
            window->grab().save(windowPicture);
        }
    });
}

// Runs `picture` and creates the ready file at once, then keeps the caller (a running
// import or export that lets no timer fire) waiting until the script has taken the screen.
inline void readyAndHold(const QString& readyFile, std::function<void()> picture,
                         int holdMs = 20000)
{
    if (picture) {
        picture();
    }
    createReadyFile(readyFile);
    QEventLoop hold;
    QTimer::singleShot(holdMs, &hold, &QEventLoop::quit);
    hold.exec();
}

} // namespace ZRScreenshotShot
