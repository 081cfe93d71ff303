#include "ZRVideoTextObject.h"

#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRSettingsService.h"
#include "ZRVideoPlayerController.h"
#include "ZRVideostreamer.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QTextEdit>

#include <exception>

ZRVideoTextObject::ZRVideoTextObject(QTextEdit* edit, ZRMedia* media, QSize size)
    : ZRTextObject(edit)
{
    m_pMedia = media;
    m_pContainer = new QLabel(edit->viewport());
    m_pContainer->hide();
    setWidget(m_pContainer);
    QString folder;
    try {
        folder = ZRSettingsService::getMediaDirectory();
    } catch (const std::exception& error) {
        ZRLogger::instance()->error(QStringLiteral("ZRVideoTextObject: no media folder: ") +
                                    QString::fromUtf8(error.what()));
    }
    const QString path =
        QStringLiteral("%1/%2").arg(folder, media ? media->mediaName() : QString());
    m_pStreamer = new ZRVideostreamer(media, 0, m_pContainer);
    if (size.isValid() && !size.isEmpty())
        m_pStreamer->resize(size);
    if (media && !folder.isEmpty() && !media->mediaName().isEmpty() && QFileInfo(path).isFile())
        m_pStreamer->loadStreamUrl(path);
    m_pStreamer->setTitle(media ? media->originalName() : QString());
    setSize(m_pStreamer->size());
    connect(m_pStreamer.data(), &ZRVideostreamer::signalSizeChanged, this, &ZRTextObject::setSize);
    ZRVideoPlayerController::instance()->addVideostreamer(m_pStreamer);
    m_pStreamer->setAttribute(Qt::WA_Hover);
    m_pStreamer->installEventFilter(this);
}

ZRVideoTextObject::~ZRVideoTextObject()
{
    // Only this object's own window: another object's video plays on.
    stopVideo();
    if (m_pStreamer)
        ZRVideoPlayerController::instance()->removeVideostreamer(m_pStreamer);
}

ZRVideostreamer* ZRVideoTextObject::streamer() const
{
    return m_pStreamer.data();
}

QString ZRVideoTextObject::placeholderName() const
{
    if (!m_pMedia)
        return QStringLiteral("zrvideo_0");
    return QStringLiteral("zrvideo_%1").arg(m_pMedia->mediaName());
}

void ZRVideoTextObject::stopVideo()
{
    if (m_pStreamer)
        m_pStreamer->on_toolButtonStop_clicked();
}

bool ZRVideoTextObject::eventFilter(QObject* watched, QEvent* event)
{
    // The filter watches the container and the window; the window is told apart from
    // the container without a cast, since it may be in the middle of its destruction.
    if (!m_pWidget.isNull() && watched != m_pWidget.data() && !m_pStreamer.isNull()) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::HoverEnter:
            m_pStreamer->setCursor(Qt::PointingHandCursor);
            break;
        case QEvent::HoverLeave:
            m_pStreamer->setCursor(Qt::IBeamCursor);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
