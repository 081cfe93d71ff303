#include "ZREnumMapping.h"
#include "ZRFileSizeLimitedProcess.h"
#include "ZRIODevice.h"
#include "ZRMediaImportIndicator.h"
#include "ZRMediaKeyChange.h"
#include "ZRMediaTransfer.h"
#include "ZRSettingsService.h"
#include "ZRTestLog.h"
#include "ZRTestSupport.h"
#include "ZRTestUsers.h"
#include "ZRTextTable.h"
#include "ZRUserController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <stdexcept>

namespace {

const QString kUser = QStringLiteral("dora@example.org");
const QString kOtherUser = QStringLiteral("emil@example.org");
const QString kUserWithoutId = QStringLiteral("frida@example.org");
const QString kId = QStringLiteral("5e2b8c41-9d07-4a63-b1f8-3c6e0a9d4b72");
const QString kOtherId = QStringLiteral("a8d3f615-02c9-4e7b-9f14-6b2e8c5d1a30");

// What the child of the full-disk case is given.
const char* const kChildSource = "ZR_MEDIA_CHILD_SOURCE";
const char* const kChildTarget = "ZR_MEDIA_CHILD_TARGET";

QByteArray content(int length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i) {
        bytes[i] = char((i * 13 + i / 509) & 0xFF);
    }
    return bytes;
}

void signIn(const QString& userName)
{
    ZRUserController::instance()->getCurrentUser()->setUsername(userName);
}

QByteArray plainOf(const QString& mediaFile)
{
    ZRIODevice device(mediaFile, nullptr, ZRIODevice::Enciphered);
    return device.open(QIODevice::ReadOnly) ? device.readAll() : QByteArray();
}

// The signals of a transfer in the order they arrived, as "total 40000", "processed 16384",
// "failed <message>" and "saved".
class SignalRecorder : public QObject
{
public:
    explicit SignalRecorder(ZRMediaTransfer& service)
    {
        connect(&service, &ZRMediaTransfer::signalBytesTotal, this,
                [this](qint64 total) { events << QStringLiteral("total %1").arg(total); });
        connect(&service, &ZRMediaTransfer::signalBytesProcessed, this,
                [this](qint64 count) { events << QStringLiteral("processed %1").arg(count); });
        connect(&service, &ZRMediaTransfer::signalCopyFailed, this,
                [this](const QString& message) { events << QStringLiteral("failed ") + message; });
        connect(&service, &ZRMediaTransfer::signalFilesaved, this,
                [this] { events << QStringLiteral("saved"); });
    }
    QStringList events;
};

// Records what an import shows, in order ("begins", "ends"); the calls come from the
// copy's worker.
class ImportIndicator : public ZRMediaImportIndicator
{
public:
    void importBegins() override { record(QStringLiteral("begins")); }
    void importEnds() override { record(QStringLiteral("ends")); }
    void record(const QString& call)
    {
        QMutexLocker locker(&mutex);
        calls << call;
    }
    QMutex mutex;
    QStringList calls;
};

// Runs a whole copy in the calling order of the program; false when the open threw.
bool copy(ZRMediaTransfer& service, const QString& source, const QString& target,
          bool targetIsFullPath, QString* thrown = nullptr)
{
    try {
        service.openSourceAndTarget(source, target, targetIsFullPath);
    } catch (const std::runtime_error& error) {
        if (thrown != nullptr) {
            *thrown = QString::fromUtf8(error.what());
        }
        return false;
    }
    service.startCopyInBackground();
    service.waitForCopyToEnd(60000);
    // Signals posted before the copy ended have arrived; nothing else is pending.
    QCoreApplication::processEvents();
    return true;
}

