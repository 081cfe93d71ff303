// Keeps the one-time notices off the screen while it lives: it stands in as the notice
// dialog, shows nothing and never asks not to show a notice again. For the programs and
// tests whose windows a notice must not cover.
#pragma once

#include "ZRInternalEventDialog.h"
#include "ZRInternalEventService.h"

class ZRSilentNotice : public ZRInternalEventDialog
{
public:
    ZRSilentNotice() { ZRInternalEventService::instance()->setEventDialog(this); }
    ~ZRSilentNotice() override { ZRInternalEventService::instance()->setEventDialog(nullptr); }
    ZRSilentNotice(const ZRSilentNotice&) = delete;
    ZRSilentNotice& operator=(const ZRSilentNotice&) = delete;

    bool showNotice(const QString&) override { return false; }
};
