#include "ZRFakeMediaEngine.h"
#include "ZRGlobalObjectNotifier.h"
#include "ZRIODevice.h"
#include "ZRMedia.h"
#include "ZRMediaPlayer2.h"
#include "ZRMediaPlayerOwner.h"
#include "ZRMediaplayerController.h"
#include "ZRModalResponder.h"
#include "ZRSettingsService.h"
#include "ZRTestLog.h"
#include "ZRTestSupport.h"
#include "ZRTestUsers.h"
#include "ZRUserController.h"
#include "ZRVideoPlayerController.h"
#include "ZRVideostreamer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <memory>
#include <stdexcept>

namespace {

const QString kUser = QStringLiteral("dora@example.org");
const QString kId = QStringLiteral("5e2b8c41-9d07-4a63-b1f8-3c6e0a9d4b72");
constexpr int kWait = 15000;

// Whether the button shows the image of the resource.
bool shows(QAbstractButton* button, const QString& resource)
{
    const QSize size(24, 24);
    return button->icon().pixmap(size).toImage() == QIcon(resource).pixmap(size).toImage();
}

// The permission bits of a file, as ls shows them.
int fileMode(const QString& path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777)
                                                                     : -1;
}

QString labelTexts(QWidget* dialog)
{
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        texts << label->text();
    }
    texts << dialog->windowTitle();
    return texts.join(QLatin1Char('\n'));
}

// Stand-ins for the widgets an audio player can be placed in.
class StandInTextEdit : public QWidget, public ZRMediaPlayerOwner
{
public:
    StandInTextEdit(int type, int mark, QWidget* parent)
        : QWidget(parent), m_type(type), m_mark(mark)
    {}
    Kind mediaPlayerOwnerKind() const override { return Kind::TextEdit; }
    int mediaPlayerTextEditType() const override { return m_type; }
    int mediaPlayerLearnViewMark() const override { return m_mark; }

private:
    int m_type;
    int m_mark;
};

} // namespace

class StandInView : public QWidget, public ZRMediaPlayerOwner
{
    Q_OBJECT
public:
    StandInView(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind) {}
    Kind mediaPlayerOwnerKind() const override { return m_kind; }
    QList<ZRMedia*> deleted;

public slots:
    void slotDeleteAndUpdateVocabMedia(ZRMedia* media) { deleted << media; }

private:
    Kind m_kind;
};

class TestPlayers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The audio player, on the fake engine.
    void nullMediumThrows();
    void timeTextFollowsTheDuration_data();
    void timeTextFollowsTheDuration();
    void volumeIconsAndLevels_data();
    void volumeIconsAndLevels();
    void muteRestoresTheLastVolume();
    void playerControls();
    void startingOnePlayerStopsTheOthers();
    void lessonPlayerLoadsAgainAndKeepsPlaying();
    void missingFileShowsOnceAndDisables();
    void placement_data();
    void placement();

    // The video streamer, on the fake engine.
    void streamerPlayPauseAndTheLock();
    void streamerStop();
    void streamerFullscreen();
    void streamerGripResizesInModeZero();
    void streamerErrorsLeavePlayWithoutEffect();
    void streamerWithoutRenderer();
    void streamerLocalPlainVideo();
    void videoControllerStopsRegisteredStreamers();

    // Real playback through Qt Multimedia.
    void realAudioPlayback();
    void realVideoPlayback();

private:
    // Stores the plain bytes as the enciphered media file of the name; its path.
    QString storeMedia(const QString& mediaName, const QByteArray& plain);
    // A medium of the type whose enciphered file holds the bytes.
    std::unique_ptr<ZRMedia> medium(int type, const QString& mediaName, const QString& original,
                                    const QByteArray& plain = QByteArray("klang"));
    // The video streamer or the audio player of the medium.
    static std::unique_ptr<QWidget> player(bool video, ZRMedia* media);
    // Wires the player the way a card text's audio object does, and shows it.
    static void wireLikeACardText(ZRMediaPlayer2* player);
    // Makes a medium file with gst-launch-1.0; empty on failure.
    QByteArray generate(const QString& pipeline, const QString& name);

    QTemporaryDir m_dir;
    QString m_mediaFolder;
};

void TestPlayers::initTestCase()
{
    QVERIFY2(QDir::homePath().startsWith(QDir::tempPath()),
             "run through tests/sandbox-run (ctest does), not in the real home");
    QVERIFY(m_dir.isValid());
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(kUser, kId);
    ZRUserController::instance()->getCurrentUser()->setUsername(kUser);
    m_mediaFolder = ZRSettingsService::getMediaDirectory();
}

void TestPlayers::init()
{
    ZRFakeMediaEngine::install();
}

void TestPlayers::cleanup()
{
    ZRFakeMediaEngine::uninstall();
    QCOMPARE(ZRMediaplayerController::instance()->players().size(), 0);
}

QString TestPlayers::storeMedia(const QString& mediaName, const QByteArray& plain)
{
    const QString path = m_mediaFolder + QStringLiteral("/") + mediaName;
    ZRIODevice device(path, nullptr, ZRIODevice::Enciphered);
    if (!device.open(QIODevice::WriteOnly) || device.write(plain) != plain.size()) {
        return QString();
    }
    device.close();
    return path;
}

std::unique_ptr<ZRMedia> TestPlayers::medium(int type, const QString& mediaName,
                                             const QString& original, const QByteArray& plain)
{
    auto media = std::make_unique<ZRMedia>();
    media->setTypeValue(type);
    media->setMediaName(mediaName);
    media->setOriginalName(original);
    if (!plain.isEmpty()) {
        storeMedia(mediaName, plain);
    }
    return media;
}

std::unique_ptr<QWidget> TestPlayers::player(bool video, ZRMedia* media)
{
    if (video) {
        return std::make_unique<ZRVideostreamer>(media, 0);
    }
    return std::make_unique<ZRMediaPlayer2>(media);
}

