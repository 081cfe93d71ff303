#pragma once

#include "ZRMediaEngine.h"

#include <QMediaPlayer>
#include <QPointer>

class QVideoWidget;

// The player layer over Qt Multimedia's QMediaPlayer, rendering into a QVideoWidget.
// Its states follow the player's state; isLoaded() its media status. At the end of the
// medium Qt Multimedia stops the player, which rewinds it. An error of the player stops
// it (the backend may leave it running on a broken stream).
class ZRQtMediaEngine : public ZRMediaEngine
{
    Q_OBJECT
public:
    explicit ZRQtMediaEngine(QObject* parent = nullptr);
    ~ZRQtMediaEngine() override;

    QWidget* createRenderer() override;
    void load(const QUrl& source) override;
    QUrl source() const override;
    bool isLoaded() const override;
    void play() override;
    void pause(bool paused) override;
    void stop() override;
    void setPosition(qint64 milliseconds) override;
    qint64 position() const override;
    qint64 duration() const override;
    State state() const override;
    void setVolume(int percent) override;
    int volume() const override;
    void setNotifyInterval(int milliseconds) override;
    QString errorName(int code) const override;

    QMediaPlayer* player() { return &m_player; }

private:
    void onStateChanged(QMediaPlayer::State state);
    void onStatusChanged(QMediaPlayer::MediaStatus status);
    void onError(QMediaPlayer::Error code);
    static bool isLoadedStatus(QMediaPlayer::MediaStatus status);

    QMediaPlayer m_player;
    QPointer<QVideoWidget> m_pRenderer;
    State m_state = StoppedState;
    bool m_loaded = false;
};
