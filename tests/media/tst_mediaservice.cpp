#include "ZRMediaImportIndicator.h"
#include "ZRMediaService.h"
#include "ZROverlayType.h"
#include "ZRSettingsService.h"
#include "ZRShopDialogHandler.h"
#include "ZRTestLog.h"
#include "ZRTestMpeg.h"
#include "ZRTestSupport.h"
#include "ZRTestUsers.h"
#include "ZRUserController.h"

#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <stdexcept>

namespace {

const QString kUser = QStringLiteral("dora@example.org");
const QString kId = QStringLiteral("5e2b8c41-9d07-4a63-b1f8-3c6e0a9d4b72");

void signIn(const QString& userName)
{
    ZRUserController::instance()->getCurrentUser()->setUsername(userName);
}

QByteArray waveFile()
{
    QByteArray samples(8000, '\0');
    QByteArray wave("RIFF");
    auto le32 = [](quint32 v) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(v, bytes.data());
        return bytes;
    };
    auto le16 = [](quint16 v) {
        QByteArray bytes(2, '\0');
        qToLittleEndian(v, bytes.data());
        return bytes;
    };
    const auto size = static_cast<quint32>(samples.size());
    wave += le32(36 + size) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(8000) +
            le16(1) + le16(8) + "data" + le32(size) + samples;
    return wave;
}

} // namespace

// What the media service of the pages adds to the transfer (storage/ZRMediaTransfer, whose
// copies tst_mediatransfer tests), on real files in the test's home: an import dims the
// main window through the overlay relay as the program installs it, the size limit of the
// players' check, and the MP3 tag stripping.
class TestMediaService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void importDimsTheWindow();
    void sizeLimit();
    void stripsMp3Tags_data();
    void stripsMp3Tags();
    void stripWithoutMediaFolder();

private:
    QString source(const QString& name, const QByteArray& bytes);

    QTemporaryDir m_dir;
    QString m_mediaFolder;
};

void TestMediaService::initTestCase()
{
    // The cases below empty and replace the media folder: never the real one.
    QVERIFY2(QDir::homePath().startsWith(QDir::tempPath()),
             "run through tests/sandbox-run (ctest does), not in the real home");
    QVERIFY(m_dir.isValid());
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(kUser, kId);
    m_mediaFolder = ZRSettingsService::getMediaDirectory();
}

void TestMediaService::init()
{
    signIn(kUser);
    QDir folder(m_mediaFolder);
    for (const QString& name :
         folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        QVERIFY(folder.remove(name));
    }
}

QString TestMediaService::source(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    ZRTestSupport::writeFile(path, bytes);
    return path;
}

void TestMediaService::importDimsTheWindow()
{
    ZRShopDialogHandler* relay = ZRShopDialogHandler::instance();
    ZRMediaImportIndicator::install(relay);
    QSignalSpy shown(relay,
                     qOverload<double, ZROverlayType>(&ZRShopDialogHandler::signalShowOverlay));
    QSignalSpy hidden(relay, &ZRShopDialogHandler::signalHideOverlay);
    const QByteArray plain(40000, 'k');

    ZRMediaService import(ZRMediaService::ImportMode);
    import.openSourceAndTarget(source(QStringLiteral("herz.mp3"), plain), QStringLiteral("abc.mp3"),
                               false);
    import.startCopyInBackground();
    QVERIFY(import.waitForCopyToEnd(60000));
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toDouble(), 0.7);
    QCOMPARE(shown.at(0).at(1).value<ZROverlayType>(), OVERLAY_DIMMING);
    QCOMPARE(hidden.count(), 1);

    // An export leaves the window as it is.
    ZRMediaService exporter(ZRMediaService::ExportMode);
    exporter.openSourceAndTarget(m_mediaFolder + QStringLiteral("/abc.mp3"),
                                 m_dir.filePath(QStringLiteral("herz-export.mp3")), true);
    exporter.startCopyInBackground();
    QVERIFY(exporter.waitForCopyToEnd(60000));
    QCOMPARE(ZRTestSupport::readFile(m_dir.filePath(QStringLiteral("herz-export.mp3"))), plain);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(hidden.count(), 1);
    ZRMediaImportIndicator::install(nullptr);
}

void TestMediaService::sizeLimit()
{
    ZRMediaService service(ZRMediaService::ImportMode);
    for (const qint64 size :
         {ZRMediaService::MaximumMediaFileSize, ZRMediaService::MaximumMediaFileSize + 1}) {
        // Sparse files of exactly that size.
        const QString path = m_dir.filePath(QStringLiteral("gross-%1.mp4").arg(size));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
        file.close();
        bool playable = false;
        bool tooLarge = false;
        QString errorText;
        service.checkMediaFile(path, playable, errorText, tooLarge);
        QVERIFY(playable);
        QCOMPARE(tooLarge, size > ZRMediaService::MaximumMediaFileSize);
        QFile::remove(path);
    }
}

