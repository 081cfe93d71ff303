#pragma once

#include "ZRErrorDialog.h"

// Stands in as the error dialog for tests and the programs they photograph: shows
// nothing and counts the messages it was given.
// Header-only: tests that use it link the cloud library themselves.
class ZRSilentErrorDialog : public ZRErrorDialog
{
public:
    void showMessage(const QString&, const QString&, const QString&) override { ++shown; }
    int shown = 0;
};
