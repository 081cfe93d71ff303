#include "ZRShopDialogHandler.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

namespace {
QBasicMutex instanceMutex;
ZRShopDialogHandler* theInstance = nullptr;
} // namespace

ZRShopDialogHandler* ZRShopDialogHandler::instance()
{
    QMutexLocker locker(&instanceMutex);
    if (!theInstance) {
        theInstance = new ZRShopDialogHandler;
    }
    return theInstance;
}

ZRShopDialogHandler::ZRShopDialogHandler()
{
    zrRegisterOverlayType();
    // Made on another thread, it still belongs to the GUI thread.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        if (thread() != application->thread()) {
            moveToThread(application->thread());
        }
    }
}

ZRShopDialogHandler::~ZRShopDialogHandler()
{
    QMutexLocker locker(&instanceMutex);
    if (theInstance == this) {
        theInstance = nullptr;
    }
}

void ZRShopDialogHandler::importBegins()
{
    slotShowOverlay(0.7, OVERLAY_DIMMING);
}

void ZRShopDialogHandler::importEnds()
{
    slotRestoreWindowOpacity();
}

void ZRShopDialogHandler::slotRestoreWindowOpacity()
{
    emit signalHideOverlay();
}

void ZRShopDialogHandler::slotShowOverlay(double opacity, ZROverlayType type)
{
    emit signalShowOverlay(opacity, type);
}

void ZRShopDialogHandler::slotShowOverlay(QWidget* content, ZROverlayType type)
{
    emit signalShowOverlay(content, type);
}
