#include "FolderCompressor.h"
#include "ZRLogger.h"
#include "ZRPackageTestSupport.h"
#include "ZRTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace ZRPackageTestSupport;
using ZRTestSupport::readFile;
using ZRTestSupport::writeFile;

namespace {

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Two good records: what the damaged packages below are cut from.
QByteArray goodPackage()
{
    return record(QStringLiteral("/a.txt"), "new a") +
           record(QStringLiteral("/sub/b.txt"), QByteArray(300, 'b'));
}

} // namespace

class tst_FolderPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void workedExample();
    void recordOrder();
    void emptyFile();
    void recordPathRules_data();
    void recordPathRules();
    void damagedPackages_data();
    void damagedPackages();
    void requiredDigest();
    void laterRecordWins();
    void replacesFilesInUse();
    void failedReplacementPutsBack();
    void runtimeLibrariesAreSkipped_data();
    void runtimeLibrariesAreSkipped();
    void unpackingErrors();
    void packingErrors();

private:
    // An installation folder with an old file in its top and in a sub-folder.
    QString oldInstallation();

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_FolderPackage::initTestCase()
{
    // Every level, as Patchwell logs.
    ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
}

void tst_FolderPackage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString tst_FolderPackage::oldInstallation()
{
    const QString folder = m_dir->filePath(QStringLiteral("installed"));
    writeFile(folder + QStringLiteral("/a.txt"), "old a");
    writeFile(folder + QStringLiteral("/keep/k.txt"), "kept");
    return folder;
}

void tst_FolderPackage::workedExample()
{
    const QString source = m_dir->filePath(QStringLiteral("source"));
    const QString package = m_dir->filePath(QStringLiteral("Update.pkg"));
    QVERIFY(writeFile(source + QStringLiteral("/a.txt"), "abc"));

    FolderCompressor compressor;
    QVERIFY(compressor.compressFolder(source, package));
    QCOMPARE(readFile(package).toHex(' '),
             QByteArray("00 00 00 0c 00 2f 00 61 00 2e 00 74 00 78 00 74 00 00 00 0f "
                        "00 00 00 03 78 9c 4b 4c 4a 06 00 02 4d 01 27"));

    const QString target = m_dir->filePath(QStringLiteral("target"));
    QVERIFY(compressor.decompressFolder(package, target));
    QCOMPARE(snapshot(target), snapshot(source));
}

void tst_FolderPackage::recordOrder()
{
    const QString source = m_dir->filePath(QStringLiteral("source"));
    for (const char* name : {"b/y.txt", "A/x.txt", "A/sub/s.txt", "z.txt", "a.txt", ".hidden",
                             ".hiddenfolder/h.txt"}) {
        QVERIFY(writeFile(source + QLatin1Char('/') + QLatin1String(name), name));
    }
    QVERIFY(QDir().mkpath(source + QStringLiteral("/empty")));
    QVERIFY(QDir().mkpath(source + QStringLiteral("/b/empty too")));
    const QString package = m_dir->filePath(QStringLiteral("Update.pkg"));

    FolderCompressor compressor;
    QVERIFY(compressor.compressFolder(source, package));
    QCOMPARE(recordPaths(readFile(package)),
             QStringList({"/A/sub/s.txt", "/A/x.txt", "/b/y.txt", "/a.txt", "/z.txt"}));

    const QString target = m_dir->filePath(QStringLiteral("target"));
    QVERIFY(compressor.decompressFolder(package, target));
    QCOMPARE(snapshot(target).keys(), QStringList({"A", "A/sub", "A/sub/s.txt", "A/x.txt", "a.txt",
                                                   "b", "b/y.txt", "z.txt"}));
    QCOMPARE(readFile(target + QStringLiteral("/A/sub/s.txt")), QByteArray("A/sub/s.txt"));
}

void tst_FolderPackage::emptyFile()
{
    const QString source = m_dir->filePath(QStringLiteral("source"));
    QVERIFY(writeFile(source + QStringLiteral("/e.txt"), QByteArray()));
    const QString package = m_dir->filePath(QStringLiteral("Update.pkg"));

    FolderCompressor compressor;
    QVERIFY(compressor.compressFolder(source, package));
    QCOMPARE(readFile(package), rawRecord(QStringLiteral("/e.txt"), QByteArray(4, '\0')));

    const QString target = m_dir->filePath(QStringLiteral("target"));
    writeFile(target + QStringLiteral("/e.txt"), "not empty before");
    QVERIFY(compressor.decompressFolder(package, target));
    QVERIFY(QFileInfo::exists(target + QStringLiteral("/e.txt")));
    QCOMPARE(QFileInfo(target + QStringLiteral("/e.txt")).size(), 0);
}

