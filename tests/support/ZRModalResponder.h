#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Answers the next modal dialog from inside its own event loop, so a test that
// calls a blocking dialog function never waits for a user. The action receives
// the dialog once it is the active modal widget; a dialog the action leaves
// open is rejected, and answered() tells whether the action ran at all.
// Header-only: tests that use it link Qt5::Widgets themselves.
class ZRModalResponder
{
public:
    using Action = std::function<void(QWidget* dialog)>;

    // Which modal widgets the action is for; others (a progress window that is modal
    // too) are waited past.
    using Filter = std::function<bool(QWidget* modal)>;

    explicit ZRModalResponder(Action action, int turns = 1000) : m_state(std::make_shared<State>())
    {
        m_state->action = std::move(action);
        schedule(m_state, turns);
    }
    ZRModalResponder(Filter filter, Action action, int turns = 1000)
        : m_state(std::make_shared<State>())
    {
        m_state->filter = std::move(filter);
        m_state->action = std::move(action);
        schedule(m_state, turns);
    }

    // A responder that goes out of scope answers nothing more: a dialog of a later case
    // (or test function) that comes while its turns would still run is left to that
    // case's own responder.
    ~ZRModalResponder() { m_state->stopped = true; }
    ZRModalResponder(const ZRModalResponder&) = delete;
    ZRModalResponder& operator=(const ZRModalResponder&) = delete;

    bool answered() const { return m_state->answered; }
    // The dialog had to be rejected because the action left it open.
    bool leftOpen() const { return m_state->leftOpen; }

private:
    struct State
    {
        Filter filter;
        Action action;
        bool answered = false;
        bool leftOpen = false;
        bool stopped = false;
    };

    static void schedule(const std::shared_ptr<State>& state, int turns)
    {
        QTimer::singleShot(0, [state, turns]() {
            if (state->stopped) {
                return;
            }
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && state->filter && !state->filter(modal)) {
                modal = nullptr;
            }
            if (!modal) {
                if (turns > 0) {
                    schedule(state, turns - 1);
                }
                return;
            }
            state->answered = true;
            QPointer<QWidget> dialog(modal);
            state->action(modal);
            watch(state, dialog, 100);
        });
    }

    static void watch(const std::shared_ptr<State>& state, QPointer<QWidget> dialog, int turns)
    {
        QTimer::singleShot(0, [state, dialog, turns]() {
            if (state->stopped || !dialog || !dialog->isVisible()) {
                return;
            }
            if (turns > 0) {
                watch(state, dialog, turns - 1);
                return;
            }
            state->leftOpen = true;
            if (auto* asDialog = qobject_cast<QDialog*>(dialog.data())) {
                asDialog->reject();
            } else {
                dialog->close();
            }
        });
    }

    std::shared_ptr<State> m_state;
};
