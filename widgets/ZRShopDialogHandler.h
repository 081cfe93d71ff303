#pragma once

#include "ZRMediaImportIndicator.h"
#include "ZROverlayType.h"

#include <QObject>

class QWidget;

// The process-wide relay through which any widget asks the main window to show or
// hide its overlay (ZROverlay) without knowing the window. It only passes requests
// on: it neither counts nor remembers them, so one hide removes the overlay after
// any number of shows, and a show while the overlay is up is passed on as well.
//
// The instance is made on the first instance() call (the main window makes it on
// the GUI thread while it is built) and lives to the end of the run. Its slots may
// be called from any thread: the signals are emitted in the caller's thread, and
// the main window's automatic connections carry requests from other threads over
// to the GUI thread queued (ZROverlayType is registered for that).
//
// As the media import indicator (installed at start-up) it dims the main window at 0.7
// while a media import copies and hides the overlay after it.
class ZRShopDialogHandler : public QObject, public ZRMediaImportIndicator
{
    Q_OBJECT
public:
    static ZRShopDialogHandler* instance();
    ~ZRShopDialogHandler() override;

    void importBegins() override;
    void importEnds() override;

signals:
    // Dim the main window with the opacity (0 clear to 1 opaque) and look.
    void signalShowOverlay(double opacity, ZROverlayType type);
    // Show the overlay with the widget centred on it.
    void signalShowOverlay(QWidget* content, ZROverlayType type);
    void signalHideOverlay();

public slots:
    void slotRestoreWindowOpacity();
    void slotShowOverlay(double opacity = 0.7, ZROverlayType type = OVERLAY_DIMMING);
    void slotShowOverlay(QWidget* content, ZROverlayType type = OVERLAY_DIMMING);

private:
    ZRShopDialogHandler();
};
