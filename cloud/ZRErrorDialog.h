#pragma once

#include <QString>

// How the cloud client tells the user about an error it has to show itself: a modal
// message without parent window, with a title, a text and one button. The widgets
// layer installs its message dialog at start-up (ZRInputDialogErrorDialog); tests
// install their own. Without one, the message is only logged.
class ZRErrorDialog
{
public:
    virtual ~ZRErrorDialog();

    // Shows the message and returns once the user has closed it.
    virtual void showMessage(const QString& title, const QString& text,
                             const QString& buttonText) = 0;

    static ZRErrorDialog* instance();
    // Installs a dialog (not owned); nullptr returns to the logging one.
    static void install(ZRErrorDialog* dialog);
};
