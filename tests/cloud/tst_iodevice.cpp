#include "ZRCryptoService.h"
#include "ZRIODevice.h"
#include "ZRLogger.h"
#include "ZRMediaFileFormat.h"
#include "ZRRegistrationIdSource.h"
#include "ZRTestLog.h"
#include "ZRTestSupport.h"
#include "ZRTestUsers.h"
#include "ZRUserController.h"

#include <openssl/evp.h>

#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString kUserA = QStringLiteral("anna@example.org");
const QString kUserB = QStringLiteral("bruno@example.org");
const QString kUserWithoutId = QStringLiteral("carla@example.org");
const QString kIdA = QStringLiteral("7d1f0c52-4a8e-4b37-9e6d-2c5a1f0b8e94");
const QString kIdB = QStringLiteral("c90e3b17-55d2-4f60-8a4b-1e7f9d2c6a03");
const QString kIdNew = QStringLiteral("0b6e9a24-3c71-4d8f-b512-7a9e4c3d2f18");

// Content whose every byte tells its position, so a misplaced piece shows.
QByteArray content(int length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i) {
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    }
    return bytes;
}

void signIn(const QString& userName)
{
    ZRUserController::instance()->getCurrentUser()->setUsername(userName);
}

// Writes content through a device in pieces of 16384 bytes, as the media service does.
bool writeInPieces(ZRIODevice& device, const QByteArray& bytes)
{
    for (int offset = 0; offset < bytes.size(); offset += 16384) {
        const QByteArray piece = bytes.mid(offset, 16384);
        if (device.write(piece) != piece.size()) {
            return false;
        }
    }
    return true;
}

bool writeMediaFile(const QString& path, const QByteArray& bytes)
{
    ZRIODevice device(path, nullptr, ZRIODevice::Enciphered);
    if (!device.open(QIODevice::WriteOnly)) {
        return false;
    }
    const bool written = writeInPieces(device, bytes);
    device.close();
    return written;
}

// The AES key and IV the program derives from key material, as hexadecimal text.
void derivedKeyAndIv(const QByteArray& keyMaterial, QByteArray& keyHex, QByteArray& ivHex)
{
    const QByteArray salt = ZRCryptoService::getSalt(keyMaterial);
    const QByteArray passphrase = ZRCryptoService::getPassphrase(keyMaterial);
    unsigned char key[32];
    unsigned char iv[16];
    EVP_BytesToKey(EVP_aes_256_cbc(), EVP_sha256(),
                   reinterpret_cast<const unsigned char*>(salt.constData()),
                   reinterpret_cast<const unsigned char*>(passphrase.constData()),
                   passphrase.size(), 5, key, iv);
    keyHex = QByteArray(reinterpret_cast<const char*>(key), 32).toHex();
    ivHex = QByteArray(reinterpret_cast<const char*>(iv), 16).toHex();
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(random.bounded(256));
    }
    return bytes;
}

QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

// The media file device on real files in the test's home. Enciphered: the stored sizes of
// the block format, reads whole, in pieces and after seeks, each block against openssl,
// the count a write answers, key material of other users and of none, damaged blocks, the
// previous registration id's key while a change is under way and the ownership of a given
// device. Pass-through, as the cloud transfers use it: stored bytes written and read
// unchanged, in pieces or whole, with the sizes, positions and end the transfers rely on,
// and the failures of a file that cannot be opened.
class TestIODevice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void storedSizes_data();
    void storedSizes();
    void readsWholeInPiecesAndAfterSeeks();
    void everyBlockDeciphersWithOpenssl();
    void writesAnswerPlainCounts();
    void otherKeysAndNoKeyReadNothing_data();
    void otherKeysAndNoKeyReadNothing();
    void noKeyWritesNothing();
    void damagedBlocksFailTheRead();
    void firstOpenKeepsItsCipher();
    void previousRegistrationIdStillReads();
    void keptDeviceFollowsTheNewRegistrationId();
    void passThroughMovesStoredBytes();
    void missingFileDoesNotOpen();
    void givenDeviceIsClosedAndOwned();

    // Pass-through mode as the cloud transfers use it.
    void passesBytesThroughUnchanged_data();
    void passesBytesThroughUnchanged();
    void seeksInTheFile();
    void fileThatCannotBeOpened();
    void writingEmptiesTheFileAndCloseFreesIt();
    void destroyingAnOpenDeviceClosesItsFile();
    void dumpStateDescribesTheDevice();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestIODevice::initTestCase()
{
    QVERIFY(m_dir.isValid());
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(kUserA, kIdA);
    ZRTestUsers::addUser(kUserB, kIdB);
    ZRTestUsers::addUser(kUserWithoutId, QString());
}

