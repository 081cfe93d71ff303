#pragma once

#include "ZRInputDialog.h"
#include "ZRModalResponder.h"
#include "ZRTextTable.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Answers the next modal dialogs of the program's own dialog (ZRInputDialog; other modal
// windows are waited past) with the
// button of the given object name ("yes", "no" or "cancel"; "yes" also stands for a
// single OK button) and keeps the texts they showed. What it saw lives in a shared record,
// since a responder still waiting may outlive the watch; its destructor lets the
// responders that found no dialog run out.
// Header-only; tests that use it link Qt5::Widgets.
class ZRDialogWatch
{
public:
    explicit ZRDialogWatch(const QString& button = QStringLiteral("yes"), int dialogs = 1,
                           int turns = 1000)
        : m_seen(std::make_shared<Seen>())
    {
        m_seen->button = button;
        for (int i = 0; i < dialogs; ++i) {
            std::shared_ptr<Seen> seen = m_seen;
            m_responders.push_back(std::make_unique<ZRModalResponder>(
                [](QWidget* modal) { return qobject_cast<ZRInputDialog*>(modal) != nullptr; },
                [seen](QWidget* dialog) { answer(*seen, dialog); }, turns * (i + 1)));
        }
    }
    ~ZRDialogWatch()
    {
        for (int turn = 0; turn < 50; ++turn) {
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

private:
    struct Seen
    {
        QString button;
        int shown = 0;
        QStringList texts;
    };

    static void answer(Seen& seen, QWidget* dialog)
    {
        ++seen.shown;
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            seen.texts << label->text();
        }
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            seen.texts << button->text();
        }
        seen.texts << dialog->windowTitle();
        if (auto* button = dialog->findChild<QAbstractButton*>(seen.button)) {
            button->click();
        } else if (auto* fallback = dialog->findChild<QAbstractButton*>(QStringLiteral("yes"))) {
            fallback->click();
        }
    }

    std::shared_ptr<Seen> m_seen;
    std::vector<std::unique_ptr<ZRModalResponder>> m_responders;
};
