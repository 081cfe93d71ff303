#pragma once

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Answers the next pop-up menu from inside its own event loop (QMenu::exec), the
// way ZRModalResponder answers modal dialogs. The action receives the menu once it
// is the active pop-up; a menu the action leaves open is closed. shown() tells
// whether a pop-up came at all, texts() the entries it held (separators as "").
// Header-only: tests that use it link Qt5::Widgets themselves.
class ZRPopupResponder
{
public:
    using Action = std::function<void(QMenu* menu)>;

    explicit ZRPopupResponder(Action action = Action(), int turns = 200)
        : m_state(std::make_shared<State>())
    {
        m_state->action = std::move(action);
        schedule(m_state, turns);
    }

    // A responder that goes out of scope answers nothing more.
    ~ZRPopupResponder() { m_state->stopped = true; }
    ZRPopupResponder(const ZRPopupResponder&) = delete;
    ZRPopupResponder& operator=(const ZRPopupResponder&) = delete;

    bool shown() const { return m_state->shown; }
    QStringList texts() const { return m_state->texts; }
    QPointer<QMenu> menu() const { return m_state->menu; }

private:
    struct State
    {
        Action action;
        bool shown = false;
        bool stopped = false;
        QStringList texts;
        QPointer<QMenu> menu;
    };

    static void schedule(const std::shared_ptr<State>& state, int turns)
    {
        QTimer::singleShot(0, [state, turns]() {
            if (state->stopped) {
                return;
            }
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                if (turns > 0) {
                    schedule(state, turns - 1);
                }
                return;
            }
            state->shown = true;
            state->menu = menu;
            for (QAction* action : menu->actions()) {
                state->texts << (action->isSeparator() ? QString() : action->text());
            }
            if (state->action) {
                state->action(menu);
            }
            if (state->menu && state->menu->isVisible()) {
                state->menu->close();
            }
        });
    }

    std::shared_ptr<State> m_state;
};