void TestIODevice::init()
{
    signIn(kUserA);
    ZRRegistrationIdSource::instance()->setRegistrationID(kUserA, kIdA);
    ZRRegistrationIdSource::instance()->setPreviousRegistrationID(kUserA, QString());
}

void TestIODevice::storedSizes_data()
{
    QTest::addColumn<int>("plainLength");
    QTest::addColumn<qint64>("storedLength");
    QTest::addColumn<bool>("wholeWrite");
    const QList<QPair<int, qint64>> sizes = {{0, 0},         {1, 16},        {15, 16},
                                             {16, 32},       {16383, 16384}, {16384, 16400},
                                             {16385, 16416}, {32768, 32800}, {40000, 40048}};
    for (const auto& size : sizes) {
        QTest::addRow("%d in pieces", size.first) << size.first << size.second << false;
    }
    // One write of everything is cut into the same pieces.
    QTest::addRow("40000 at once") << 40000 << qint64(40048) << true;
}

void TestIODevice::storedSizes()
{
    QFETCH(int, plainLength);
    QFETCH(qint64, storedLength);
    QFETCH(bool, wholeWrite);
    const QByteArray plain = content(plainLength);
    const QString file = path(QStringLiteral("sizes.mp3"));
    {
        ZRIODevice device(file, nullptr, ZRIODevice::Enciphered);
        QVERIFY(device.open(QIODevice::WriteOnly));
        QVERIFY(wholeWrite ? device.write(plain) == plain.size() : writeInPieces(device, plain));
        QCOMPARE(device.size(), qint64(plainLength));
    }
    QCOMPARE(QFileInfo(file).size(), storedLength);
    QCOMPARE(ZRMediaFileFormat::storedSize(plainLength), storedLength);

    ZRIODevice reader(file, nullptr, ZRIODevice::Enciphered);
    QVERIFY(reader.open(QIODevice::ReadOnly));
    QCOMPARE(reader.size(), qint64(plainLength));
    QCOMPARE(reader.bytesAvailable(), qint64(plainLength));
    QCOMPARE(reader.atEnd(), plainLength == 0);
    QCOMPARE(reader.readAll(), plain);
    QVERIFY(reader.atEnd());
}

void TestIODevice::readsWholeInPiecesAndAfterSeeks()
{
    const QByteArray plain = content(32768 + 7232);
    const QString file = path(QStringLiteral("pieces.mp3"));
    QVERIFY(writeMediaFile(file, plain));

    ZRIODevice device(file, nullptr, ZRIODevice::Enciphered);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(device.readAll(), plain);

    QVERIFY(device.seek(0));
    QCOMPARE(device.read(16384), plain.left(16384));
    QCOMPARE(device.read(16384), plain.mid(16384, 16384));
    QCOMPARE(device.read(16384), plain.mid(32768));
    QCOMPARE(device.read(16384), QByteArray());
    QVERIFY(device.atEnd());

    // Inside a piece, across a block boundary, and the last bytes.
    const QList<QPair<qint64, int>> reads = {{20000, 100}, {16000, 1000}, {39990, 50}, {5, 40000}};
    for (const auto& read : reads) {
        QVERIFY(device.seek(read.first));
        QCOMPARE(device.read(read.second), plain.mid(int(read.first), read.second));
        QCOMPARE(device.pos(), qMin<qint64>(read.first + read.second, plain.size()));
    }
    QVERIFY(device.seek(20000));
    QCOMPARE(device.bytesAvailable(), qint64(plain.size() - 20000));
}

