#pragma once

#include "ZRCloudReply.h"
#include "ZRErrorObj.h"
#include "ZRMediaEngine.h"
#include "ZRPlainMediaCopy.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QRubberBand;
class QSlider;
class QTimer;
class QToolButton;
class QVBoxLayout;
class ZRMedia;

// The program's video window: plays one video medium (type 2, video, or 6, streaming
// video) through the player layer (ZRMediaEngine), from a file of the media folder or
// from the stream address the cloud service hands out for the medium, with its own
// controls: a title bar (type icon, title, the resolution chooser behind the options
// button, the button to the learn view), the picture, and a control bar (play/pause,
// stop, seek slider with the time, mute, volume, full screen, the resize grip).
//
// Display modes: 0 in a card text (with the resize grip, framed), 1 on the lessons page
// (with the learn-view button, no frame); full screen lays the control bar over the
// picture, where it hides itself after 800 ms without mouse movement and the cursor
// after 2000 ms. F and a double click on the picture toggle full screen, Escape leaves
// it, Space plays and pauses. Closing the full-screen window leaves full screen.
//
// Sources: loadStreamUrl names a file of the media folder; the first play then plays a
// deciphered copy of it (ZRPlainMediaCopy), or the file itself when it is a plain video
// (the video import stores plain copies). Without a file, play asks the cloud service
// for the medium's stream address (by its cloud id, or the one the database keeps for
// it) with the chosen resolution appended ("&res=vp9_hi", "_mid", "_low"); only the
// answer and the errors of that very request count. A failed request or an error of the
// engine stops playback and leaves play/pause without effect for good; stop still works.
//
// Play/pause, stop and a seek lock play/pause and the seek slider for a moment (1000 ms;
// setTimings shortens it in tests), so that a double click does not play and pause at
// once.
//
// The volume slider runs from 0 to 99 and sets the engine to min(100, 5 × value)
// percent: 20 is the medium's own level; the engine cannot amplify above it.
//
// GUI thread only.
class ZRVideostreamer : public QWidget
{
    Q_OBJECT
public:
    // The medium is not owned and must outlive the streamer (or its release).
    ZRVideostreamer(ZRMedia* media, int displayMode, QWidget* parent = nullptr);
    ~ZRVideostreamer() override;

    void loadStreamUrl(const QString& source);
    void setTitle(const QString& title);
    void setSwitchToLearnviewToolTip(const QString& lessonTitle);

    // The controls lock and the full-screen hiding, in milliseconds (1000, 800, 2000).
    void setTimings(int controlsLock, int hideControls, int hideCursor);

    QString streamUrl() const { return m_streamUrl; }
    ZRMediaEngine* engine() const { return m_pPlayer.get(); }
    QWidget* renderer() const { return m_pRenderer; }
    bool isFullscreen() const { return m_fullscreen; }
    bool hasFailed() const { return m_errorOccurred; }
    int lastVolume() const { return m_lastVolume; }
    int displayMode() const { return m_displayMode; }
    QString resolution() const { return m_resolution; }
    // The plain copy the current local video plays from, empty when none.
    QString temporaryCopyPath() const { return m_copy.path(); }
    // The stream-address request under way (its serial), 0 when none.
    quint64 pendingRequestSerial() const { return ZRCloudReply::serialOf(m_pRequest); }
    // "00:00 / 00:00" style text of a position in milliseconds against the duration.
    QString formatTimeText(qint64 position) const;

signals:
    void signalSizeChanged(QSize size);
    void signalSwitchToLearnview();

public slots:
    void on_toolButtonPlayPause_clicked();
    void on_toolButtonStop_clicked();
    void on_widgetVolumeSlider_sliderMoved(int position);
    void on_pushButtonFullscreen_clicked();
    void slotTick(qlonglong position);
    void on_toolButtonMuteUnmute_toggled(bool checked);
    void slotVideoStreamingURLRetrieved(QString url);
    void slotPlaybackStarted();
    void slotComboboxResolutionChanged(const QString& resolution);
    void slotOptionsButtonToggled(bool checked);
    void slotErrorOccurred(int code, const QString& text);
    void slotHideFullscreenControls();
    void slotHideMouseCursor();
    void slotCouldNotRetrieveUrl(ErrorObject* error_obj);
    void on_widgetSeekSlider_sliderReleased();
    void slotActivateControls();
    void slotDeactivateControls();
    void on_widgetSeekSlider_sliderMoved(int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void setupForm();
    void initPlayer();
    void connectSignals();
    void setLayoutMode(int mode);
    void requestStreamUrl();
    void playLoadedStream();
    void resetTimeline();
    void enterFullscreen();
    void leaveFullscreen();
    void releasePlayer();
    void dockControlBar();
    void floatControlBar();
    void showCursorAgain();
    void disconnectRequest();
    void setButtonImage(QPushButton* button, const QString& resource, bool scaled = false);
    // The file of m_streamUrl when it names an existing one, else empty.
    QString localFile() const;

    QString m_streamUrl;
    std::unique_ptr<ZRMediaEngine> m_pPlayer;
    QPointer<QWidget> m_pRenderer;
    bool m_fullscreen = false;
    QSize m_rendererSize;
    int m_lastVolume = 100;
    bool m_resizing = false;
    bool m_errorOccurred = false;
    QPoint m_resizeOrigin;
    QRubberBand* m_pRubberBand = nullptr;
    ZRMedia* m_pMedia;
    int m_displayMode;
    QString m_resolution = QStringLiteral("hi");
    QWidget* m_pOptionsWidget = nullptr;
    QPropertyAnimation* m_pShowOptionsAnimation = nullptr;
    QPropertyAnimation* m_pHideOptionsAnimation = nullptr;
    QTimer* m_pHideControlsTimer = nullptr;
    QTimer* m_pHideCursorTimer = nullptr;
    QTimer* m_pReactivateTimer = nullptr;
    QComboBox* m_pResolutionComboBox = nullptr;

    ZRPlainMediaCopy m_copy;
    // The pending stream-address request, null when none.
    QPointer<ZRCloudReply> m_pRequest;
    bool m_cursorHidden = false;
    int m_controlsLock = 1000;
    int m_hideControlsAfter = 800;
    int m_hideCursorAfter = 2000;

    // The form.
    QVBoxLayout* m_pVerticalLayout = nullptr;
    QWidget* m_pContentWidget = nullptr;
    QVBoxLayout* m_pContentLayout = nullptr;
    QWidget* m_pTitleWidget = nullptr;
    QHBoxLayout* m_pTitleLayout = nullptr;
    QLabel* m_pLabelPlayerTypeIcon = nullptr;
    QLabel* m_pLabelTitle = nullptr;
    QToolButton* m_pVideoOptions = nullptr;
    QToolButton* m_pSwitchToLearnview = nullptr;
    QWidget* m_pPlaceholderWidget = nullptr;
    QHBoxLayout* m_pPlaceholderLayout = nullptr;
    QWidget* m_pControlWidget = nullptr;
    QHBoxLayout* m_pControlLayout = nullptr;
    QPushButton* m_pPlayPause = nullptr;
    QPushButton* m_pStop = nullptr;
    QSlider* m_pSeekSlider = nullptr;
    QLabel* m_pLabelTime = nullptr;
    QPushButton* m_pMute = nullptr;
    QSlider* m_pVolumeSlider = nullptr;
    QPushButton* m_pFullscreen = nullptr;
    QWidget* m_pResizeWidget = nullptr;
    QVBoxLayout* m_pResizeLayout = nullptr;
    QLabel* m_pResizeLabel = nullptr;
};
