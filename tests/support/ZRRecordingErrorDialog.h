#pragma once

#include "ZRErrorDialog.h"

#include <QList>
#include <QStringList>

#include <functional>

// Stands in as the error dialog for tests: shows nothing and records each message it was
// given as {title, text, button text}, then runs onShow when one is set.
// Header-only: tests that use it link the cloud library themselves.
class ZRRecordingErrorDialog : public ZRErrorDialog
{
public:
    void showMessage(const QString& title, const QString& text, const QString& button) override
    {
        shown.append({title, text, button});
        if (onShow) {
            onShow();
        }
    }
    QList<QStringList> shown;
    std::function<void()> onShow;
};