void TestPlayers::wireLikeACardText(ZRMediaPlayer2* player)
{
    ZRMediaplayerController* controller = ZRMediaplayerController::instance();
    QObject::connect(player, &ZRMediaPlayer2::signalMediaPlayerAboutToAppear, controller,
                     &ZRMediaplayerController::addMediaPlayer);
    QObject::connect(player, &ZRMediaPlayer2::signalMediaPlayerAboutToDisappear, controller,
                     &ZRMediaplayerController::removeMediaPlayer);
    QObject::connect(
        player, &ZRMediaPlayer2::signalMediaPlayerRequestedToBeginPlayback, controller,
        QOverload<ZRMediaPlayer2*>::of(&ZRMediaplayerController::stopPlaybackOnAllPlayers));
    player->show();
}

QByteArray TestPlayers::generate(const QString& pipeline, const QString& name)
{
    const QString path = m_dir.filePath(name);
    QProcess gst;
    gst.start(QStringLiteral("gst-launch-1.0"),
              QStringList{QStringLiteral("-q")} + QProcess::splitCommand(pipeline.arg(path)));
    if (!gst.waitForFinished(30000) || gst.exitCode() != 0) {
        qWarning() << gst.readAllStandardError();
        return QByteArray();
    }
    return ZRTestSupport::readFile(path);
}

// ---- The audio player ----------------------------------------------------------------

void TestPlayers::nullMediumThrows()
{
    try {
        ZRMediaPlayer2 player(nullptr);
        QFAIL("no exception");
    } catch (const std::runtime_error& error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Media object may not be NULL"));
    }
}

void TestPlayers::timeTextFollowsTheDuration_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<qint64>("durationMs");
    QTest::addColumn<qint64>("positionMs");
    QTest::addColumn<QString>("text");
    for (const bool video : {false, true}) {
        const char* kind = video ? "streamer" : "audio";
        QTest::addRow("%s nothing", kind) << video << qint64(0) << qint64(0) << "00:00 / 00:00";
        QTest::addRow("%s minutes", kind)
            << video << qint64(200500) << qint64(75900) << "01:15 / 03:20";
        QTest::addRow("%s one hour", kind)
            << video << qint64(3600000) << qint64(61000) << "01:01 / 00:00";
        QTest::addRow("%s past one hour", kind)
            << video << qint64(3601000) << qint64(3600000) << "01:00:00 / 01:00:01";
        QTest::addRow("%s a day", kind)
            << video << qint64(90000000) << qint64(0) << "00:00:00 / 25:00:00";
    }
}

void TestPlayers::timeTextFollowsTheDuration()
{
    QFETCH(bool, video);
    QFETCH(qint64, durationMs);
    QFETCH(qint64, positionMs);
    QFETCH(QString, text);
    const auto media = medium(video ? 2 : 3, QStringLiteral("t.ogg"), QStringLiteral("T.ogg"));
    const std::unique_ptr<QWidget> widget = player(video, media.get());
    ZRFakeMediaEngine* engine = ZRFakeMediaEngine::last();
    QVERIFY(engine);
    engine->setDuration(durationMs);
    engine->tick(positionMs);
    QCOMPARE(widget->findChild<QLabel*>(QStringLiteral("labelTime"))->text(), text);
}

void TestPlayers::volumeIconsAndLevels_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("percent");
    // The audio player gives the engine the slider's value.
    QTest::newRow("audio 0") << false << 0 << ":/AV/Mute" << 0;
    QTest::newRow("audio 25") << false << 25 << ":/AV/Mute" << 25;
    QTest::newRow("audio 26") << false << 26 << ":/AV/VolumeSilent" << 26;
    QTest::newRow("audio 50") << false << 50 << ":/AV/VolumeSilent" << 50;
    QTest::newRow("audio 51") << false << 51 << ":/AV/VolumeMedium" << 51;
    QTest::newRow("audio 76") << false << 76 << ":/AV/VolumeLoud" << 76;
    // The streamer five times the value, up to the engine's 100 %.
    QTest::newRow("video 10") << true << 10 << ":/AV/Mute" << 50;
    QTest::newRow("video 20") << true << 20 << ":/AV/Mute" << 100;
    QTest::newRow("video 26") << true << 26 << ":/AV/VolumeSilent" << 100;
    QTest::newRow("video 30") << true << 30 << ":/AV/VolumeSilent" << 100;
    QTest::newRow("video 51") << true << 51 << ":/AV/VolumeMedium" << 100;
    QTest::newRow("video 99") << true << 99 << ":/AV/VolumeLoud" << 100;
    QTest::newRow("video 0") << true << 0 << ":/AV/Mute" << 0;
}

void TestPlayers::volumeIconsAndLevels()
{
    QFETCH(bool, video);
    QFETCH(int, value);
    QFETCH(QString, icon);
    QFETCH(int, percent);
    const auto media = medium(video ? 2 : 3, QStringLiteral("v.ogg"), QStringLiteral("V.ogg"));
    const std::unique_ptr<QWidget> widget = player(video, media.get());
    widget->show();
    auto* slider = widget->findChild<QSlider*>(QStringLiteral("widgetVolumeSlider"));
    // Dragged by the user: pressed on the handle and moved by the keyboard, which reach
    // the slider as a user's change does.
    slider->setFocus();
    slider->setValue(value == 0 ? 1 : 0);
    QTest::keyClick(slider, Qt::Key_End);
    QTest::keyClick(slider, Qt::Key_Home);
    slider->setSliderPosition(value);
    QCOMPARE(slider->value(), value);
    ZRFakeMediaEngine* engine = ZRFakeMediaEngine::last();
    QCOMPARE(engine->volumes.last(), percent);
    QVERIFY(shows(widget->findChild<QPushButton*>(QStringLiteral("toolButtonMuteUnmute")), icon));
}