// The child of the full-disk case: imports the source under the file-size limit its
// parent set and answers 0 when the import failed as it should.
int runFullDiskChild()
{
    ZRTestUsers::installValues();
    signIn(kUser);
    ZRMediaTransfer service(ZRMediaTransfer::ImportMode);
    SignalRecorder recorder(service);
    if (!copy(service, qEnvironmentVariable(kChildSource), qEnvironmentVariable(kChildTarget),
              false)) {
        std::fprintf(stderr, "the open threw\n");
        return 2;
    }
    const QString expected = ZRTextTable::text(12904).section(QLatin1Char('%'), 0, 0);
    const bool reported =
        recorder.events.size() >= 2 &&
        recorder.events.at(recorder.events.size() - 2).startsWith(QStringLiteral("failed ")) &&
        recorder.events.last() == QLatin1String("saved") &&
        service.lastError().startsWith(expected);
    std::fprintf(stderr, "%s\n", qPrintable(recorder.events.join(QLatin1Char('|'))));
    return !service.lastCopySucceeded() && reported ? 0 : 1;
}

} // namespace

// The media transfer on real files in the test's home: imports into and exports out of the
// media folder with their signals, the failures a copy reports (no key, a damaged or
// foreign file, a full disk in a child process) without leaving files, the refused opens,
// a transfer destroyed or given up while it copies, data stored from memory and the suffix
// table.
class TestMediaTransfer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void importAndExport();
    void emptySourceMakesEmptyFile();
    void targetPaths_data();
    void targetPaths();
    void refusedOpensWriteNothing_data();
    void refusedOpensWriteNothing();
    void importWithoutKeyFailsAndKeepsTarget();
    void importOntoFullDisk();
    void failedExports_data();
    void failedExports();
    void serviceGivenUpWhileCopying();
    void importsCountAsKeyedWrites();
    void storesDataFromMemory();
    void suffixTypes_data();
    void suffixTypes();
    void withoutMediaFolder();

private:
    QString source(const QString& name, const QByteArray& bytes);
    // The names in the media folder, hidden ones included.
    QStringList mediaFolderNames() const;

    QTemporaryDir m_dir;
    QString m_mediaFolder;
};

void TestMediaTransfer::initTestCase()
{
    // The cases below empty and replace the media folder: never the real one.
    QVERIFY2(QDir::homePath().startsWith(QDir::tempPath()),
             "run through tests/sandbox-run (ctest does), not in the real home");
    QVERIFY(m_dir.isValid());
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(kUser, kId);
    ZRTestUsers::addUser(kOtherUser, kOtherId);
    ZRTestUsers::addUser(kUserWithoutId, QString());
    m_mediaFolder = ZRSettingsService::getMediaDirectory();
}

void TestMediaTransfer::init()
{
    signIn(kUser);
    QDir folder(m_mediaFolder);
    for (const QString& name : mediaFolderNames()) {
        QVERIFY(folder.remove(name));
    }
}

QString TestMediaTransfer::source(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    ZRTestSupport::writeFile(path, bytes);
    return path;
}

QStringList TestMediaTransfer::mediaFolderNames() const
{
    return QDir(m_mediaFolder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void TestMediaTransfer::importAndExport()
{
    const QByteArray plain = content(40000);

    ZRMediaTransfer import(ZRMediaTransfer::ImportMode);
    SignalRecorder imported(import);
    ImportIndicator indicator;
    ZRMediaImportIndicator::install(&indicator);
    QVERIFY(
        copy(import, source(QStringLiteral("herz.mp3"), plain), QStringLiteral("abc.mp3"), false));
    QCOMPARE(imported.events,
             QStringList({QStringLiteral("total 40000"), QStringLiteral("processed 16384"),
                          QStringLiteral("processed 32768"), QStringLiteral("processed 40000"),
                          QStringLiteral("saved")}));
    // The window is dimmed while the import runs, and only then.
    QCOMPARE(indicator.calls, QStringList({QStringLiteral("begins"), QStringLiteral("ends")}));
    QVERIFY(import.lastCopySucceeded());
    const QString stored = m_mediaFolder + QStringLiteral("/abc.mp3");
    QCOMPARE(import.targetPath(), stored);
    QCOMPARE(mediaFolderNames(), QStringList{QStringLiteral("abc.mp3")});
    QCOMPARE(QFileInfo(stored).size(), qint64(40048));
    QCOMPARE(plainOf(stored), plain);

    ZRMediaTransfer exporter(ZRMediaTransfer::ExportMode);
    SignalRecorder exported(exporter);
    const QString target = m_dir.filePath(QStringLiteral("export/herz.mp3"));
    QVERIFY(QDir().mkpath(QFileInfo(target).path()));
    QVERIFY(copy(exporter, stored, target, true));
    QCOMPARE(exported.events,
             QStringList({QStringLiteral("processed 16384"), QStringLiteral("processed 32768"),
                          QStringLiteral("processed 40000"), QStringLiteral("saved")}));
    QCOMPARE(indicator.calls.size(), 2);
    ZRMediaImportIndicator::install(nullptr);
    QCOMPARE(ZRTestSupport::readFile(target), plain);
    QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("herz.mp3")});

    // A service runs further copies.
    QVERIFY(copy(import, source(QStringLiteral("lunge.mp3"), content(100)),
                 QStringLiteral("def.mp3"), false));
    QCOMPARE(plainOf(m_mediaFolder + QStringLiteral("/def.mp3")), content(100));
}