void TestIODevice::everyBlockDeciphersWithOpenssl()
{
    const QString missing = ZRTestSupport::missingProgram(QStringLiteral("openssl"));
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    const QByteArray plain = content(40000);
    const QString file = path(QStringLiteral("openssl.mp3"));
    QVERIFY(writeMediaFile(file, plain));
    QByteArray keyHex;
    QByteArray ivHex;
    derivedKeyAndIv(ZRCryptoService::instance()->getUserKeyMaterial(kUserA), keyHex, ivHex);

    const QByteArray stored = ZRTestSupport::readFile(file);
    QCOMPARE(stored.size(), 40048);
    for (int block = 0; block * 16400 < stored.size(); ++block) {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-cbc"),
                       QStringLiteral("-nosalt"), QStringLiteral("-K"), QString::fromLatin1(keyHex),
                       QStringLiteral("-iv"), QString::fromLatin1(ivHex)});
        QVERIFY(openssl.waitForStarted());
        openssl.write(stored.mid(block * 16400, 16400));
        openssl.closeWriteChannel();
        QVERIFY(openssl.waitForFinished());
        QCOMPARE(openssl.exitCode(), 0);
        QCOMPARE(openssl.readAllStandardOutput(), plain.mid(block * 16384, 16384));
    }
}

void TestIODevice::writesAnswerPlainCounts()
{
    const QByteArray plain = content(16384 + 100);
    const QString file = path(QStringLiteral("counts.mp3"));
    ZRIODevice device(file, nullptr, ZRIODevice::Enciphered);
    QVERIFY(device.open(QIODevice::WriteOnly));
    QCOMPARE(device.write(plain.left(16384)), qint64(16384));
    QCOMPARE(device.pos(), qint64(16384));
    QCOMPARE(device.write(plain.mid(16384)), qint64(100));

    // A short piece ends the content; a further write would make the file unreadable.
    const qint64 logStart = ZRTestLog::size();
    QCOMPARE(device.write(QByteArray(16384, 'x')), qint64(-1));
    QVERIFY(ZRTestLog::since(logStart).contains(QLatin1String("short piece")));
    // So does writing anywhere but at the end of what was written.
    QVERIFY(device.seek(0));
    QCOMPARE(device.write(QByteArray(16384, 'y')), qint64(-1));
    device.close();

    ZRIODevice reader(file, nullptr, ZRIODevice::Enciphered);
    QVERIFY(reader.open(QIODevice::ReadOnly));
    QCOMPARE(reader.readAll(), plain);
}

void TestIODevice::otherKeysAndNoKeyReadNothing_data()
{
    QTest::addColumn<QString>("reader");
    QTest::newRow("another user") << kUserB;
    QTest::newRow("no registration id") << kUserWithoutId;
    QTest::newRow("no profile") << QStringLiteral("nobody@example.org");
}

void TestIODevice::otherKeysAndNoKeyReadNothing()
{
    QFETCH(QString, reader);
    const QByteArray plain = content(40000);
    const QString file = path(QStringLiteral("anna.mp3"));
    QVERIFY(writeMediaFile(file, plain));

    signIn(reader);
    const qint64 logStart = ZRTestLog::size();
    ZRIODevice device(file, nullptr, ZRIODevice::Enciphered);
    QVERIFY(!device.open(QIODevice::ReadOnly));
    QVERIFY(!device.isOpen());
    QCOMPARE(device.size(), qint64(0));
    QCOMPARE(device.read(16384), QByteArray());
    QVERIFY(ZRTestLog::since(logStart).contains(QLatin1String("ZRIODevice::open")));
    QCOMPARE(QFileInfo(file).size(), qint64(40048));
}

