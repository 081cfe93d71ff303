#include "ZRQtMediaEngine.h"

#include <QMediaContent>
#include <QMetaEnum>
#include <QVideoWidget>

#include <algorithm>

ZRQtMediaEngine::ZRQtMediaEngine(QObject* parent) : ZRMediaEngine(parent)
{
    connect(&m_player, &QMediaPlayer::stateChanged, this, &ZRQtMediaEngine::onStateChanged);
    connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, &ZRQtMediaEngine::onStatusChanged);
    connect(&m_player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
            &ZRQtMediaEngine::onError);
    connect(&m_player, &QMediaPlayer::positionChanged, this, &ZRMediaEngine::positionChanged);
    connect(&m_player, &QMediaPlayer::durationChanged, this, &ZRMediaEngine::durationChanged);
}

ZRQtMediaEngine::~ZRQtMediaEngine()
{
    // The player must not render into a widget that outlives it, nor the reverse.
    m_player.disconnect(this);
    m_player.stop();
    m_player.setVideoOutput(static_cast<QVideoWidget*>(nullptr));
}

QWidget* ZRQtMediaEngine::createRenderer()
{
    auto* renderer = new QVideoWidget;
    m_player.setVideoOutput(renderer);
    m_pRenderer = renderer;
    return renderer;
}

void ZRQtMediaEngine::load(const QUrl& source)
{
    m_player.setMedia(source.isEmpty() ? QMediaContent() : QMediaContent(source));
}

QUrl ZRQtMediaEngine::source() const
{
    return m_player.media().request().url();
}

bool ZRQtMediaEngine::isLoaded() const
{
    return m_loaded;
}

void ZRQtMediaEngine::play()
{
    if (!m_player.media().isNull()) {
        m_player.play();
    }
}

void ZRQtMediaEngine::pause(bool paused)
{
    if (paused && m_player.state() == QMediaPlayer::PlayingState) {
        m_player.pause();
    } else if (!paused && m_player.state() == QMediaPlayer::PausedState) {
        m_player.play();
    }
}

void ZRQtMediaEngine::stop()
{
    m_player.stop();
}

void ZRQtMediaEngine::setPosition(qint64 milliseconds)
{
    m_player.setPosition(milliseconds);
}

qint64 ZRQtMediaEngine::position() const
{
    return m_player.position();
}

qint64 ZRQtMediaEngine::duration() const
{
    return m_player.duration();
}

ZRMediaEngine::State ZRQtMediaEngine::state() const
{
    return m_state;
}

void ZRQtMediaEngine::setVolume(int percent)
{
    m_player.setVolume(std::clamp(percent, 0, 100));
}

int ZRQtMediaEngine::volume() const
{
    return m_player.volume();
}

void ZRQtMediaEngine::setNotifyInterval(int milliseconds)
{
    m_player.setNotifyInterval(milliseconds);
}

QString ZRQtMediaEngine::errorName(int code) const
{
    const QMetaObject& meta = QMediaPlayer::staticMetaObject;
    const QMetaEnum errors = meta.enumerator(meta.indexOfEnumerator("Error"));
    return QString::fromLatin1(errors.valueToKey(code));
}

void ZRQtMediaEngine::onStateChanged(QMediaPlayer::State state)
{
    const State previous = m_state;
    switch (state) {
    case QMediaPlayer::PlayingState:
        m_state = PlayingState;
        break;
    case QMediaPlayer::PausedState:
        m_state = PausedState;
        break;
    default:
        m_state = StoppedState;
        break;
    }
    if (m_state == previous) {
        return;
    }
    emit stateChanged(m_state);
    if (previous == StoppedState && m_state == PlayingState) {
        emit started();
    } else if (m_state == StoppedState) {
        emit stopped();
    }
}

bool ZRQtMediaEngine::isLoadedStatus(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::StalledMedia:
    case QMediaPlayer::EndOfMedia:
        return true;
    default:
        return false;
    }
}

void ZRQtMediaEngine::onStatusChanged(QMediaPlayer::MediaStatus status)
{
    const bool loaded = isLoadedStatus(status);
    if (loaded != m_loaded) {
        m_loaded = loaded;
        emit loadedChanged(loaded);
    }
}

void ZRQtMediaEngine::onError(QMediaPlayer::Error code)
{
    if (code == QMediaPlayer::NoError) {
        return;
    }
    emit error(int(code), m_player.errorString());
    m_player.stop();
}