void TestMediaTransfer::emptySourceMakesEmptyFile()
{
    ZRMediaTransfer import(ZRMediaTransfer::ImportMode);
    SignalRecorder recorder(import);
    QVERIFY(copy(import, source(QStringLiteral("leer.wav"), QByteArray()),
                 QStringLiteral("empty.wav"), false));
    QCOMPARE(recorder.events, QStringList({QStringLiteral("total 0"), QStringLiteral("saved")}));
    QCOMPARE(mediaFolderNames(), QStringList{QStringLiteral("empty.wav")});
    QCOMPARE(QFileInfo(m_mediaFolder + QStringLiteral("/empty.wav")).size(), qint64(0));
}

void TestMediaTransfer::targetPaths_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("targetIsFullPath");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a name in the media folder")
        << QStringLiteral("abc.mp3") << false << QStringLiteral("MEDIA/abc.mp3");
    QTest::newRow("a full path") << QStringLiteral("DIR/elsewhere.mp3") << true
                                 << QStringLiteral("DIR/elsewhere.mp3");
}

void TestMediaTransfer::targetPaths()
{
    QFETCH(QString, target);
    QFETCH(bool, targetIsFullPath);
    QFETCH(QString, expected);
    target.replace(QLatin1String("DIR"), m_dir.path());
    expected.replace(QLatin1String("DIR"), m_dir.path())
        .replace(QLatin1String("MEDIA"), m_mediaFolder);
    ZRMediaTransfer import(ZRMediaTransfer::ImportMode);
    QVERIFY(
        copy(import, source(QStringLiteral("ziel.mp3"), content(10)), target, targetIsFullPath));
    QCOMPARE(import.targetPath(), expected);
    QCOMPARE(plainOf(expected), content(10));
}

void TestMediaTransfer::refusedOpensWriteNothing_data()
{
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QString>("target");
    QTest::addColumn<qint64>("textId");
    QTest::newRow("missing source")
        << QStringLiteral("fehlt.mp3") << QStringLiteral("a.mp3") << qint64(11778);
    QTest::newRow("source is a folder")
        << QStringLiteral("ordner") << QStringLiteral("a.mp3") << qint64(11778);
    QTest::newRow("parent folder")
        << QStringLiteral("quelle.mp3") << QStringLiteral("../escape.mp3") << qint64(12901);
    QTest::newRow("sub folder") << QStringLiteral("quelle.mp3") << QStringLiteral("sub/x.mp3")
                                << qint64(12901);
    QTest::newRow("no name") << QStringLiteral("quelle.mp3") << QString() << qint64(12901);
}

void TestMediaTransfer::refusedOpensWriteNothing()
{
    QFETCH(QString, sourceName);
    QFETCH(QString, target);
    QFETCH(qint64, textId);
    source(QStringLiteral("quelle.mp3"), content(100));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("ordner"))));

    ZRMediaTransfer import(ZRMediaTransfer::ImportMode);
    SignalRecorder recorder(import);
    const qint64 logStart = ZRTestLog::size();
    QString thrown;
    QVERIFY(!copy(import, m_dir.filePath(sourceName), target, false, &thrown));
    const QString expected = textId == 11778 ? ZRTextTable::text(textId).arg(sourceName)
                                             : ZRTextTable::text(textId).arg(target);
    QVERIFY2(thrown.startsWith(expected), qPrintable(thrown));
    if (textId == 11778) {
        QVERIFY(thrown.endsWith(QLatin1Char(')')));
    }
    QVERIFY(ZRTestLog::since(logStart).contains(thrown));
    QCOMPARE(mediaFolderNames(), QStringList());
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("escape.mp3"))));
    QVERIFY(recorder.events.isEmpty());
}