void tst_FolderPackage::recordPathRules_data()
{
    QTest::addColumn<QString>("recordPath");
    // Empty when the record is refused.
    QTest::addColumn<QString>("installedAs");

    QTest::newRow("folders") << "/sub/deeper/x.dll"
                             << "sub/deeper/x.dll";
    QTest::newRow("backslashes") << "\\sub\\deeper\\x.dll"
                                 << "sub/deeper/x.dll";
    QTest::newRow("both separators") << "/sub\\mixed/x.dll"
                                     << "sub/mixed/x.dll";
    QTest::newRow("no leading slash") << "plain.txt"
                                      << "plain.txt";
    QTest::newRow("dot folders") << "/./a//./b.txt"
                                 << "a/b.txt";
    QTest::newRow("name with dots") << "/a..b/..c"
                                    << "a..b/..c";
    QTest::newRow("parent") << "/../x.txt"
                            << "";
    QTest::newRow("parent deeper") << "/a/../../x.txt"
                                   << "";
    QTest::newRow("parent backslash") << "\\a\\..\\..\\x.txt"
                                      << "";
    QTest::newRow("absolute") << "//etc/x.txt"
                              << "";
    QTest::newRow("network path") << "\\\\server\\share\\x.txt"
                                  << "";
    QTest::newRow("drive letter") << "C:/x.txt"
                                  << "";
    QTest::newRow("drive letter after slash") << "/C:\\x.txt"
                                              << "";
    QTest::newRow("drive-relative") << "/d:x.txt"
                                    << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("slash only") << "/"
                                << "";
    QTest::newRow("folder") << "/a/"
                            << "";
    QTest::newRow("folder with dot") << "/a/."
                                     << "";
    QTest::newRow("NUL") << QStringLiteral("/a") + QChar(0) + QStringLiteral("b") << "";
}

void tst_FolderPackage::recordPathRules()
{
    QFETCH(QString, recordPath);
    QFETCH(QString, installedAs);
    QCOMPARE(FolderCompressor::relativeRecordPath(recordPath), installedAs);

    const QString target = oldInstallation();
    const QMap<QString, QString> before = snapshot(target);
    const QString package = m_dir->filePath(QStringLiteral("Update.pkg"));
    // A good record ahead of the row's: a refusal must undo nothing, since nothing is written.
    writeFile(package, record(QStringLiteral("/a.txt"), "new a") + record(recordPath, "row"));

    FolderCompressor compressor;
    const bool unpacked = compressor.decompressFolder(package, target);
    QCOMPARE(unpacked, !installedAs.isEmpty());
    if (installedAs.isEmpty()) {
        QCOMPARE(snapshot(target), before);
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("x.txt"))));
        QVERIFY(logText().contains(QStringLiteral("leads outside the destination folder")));
    } else {
        QCOMPARE(readFile(target + QLatin1Char('/') + installedAs), QByteArray("row"));
        QCOMPARE(readFile(target + QStringLiteral("/a.txt")), QByteArray("new a"));
    }
}

void tst_FolderPackage::damagedPackages_data()
{
    QTest::addColumn<QByteArray>("package");

    const QByteArray good = goodPackage();
    const QByteArray first = record(QStringLiteral("/a.txt"), "new a");
    const QByteArray path = rawRecord(QStringLiteral("/c.txt"), QByteArray()).chopped(4);

    QTest::newRow("cut off in a path length") << first + QByteArray(2, '\0');
    QTest::newRow("cut off in a path") << good.left(first.size() + 9);
    QTest::newRow("cut off in a data length") << first + path + QByteArray(3, '\0');
    QTest::newRow("cut off in the last block") << good.chopped(1);
    QTest::newRow("one byte beyond the last record") << good + QByteArray(1, '\0');
    QTest::newRow("odd path length")
        << first + bigEndian32(3) + QByteArray("\0/\0", 3) + bigEndian32(4) + bigEndian32(0);
    QTest::newRow("null path") << first + bigEndian32(0xFFFFFFFF) + bigEndian32(4) + bigEndian32(0);
    QTest::newRow("null block") << first + path + bigEndian32(0xFFFFFFFF);
    QTest::newRow("block shorter than its length field")
        << first + rawRecord(QStringLiteral("/c.txt"), QByteArray(2, '\0'));
    QTest::newRow("block that does not inflate")
        << first + rawRecord(QStringLiteral("/c.txt"), bigEndian32(5) + "not zlib at all");
    QByteArray longer = qCompress(QByteArray("abc"));
    qToBigEndian<quint32>(4, longer.data());
    QTest::newRow("block longer than it inflates")
        << first + rawRecord(QStringLiteral("/c.txt"), longer);
    QByteArray shorter = qCompress(QByteArray("abcdef"));
    qToBigEndian<quint32>(2, shorter.data());
    QTest::newRow("block shorter than it inflates")
        << first + rawRecord(QStringLiteral("/c.txt"), shorter);
    QTest::newRow("empty length with a stream")
        << first + rawRecord(QStringLiteral("/c.txt"), bigEndian32(0) + qCompress("x").mid(4));
}

