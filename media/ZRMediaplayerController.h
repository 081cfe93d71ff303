#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class ZRMediaPlayer2;

// The process-wide register of the audio players that are shown, so that starting one
// stops the others and the main window can stop them all (on a page change, on closing,
// before a synchronisation). It does not own the players: a player leaves the register
// when it is hidden or destroyed (signalMediaPlayerAboutToDisappear, wired by its
// creator to removeMediaPlayer). GUI thread only.
class ZRMediaplayerController : public QObject
{
    Q_OBJECT
public:
    static ZRMediaplayerController* instance();

    // The registered players, in the order they came.
    QList<ZRMediaPlayer2*> players() const;

public slots:
    // Registers the player unless it is registered already.
    void addMediaPlayer(ZRMediaPlayer2* mp);
    // Stops and releases the player, then takes it out of the register.
    void removeMediaPlayer(ZRMediaPlayer2* mp);
    // Stops and releases every registered player but p.
    void stopPlaybackOnAllPlayers(ZRMediaPlayer2* p);
    void stopPlaybackOnAllPlayers();
    void pausePlaybackOnAllPlayers();
    // Stops and releases every registered player before a synchronisation. The players
    // belong to their card texts and to the lessons page, which delete them; deleting
    // them here would delete them twice.
    void freeAllPlayersOnSync();

private:
    ZRMediaplayerController();

    QList<QPointer<ZRMediaPlayer2>> m_players;
};