void TestMediaTransfer::importWithoutKeyFailsAndKeepsTarget()
{
    const QString stored = m_mediaFolder + QStringLiteral("/kept.mp3");
    ZRMediaTransfer first(ZRMediaTransfer::ImportMode);
    QVERIFY(copy(first, source(QStringLiteral("alt.mp3"), content(30000)),
                 QStringLiteral("kept.mp3"), false));
    const QByteArray before = ZRTestSupport::readFile(stored);

    signIn(kUserWithoutId);
    ZRMediaTransfer import(ZRMediaTransfer::ImportMode);
    SignalRecorder recorder(import);
    QVERIFY(copy(import, source(QStringLiteral("neu.mp3"), content(50000)),
                 QStringLiteral("kept.mp3"), false));
    const QString message = ZRTextTable::text(12902).arg(QStringLiteral("neu.mp3"));
    QCOMPARE(recorder.events,
             QStringList({QStringLiteral("failed ") + message, QStringLiteral("saved")}));
    QVERIFY(!import.lastCopySucceeded());
    QCOMPARE(import.lastError(), message);
    QCOMPARE(mediaFolderNames(), QStringList{QStringLiteral("kept.mp3")});
    QCOMPARE(ZRTestSupport::readFile(stored), before);
}

void TestMediaTransfer::importOntoFullDisk()
{
    const QString sourcePath = source(QStringLiteral("gross.mp3"), content(300000));
    ZRFileSizeLimitedProcess child(100000);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildSource), sourcePath);
    environment.insert(QString::fromLatin1(kChildTarget), QStringLiteral("voll.mp3"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(mediaFolderNames(), QStringList());
}

void TestMediaTransfer::failedExports_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("damaged block") << QStringLiteral("damaged");
    QTest::newRow("another user's file") << QStringLiteral("foreign");
    QTest::newRow("no target folder") << QStringLiteral("folder");
}

void TestMediaTransfer::failedExports()
{
    QFETCH(QString, fault);
    ZRMediaTransfer import(ZRMediaTransfer::ImportMode);
    QVERIFY(copy(import, source(QStringLiteral("ton.mp3"), content(40000)),
                 QStringLiteral("ton.mp3"), false));
    const QString stored = m_mediaFolder + QStringLiteral("/ton.mp3");
    QString target = m_dir.filePath(QStringLiteral("ton-export.mp3"));
    QString expected;
    if (fault == QLatin1String("damaged")) {
        QFile file(stored);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(16400 + 16395));
        QVERIFY(file.putChar('\x7F'));
        expected = ZRTextTable::text(12905).arg(QStringLiteral("ton.mp3"));
    } else if (fault == QLatin1String("foreign")) {
        signIn(kOtherUser);
        expected = ZRTextTable::text(12905).arg(QStringLiteral("ton.mp3"));
    } else {
        target = m_dir.filePath(QStringLiteral("nowhere/ton-export.mp3"));
        expected = ZRTextTable::text(12904).section(QLatin1Char('%'), 0, 0);
    }

    ZRMediaTransfer exporter(ZRMediaTransfer::ExportMode);
    SignalRecorder recorder(exporter);
    const qint64 logStart = ZRTestLog::size();
    QVERIFY(copy(exporter, stored, target, true));
    QVERIFY(!exporter.lastCopySucceeded());
    QVERIFY2(exporter.lastError().startsWith(expected), qPrintable(exporter.lastError()));
    QVERIFY(recorder.events.size() >= 2);
    QCOMPARE(recorder.events.last(), QStringLiteral("saved"));
    QCOMPARE(recorder.events.at(recorder.events.size() - 2),
             QStringLiteral("failed ") + exporter.lastError());
    QCOMPARE(
        QDir(m_dir.path()).entryList({QStringLiteral("*ton-export*")}, QDir::Files | QDir::Hidden),
        QStringList());
    if (fault == QLatin1String("folder")) {
        QVERIFY(ZRTestLog::since(logStart).contains(QLatin1String(
            "processFileSourceEncrypted: cannot open destination file for writing. Path: ")));
    }
}

