#pragma once

#include "ZRTextObject.h"

#include <QPointer>

class ZRMediaPlayer2;

// A sound in a card text: a text object whose overlay holds the audio player of its
// media, exactly as large as the player's form. The player is registered with the
// program-wide player controller, so starting it stops every other player, and it
// stays registered while an undo can bring the object back. The object reports the
// pointer entering and leaving the player (signalPlayerEntered, signalPlayerLeft).
class ZRAudioTextObject : public ZRTextObject
{
    Q_OBJECT
public:
    // The media must be an audio media; it is not owned.
    ZRAudioTextObject(QTextEdit* edit, ZRMedia* media);

    QString placeholderName() const override;
    ZRMediaPlayer2* player() const;
    void stopPlayback();

    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The player's controls fit a narrower field: it is laid out as wide as a line.
    bool followsLineWidth() const override { return true; }

protected:
    void widgetResized(const QSize& size) override;

private:
    // A child of the overlay, deleted with it.
    QPointer<ZRMediaPlayer2> m_pPlayer;
};
