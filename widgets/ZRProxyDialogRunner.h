#pragma once

class QWidget;

// The proxy dialog that the login window's gear button opens. The dialog lives in
// options/, above this folder and beside login/: options installs its runner at start-up
// (ZRSetUpProxyRunner::installForLogin); tests install their own. While none is installed
// the button only logs.
class ZRProxyDialogRunner
{
public:
    virtual ~ZRProxyDialogRunner();

    // Runs the dialog modally with the parent; returns when it is closed.
    virtual void runProxyDialog(QWidget* parent) = 0;

    // Not owned; null removes the installed one.
    static void install(ZRProxyDialogRunner* runner);
    static ZRProxyDialogRunner* installed();
};