void tst_FolderPackage::damagedPackages()
{
    QFETCH(QByteArray, package);
    const QString target = oldInstallation();
    const QMap<QString, QString> before = snapshot(target);
    const QString packagePath = m_dir->filePath(QStringLiteral("Update.pkg"));
    QVERIFY(writeFile(packagePath, package));
    const int logStart = logText().size();

    FolderCompressor compressor;
    QVERIFY(!compressor.decompressFolder(packagePath, target));
    QCOMPARE(snapshot(target), before);
    QVERIFY(logText().mid(logStart).contains(QStringLiteral("is damaged")));
}

void tst_FolderPackage::requiredDigest()
{
    const QString target = oldInstallation();
    const QMap<QString, QString> before = snapshot(target);
    const QString packagePath = m_dir->filePath(QStringLiteral("Update.pkg"));
    const QByteArray package = goodPackage();
    QVERIFY(writeFile(packagePath, package));
    QByteArray otherDigest = QCryptographicHash::hash(package, QCryptographicHash::Sha256);
    otherDigest[0] = char(otherDigest.at(0) ^ 1);

    FolderCompressor compressor;
    QVERIFY(!compressor.decompressFolder(packagePath, target, otherDigest));
    QCOMPARE(snapshot(target), before);
    QVERIFY(logText().contains(QStringLiteral("no longer match the digest")));

    QVERIFY(compressor.decompressFolder(
        packagePath, target, QCryptographicHash::hash(package, QCryptographicHash::Sha256)));
    QCOMPARE(readFile(target + QStringLiteral("/sub/b.txt")), QByteArray(300, 'b'));
}

void tst_FolderPackage::laterRecordWins()
{
    const QString target = m_dir->filePath(QStringLiteral("target"));
    const QString packagePath = m_dir->filePath(QStringLiteral("Update.pkg"));
    QVERIFY(writeFile(packagePath, record(QStringLiteral("/a.txt"), "first") +
                                       record(QStringLiteral("/b.txt"), "b") +
                                       record(QStringLiteral("\\a.txt"), "second")));

    FolderCompressor compressor;
    QVERIFY(compressor.decompressFolder(packagePath, target));
    QCOMPARE(readFile(target + QStringLiteral("/a.txt")), QByteArray("second"));
    QCOMPARE(readFile(target + QStringLiteral("/b.txt")), QByteArray("b"));
    QCOMPARE(snapshot(target).keys(), QStringList({"a.txt", "b.txt"}));
}

void tst_FolderPackage::replacesFilesInUse()
{
    const QString target = m_dir->filePath(QStringLiteral("target"));
    const QString program = target + QStringLiteral("/program");
    QVERIFY(writeFile(program, "old program"));
    const QFileDevice::Permissions programPermissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
        QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser |
        QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    QVERIFY(QFile::setPermissions(program, programPermissions));
    QFile inUse(program);
    QVERIFY(inUse.open(QIODevice::ReadOnly));

    const QString packagePath = m_dir->filePath(QStringLiteral("Update.pkg"));
    QVERIFY(writeFile(packagePath, record(QStringLiteral("/program"), "new program") +
                                       record(QStringLiteral("/bin/tool"), "\x7F"
                                                                           "ELF tool") +
                                       record(QStringLiteral("/run.sh"), "#!/bin/sh\n") +
                                       record(QStringLiteral("/data.txt"), "#data")));
    FolderCompressor compressor;
    QVERIFY(compressor.decompressFolder(packagePath, target));

    // The open file still reads its old contents: it was replaced, not overwritten.
    QCOMPARE(inUse.readAll(), QByteArray("old program"));
    QCOMPARE(readFile(program), QByteArray("new program"));
    QCOMPARE(QFile::permissions(program), programPermissions);
    QVERIFY(QFileInfo(target + QStringLiteral("/bin/tool")).isExecutable());
    QVERIFY(QFileInfo(target + QStringLiteral("/run.sh")).isExecutable());
    QVERIFY(!(QFile::permissions(target + QStringLiteral("/data.txt")) &
              (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther)));
    // No staging folder is left behind.
    QCOMPARE(snapshot(target).keys(),
             QStringList({"bin", "bin/tool", "data.txt", "program", "run.sh"}));
}

