#pragma once

#include "ZRProxyDialogRunner.h"

// The login window's proxy dialog: ZRSetUpProxy, run modally with the login window as
// parent. installForLogin() installs one process-wide runner; the program calls it once at
// start-up.
class ZRSetUpProxyRunner : public ZRProxyDialogRunner
{
public:
    void runProxyDialog(QWidget* parent) override;

    static void installForLogin();
};
