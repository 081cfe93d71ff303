#include "ZRIODevice.h"
#include "ZRLogger.h"
#include "ZRTestLog.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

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

// The media file device in pass-through mode, as the cloud transfers use it: stored
// bytes written and read unchanged, in pieces or whole, with the sizes, positions and
// end the transfers rely on, and the failures of a file that cannot be opened.
class TestIODevice : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void passesBytesThroughUnchanged_data();
    void passesBytesThroughUnchanged();
    void seeksInTheFile();
    void fileThatCannotBeOpened();
    void writingEmptiesTheFileAndCloseFreesIt();
    void destroyingAnOpenDeviceClosesItsFile();
    void encipheredModeRefusesToOpen();
    void dumpStateDescribesTheDevice();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

void TestIODevice::init()
{
    QVERIFY(m_dir.isValid());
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
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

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
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(randomBytes(5000));
    file.close();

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
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("wieder da");
    file.close();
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

void TestIODevice::encipheredModeRefusesToOpen()
{
    const QString name = path(QStringLiteral("enciphered"));
    ZRIODevice device(name, nullptr, ZRIODevice::Enciphered);
    QCOMPARE(device.mode(), int(ZRIODevice::Enciphered));
    const qint64 logged = ZRTestLog::size();
    QVERIFY(!device.open(QIODevice::WriteOnly));
    QVERIFY(ZRTestLog::since(logged).contains(QStringLiteral("is not available")));
    QVERIFY(!device.isOpen());
    QVERIFY(!QFile::exists(name));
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
