#pragma once

#include "ZRTextObject.h"

#include <QPointer>

class QLabel;
class ZRVideostreamer;

// A video in a card text: a text object whose overlay (a container label) holds the
// video window of its media. The window plays the media's file of the media folder
// when there is one, else the stream the cloud service hands out. Every size change
// of the window rewrites the object character, so the text reflows around it. The
// window is registered with the program-wide video controller while the object lives.
class ZRVideoTextObject : public ZRTextObject
{
    Q_OBJECT
public:
    // The media must be a video or streaming video media; it is not owned. An empty
    // size keeps the window's own size.
    ZRVideoTextObject(QTextEdit* edit, ZRMedia* media, QSize size);
    ~ZRVideoTextObject() override;

    QString placeholderName() const override;
    ZRVideostreamer* streamer() const;
    void stopVideo();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A child of the container, deleted with it.
    QPointer<ZRVideostreamer> m_pStreamer;
    QPointer<QLabel> m_pContainer;
};