void TestPlayers::muteRestoresTheLastVolume()
{
    const auto media = medium(3, QStringLiteral("m.ogg"), QStringLiteral("M.ogg"));
    {
        ZRMediaPlayer2 player(media.get());
        player.show();
        auto* slider = player.findChild<QSlider*>(QStringLiteral("widgetVolumeSlider"));
        auto* mute = player.findChild<QPushButton*>(QStringLiteral("toolButtonMuteUnmute"));
        QCOMPARE(slider->value(), 100);
        QVERIFY(shows(mute, QStringLiteral(":/AV/VolumeLoud")));
        slider->setValue(60);
        slider->setValue(0);
        QCOMPARE(player.lastVolume(), 60);
        QVERIFY(shows(mute, QStringLiteral(":/AV/Mute")));
        // On restores the last volume, off silences.
        QTest::mouseClick(mute, Qt::LeftButton);
        QCOMPARE(slider->value(), 60);
        QCOMPARE(ZRFakeMediaEngine::last()->volumes.last(), 60);
        QTest::mouseClick(mute, Qt::LeftButton);
        QCOMPARE(slider->value(), 0);
        QCOMPARE(ZRFakeMediaEngine::last()->volumes.last(), 0);
    }
    {
        ZRVideostreamer streamer(media.get(), 0);
        streamer.show();
        auto* slider = streamer.findChild<QSlider*>(QStringLiteral("widgetVolumeSlider"));
        auto* mute = streamer.findChild<QPushButton*>(QStringLiteral("toolButtonMuteUnmute"));
        // The medium's own level at the start.
        QCOMPARE(slider->value(), 30);
        QCOMPARE(streamer.lastVolume(), 30);
        QCOMPARE(ZRFakeMediaEngine::last()->volumes.last(), 100);
        QVERIFY(shows(mute, QStringLiteral(":/AV/VolumeSilent")));
        slider->setValue(12);
        QTest::mouseClick(mute, Qt::LeftButton);
        QCOMPARE(slider->value(), 0);
        QCOMPARE(ZRFakeMediaEngine::last()->volumes.last(), 0);
        QCOMPARE(streamer.lastVolume(), 12);
        QTest::mouseClick(mute, Qt::LeftButton);
        QCOMPARE(slider->value(), 12);
        QCOMPARE(ZRFakeMediaEngine::last()->volumes.last(), 60);
    }
}

void TestPlayers::playerControls()
{
    const auto media = medium(3, QStringLiteral("c1.ogg"), QStringLiteral("Glocke.ogg"));
    auto player = std::make_unique<ZRMediaPlayer2>(media.get());
    wireLikeACardText(player.get());
    ZRFakeMediaEngine* engine = ZRFakeMediaEngine::last();
    auto* play = player->findChild<QPushButton*>(QStringLiteral("toolButtonPlayPause"));
    auto* stop = player->findChild<QPushButton*>(QStringLiteral("toolButtonStop"));
    auto* seek = player->findChild<QSlider*>(QStringLiteral("widgetSeekSlider"));

    // Nothing is loaded before the first play.
    QVERIFY(!player->isLoaded());
    QVERIFY(engine->loads.isEmpty());
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(player->isLoaded());
    QCOMPARE(engine->state(), ZRMediaEngine::PlayingState);
    QVERIFY(shows(play, QStringLiteral(":/AV/ButtonPause")));
    const QString copy = player->temporaryCopyPath();
    QCOMPARE(engine->source(), QUrl::fromLocalFile(copy));
    QVERIFY(copy.endsWith(QStringLiteral(".ogg")));
    QCOMPARE(fileMode(copy), 0600);

    // The duration sets the seek range; a drag seeks in seconds.
    engine->setDuration(42000);
    QCOMPARE(seek->maximum(), 42);
    QCOMPARE(player->durationSeconds(), qint64(42));
    seek->setSliderDown(true);
    seek->setSliderPosition(17);
    seek->setSliderDown(false);
    QCOMPARE(engine->positions.last(), qint64(17000));
    engine->tick(20500);
    QCOMPARE(seek->value(), 20);

    // Pause and resume.
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(engine->state(), ZRMediaEngine::PausedState);
    QVERIFY(shows(play, QStringLiteral(":/AV/ButtonPlay")));
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(engine->state(), ZRMediaEngine::PlayingState);
    // Loaded once only.
    QCOMPARE(engine->loads.size(), 2);

    // Stop rewinds; so does the end of the medium.
    QTest::mouseClick(stop, Qt::LeftButton);
    QCOMPARE(engine->state(), ZRMediaEngine::StoppedState);
    QCOMPARE(engine->positions.last(), qint64(0));
    QVERIFY(!play->isChecked());
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(engine->state(), ZRMediaEngine::PlayingState);
    engine->positions.clear();
    engine->finish();
    QVERIFY(!play->isChecked());
    QCOMPARE(engine->positions, QList<qint64>{0});
    QVERIFY(player->isLoaded());

    // An error of the engine is only logged at debug level.
    const qint64 logged = ZRTestLog::size();
    QTest::mouseClick(play, Qt::LeftButton);
    engine->fail(1, QStringLiteral("kaputt"));
    QVERIFY(!play->isChecked());
    QVERIFY(player->isEnabled());
    QVERIFY(
        ZRTestLog::since(logged).contains(QStringLiteral("ERROR. QMediaPlayer::ResourceError")));

    // Deleting reports the medium; the copy goes with the player.
    QList<ZRMedia*> deleted;
    connect(player.get(), &ZRMediaPlayer2::signalDeleteAndUpdateVocabMedia, this,
            [&deleted](ZRMedia* medium) { deleted << medium; });
    QTest::mouseClick(player->findChild<QPushButton*>(QStringLiteral("toolButtonDeleteMedia")),
                      Qt::LeftButton);
    QCOMPARE(deleted, QList<ZRMedia*>{media.get()});
    player.reset();
    QVERIFY(!QFile::exists(copy));
}

