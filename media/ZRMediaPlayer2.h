#pragma once

#include "ZRMediaEngine.h"
#include "ZRPlainMediaCopy.h"

#include <QString>
#include <QWidget>

#include <memory>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;
class ZRMedia;

// The small player of a stored audio medium (type 3): in card texts, where every audio
// object owns one, and on the lessons page for an audio lesson. It has no picture; a
// medium of another type shows only the video icon.
//
// The media folder holds enciphered files only, so the first play (initplayer) opens
// the medium's file through ZRIODevice, deciphers it whole and plays a plain copy of
// it (ZRPlainMediaCopy: unique name, mode 0600, the suffix of the original name). The
// copy is removed by the next load, by stopAndRelease and when the player goes.
//
// Registration: show() and hide() announce the player before they act
// (signalMediaPlayerAboutToAppear, ...AboutToDisappear), so that its creator can
// register it with ZRMediaplayerController; the destructor hides it. Pressing play
// emits signalMediaPlayerRequestedToBeginPlayback first, so the controller can stop
// the others.
//
// Placement, decided once when the player is made, by walking up its parent widgets
// (ZRMediaPlayerOwner): inside a card text field (text edit kinds 0 to 2) or on the
// learn view the delete button is hidden; inside a vocabulary image or audio field of
// the card editor (kinds 3 to 6, learn-view mark 0) deletions are reported to the card
// editor's slotDeleteAndUpdateVocabMedia(ZRMedia*).
//
// A medium whose file is missing shows the message once, logs it and disables the
// player for good. GUI thread only.
class ZRMediaPlayer2 : public QWidget
{
    Q_OBJECT
public:
    // Throws std::runtime_error "Media object may not be NULL" for a null medium. The
    // medium is not owned and must outlive the player.
    explicit ZRMediaPlayer2(ZRMedia* media, QWidget* parent = nullptr);
    ~ZRMediaPlayer2() override;

    // Loads the medium: deciphers its file into a new plain copy and gives it to the
    // engine. A missing file shows the message, disables the player and loads nothing.
    void initplayer();
    // Stops the engine and gives up the loaded file and its copy; the next play loads
    // again.
    void stopAndRelease();
    // The lessons page's look.
    void setLessonViewStyle();

    ZRMedia* media() const { return m_pMedia; }
    bool isLoaded() const { return m_loaded; }
    qint64 durationSeconds() const { return m_duration; }
    int lastVolume() const { return m_lastVolume; }
    // The plain copy of the current load, empty when none.
    QString temporaryCopyPath() const { return m_copy.path(); }
    ZRMediaEngine* engine() const { return m_pEngine.get(); }

public slots:
    void show();
    void hide();

    void updateDurationInfo(qlonglong t);
    void slotVolumeChanged(int v);
    void slotPlaybackFinished();
    void slotPlaybackStateChanged(ZRMediaEngine::State state);
    void slotToolButtonPlayPauseToggled(bool checked);
    void slotToolButtonMuteToggled(bool checked);
    void slotSeeked(int val);
    void slotDurationChanged(qlonglong duration);
    void slotPositionChanged(qlonglong progress);
    void statusChanged(bool loaded);
    void slotToolButtonDeleteMedia();
    void sloterror(int error);

signals:
    void signalMediaPlayerAboutToDisappear(ZRMediaPlayer2* player);
    void signalMediaPlayerAboutToAppear(ZRMediaPlayer2* player);
    void signalMediaPlayerRequestedToBeginPlayback(ZRMediaPlayer2* player);
    void signalDeleteAndUpdateVocabMedia(ZRMedia* media);

private:
    void setupForm();
    void applyPlacement();
    void applyGroupBoxStyle(const QString& border);
    QIcon scaledIcon(const QString& resource) const;
    // The file of the medium in the media folder (or its braced form), empty when none.
    QString findMediaFile() const;

    ZRMedia* m_pMedia;
    ZRPlainMediaCopy m_copy;
    bool m_loaded = false;
    QString m_groupBoxStyleTemplate;
    std::unique_ptr<ZRMediaEngine> m_pEngine;
    qint64 m_duration = 0;
    int m_lastVolume = 100;
    bool m_missingFile = false;

    // The form.
    QVBoxLayout* m_pVerticalLayout2 = nullptr;
    QWidget* m_pWidgetVideoPlayer = nullptr;
    QWidget* m_pWidget = nullptr;
    QGroupBox* m_pGroupBox = nullptr;
    QLabel* m_pLabelPlayerTypeIcon = nullptr;
    QPushButton* m_pPlayPause = nullptr;
    QPushButton* m_pStop = nullptr;
    QSlider* m_pSeekSlider = nullptr;
    QPushButton* m_pMute = nullptr;
    QLabel* m_pLabelTime = nullptr;
    QSlider* m_pVolumeSlider = nullptr;
    QPushButton* m_pDelete = nullptr;
};
