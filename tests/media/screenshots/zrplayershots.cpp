// Shows the audio player or the video streamer for tests/media/players-screenshots.sh:
//   zrplayershots audio|streamer0|streamer1|fullscreen READY_FILE [VIDEO_FILE]
// The streamers play the plain video file given (the video import keeps such files) and
// pause on a frame. Writes READY_FILE once the window is on screen, then waits to be
// ended.
#include "ZRMedia.h"
#include "ZRMediaPlayer2.h"
#include "ZRScreenshotShot.h"
#include "ZRVideostreamer.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ZRScreenshotShot::Arguments arguments;
    if (!arguments.read(argc, argv,
                        "zrplayershots audio|streamer0|streamer1|fullscreen READY_FILE "
                        "[VIDEO_FILE]")) {
        return 2;
    }
    const QString kind = arguments.name;
    const QString video = arguments.extra;

    QWidget window;
    window.setWindowTitle(QStringLiteral("Mindorra"));
    window.setStyleSheet(QStringLiteral("QWidget#page{background:white;}"));
    window.setObjectName(QStringLiteral("page"));
    auto* layout = new QVBoxLayout(&window);
    ZRMedia media;
    media.setOriginalName(kind == QLatin1String("audio") ? QStringLiteral("Aussprache_Haus.ogg")
                                                         : QStringLiteral("Zellteilung.webm"));
    media.setMediaName(QStringLiteral("x"));
    media.setTypeValue(kind == QLatin1String("audio") ? 3 : 2);
    ZRVideostreamer* streamer = nullptr;
    if (kind == QLatin1String("audio")) {
        window.resize(620, 220);
        auto* card = new ZRMediaPlayer2(&media, &window);
        layout->addWidget(card);
        auto* lessons = new ZRMediaPlayer2(&media, &window);
        lessons->setLessonViewStyle();
        layout->addWidget(lessons);
        layout->addStretch();
    } else {
        const int mode = kind == QLatin1String("streamer1") ? 1 : 0;
        window.resize(mode == 1 ? 760 : 560, mode == 1 ? 520 : 400);
        streamer = new ZRVideostreamer(&media, mode, &window);
        streamer->setTitle(media.originalName());
        streamer->setSwitchToLearnviewToolTip(QStringLiteral("Biologie"));
        layout->addWidget(streamer);
        streamer->loadStreamUrl(video);
    }
    window.show();
    if (streamer) {
        QTimer::singleShot(300, streamer,
                           [streamer]() { streamer->on_toolButtonPlayPause_clicked(); });
        QTimer::singleShot(1500, streamer, [streamer, kind]() {
            streamer->engine()->pause(true);
            if (kind == QLatin1String("fullscreen")) {
                streamer->on_pushButtonFullscreen_clicked();
            }
        });
    }
    ZRScreenshotShot::markReadyLater(arguments.readyFile, streamer ? 1900 : 800);
    return app.exec();
}