void TestMediaService::stripsMp3Tags_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("stripped");
    QTest::newRow("tagged MP3") << QStringLiteral("lied.mp3") << QStringLiteral("tagged") << true;
    QTest::newRow("MP3 without tags")
        << QStringLiteral("roh.mp3") << QStringLiteral("untagged") << false;
    QTest::newRow("WAV") << QStringLiteral("ton.wav") << QStringLiteral("wave") << false;
    QTest::newRow("name taken in the media folder")
        << QStringLiteral("belegt.mp3") << QStringLiteral("taken") << false;
    // An ID3v2 header whose size takes in every frame that follows it.
    QTest::newRow("tag that claims the whole file")
        << QStringLiteral("alles.mp3") << QStringLiteral("claiming") << false;
}

void TestMediaService::stripsMp3Tags()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, stripped);
    const QByteArray frames = ZRTestMpeg::mpegFrames(40);
    QByteArray bytes = kind == QLatin1String("wave") ? waveFile() : frames;
    if (kind == QLatin1String("claiming")) {
        // "ID3", version 3.0, no flags, then the size of all frames, seven bits a byte.
        const int size = frames.size();
        QByteArray header("ID3\x03\x00\x00", 6);
        for (int shift : {21, 14, 7, 0}) {
            header.append(char((size >> shift) & 0x7f));
        }
        bytes = header + frames;
    }
    const QString path = source(name, bytes);
    if (kind == QLatin1String("tagged") || kind == QLatin1String("taken")) {
        TagLib::MPEG::File file(QFile::encodeName(path).constData());
        QVERIFY(file.isValid());
        file.ID3v2Tag(true)->setTitle("Herzschlag");
        file.ID3v1Tag(true)->setArtist("Dora");
        QVERIFY(file.save());
    }
    if (kind == QLatin1String("taken")) {
        QVERIFY(ZRTestSupport::writeFile(m_mediaFolder + QLatin1Char('/') + name, "mine"));
    }
    const QByteArray before = ZRTestSupport::readFile(path);

    ZRMediaService service(ZRMediaService::ImportMode);
    QString result = path;
    bool wasStripped = !stripped;
    service.stripMp3Tags(result, wasStripped);
    QCOMPARE(wasStripped, stripped);
    QCOMPARE(ZRTestSupport::readFile(path), before);
    if (!stripped) {
        QCOMPARE(result, path);
        if (kind == QLatin1String("taken")) {
            QCOMPARE(ZRTestSupport::readFile(m_mediaFolder + QLatin1Char('/') + name),
                     QByteArray("mine"));
        } else {
            QVERIFY(!QFile::exists(m_mediaFolder + QLatin1Char('/') + name));
        }
        return;
    }
    QCOMPARE(result, m_mediaFolder + QLatin1Char('/') + name);
    QVERIFY(before.size() > frames.size());
    // The copy is the bare stream: no tag of any kind is left.
    QCOMPARE(ZRTestSupport::readFile(result), frames);
    TagLib::MPEG::File copy(QFile::encodeName(result).constData());
    QVERIFY(copy.isValid());
    QVERIFY(!copy.hasID3v2Tag() && !copy.hasID3v1Tag() && !copy.hasAPETag());
}

void TestMediaService::stripWithoutMediaFolder()
{
    // A file where the media folder belongs: the folder cannot be made.
    QVERIFY(QDir(m_mediaFolder).removeRecursively());
    QVERIFY(ZRTestSupport::writeFile(m_mediaFolder, "no folder"));
    const qint64 logStart = ZRTestLog::size();
    ZRMediaService import(ZRMediaService::ImportMode);
    const QString tagged = source(QStringLiteral("ohne.mp3"), ZRTestMpeg::mpegFrames(20));
    {
        TagLib::MPEG::File file(QFile::encodeName(tagged).constData());
        file.ID3v2Tag(true)->setTitle("Ohne Ordner");
        QVERIFY(file.save());
    }
    QString path = tagged;
    bool stripped = true;
    import.stripMp3Tags(path, stripped);
    QVERIFY(stripped);
    QCOMPARE(path, tagged);
    QVERIFY(ZRTestLog::since(logStart).contains(
        QLatin1String("There is no media-directory to store the media to")));

    QVERIFY(QFile::remove(m_mediaFolder));
    QVERIFY(QDir().mkpath(m_mediaFolder));
}

QTEST_GUILESS_MAIN(TestMediaService)

#include "tst_mediaservice.moc"
