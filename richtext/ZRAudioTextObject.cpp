#include "ZRAudioTextObject.h"

#include "ZRMedia.h"
#include "ZRMediaPlayer2.h"
#include "ZRMediaplayerController.h"

#include <QEvent>
#include <QLabel>
#include <QTextEdit>

ZRAudioTextObject::ZRAudioTextObject(QTextEdit* edit, ZRMedia* media) : ZRTextObject(edit)
{
    m_pMedia = media;
    auto overlay = new QLabel(edit->viewport());
    overlay->setContentsMargins(0, 0, 0, 0);
    overlay->hide();
    setWidget(overlay);
    // Made on the overlay, so that the player finds the editor among its ancestors.
    m_pPlayer = new ZRMediaPlayer2(media, overlay);
    ZRMediaplayerController* controller = ZRMediaplayerController::instance();
    connect(m_pPlayer.data(), &ZRMediaPlayer2::signalMediaPlayerAboutToAppear, controller,
            &ZRMediaplayerController::addMediaPlayer);
    connect(m_pPlayer.data(), &ZRMediaPlayer2::signalMediaPlayerAboutToDisappear, controller,
            &ZRMediaplayerController::removeMediaPlayer);
    connect(m_pPlayer.data(), &ZRMediaPlayer2::signalMediaPlayerRequestedToBeginPlayback,
            controller,
            qOverload<ZRMediaPlayer2*>(&ZRMediaplayerController::stopPlaybackOnAllPlayers));
    m_pPlayer->show();
    m_pPlayer->installEventFilter(this);
    setSize(m_pPlayer->size());
    m_pPlayer->setCursor(Qt::PointingHandCursor);
}

void ZRAudioTextObject::widgetResized(const QSize& size)
{
    if (m_pPlayer)
        m_pPlayer->resize(size);
}

ZRMediaPlayer2* ZRAudioTextObject::player() const
{
    return m_pPlayer.data();
}

QString ZRAudioTextObject::placeholderName() const
{
    if (!m_pMedia)
        return QStringLiteral("zraudio_0");
    return QStringLiteral("zraudio_%1").arg(m_pMedia->mediaName());
}

void ZRAudioTextObject::stopPlayback()
{
    if (m_pPlayer)
        m_pPlayer->stopAndRelease();
}

void ZRAudioTextObject::paintEvent(QPaintEvent*) {}

bool ZRAudioTextObject::eventFilter(QObject* watched, QEvent* event)
{
    // The filter watches the overlay and the player; the player is told apart from
    // the overlay without a cast, since it may be in the middle of its destruction.
    if (!m_pWidget.isNull() && watched != m_pWidget.data() && !m_pPlayer.isNull()) {
        if (event->type() == QEvent::Enter) {
            emit signalPlayerEntered();
            m_pPlayer->setCursor(Qt::PointingHandCursor);
            return true;
        }
        if (event->type() == QEvent::Leave)
            emit signalPlayerLeft();
    }
    return QObject::eventFilter(watched, event);
}
