#pragma once

#include <QMetaType>

// The look of the main window's overlay. Registered as the meta-type
// "ZROverlayType" (by ZROverlay and ZRShopDialogHandler), so that it travels in
// queued signals from other threads.
enum ZROverlayType
{
    // Black at the overlay's opacity over the whole window.
    OVERLAY_DIMMING = 0,
    // A white radial spotlight behind a centred content widget.
    OVERLAY_SPOTLIGHT = 1
};
Q_DECLARE_METATYPE(ZROverlayType)

// Registers the meta-type once; safe to call from any thread.
void zrRegisterOverlayType();
