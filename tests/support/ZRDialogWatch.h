#pragma once

#include "ZRInputDialog.h"
#include "ZRModalResponder.h"
#include "ZRTextTable.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Answers the next modal dialogs with the button of the given object name ("yes", "no",
// "cancel" or "ok"; a dialog without it gets its "yes", else its "ok" button) and keeps
// the texts they showed. By default it answers the program's own dialog (ZRInputDialog)
// and waits past other modal windows; it can answer any modal window and type a text
// into the dialog's input line first. What it saw lives in a shared record, since a
// responder still waiting may outlive the watch; its destructor runs the event loop
// long enough for the responders that found no dialog to run out.
// Header-only; tests that use it link Qt5::Widgets.
class ZRDialogWatch
{
public:
    enum class Watched
    {
        InputDialogs,
        AnyModal
    };

    struct Options
    {
        QString button = QStringLiteral("yes");
        // How many dialogs come one after the other.
        int dialogs = 1;
        // The zero-timer turns the first dialog is waited for; the n-th waits n times as long.
        int turns = 1000;
        Watched watched = Watched::InputDialogs;
        // Typed into the dialog's input line before the button is clicked, unless null.
        QString input;
    };

    // Any modal window, each waited for the given turns: for dialogs that come at once.
    static Options anyModal(int turns, const QString& button = QStringLiteral("yes"),
                            const QString& input = QString())
    {
        return Options{button, 1, turns, Watched::AnyModal, input};
    }

    explicit ZRDialogWatch(const QString& button = QStringLiteral("yes"), int dialogs = 1,
                           int turns = 1000)
        : ZRDialogWatch(Options{button, dialogs, turns, Watched::InputDialogs, QString()})
    {}
    explicit ZRDialogWatch(const Options& options)
        : m_seen(std::make_shared<Seen>()), m_settleTurns(4 * options.turns * options.dialogs)
    {
        m_seen->button = options.button;
        m_seen->input = options.input;
        ZRModalResponder::Filter filter;
        if (options.watched == Watched::InputDialogs) {
            filter = [](QWidget* modal) { return qobject_cast<ZRInputDialog*>(modal) != nullptr; };
        } else {
            filter = [](QWidget*) { return true; };
        }
        for (int i = 0; i < options.dialogs; ++i) {
            std::shared_ptr<Seen> seen = m_seen;
            m_responders.push_back(std::make_unique<ZRModalResponder>(
                filter, [seen](QWidget* dialog) { answer(*seen, dialog); },
                options.turns * (i + 1)));
        }
    }
    ~ZRDialogWatch()
    {
        for (int turn = 0; turn < m_settleTurns; ++turn) {
            QCoreApplication::processEvents();
        }
    }
    int shown() const { return m_seen->shown; }
    // A text with a place for the product name is looked for with the name put in.
    bool saw(qint64 textId) const
    {
        const QString text = ZRTextTable::text(textId);
        return sawText(text.contains(QLatin1String("%1")) ? text.arg(QStringLiteral("Mindorra"))
                                                          : text);
    }
    bool sawText(const QString& wanted) const
    {
        for (const QString& text : m_seen->texts) {
            if (text.contains(wanted)) {
                return true;
            }
        }
        return false;
    }
    QStringList texts() const { return m_seen->texts; }
    // The text of the label of that object name in the dialog answered last; empty without one.
    QString labelText(const QString& objectName) const { return m_seen->labels.value(objectName); }

private:
    struct Seen
    {
        QString button;
        QString input;
        int shown = 0;
        QStringList texts;
        QHash<QString, QString> labels;
    };

    static void answer(Seen& seen, QWidget* dialog)
    {
        ++seen.shown;
        seen.labels.clear();
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            seen.texts << label->text();
            if (!seen.labels.contains(label->objectName())) {
                seen.labels.insert(label->objectName(), label->text());
            }
        }
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            seen.texts << button->text();
        }
        seen.texts << dialog->windowTitle();
        if (auto* line = dialog->findChild<QLineEdit*>(); line && !seen.input.isNull()) {
            line->setText(seen.input);
        }
        for (const QString& name : {seen.button, QStringLiteral("yes"), QStringLiteral("ok")}) {
            if (auto* button = dialog->findChild<QAbstractButton*>(name)) {
                button->click();
                return;
            }
        }
    }

    std::shared_ptr<Seen> m_seen;
    int m_settleTurns;
    std::vector<std::unique_ptr<ZRModalResponder>> m_responders;
};
