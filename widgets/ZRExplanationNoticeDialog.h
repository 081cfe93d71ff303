#pragma once

#include "ZRInternalEventDialog.h"

// Shows a one-time notice of ZRInternalEventService in the explanation dialog,
// without parent, and reports its "don't show again" box.
class ZRExplanationNoticeDialog : public ZRInternalEventDialog
{
public:
    bool showNotice(const QString& text) override;

    // Installs one process-wide instance on ZRInternalEventService::instance();
    // start-up calls it.
    static void install();
};
