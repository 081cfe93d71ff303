#pragma once

#include "ZRInputDialog.h"
#include "ZRModalResponder.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <memory>

// What the message dialogs (ZRInputDialog::showError) said while a log lives, in the
// order they were shown; answer() closes the next one with its button, through
// ZRModalResponder, or autoAnswer answers every one. Messages that come from a server reply are
// shown inside the wait for it, so their responder polls for as many turns as a round trip takes.
class ZRShownMessages : public QObject
{
public:
    struct Message
    {
        QString title;
        QString text;
        QString ticket;
        QString button;
        QObject* parent = nullptr;
    };

    static constexpr int kTurnsForAServerReply = 2000000;

    ZRShownMessages() { qApp->installEventFilter(this); }
    ~ZRShownMessages() override { qApp->removeEventFilter(this); }

    // Presses the button of the next message that comes up within the turns.
    std::unique_ptr<ZRModalResponder> answer(int turns = 1000)
    {
        return std::make_unique<ZRModalResponder>(
            [](QWidget* dialog) {
                if (auto* yes = dialog->findChild<QPushButton*>(QStringLiteral("yes"))) {
                    yes->click();
                }
            },
            turns);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<ZRInputDialog*>(watched)) {
                Message message;
                message.title = labelText(dialog, "title");
                message.text = labelText(dialog, "label");
                // The ticket row is hidden when the error has none.
                auto* ticketRow = dialog->findChild<QWidget*>(QStringLiteral("widget"));
                if (ticketRow && !ticketRow->isHidden()) {
                    message.ticket = labelText(dialog, "labelTicket");
                }
                if (auto* yes = dialog->findChild<QPushButton*>(QStringLiteral("yes"))) {
                    message.button = yes->text();
                }
                message.parent = dialog->parent();
                messages.append(message);
                if (!autoAnswer.isEmpty()) {
                    QPointer<ZRInputDialog> shown(dialog);
                    const QString button = autoAnswer;
                    QTimer::singleShot(0, [shown, button]() {
                        if (shown == nullptr) {
                            return;
                        }
                        if (auto* answer = shown->findChild<QPushButton*>(button)) {
                            answer->click();
                        }
                    });
                }
            }
        }
        return false;
    }

    QList<Message> messages;
    // When set, every message is answered with the button of that name ("yes", "no",
    // "cancel") as soon as it is shown.
    QString autoAnswer;

private:
    static QString labelText(QWidget* dialog, const char* name)
    {
        auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
};
