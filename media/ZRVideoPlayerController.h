#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class ZRVideostreamer;

// The process-wide register of the video streamers embedded in card texts, so that the
// main window can stop them all when it closes and before a synchronisation. It does not
// own them; the card text's video object registers its streamer and takes it out again
// when it goes (a streamer destroyed meanwhile drops out by itself). The lessons page's
// streamer is never registered. GUI thread only.
class ZRVideoPlayerController : public QObject
{
    Q_OBJECT
public:
    static ZRVideoPlayerController* instance();

    void addVideostreamer(ZRVideostreamer* streamer);
    // Removes the first registration of the streamer; true when it was registered.
    bool removeVideostreamer(ZRVideostreamer* streamer);
    // Stops and rewinds every registered streamer that plays or stands past its start;
    // true.
    bool stopAllVideos();
    QList<ZRVideostreamer*> videostreamers() const;

private:
    ZRVideoPlayerController();

    QList<QPointer<ZRVideostreamer>> m_videostreamers;
};
