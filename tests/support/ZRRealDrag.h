#pragma once

#include <QApplication>
#include <QDrag>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest>

// Drives a real drag and drop through Qt's own drag loop, as a user's mouse would:
// a press at `from` in the source widget and moves past the start distance let the
// source start its QDrag; once the drag's event loop runs, the pointer moves over
// `to` in the target widget and the button is released there. Needs a window system
// (the xcb platform on a virtual X screen, see mindorra_add_test's XVFB): offscreen
// a drag ends at once.
//
// The events go to the windows, as the platform delivers a user's (QTest's QWindow
// functions): the platform's drag manager sees only those, not events sent to a
// widget. A drag that does not start is reported; one whose loop is still running
// after the release is cancelled with Escape and reported; a loop that outlives even
// that ends the test program instead of hanging it. Points are in the coordinates
// of the widgets given.
class ZRRealDrag
{
public:
    enum class Result
    {
        Released,   // the drag ran and its loop ended with the release over the target
        NotStarted, // no QDrag appeared in the source's window
        NotEnded    // the loop went on after the release and was cancelled
    };

    static Result drag(QWidget* source, const QPoint& from, QWidget* target, const QPoint& to,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier, int timeoutMs = 5000)
    {
        QWindow* sourceWindow = source->window()->windowHandle();
        QWindow* targetWindow = target->window()->windowHandle();
        QTEST_ASSERT(sourceWindow && targetWindow);
        const QPoint start = source->mapTo(source->window(), from);
        const QPoint end = target->mapTo(target->window(), to);
        QPointer<QWidget> sourceTop(source->window());

        enum class Phase
        {
            Waiting,
            Released,
            Cancelled,
            Done
        };
        Phase phase = Phase::Waiting;
        Result result = Result::NotStarted;
        QElapsedTimer clock;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&]() {
            switch (phase) {
            case Phase::Waiting:
                // The source's QDrag exists only while its exec() runs: this turn of
                // the event loop is the drag's own.
                if (sourceTop && sourceTop->findChild<QDrag*>()) {
                    phase = Phase::Released;
                    clock.restart();
                    // Two steps over the target: the first enters it, the second is the
                    // move the target answers for the drop position.
                    QTest::mouseMove(targetWindow, end + QPoint(0, 1));
                    QTest::mouseMove(targetWindow, end);
                    QTest::mouseRelease(targetWindow, Qt::LeftButton, modifiers, end);
                    result = Result::Released;
                } else if (clock.elapsed() > timeoutMs) {
                    phase = Phase::Done;
                    result = Result::NotStarted;
                }
                break;
            case Phase::Released:
                if (clock.elapsed() > timeoutMs) {
                    phase = Phase::Cancelled;
                    result = Result::NotEnded;
                    QTest::keyClick(targetWindow, Qt::Key_Escape);
                }
                break;
            case Phase::Cancelled:
                if (clock.elapsed() > 2 * timeoutMs) {
                    qFatal("ZRRealDrag: the drag loop ended neither by the release nor by Escape");
                }
                break;
            case Phase::Done:
                break;
            }
        });
        clock.start();
        poll.start();

        QTest::mousePress(sourceWindow, Qt::LeftButton, modifiers, start);
        // The first move with the button down readies the drag, the second (past the
        // start distance) starts it: that call returns once the drag's loop has ended.
        const int step = QApplication::startDragDistance() + 2;
        QTest::mouseMove(sourceWindow, start + QPoint(2, 0));
        QTest::mouseMove(sourceWindow, start + QPoint(step, step));
        if (phase == Phase::Waiting) {
            // No drag came of the moves: the button goes up where it went down.
            QTest::mouseRelease(sourceWindow, Qt::LeftButton, modifiers,
                                start + QPoint(step, step));
            result = Result::NotStarted;
        }
        poll.stop();
        QCoreApplication::processEvents();
        return result;
    }

    static const char* describe(Result result)
    {
        switch (result) {
        case Result::Released:
            return "the drag was released over the target";
        case Result::NotStarted:
            return "no drag started";
        case Result::NotEnded:
            return "the drag went on after the release and was cancelled";
        }
        return "";
    }
};