void TestPlayers::startingOnePlayerStopsTheOthers()
{
    const auto first = medium(3, QStringLiteral("s1.ogg"), QStringLiteral("Eins.ogg"));
    const auto second = medium(3, QStringLiteral("s2.ogg"), QStringLiteral("Zwei.ogg"));
    QWidget page;
    auto* a = new ZRMediaPlayer2(first.get(), &page);
    ZRFakeMediaEngine* engineA = ZRFakeMediaEngine::last();
    auto* b = new ZRMediaPlayer2(second.get(), &page);
    ZRFakeMediaEngine* engineB = ZRFakeMediaEngine::last();
    wireLikeACardText(a);
    wireLikeACardText(b);
    wireLikeACardText(b);
    QCOMPARE(ZRMediaplayerController::instance()->players(), (QList<ZRMediaPlayer2*>{a, b}));

    auto* playA = a->findChild<QPushButton*>(QStringLiteral("toolButtonPlayPause"));
    auto* playB = b->findChild<QPushButton*>(QStringLiteral("toolButtonPlayPause"));
    QTest::mouseClick(playA, Qt::LeftButton);
    const QString copyA = a->temporaryCopyPath();
    QVERIFY(QFile::exists(copyA));
    QTest::mouseClick(playB, Qt::LeftButton);
    // A was stopped and gave up its copy; B plays.
    QCOMPARE(engineA->state(), ZRMediaEngine::StoppedState);
    QVERIFY(!a->isLoaded());
    QVERIFY(!playA->isChecked());
    QVERIFY(!QFile::exists(copyA));
    QCOMPARE(engineB->state(), ZRMediaEngine::PlayingState);
    QVERIFY(playB->isChecked());

    // The main window stops them all; a hidden player leaves the register.
    ZRMediaplayerController::instance()->stopPlaybackOnAllPlayers();
    QCOMPARE(engineB->state(), ZRMediaEngine::StoppedState);
    b->hide();
    QCOMPARE(ZRMediaplayerController::instance()->players(), QList<ZRMediaPlayer2*>{a});
    // Before a synchronisation the players are stopped, not deleted: their owners
    // delete them.
    QPointer<ZRMediaPlayer2> guardA(a);
    ZRMediaplayerController::instance()->freeAllPlayersOnSync();
    QVERIFY(guardA);
    delete a;
    QVERIFY(ZRMediaplayerController::instance()->players().isEmpty());
}

void TestPlayers::lessonPlayerLoadsAgainAndKeepsPlaying()
{
    const auto media = medium(3, QStringLiteral("l1.ogg"), QStringLiteral("Lektion.ogg"));
    auto player = std::make_unique<ZRMediaPlayer2>(media.get());
    player->setLessonViewStyle();
    ZRMediaplayerController* controller = ZRMediaplayerController::instance();
    connect(player.get(), &ZRMediaPlayer2::signalMediaPlayerAboutToAppear, controller,
            &ZRMediaplayerController::addMediaPlayer, Qt::UniqueConnection);
    connect(player.get(), &ZRMediaPlayer2::signalMediaPlayerAboutToDisappear, controller,
            &ZRMediaplayerController::removeMediaPlayer, Qt::UniqueConnection);
    connect(player.get(), SIGNAL(signalMediaPlayerRequestedToBeginPlayback(ZRMediaPlayer2*)),
            controller, SLOT(stopPlaybackOnAllPlayers()), Qt::UniqueConnection);
    player->show();
    ZRFakeMediaEngine* engine = ZRFakeMediaEngine::last();
    auto* play = player->findChild<QPushButton*>(QStringLiteral("toolButtonPlayPause"));
    QTest::mouseClick(play, Qt::LeftButton);
    const QString firstCopy = player->temporaryCopyPath();
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(engine->state(), ZRMediaEngine::PausedState);
    // Played again: its own request released it, so it loads again into a new copy and
    // plays, with the button on.
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(engine->state(), ZRMediaEngine::PlayingState);
    QVERIFY(play->isChecked());
    QVERIFY(shows(play, QStringLiteral(":/AV/ButtonPause")));
    QVERIFY(!QFile::exists(firstCopy));
    QVERIFY(QFile::exists(player->temporaryCopyPath()));
    QVERIFY(player->temporaryCopyPath() != firstCopy);
    player.reset();
    QVERIFY(controller->players().isEmpty());
}

void TestPlayers::missingFileShowsOnceAndDisables()
{
    auto media = medium(3, QStringLiteral("fehlt.ogg"), QStringLiteral("Fehlt.ogg"), QByteArray());
    ZRMediaPlayer2 player(media.get());
    player.show();
    ZRFakeMediaEngine* engine = ZRFakeMediaEngine::last();
    int shown = 0;
    QString texts;
    ZRModalResponder responder([&](QWidget* dialog) {
        ++shown;
        texts = labelTexts(dialog);
        dialog->findChild<QAbstractButton*>(QStringLiteral("yes"))->click();
    });
    const qint64 logged = ZRTestLog::size();
    auto* play = player.findChild<QPushButton*>(QStringLiteral("toolButtonPlayPause"));
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(responder.answered());
    QCOMPARE(shown, 1);
    QVERIFY2(texts.contains(QStringLiteral("Mediendatei fehlt")), qPrintable(texts));
    QVERIFY2(texts.contains(QStringLiteral("Mindorra kann sie deshalb nicht abspielen")),
             qPrintable(texts));
    QVERIFY(ZRTestLog::since(logged).contains(
        QStringLiteral("Requested media file \"%1/fehlt.ogg\" which does not exist. Playback "
                       "of non-existent files is not supported.")
            .arg(m_mediaFolder)));
    QVERIFY(!player.isEnabled());
    QVERIFY(!play->isChecked());
    QVERIFY(!player.isLoaded());
    // Disabled for good: another press reaches nothing, and the engine never got media.
    QTest::mouseClick(play, Qt::LeftButton);
    QTest::qWait(20);
    QCOMPARE(shown, 1);
    for (const QUrl& url : engine->loads) {
        QVERIFY(url.isEmpty());
    }
}

void TestPlayers::placement_data()
{
    // The ancestors from the player's parent upward: "T<kind>.<mark>" a text edit, "E" the
    // card editor, "L" the learn view, "-" a plain widget.
    QTest::addColumn<QString>("chain");
    QTest::addColumn<bool>("deleteVisible");
    QTest::addColumn<QString>("receiver");
    QTest::newRow("no owner") << "-,-" << true << "";
    QTest::newRow("text field in the editor") << "T0.0,-,E" << false << "";
    QTest::newRow("answer field in the editor") << "T2.0,E" << false << "";
    QTest::newRow("vocabulary image field") << "T3.0,E" << true << "E";
    QTest::newRow("vocabulary audio field") << "-,T6.0,-,E" << true << "E";
    QTest::newRow("vocabulary field marked for learning") << "T4.1,E" << true << "";
    QTest::newRow("inner mark wins over outer") << "T5.1,T3.0,E" << true << "E";
    QTest::newRow("text field inside a vocabulary field") << "T1.0,T3.0,E" << false << "E";
    QTest::newRow("other kind") << "T7.0,E" << true << "";
    QTest::newRow("learn view card text") << "T3.0,L" << false << "";
    QTest::newRow("learn view itself") << "-,L" << true << "";
    QTest::newRow("text edit without editor") << "T0.0" << false << "";
}