void TestIODevice::noKeyWritesNothing()
{
    const QString existing = path(QStringLiteral("kept.mp3"));
    QVERIFY(writeMediaFile(existing, content(20000)));
    const QByteArray before = ZRTestSupport::readFile(existing);
    const QString fresh = path(QStringLiteral("fresh.mp3"));

    signIn(kUserWithoutId);
    const qint64 logStart = ZRTestLog::size();
    for (const QString& file : {existing, fresh}) {
        ZRIODevice device(file, nullptr, ZRIODevice::Enciphered);
        QVERIFY(!device.open(QIODevice::WriteOnly));
        QCOMPARE(device.write(content(16384)), qint64(-1));
    }
    QVERIFY(ZRTestLog::since(logStart).contains(QLatin1String("no usable key material")));
    // The open refused before the file was touched: not emptied, not created.
    QCOMPARE(ZRTestSupport::readFile(existing), before);
    QVERIFY(!QFile::exists(fresh));
}

void TestIODevice::damagedBlocksFailTheRead()
{
    const QByteArray plain = content(40000);
    const QString middle = path(QStringLiteral("middle.mp3"));
    const QString tail = path(QStringLiteral("tail.mp3"));
    QVERIFY(writeMediaFile(middle, plain));
    QVERIFY(writeMediaFile(tail, plain));
    {
        // A changed byte in the last cipher block of block 1, which holds its padding.
        QFile file(middle);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(16400 + 16390));
        const char byte = file.peek(1).at(0);
        QVERIFY(file.putChar(char(byte ^ 0x5A)));
    }
    // A cut tail (an interrupted copy).
    QVERIFY(QFile::resize(tail, 40048 - 5));

    ZRIODevice device(middle, nullptr, ZRIODevice::Enciphered);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(device.read(16384), plain.left(16384));
    QCOMPARE(device.read(16384), QByteArray());
    QVERIFY(device.errorString().contains(QLatin1String("does not decipher")));
    // Reading everything stops at the damaged block as well, with the sound bytes before it.
    QVERIFY(device.seek(0));
    QCOMPARE(device.readAll(), plain.left(16384));
    char byte;
    QVERIFY(device.seek(20000));
    QCOMPARE(device.read(&byte, 1), qint64(-1));

    // A damaged tail leaves the plain size unknown: the file does not open.
    ZRIODevice tailDevice(tail, nullptr, ZRIODevice::Enciphered);
    QVERIFY(!tailDevice.open(QIODevice::ReadOnly));
}

void TestIODevice::firstOpenKeepsItsCipher()
{
    const QByteArray plain = content(20000);
    const QString file = path(QStringLiteral("first.mp3"));
    QVERIFY(writeMediaFile(file, plain));

    ZRIODevice device(file, nullptr, ZRIODevice::Enciphered);
    QVERIFY(device.open(QIODevice::ReadOnly));
    device.close();
    signIn(kUserB);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(device.readAll(), plain);
    device.close();

    ZRIODevice second(file, nullptr, ZRIODevice::Enciphered);
    QVERIFY(!second.open(QIODevice::ReadOnly));
}

void TestIODevice::previousRegistrationIdStillReads()
{
    const QByteArray plain = content(40000);
    const QString oldFile = path(QStringLiteral("before.mp3"));
    QVERIFY(writeMediaFile(oldFile, plain));

    // A change of the id that has not reached the media files yet.
    ZRRegistrationIdSource* ids = ZRRegistrationIdSource::instance();
    QVERIFY(ids->setPreviousRegistrationID(kUserA, kIdA));
    QVERIFY(ids->setRegistrationID(kUserA, kIdNew));
    const QString newFile = path(QStringLiteral("after.mp3"));
    QVERIFY(writeMediaFile(newFile, plain));

    for (const QString& file : {oldFile, newFile}) {
        ZRIODevice device(file, nullptr, ZRIODevice::Enciphered);
        QVERIFY(device.open(QIODevice::ReadOnly));
        QCOMPARE(device.readsWithPreviousKey(), file == oldFile);
        QCOMPARE(device.readAll(), plain);
    }
    // New files are written under the new id's key only.
    QVERIFY(ids->setPreviousRegistrationID(kUserA, QString()));
    ZRIODevice device(newFile, nullptr, ZRIODevice::Enciphered);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QVERIFY(!device.readsWithPreviousKey());
    ZRIODevice stale(oldFile, nullptr, ZRIODevice::Enciphered);
    QVERIFY(!stale.open(QIODevice::ReadOnly));
}