void TestMediaTransfer::serviceGivenUpWhileCopying()
{
    const QString sourcePath = source(QStringLiteral("film.mp4"), content(64 << 20));
    {
        // Destroyed at once: the copy is cancelled and waited for, its file removed.
        auto import = std::make_unique<ZRMediaTransfer>(ZRMediaTransfer::ImportMode);
        import->openSourceAndTarget(sourcePath, QStringLiteral("film.mp4"), false);
        import->startCopyInBackground();
    }
    QCOMPARE(mediaFolderNames(), QStringList());

    // A wait that runs out gives the copy up.
    ZRMediaTransfer import(ZRMediaTransfer::ImportMode);
    SignalRecorder recorder(import);
    import.openSourceAndTarget(sourcePath, QStringLiteral("film.mp4"), false);
    import.startCopyInBackground();
    QVERIFY(!import.waitForCopyToEnd(0));
    QTRY_VERIFY(!import.isCopyRunning());
    QTRY_COMPARE(recorder.events.last(), QStringLiteral("saved"));
    QCOMPARE(recorder.events.at(recorder.events.size() - 2),
             QStringLiteral("failed ") + ZRTextTable::text(12906).arg(QStringLiteral("film.mp4")));
    QCOMPARE(mediaFolderNames(), QStringList());
}

// An import counts as a write under the signed-in user's key from its open to the end of
// its copy, however it ends, so that a change of the registration id meanwhile keeps the
// previous key; an export writes no enciphered file and does not count.
void TestMediaTransfer::importsCountAsKeyedWrites()
{
    const QString sourcePath = source(QStringLiteral("zaehlen.mp3"), content(40000));
    {
        ZRMediaTransfer import(ZRMediaTransfer::ImportMode);
        import.openSourceAndTarget(sourcePath, QStringLiteral("gezaehlt.mp3"), false);
        QCOMPARE(ZRMediaKeyChange::writesUnderWay(), 1);
        import.startCopyInBackground();
        QVERIFY(import.waitForCopyToEnd(60000));
        QCOMPARE(ZRMediaKeyChange::writesUnderWay(), 0);

        // A second open counts once; an open that throws leaves nothing counted.
        import.openSourceAndTarget(sourcePath, QStringLiteral("zweimal.mp3"), false);
        import.openSourceAndTarget(sourcePath, QStringLiteral("zweimal.mp3"), false);
        QCOMPARE(ZRMediaKeyChange::writesUnderWay(), 1);
        QVERIFY_EXCEPTION_THROWN(import.openSourceAndTarget(m_dir.filePath(QStringLiteral("fehlt")),
                                                            QStringLiteral("fehlt.mp3"), false),
                                 std::runtime_error);
        QCOMPARE(ZRMediaKeyChange::writesUnderWay(), 0);

        // Opened and given up without a copy.
        import.openSourceAndTarget(sourcePath, QStringLiteral("verworfen.mp3"), false);
        QCOMPARE(ZRMediaKeyChange::writesUnderWay(), 1);
    }
    QCOMPARE(ZRMediaKeyChange::writesUnderWay(), 0);

    ZRMediaTransfer memory(ZRMediaTransfer::ImportMode);
    QVERIFY(memory.openTargetForData(content(100), QStringLiteral("speicher.dat")));
    QCOMPARE(ZRMediaKeyChange::writesUnderWay(), 1);
    QVERIFY(memory.writeDataInBlocks());
    QCOMPARE(ZRMediaKeyChange::writesUnderWay(), 0);

    ZRMediaTransfer exporter(ZRMediaTransfer::ExportMode);
    exporter.openSourceAndTarget(m_mediaFolder + QStringLiteral("/gezaehlt.mp3"),
                                 m_dir.filePath(QStringLiteral("gezaehlt.mp3")), true);
    QCOMPARE(ZRMediaKeyChange::writesUnderWay(), 0);
    exporter.startCopyInBackground();
    QVERIFY(exporter.waitForCopyToEnd(60000));
    QCOMPARE(ZRTestSupport::readFile(m_dir.filePath(QStringLiteral("gezaehlt.mp3"))),
             content(40000));
}