void TestPlayers::placement()
{
    QFETCH(QString, chain);
    QFETCH(bool, deleteVisible);
    QFETCH(QString, receiver);
    // Built from the top down, so that each link is the parent of the one before it.
    QStringList links = chain.split(QLatin1Char(','));
    auto top = std::make_unique<QWidget>();
    QWidget* parent = top.get();
    QMap<QString, StandInView*> views;
    for (int i = links.size() - 1; i >= 0; --i) {
        const QString link = links.at(i);
        if (link == QLatin1String("E")) {
            views["E"] = new StandInView(ZRMediaPlayerOwner::Kind::CardEditor, parent);
            parent = views["E"];
        } else if (link == QLatin1String("L")) {
            views["L"] = new StandInView(ZRMediaPlayerOwner::Kind::LearnView, parent);
            parent = views["L"];
        } else if (link.startsWith(QLatin1Char('T'))) {
            const QStringList parts = link.mid(1).split(QLatin1Char('.'));
            parent = new StandInTextEdit(parts.at(0).toInt(), parts.at(1).toInt(), parent);
        } else {
            parent = new QWidget(parent);
        }
    }
    const auto media = medium(3, QStringLiteral("p.ogg"), QStringLiteral("P.ogg"));
    auto* player = new ZRMediaPlayer2(media.get(), parent);
    top->show();
    auto* remove = player->findChild<QPushButton*>(QStringLiteral("toolButtonDeleteMedia"));
    QCOMPARE(remove->isVisible(), deleteVisible);
    remove->click();
    for (auto it = views.cbegin(); it != views.cend(); ++it) {
        QCOMPARE(it.value()->deleted.size(), it.key() == receiver ? 1 : 0);
    }
}

// ---- The video streamer ----------------------------------------------------------------

void TestPlayers::streamerPlayPauseAndTheLock()
{
    const QByteArray clip("bild");
    const auto media = medium(2, QStringLiteral("f1.webm"), QStringLiteral("Film.webm"), clip);
    ZRVideostreamer streamer(media.get(), 0);
    streamer.setTimings(150, 800, 2000);
    streamer.loadStreamUrl(m_mediaFolder + QStringLiteral("/f1.webm"));
    streamer.show();
    ZRFakeMediaEngine* engine = ZRFakeMediaEngine::last();
    // The local file is deciphered at the first play, not before.
    QVERIFY(engine->loads.isEmpty());
    auto* play = streamer.findChild<QPushButton*>(QStringLiteral("toolButtonPlayPause"));
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(engine->state(), ZRMediaEngine::PlayingState);
    const QString copy = streamer.temporaryCopyPath();
    QCOMPARE(engine->source(), QUrl::fromLocalFile(copy));
    QCOMPARE(fileMode(copy), 0600);
    {
        QFile plain(copy);
        QVERIFY(plain.open(QIODevice::ReadOnly));
        QCOMPARE(plain.readAll(), clip);
    }
    QVERIFY(shows(play, QStringLiteral(":/AV/ButtonPause")));
    // Within the lock a second click and Space do nothing.
    QVERIFY(!play->isEnabled());
    play->click();
    QTest::keyClick(streamer.renderer(), Qt::Key_Space);
    QCOMPARE(engine->state(), ZRMediaEngine::PlayingState);
    // After it, both pause and resume.
    QTRY_VERIFY(play->isEnabled());
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(engine->state(), ZRMediaEngine::PausedState);
    QTRY_VERIFY(play->isEnabled());
    QTest::keyClick(streamer.renderer(), Qt::Key_Space);
    QCOMPARE(engine->state(), ZRMediaEngine::PlayingState);

    // The duration reaches the seek slider in milliseconds; a released drag seeks.
    engine->setDuration(5000);
    auto* seek = streamer.findChild<QSlider*>(QStringLiteral("widgetSeekSlider"));
    QCOMPARE(seek->maximum(), 5000);
    QTRY_VERIFY(seek->isEnabled());
    seek->setSliderDown(true);
    seek->setSliderPosition(2500);
    engine->tick(1000);
    QCOMPARE(seek->value(), 2500);
    seek->setSliderDown(false);
    QCOMPARE(engine->positions.last(), qint64(2500));
    QCOMPARE(engine->state(), ZRMediaEngine::PlayingState);
    QVERIFY(!seek->isEnabled());
    QCOMPARE(streamer.findChild<QLabel*>(QStringLiteral("labelTime"))->text(),
             QStringLiteral("00:02 / 00:05"));
}

void TestPlayers::streamerStop()
{
    const auto media = medium(2, QStringLiteral("f2.webm"), QStringLiteral("Film.webm"));
    ZRVideostreamer streamer(media.get(), 1);
    streamer.setTimings(10, 800, 2000);
    streamer.loadStreamUrl(m_mediaFolder + QStringLiteral("/f2.webm"));
    streamer.show();
    ZRFakeMediaEngine* engine = ZRFakeMediaEngine::last();
    auto* stop = streamer.findChild<QPushButton*>(QStringLiteral("toolButtonStop"));
    auto* play = streamer.findChild<QPushButton*>(QStringLiteral("toolButtonPlayPause"));
    // Nothing plays and the slider stands at 0: stop does nothing.
    QTest::mouseClick(stop, Qt::LeftButton);
    QCOMPARE(engine->stops, 0);
    QVERIFY(play->isEnabled());

    QTest::mouseClick(play, Qt::LeftButton);
    engine->setDuration(4000);
    engine->tick(1500);
    QTRY_VERIFY(play->isEnabled());
    QTest::mouseClick(stop, Qt::LeftButton);
    QCOMPARE(engine->state(), ZRMediaEngine::StoppedState);
    // One stop: the engine's own stopped() afterwards finds nothing more to do.
    QCOMPARE(engine->stops, 1);
    QCOMPARE(engine->positions.last(), qint64(0));
    QCOMPARE(streamer.findChild<QSlider*>(QStringLiteral("widgetSeekSlider"))->value(), 0);
    QCOMPARE(streamer.findChild<QLabel*>(QStringLiteral("labelTime"))->text(),
             QStringLiteral("00:00 / 00:04"));
    QVERIFY(shows(play, QStringLiteral(":/AV/ButtonPlay")));
    // Played again, the loaded medium plays from the start.
    QTRY_VERIFY(play->isEnabled());
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(engine->state(), ZRMediaEngine::PlayingState);
    QCOMPARE(engine->loads.size(), 1);
}