void tst_FolderPackage::failedReplacementPutsBack()
{
    const QString target = oldInstallation();
    // A folder where the package has a file: that target cannot be replaced.
    QVERIFY(QDir().mkpath(target + QStringLiteral("/blocked.txt")));
    const QMap<QString, QString> before = snapshot(target);
    const QString packagePath = m_dir->filePath(QStringLiteral("Update.pkg"));
    QVERIFY(writeFile(packagePath, record(QStringLiteral("/a.txt"), "new a") +
                                       record(QStringLiteral("/new/deep/c.txt"), "c") +
                                       record(QStringLiteral("/blocked.txt"), "blocked") +
                                       record(QStringLiteral("/z.txt"), "z")));
    FolderCompressor compressor;
    QVERIFY(!compressor.decompressFolder(packagePath, target));
    QCOMPARE(snapshot(target), before);
    QVERIFY(
        logText().contains(errorLine(QStringLiteral("skipping file /blocked.txt is an ERROR!"))));
}

void tst_FolderPackage::runtimeLibrariesAreSkipped_data()
{
    QTest::addColumn<QString>("recordPath");
    QTest::addColumn<bool>("skipped");
    QTest::newRow("vcruntime140") << "/vcruntime140.dll" << true;
    QTest::newRow("msvcp140") << "/msvcp140.dll" << true;
    QTest::newRow("other case") << "/VCRUNTIME140.dll" << false;
    QTest::newRow("in a sub-folder") << "/sub/vcruntime140.dll" << false;
}

void tst_FolderPackage::runtimeLibrariesAreSkipped()
{
    QFETCH(QString, recordPath);
    QFETCH(bool, skipped);
    const QString target = m_dir->filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(target + recordPath));
    const QString packagePath = m_dir->filePath(QStringLiteral("Update.pkg"));
    QVERIFY(writeFile(packagePath, record(QStringLiteral("/a.txt"), "a") +
                                       record(recordPath, "library") +
                                       record(QStringLiteral("/z.txt"), "z")));
    FolderCompressor compressor;
    QCOMPARE(compressor.decompressFolder(packagePath, target), skipped);
    QCOMPARE(QFileInfo::exists(target + QStringLiteral("/z.txt")), skipped);
    QCOMPARE(QFileInfo(target + recordPath).isDir(), true);
    const QString skipLine = infoLine(QStringLiteral("skipping file %1 is here ok. "
                                                     "*Mindorra-Setup_Part2.exe will update this "
                                                     "file later.")
                                          .arg(recordPath));
    QCOMPARE(logText().contains(skipLine), skipped);
}

void tst_FolderPackage::unpackingErrors()
{
    FolderCompressor compressor;
    const QString target = m_dir->filePath(QStringLiteral("target"));
    QVERIFY(!compressor.decompressFolder(m_dir->filePath(QStringLiteral("missing.pkg")), target));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(logText().contains(errorLine(QStringLiteral("File not found"))));

    const QString packagePath = m_dir->filePath(QStringLiteral("Update.pkg"));
    QVERIFY(writeFile(packagePath, QByteArray()));
    QVERIFY(!compressor.decompressFolder(packagePath, packagePath + QStringLiteral("/below")));
    QVERIFY(logText().contains(errorLine(QStringLiteral("Couldn't create destination folder"))));

    // A package without records is a valid, empty package.
    QVERIFY(compressor.decompressFolder(packagePath, target));
    QVERIFY(QFileInfo(target).isDir());
    QVERIFY(snapshot(target).isEmpty());
}

void tst_FolderPackage::packingErrors()
{
    FolderCompressor compressor;
    const QString packagePath = m_dir->filePath(QStringLiteral("Update.pkg"));
    QVERIFY(!compressor.compressFolder(m_dir->filePath(QStringLiteral("missing")), packagePath));
    QVERIFY(!QFileInfo::exists(packagePath));

    const QString source = m_dir->filePath(QStringLiteral("source"));
    QVERIFY(writeFile(source + QStringLiteral("/a.txt"), "a"));
    QVERIFY(!compressor.compressFolder(source, m_dir->filePath(QStringLiteral("no/such/x.pkg"))));
}

QTEST_GUILESS_MAIN(tst_FolderPackage)
#include "tst_folderpackage.moc"
