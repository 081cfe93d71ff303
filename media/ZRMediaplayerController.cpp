#include "ZRMediaplayerController.h"

#include "ZRMediaPlayer2.h"

ZRMediaplayerController::ZRMediaplayerController() = default;

ZRMediaplayerController* ZRMediaplayerController::instance()
{
    static ZRMediaplayerController controller;
    return &controller;
}

QList<ZRMediaPlayer2*> ZRMediaplayerController::players() const
{
    QList<ZRMediaPlayer2*> players;
    for (const QPointer<ZRMediaPlayer2>& player : m_players) {
        if (player) {
            players << player.data();
        }
    }
    return players;
}

void ZRMediaplayerController::addMediaPlayer(ZRMediaPlayer2* mp)
{
    if (mp && !players().contains(mp)) {
        m_players << QPointer<ZRMediaPlayer2>(mp);
    }
}

void ZRMediaplayerController::removeMediaPlayer(ZRMediaPlayer2* mp)
{
    if (!mp) {
        return;
    }
    mp->stopAndRelease();
    for (int i = 0; i < m_players.size(); ++i) {
        if (m_players.at(i).data() == mp) {
            m_players.removeAt(i);
            break;
        }
    }
}

void ZRMediaplayerController::stopPlaybackOnAllPlayers(ZRMediaPlayer2* p)
{
    for (ZRMediaPlayer2* player : players()) {
        if (player != p) {
            player->stopAndRelease();
        }
    }
}

void ZRMediaplayerController::stopPlaybackOnAllPlayers()
{
    stopPlaybackOnAllPlayers(nullptr);
}

void ZRMediaplayerController::pausePlaybackOnAllPlayers()
{
    stopPlaybackOnAllPlayers(nullptr);
}

void ZRMediaplayerController::freeAllPlayersOnSync()
{
    stopPlaybackOnAllPlayers(nullptr);
}