void TestPlayers::streamerFullscreen()
{
    const auto media = medium(2, QStringLiteral("f3.webm"), QStringLiteral("Film.webm"));
    QWidget page;
    auto* streamer = new ZRVideostreamer(media.get(), 0, &page);
    streamer->setTimings(10, 40, 60);
    streamer->loadStreamUrl(m_mediaFolder + QStringLiteral("/f3.webm"));
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QWidget* renderer = streamer->renderer();
    auto* controls = streamer->findChild<QWidget*>(QStringLiteral("controlWidget"));
    auto* grip = streamer->findChild<QWidget*>(QStringLiteral("resizeWidget"));
    auto* button = streamer->findChild<QPushButton*>(QStringLiteral("pushButtonFullscreen"));
    QSignalSpy entering(ZRGlobalObjectNotifier::instance(),
                        &ZRGlobalObjectNotifier::signalVideoplayerIsEnteringFullscreen);
    QSignalSpy leaving(ZRGlobalObjectNotifier::instance(),
                       &ZRGlobalObjectNotifier::signalVideoplayerIsLeavingFullscreen);

    // A single click on the picture does nothing; Escape outside full screen neither.
    QTest::mouseClick(renderer, Qt::LeftButton);
    QTest::keyClick(renderer, Qt::Key_Escape);
    QVERIFY(!streamer->isFullscreen());

    QTest::keyClick(renderer, Qt::Key_F);
    QVERIFY(streamer->isFullscreen());
    QVERIFY(renderer->isWindow());
    QVERIFY(renderer->windowState() & Qt::WindowFullScreen);
    QCOMPARE(controls->parentWidget(), renderer);
    QVERIFY(shows(button, QStringLiteral(":/AV/MinimizeVideo")));
    QVERIFY(!grip->isVisible());
    QCOMPARE(entering.size(), 1);
    // The floating control bar hides itself, and the cursor, until the mouse moves.
    QTRY_VERIFY(controls->isHidden());
    QTRY_VERIFY(QApplication::overrideCursor() &&
                QApplication::overrideCursor()->shape() == Qt::BlankCursor);
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(renderer, &move);
    QVERIFY(controls->isVisible());
    QVERIFY(!QApplication::overrideCursor());

    QTest::keyClick(renderer, Qt::Key_Escape);
    QVERIFY(!streamer->isFullscreen());
    QVERIFY(!renderer->isWindow());
    QCOMPARE(controls->parentWidget(),
             streamer->findChild<QWidget*>(QStringLiteral("contentWidgetVideoStreamer")));
    QVERIFY(grip->isVisible());
    QVERIFY(shows(button, QStringLiteral(":/AV/MaximizeVideo")));
    QCOMPARE(leaving.size(), 1);

    // F toggles both ways, and so does a double click.
    QTest::keyClick(renderer, Qt::Key_F);
    QVERIFY(streamer->isFullscreen());
    QTest::keyClick(renderer, Qt::Key_F);
    QVERIFY(!streamer->isFullscreen());
    QTest::mouseDClick(renderer, Qt::LeftButton);
    QVERIFY(streamer->isFullscreen());

    // Leaving full screen while playing goes on playing; closing the full-screen window
    // only leaves full screen: the program and the streamer go on.
    auto* play = streamer->findChild<QPushButton*>(QStringLiteral("toolButtonPlayPause"));
    play->click();
    ZRFakeMediaEngine* engine = ZRFakeMediaEngine::last();
    QCOMPARE(engine->state(), ZRMediaEngine::PlayingState);
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    QVERIFY(!renderer->close());
    QTest::qWait(20);
    QVERIFY(quitting.isEmpty());
    QVERIFY(!streamer->isFullscreen());
    QVERIFY(streamer->renderer());
    QCOMPARE(engine->state(), ZRMediaEngine::PlayingState);
    QTest::mouseDClick(renderer, Qt::LeftButton);
    QVERIFY(streamer->isFullscreen());
    // Deleted in full screen: once, with its picture.
    QPointer<QWidget> picture(renderer);
    delete streamer;
    QVERIFY(!picture);
    QVERIFY(!QApplication::overrideCursor());
}

