#pragma once

#include "ZRInputDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QObject>
#include <QStringList>
#include <QTimer>

// Answers the message boxes (ZRInputDialog) that come while it lives, however long they
// take (a reply from the test server, say), and records their label texts, joined by
// "|", one entry a box. Other modal windows (a waiting dialog, say) it leaves alone. A
// box is answered with the button of the given object name, else rejected.
// Header-only: tests that use it link the widgets library themselves.
class ZRErrorBoxAnswerer : public QObject
{
public:
    explicit ZRErrorBoxAnswerer(const QString& button = QString()) : m_button(button)
    {
        connect(&m_timer, &QTimer::timeout, this, [this]() {
            auto* box = qobject_cast<ZRInputDialog*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) {
                return;
            }
            QStringList texts;
            for (const QLabel* label : box->findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) {
                    texts << label->text();
                }
            }
            shown << texts.join(QLatin1Char('|'));
            auto* chosen =
                m_button.isEmpty() ? nullptr : box->findChild<QAbstractButton*>(m_button);
            if (chosen != nullptr) {
                chosen->click();
            } else {
                box->reject();
            }
        });
        m_timer.start(5);
    }

    // Whether a box showed the text (within one of its labels).
    bool saw(const QString& text) const
    {
        for (const QString& box : shown) {
            if (box.contains(text)) {
                return true;
            }
        }
        return false;
    }

    QStringList shown;

private:
    QString m_button;
    QTimer m_timer;
};