// A device kept across a change of the id, as the services of the card editor keep theirs:
// it belongs to its first user still, but writes what it writes after the change under the
// new id's key, so the file reads once the previous id is gone.
void TestIODevice::keptDeviceFollowsTheNewRegistrationId()
{
    const QByteArray before = content(20000);
    const QByteArray after = content(30000).mid(7);
    const QString file = path(QStringLiteral("kept.mp3"));
    ZRIODevice device(file, nullptr, ZRIODevice::Enciphered);
    QVERIFY(device.open(QIODevice::WriteOnly));
    QVERIFY(writeInPieces(device, before));
    device.close();

    ZRRegistrationIdSource* ids = ZRRegistrationIdSource::instance();
    QVERIFY(ids->setPreviousRegistrationID(kUserA, kIdA));
    QVERIFY(ids->setRegistrationID(kUserA, kIdNew));
    // Another user signed in meanwhile changes nothing of whose keys the device uses.
    signIn(kUserB);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QVERIFY(device.readsWithPreviousKey());
    QCOMPARE(device.readAll(), before);
    device.close();
    QVERIFY(device.open(QIODevice::WriteOnly));
    QVERIFY(writeInPieces(device, after));
    device.close();

    // The change is complete: only the new id's key is left.
    QVERIFY(ids->setPreviousRegistrationID(kUserA, QString()));
    signIn(kUserA);
    ZRIODevice fresh(file, nullptr, ZRIODevice::Enciphered);
    QVERIFY(fresh.open(QIODevice::ReadOnly));
    QVERIFY(!fresh.readsWithPreviousKey());
    QCOMPARE(fresh.readAll(), after);
    signIn(kUserB);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(device.readAll(), after);
}

void TestIODevice::passThroughMovesStoredBytes()
{
    const QString file = path(QStringLiteral("passed.mp3"));
    QVERIFY(writeMediaFile(file, content(40000)));
    const QByteArray stored = ZRTestSupport::readFile(file);

    // No key is needed to move stored bytes.
    signIn(kUserWithoutId);
    ZRIODevice reader(file, nullptr, ZRIODevice::PassThrough);
    QVERIFY(reader.open(QIODevice::ReadOnly));
    QCOMPARE(reader.size(), qint64(stored.size()));
    QCOMPARE(reader.bytesAvailable(), qint64(stored.size()));
    QCOMPARE(reader.readAll(), stored);

    const QString copy = path(QStringLiteral("copied.mp3"));
    ZRIODevice writer(copy, nullptr, ZRIODevice::PassThrough);
    QVERIFY(writer.open(QIODevice::WriteOnly));
    QCOMPARE(writer.write(stored), qint64(stored.size()));
    writer.close();
    QCOMPARE(ZRTestSupport::readFile(copy), stored);

    signIn(kUserA);
    ZRIODevice plain(copy, nullptr, ZRIODevice::Enciphered);
    QVERIFY(plain.open(QIODevice::ReadOnly));
    QCOMPARE(plain.readAll(), content(40000));
}

void TestIODevice::missingFileDoesNotOpen()
{
    for (int mode : {int(ZRIODevice::Enciphered), int(ZRIODevice::PassThrough)}) {
        ZRIODevice device(path(QStringLiteral("missing.mp3")), nullptr, mode);
        QVERIFY(!device.open(QIODevice::ReadOnly));
        QVERIFY(!device.isOpen());
        QCOMPARE(device.size(), qint64(0));
        QCOMPARE(device.bytesAvailable(), qint64(0));
        QVERIFY(device.atEnd());
        QVERIFY(!device.seek(0));
    }
    // Enciphered files open read-only or write-only, nothing else.
    ZRIODevice device(path(QStringLiteral("both.mp3")), nullptr, ZRIODevice::Enciphered);
    QVERIFY(!device.open(QIODevice::ReadWrite));
    QVERIFY(!QFile::exists(path(QStringLiteral("both.mp3"))));
}

