#pragma once

#include <QMap>
#include <QObject>

// Relays a few notifications, addressed by a small id, between widgets that do not
// know each other: 0 a video player enters full screen, 1 it leaves full screen,
// 2 it quits after full screen.
class ZRGlobalObjectNotifier : public QObject
{
    Q_OBJECT

public:
    static ZRGlobalObjectNotifier* instance();

    // Connects the signal of the id to the receiver's slot, given in the form of
    // Qt's SLOT macro ("1slotName()"). Answers whether the connection was made.
    bool connectToSignal(int id, QObject* receiver, const char* slot,
                         Qt::ConnectionType type = Qt::AutoConnection);
    // Emits the signal of the id; an id without a signal does nothing.
    void emitSignal(int id);

signals:
    void signalVideoplayerIsLeavingFullscreen();
    void signalVideoplayerIsEnteringFullscreen();
    void signalVideoplayerQuitsAfterFullscreen();

private:
    ZRGlobalObjectNotifier();

    QMap<int, QByteArray> m_signalNames;
};