void TestMediaTransfer::storesDataFromMemory()
{
    const QByteArray plain = content(40000);
    ZRMediaTransfer import(ZRMediaTransfer::ImportMode);
    SignalRecorder recorder(import);
    QVERIFY(import.openTargetForData(plain, QStringLiteral("bild.dat")));
    QVERIFY(import.writeDataInBlocks());
    QCoreApplication::processEvents();
    QCOMPARE(recorder.events,
             QStringList({QStringLiteral("processed 16384"), QStringLiteral("processed 32768"),
                          QStringLiteral("processed 40000"), QStringLiteral("saved")}));
    QCOMPARE(plainOf(m_mediaFolder + QStringLiteral("/bild.dat")), plain);

    ZRMediaTransfer exporter(ZRMediaTransfer::ExportMode);
    QVERIFY(!exporter.openTargetForData(plain, QStringLiteral("nicht.dat")));
    QVERIFY(!import.openTargetForData(plain, QStringLiteral("../nicht.dat")));
    QCOMPARE(mediaFolderNames(), QStringList{QStringLiteral("bild.dat")});
}

void TestMediaTransfer::suffixTypes_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("type");
    QTest::newRow("ogg") << QStringLiteral("ogg") << true << int(VIDEO);
    QTest::newRow("MKV") << QStringLiteral("MKV") << true << int(VIDEO);
    QTest::newRow("3gp") << QStringLiteral("3gp") << true << int(VIDEO);
    QTest::newRow("MP3") << QStringLiteral("MP3") << true << int(AUDIO);
    QTest::newRow("aiff") << QStringLiteral("aiff") << true << int(AUDIO);
    QTest::newRow("Epub") << QStringLiteral("Epub") << true << int(EPUB);
    QTest::newRow("PDF") << QStringLiteral("PDF") << true << int(ATTACHMENT);
    QTest::newRow("md") << QStringLiteral("md") << true << int(ATTACHMENT);
    QTest::newRow("jpg") << QStringLiteral("jpg") << false << 42;
    QTest::newRow("empty") << QString() << false << 42;
}

void TestMediaTransfer::suffixTypes()
{
    QFETCH(QString, suffix);
    QFETCH(bool, found);
    QFETCH(int, type);
    ZRMediaTransfer service(ZRMediaTransfer::ImportMode);
    bool wasFound = !found;
    int mediaType = 42;
    service.getMediaTypeOfSuffix(wasFound, mediaType, suffix);
    QCOMPARE(wasFound, found);
    QCOMPARE(mediaType, type);
}

void TestMediaTransfer::withoutMediaFolder()
{
    // A file where the media folder belongs: the folder cannot be made.
    QVERIFY(QDir(m_mediaFolder).removeRecursively());
    QVERIFY(ZRTestSupport::writeFile(m_mediaFolder, "no folder"));
    const qint64 logStart = ZRTestLog::size();
    ZRMediaTransfer import(ZRMediaTransfer::ImportMode);
    QVERIFY(ZRTestLog::since(logStart).contains(QLatin1String(
        "ZRMediaService::ZRMediaService: Could not get the default media directory path!")));

    QString thrown;
    QVERIFY(!copy(import, source(QStringLiteral("wohin.mp3"), content(100)),
                  QStringLiteral("wohin.mp3"), false, &thrown));
    QCOMPARE(thrown, ZRTextTable::text(12900).arg(QStringLiteral("wohin.mp3")));
    QVERIFY(!QFile::exists(QStringLiteral("/wohin.mp3")));

    QVERIFY(QFile::remove(m_mediaFolder));
    QVERIFY(QDir().mkpath(m_mediaFolder));
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(kChildSource)) {
        return runFullDiskChild();
    }
    TestMediaTransfer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mediatransfer.moc"