void TestPlayers::streamerGripResizesInModeZero()
{
    const auto media = medium(2, QStringLiteral("f4.webm"), QStringLiteral("Film.webm"));
    QWidget page;
    page.resize(900, 700);
    auto* streamer = new ZRVideostreamer(media.get(), 0, &page);
    streamer->resize(429, 293);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy sized(streamer, &ZRVideostreamer::signalSizeChanged);
    auto* grip = streamer->findChild<QLabel*>(QStringLiteral("labelResizeBottomRight"));
    QVERIFY(grip->isVisible());
    const QPoint onGrip = grip->mapTo(streamer, grip->rect().center());
    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, grip->rect().center());
    QMouseEvent drag(QEvent::MouseMove, QPointF(600, 400), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(streamer, &drag);
    QCOMPARE(streamer->size(), QSize(600, 400));
    QCOMPARE(sized.size(), 1);
    QCOMPARE(sized.last().first().toSize(), QSize(600, 400));
    // Never below 400 x 200.
    QMouseEvent shrink(QEvent::MouseMove, QPointF(120, 90), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(streamer, &shrink);
    QCOMPARE(streamer->size(), QSize(400, 200));
    QTest::mouseRelease(streamer, Qt::LeftButton, Qt::NoModifier, QPoint(120, 90));
    // Released: moves resize nothing any more.
    QApplication::sendEvent(streamer, &drag);
    QCOMPARE(streamer->size(), QSize(400, 200));
    QCOMPARE(sized.size(), 2);
    Q_UNUSED(onGrip)

    // The lessons page's streamer has no grip.
    ZRVideostreamer lessons(media.get(), 1, &page);
    lessons.show();
    QVERIFY(!lessons.findChild<QLabel*>(QStringLiteral("labelResizeBottomRight"))->isVisible());
    QVERIFY(
        lessons.findChild<QWidget*>(QStringLiteral("toolButtonSwitchToLearnview"))->isVisible());
    QSignalSpy learn(&lessons, &ZRVideostreamer::signalSwitchToLearnview);
    lessons.setSwitchToLearnviewToolTip(QStringLiteral("Spanisch"));
    auto* toLearn =
        lessons.findChild<QAbstractButton*>(QStringLiteral("toolButtonSwitchToLearnview"));
    QCOMPARE(toLearn->toolTip(), QStringLiteral("Lektion „Spanisch“ lernen"));
    QTest::mouseClick(toLearn, Qt::LeftButton);
    QCOMPARE(learn.size(), 1);
}

void TestPlayers::streamerErrorsLeavePlayWithoutEffect()
{
    const auto media = medium(2, QStringLiteral("f5.webm"), QStringLiteral("Film.webm"));
    ZRVideostreamer streamer(media.get(), 0);
    streamer.setTimings(10, 800, 2000);
    streamer.loadStreamUrl(m_mediaFolder + QStringLiteral("/f5.webm"));
    streamer.show();
    ZRFakeMediaEngine* engine = ZRFakeMediaEngine::last();
    auto* play = streamer.findChild<QPushButton*>(QStringLiteral("toolButtonPlayPause"));
    QTest::mouseClick(play, Qt::LeftButton);
    engine->setDuration(3000);
    engine->tick(1200);
    const qint64 logged = ZRTestLog::size();
    engine->fail(3, QStringLiteral("Could not decode stream."));
    QVERIFY(streamer.hasFailed());
    QVERIFY(shows(play, QStringLiteral(":/AV/ButtonPlay")));
    QCOMPARE(streamer.findChild<QLabel*>(QStringLiteral("labelTime"))->text(),
             QStringLiteral("00:00 / 00:03"));
    QVERIFY(ZRTestLog::since(logged).contains(
        QStringLiteral("Error in ZRVideostreamer occured: Could not decode stream.")));
    QTRY_VERIFY(play->isEnabled());
    const int plays = engine->plays;
    QTest::mouseClick(play, Qt::LeftButton);
    QTest::keyClick(streamer.renderer(), Qt::Key_Space);
    QCOMPARE(engine->plays, plays);
    QCOMPARE(engine->state(), ZRMediaEngine::StoppedState);
}

void TestPlayers::streamerWithoutRenderer()
{
    ZRFakeMediaEngine::install(false);
    const auto media = medium(2, QStringLiteral("f6.webm"), QStringLiteral("Film.webm"));
    QString texts;
    ZRModalResponder responder([&](QWidget* dialog) {
        texts = labelTexts(dialog);
        dialog->findChild<QAbstractButton*>(QStringLiteral("yes"))->click();
    });
    ZRVideostreamer streamer(media.get(), 0);
    QVERIFY(responder.answered());
    QVERIFY2(texts.contains(QStringLiteral("Die Videoanzeige kann nicht erstellt werden.")),
             qPrintable(texts));
    streamer.loadStreamUrl(m_mediaFolder + QStringLiteral("/f6.webm"));
    streamer.show();
    QVERIFY(!streamer.engine());
    auto* play = streamer.findChild<QPushButton*>(QStringLiteral("toolButtonPlayPause"));
    QVERIFY(!play->isEnabled());
    QVERIFY(!streamer.findChild<QWidget*>(QStringLiteral("controlWidget"))->isEnabled());
    streamer.on_toolButtonPlayPause_clicked();
    streamer.on_pushButtonFullscreen_clicked();
    QVERIFY(!streamer.isFullscreen());
}

void TestPlayers::streamerLocalPlainVideo()
{
    // The video import keeps plain copies in the media folder: those play as they are.
    const QString path = m_mediaFolder + QStringLiteral("/plain.webm");
    {
        QFile plain(path);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("not enciphered at all, and longer than a block of the cipher");
    }
    const auto media =
        medium(2, QStringLiteral("plain.webm"), QStringLiteral("Film.webm"), QByteArray());
    ZRVideostreamer streamer(media.get(), 1);
    streamer.loadStreamUrl(path);
    streamer.on_toolButtonPlayPause_clicked();
    ZRFakeMediaEngine* engine = ZRFakeMediaEngine::last();
    QCOMPARE(engine->source(), QUrl::fromLocalFile(path));
    QVERIFY(streamer.temporaryCopyPath().isEmpty());
    QCOMPARE(engine->state(), ZRMediaEngine::PlayingState);
}

void TestPlayers::videoControllerStopsRegisteredStreamers()
{
    ZRVideoPlayerController* controller = ZRVideoPlayerController::instance();
    QVERIFY(controller->stopAllVideos());
    const auto media = medium(2, QStringLiteral("f7.webm"), QStringLiteral("Film.webm"));
    auto card = std::make_unique<ZRVideostreamer>(media.get(), 0);
    ZRFakeMediaEngine* cardEngine = ZRFakeMediaEngine::last();
    ZRVideostreamer lessons(media.get(), 1);
    ZRFakeMediaEngine* lessonsEngine = ZRFakeMediaEngine::last();
    for (ZRVideostreamer* streamer : {card.get(), &lessons}) {
        streamer->loadStreamUrl(m_mediaFolder + QStringLiteral("/f7.webm"));
        streamer->on_toolButtonPlayPause_clicked();
    }
    controller->addVideostreamer(card.get());
    QVERIFY(controller->stopAllVideos());
    QCOMPARE(cardEngine->state(), ZRMediaEngine::StoppedState);
    // The lessons page's streamer is never registered.
    QCOMPARE(lessonsEngine->state(), ZRMediaEngine::PlayingState);
    QVERIFY(controller->removeVideostreamer(card.get()));
    QVERIFY(!controller->removeVideostreamer(card.get()));
    controller->addVideostreamer(card.get());
    card.reset();
    QVERIFY(controller->videostreamers().isEmpty());
    QVERIFY(controller->stopAllVideos());
}

// ---- Real playback ---------------------------------------------------------------------

void TestPlayers::realAudioPlayback()
{
    ZRFakeMediaEngine::uninstall();
    const QByteArray tone =
        generate(QStringLiteral("audiotestsrc num-buffers=86 samplesperbuffer=1024 ! "
                                "audio/x-raw,rate=44100 ! audioconvert ! vorbisenc ! oggmux ! "
                                "filesink location=%1"),
                 QStringLiteral("ton.ogg"));
    QVERIFY(!tone.isEmpty());
    const auto media = medium(3, QStringLiteral("echt.ogg"), QStringLiteral("Ton.ogg"), tone);
    // Stored enciphered: the plain tone is nowhere in the media folder.
    QVERIFY(QFile(m_mediaFolder + QStringLiteral("/echt.ogg")).size() > 0);
    QVERIFY(!QFile::exists(m_mediaFolder + QStringLiteral("/Ton.ogg")));

    auto player = std::make_unique<ZRMediaPlayer2>(media.get());
    player->show();
    ZRMediaEngine* engine = player->engine();
    engine->setNotifyInterval(50);
    QSignalSpy positions(engine, &ZRMediaEngine::positionChanged);
    auto* play = player->findChild<QPushButton*>(QStringLiteral("toolButtonPlayPause"));
    QTest::mouseClick(play, Qt::LeftButton);
    const QString copy = player->temporaryCopyPath();
    QVERIFY(QFile::exists(copy));
    QCOMPARE(fileMode(copy), 0600);
    {
        QFile plain(copy);
        QVERIFY(plain.open(QIODevice::ReadOnly));
        QCOMPARE(plain.readAll(), tone);
    }
    QTRY_COMPARE_WITH_TIMEOUT(engine->state(), ZRMediaEngine::PlayingState, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(engine->position() > 200, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(engine->duration() - 2000) < 150, kWait);
    QCOMPARE(player->durationSeconds(), qint64(1) + (engine->duration() >= 2000 ? 1 : 0));

    // A seek lands.
    engine->setPosition(1200);
    QTRY_VERIFY_WITH_TIMEOUT(engine->position() >= 1200, kWait);
    // The end stops and rewinds.
    QTRY_COMPARE_WITH_TIMEOUT(engine->state(), ZRMediaEngine::StoppedState, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(engine->position(), qint64(0), kWait);
    QVERIFY(!play->isChecked());
    QVERIFY(!positions.isEmpty());

    // The next load makes a new copy and removes the old one.
    player->stopAndRelease();
    QTest::mouseClick(play, Qt::LeftButton);
    const QString second = player->temporaryCopyPath();
    QVERIFY(second != copy);
    QVERIFY(!QFile::exists(copy));
    QVERIFY(QFile::exists(second));
    QTRY_COMPARE_WITH_TIMEOUT(engine->state(), ZRMediaEngine::PlayingState, kWait);
    player.reset();
    QVERIFY(!QFile::exists(second));
}

void TestPlayers::realVideoPlayback()
{
    ZRFakeMediaEngine::uninstall();
    const QByteArray clip = generate(
        QStringLiteral("videotestsrc num-buffers=50 ! video/x-raw,width=160,height=120,"
                       "framerate=25/1 ! vp8enc deadline=1 ! webmmux ! filesink location=%1"),
        QStringLiteral("clip.webm"));
    QVERIFY(!clip.isEmpty());
    const auto media = medium(2, QStringLiteral("echt.webm"), QStringLiteral("Clip.webm"), clip);
    auto streamer = std::make_unique<ZRVideostreamer>(media.get(), 0);
    streamer->setTimings(10, 800, 2000);
    streamer->loadStreamUrl(m_mediaFolder + QStringLiteral("/echt.webm"));
    streamer->show();
    ZRMediaEngine* engine = streamer->engine();
    QVERIFY(engine);
    auto* play = streamer->findChild<QPushButton*>(QStringLiteral("toolButtonPlayPause"));
    QTest::mouseClick(play, Qt::LeftButton);
    const QString copy = streamer->temporaryCopyPath();
    QVERIFY(QFile::exists(copy));
    QVERIFY(copy.endsWith(QStringLiteral(".webm")));
    QCOMPARE(fileMode(copy), 0600);
    QTRY_COMPARE_WITH_TIMEOUT(engine->state(), ZRMediaEngine::PlayingState, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(engine->position() > 200, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(engine->duration() - 2000) < 150, kWait);
    auto* seek = streamer->findChild<QSlider*>(QStringLiteral("widgetSeekSlider"));
    QCOMPARE(seek->maximum(), int(engine->duration()));
    QVERIFY(!streamer->hasFailed());

    engine->seek(1300);
    QTRY_VERIFY_WITH_TIMEOUT(engine->position() >= 1300, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(engine->state(), ZRMediaEngine::StoppedState, kWait);
    // The end stopped it: rewound, the time back at the start.
    QTRY_COMPARE_WITH_TIMEOUT(seek->value(), 0, kWait);
    QVERIFY(shows(play, QStringLiteral(":/AV/ButtonPlay")));
    QVERIFY(!streamer->hasFailed());
    streamer.reset();
    QVERIFY(!QFile::exists(copy));
}

int main(int argc, char** argv)
{
    // Never a sound device: GStreamer's automatic sink finds no sound server and no ALSA
    // device, so it falls back to a silent sink that keeps to the clock (fakesink as
    // QT_GSTREAMER_PLAYBIN_AUDIOSINK would run through a medium at once).
    qputenv("PULSE_SERVER", "unix:/nonexistent/mindorra-no-sound");
    qputenv("ALSA_CONFIG_PATH", "/dev/null");
    qputenv("JACK_NO_START_SERVER", "1");
    qputenv("JACK_DEFAULT_SERVER", "mindorra-no-sound");
    qunsetenv("QT_GSTREAMER_PLAYBIN_AUDIOSINK");
    QApplication application(argc, argv);
    TestPlayers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_players.moc"
