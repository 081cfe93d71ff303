#include "ZRVideoPlayerController.h"

#include "ZRVideostreamer.h"

ZRVideoPlayerController::ZRVideoPlayerController() = default;

ZRVideoPlayerController* ZRVideoPlayerController::instance()
{
    static ZRVideoPlayerController controller;
    return &controller;
}

void ZRVideoPlayerController::addVideostreamer(ZRVideostreamer* streamer)
{
    if (streamer) {
        m_videostreamers << QPointer<ZRVideostreamer>(streamer);
    }
}

bool ZRVideoPlayerController::removeVideostreamer(ZRVideostreamer* streamer)
{
    for (int i = 0; i < m_videostreamers.size(); ++i) {
        if (m_videostreamers.at(i).data() == streamer) {
            m_videostreamers.removeAt(i);
            return true;
        }
    }
    return false;
}

bool ZRVideoPlayerController::stopAllVideos()
{
    for (ZRVideostreamer* streamer : videostreamers()) {
        streamer->on_toolButtonStop_clicked();
    }
    return true;
}

QList<ZRVideostreamer*> ZRVideoPlayerController::videostreamers() const
{
    QList<ZRVideostreamer*> streamers;
    for (const QPointer<ZRVideostreamer>& streamer : m_videostreamers) {
        if (streamer) {
            streamers << streamer.data();
        }
    }
    return streamers;
}
