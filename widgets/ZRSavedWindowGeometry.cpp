#include "ZRSavedWindowGeometry.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

constexpr quint32 kMagicNumber = 0x1D9D0CB;

} // namespace

ZRSavedWindowGeometry::ZRSavedWindowGeometry(const QByteArray& saved)
{
    QDataStream stream(saved);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    qint32 screen = 0;
    quint8 maximized = 0;
    quint8 fullScreen = 0;
    stream >> magic >> major >> minor;
    if (magic != kMagicNumber || major < 1) {
        return;
    }
    stream >> m_frameGeometry >> m_normalGeometry >> screen >> maximized >> fullScreen;
    if (stream.status() != QDataStream::Ok) {
        return;
    }
    m_maximized = maximized != 0;
    m_fullScreen = fullScreen != 0;
    m_valid = true;
}

bool ZRSavedWindowGeometry::restore(QWidget* window, const QByteArray& saved)
{
    const bool restored = window->restoreGeometry(saved);
    const ZRSavedWindowGeometry geometry(saved);
    if (!restored || !geometry.isValid() || geometry.isMaximized() || geometry.isFullScreen()) {
        return restored;
    }
    const QPoint corner = geometry.frameGeometry().topLeft();
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(corner)) {
            window->move(corner);
            break;
        }
    }
    return restored;
}
