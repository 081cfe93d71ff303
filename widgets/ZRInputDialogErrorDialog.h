#pragma once

#include "ZRErrorDialog.h"

// Shows the messages of the cloud client's error service in the program's message
// dialog, without parent and without error details.
class ZRInputDialogErrorDialog : public ZRErrorDialog
{
public:
    void showMessage(const QString& title, const QString& text, const QString& buttonText) override;

    // Installs one process-wide instance on ZRErrorDialog; start-up calls it.
    static void install();
};
