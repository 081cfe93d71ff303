#pragma once

#include <QString>

// How a one-time notice is shown: a modal explanation dialog with a check box
// that asks not to show the notice again. The widgets layer installs its
// implementation at start-up (ZRExplanationNoticeDialog); tests may install their own.
class ZRInternalEventDialog
{
public:
    virtual ~ZRInternalEventDialog() = default;
    // Shows the text modally and blocks until the dialog is closed; answers
    // whether the check box was ticked then.
    virtual bool showNotice(const QString& text) = 0;
};