void TestIODevice::givenDeviceIsClosedAndOwned()
{
    const QByteArray plain = content(20000);
    QPointer<QBuffer> buffer = new QBuffer;
    {
        ZRIODevice device(buffer.data(), nullptr);
        QVERIFY(device.fileName().isEmpty());
        QVERIFY(device.open(QIODevice::WriteOnly));
        QVERIFY(writeInPieces(device, plain));
        device.close();
        QVERIFY(!buffer.isNull());
        QVERIFY(!buffer->isOpen());
        QCOMPARE(buffer->size(), qint64(16400 + 3632));

        // A given device that is open already must be open as asked.
        QVERIFY(buffer->open(QIODevice::ReadWrite));
        QVERIFY(!device.open(QIODevice::ReadOnly));
        buffer->close();
        QVERIFY(buffer->open(QIODevice::ReadOnly));
        QVERIFY(device.open(QIODevice::ReadOnly));
        QCOMPARE(device.readAll(), plain);
    }
    QVERIFY(buffer.isNull());
}

void TestIODevice::passesBytesThroughUnchanged_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("one stored block") << 16400;
    QTest::newRow("blocks and a tail") << 3 * 16400 + 48;
    QTest::newRow("a larger file") << 300000;
}

void TestIODevice::passesBytesThroughUnchanged()
{
    QFETCH(int, size);
    const QByteArray bytes = randomBytes(size);
    const QString name = path(QStringLiteral("pass-%1").arg(size));

    // Written in 16400-byte pieces, as a download's blocks come.
    {
        ZRIODevice device(name, nullptr, ZRIODevice::PassThrough);
        QVERIFY(!device.isSequential());
        QVERIFY(device.open(QIODevice::WriteOnly));
        for (int offset = 0; offset < size; offset += 16400) {
            const QByteArray piece = bytes.mid(offset, 16400);
            QCOMPARE(device.write(piece), qint64(piece.size()));
        }
        QCOMPARE(device.size(), qint64(size));
        device.close();
        QVERIFY(!device.isOpen());
    }
    QCOMPARE(fileContent(name), bytes);

    // Read whole.
    ZRIODevice device(name, nullptr, ZRIODevice::PassThrough);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(device.size(), qint64(size));
    QCOMPARE(device.bytesAvailable(), qint64(size));
    QCOMPARE(device.readAll(), bytes);
    QVERIFY(device.atEnd());
    QCOMPARE(device.bytesAvailable(), qint64(0));
    device.close();

    // Read again after a close, in 16384-byte pieces, as an upload reads it.
    QVERIFY(device.open(QIODevice::ReadOnly));
    QByteArray pieces;
    int reads = 0;
    for (;;) {
        const QByteArray piece = device.read(16384);
        if (piece.isEmpty()) {
            break;
        }
        QVERIFY(piece.size() <= 16384);
        pieces += piece;
        ++reads;
        QCOMPARE(device.pos(), qint64(pieces.size()));
        QCOMPARE(device.bytesAvailable(), qint64(size - pieces.size()));
    }
    QCOMPARE(pieces, bytes);
    QCOMPARE(reads, (size + 16383) / 16384);
    QVERIFY(device.atEnd());
}

void TestIODevice::seeksInTheFile()
{
    const QByteArray bytes = randomBytes(40000);
    const QString name = path(QStringLiteral("seek"));
    QVERIFY(ZRTestSupport::writeFile(name, bytes));

    ZRIODevice device(name, nullptr, ZRIODevice::PassThrough);
    QVERIFY(!device.seek(10));
    QVERIFY(device.open(QIODevice::ReadOnly));
    QVERIFY(device.seek(20000));
    QCOMPARE(device.pos(), qint64(20000));
    QCOMPARE(device.bytesAvailable(), qint64(20000));
    QCOMPARE(device.read(100), bytes.mid(20000, 100));
    QVERIFY(device.seek(0));
    QCOMPARE(device.read(5), bytes.left(5));
    QVERIFY(device.seek(40000));
    QVERIFY(device.atEnd());
    QCOMPARE(device.read(10), QByteArray());
}

void TestIODevice::fileThatCannotBeOpened()
{
    ZRIODevice device(path(QStringLiteral("missing")), nullptr, ZRIODevice::PassThrough);
    const qint64 logged = ZRTestLog::size();
    QVERIFY(!device.open(QIODevice::ReadOnly));
    QVERIFY(ZRTestLog::since(logged).contains(QStringLiteral("cannot be opened")));
    QVERIFY(!device.isOpen());
    QCOMPARE(device.size(), qint64(0));
    QCOMPARE(device.bytesAvailable(), qint64(0));
    QVERIFY(device.atEnd());
    QVERIFY(!device.seek(0));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("device not open"));
    QCOMPARE(device.read(10), QByteArray());

    // A folder that does not exist cannot take a file either.
    ZRIODevice writer(path(QStringLiteral("no/such/folder/file")), nullptr,
                      ZRIODevice::PassThrough);
    QVERIFY(!writer.open(QIODevice::WriteOnly));
    QVERIFY(!writer.isOpen());
    QVERIFY(!QFile::exists(path(QStringLiteral("no/such/folder/file"))));
}

void TestIODevice::writingEmptiesTheFileAndCloseFreesIt()
{
    const QString name = path(QStringLiteral("rewrite"));
    QVERIFY(ZRTestSupport::writeFile(name, randomBytes(5000)));

    ZRIODevice device(name, nullptr, ZRIODevice::PassThrough);
    QVERIFY(device.open(QIODevice::WriteOnly));
    QCOMPARE(device.size(), qint64(0));
    device.write("neu");
    device.close();
    QCOMPARE(fileContent(name), QByteArray("neu"));

    // Closed, the device holds no file: the file can go, and the next open finds the
    // new one under the same name.
    QVERIFY(QFile::remove(name));
    QVERIFY(!device.open(QIODevice::ReadOnly));
    QVERIFY(ZRTestSupport::writeFile(name, "wieder da"));
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(device.readAll(), QByteArray("wieder da"));
    QCOMPARE(device.fileName(), name);
}

void TestIODevice::destroyingAnOpenDeviceClosesItsFile()
{
    const QString name = path(QStringLiteral("destroyed"));
    const QByteArray bytes = randomBytes(70000);
    auto device = std::make_unique<ZRIODevice>(name, nullptr, ZRIODevice::PassThrough);
    QVERIFY(device->open(QIODevice::WriteOnly));
    device->write(bytes);
    device.reset();
    QCOMPARE(fileContent(name), bytes);

    // As a child of another object it goes with its parent.
    auto parent = std::make_unique<QObject>();
    auto* child = new ZRIODevice(name, parent.get(), ZRIODevice::PassThrough);
    QVERIFY(child->open(QIODevice::ReadOnly));
    parent.reset();
    QVERIFY(QFile::remove(name));
}

void TestIODevice::dumpStateDescribesTheDevice()
{
    const QString name = path(QStringLiteral("state"));
    ZRIODevice device(name, nullptr, ZRIODevice::PassThrough);
    qint64 logged = ZRTestLog::size();
    device.dumpState();
    QVERIFY(ZRTestLog::since(logged).contains(QStringLiteral("UD is NULL")));

    QVERIFY(device.open(QIODevice::WriteOnly));
    device.write("12345");
    // The state lines are information, below what the log keeps by default.
    ZRLogger* log = ZRLogger::instance();
    const int level = log->minimumLevel();
    log->setMinimumLevel(ZRLogger::INFO);
    logged = ZRTestLog::size();
    device.dumpState();
    log->setMinimumLevel(level);
    const QString text = ZRTestLog::since(logged);
    for (const QString& line :
         {QStringLiteral("UD filename: ") + name, QStringLiteral("UD isOpen: true"),
          QStringLiteral("UD size: 5"), QStringLiteral("PD size: 5"),
          QStringLiteral("current position PD: 5"), QStringLiteral("bytesAvailable: 0")}) {
        QVERIFY2(text.contains(line), qPrintable(line));
    }
}

QTEST_GUILESS_MAIN(TestIODevice)
#include "tst_iodevice.moc"
