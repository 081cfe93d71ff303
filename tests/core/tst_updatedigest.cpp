#include "ZRSettingsService.h"
#include "ZRTestSupport.h"
#include "ZRUpdatePackageDigest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QByteArray kPackage = QByteArrayLiteral("package bytes");
QByteArray packageHex()
{
    return QCryptographicHash::hash(kPackage, QCryptographicHash::Sha256).toHex();
}
} // namespace

class tst_UpdateDigest : public QObject
{
    Q_OBJECT

private slots:
    void paths();
    void digestFile_data();
    void digestFile();
    void writtenDigestFileMatches();
};

void tst_UpdateDigest::paths()
{
    const QString shared = qEnvironmentVariable("MINDORRA_SHARED_DATA");
    QCOMPARE(ZRSettingsService::getProgramUpdateFilePath(), shared + QStringLiteral("/Update.pkg"));
    QCOMPARE(ZRSettingsService::getProgramUpdateDigestFilePath(),
             shared + QStringLiteral("/Update.pkg.sha256"));
    QCOMPARE(ZRUpdatePackageDigest::digestFilePath(QStringLiteral("/Update.pkg")),
             QStringLiteral("/Update.pkg.sha256"));
}

void tst_UpdateDigest::digestFile_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("verdict");

    const QByteArray hex = packageHex();
    QByteArray otherHex = hex;
    otherHex[0] = otherHex.at(0) == '0' ? '1' : '0';
    QTest::newRow("digest") << true << hex << int(ZRUpdatePackageDigest::Matches);
    QTest::newRow("digest and newline") << true << hex + '\n'
                                        << int(ZRUpdatePackageDigest::Matches);
    QTest::newRow("missing") << false << QByteArray()
                             << int(ZRUpdatePackageDigest::DigestFileMissing);
    QTest::newRow("other digest") << true << otherHex << int(ZRUpdatePackageDigest::Mismatch);
    QTest::newRow("empty") << true << QByteArray()
                           << int(ZRUpdatePackageDigest::DigestFileMalformed);
    QTest::newRow("upper case") << true << hex.toUpper()
                                << int(ZRUpdatePackageDigest::DigestFileMalformed);
    QTest::newRow("one character short")
        << true << hex.chopped(1) << int(ZRUpdatePackageDigest::DigestFileMalformed);
    QTest::newRow("one character more")
        << true << hex + 'a' << int(ZRUpdatePackageDigest::DigestFileMalformed);
    QTest::newRow("two newlines") << true << hex + "\n\n"
                                  << int(ZRUpdatePackageDigest::DigestFileMalformed);
    QTest::newRow("carriage return") << true << hex + "\r\n"
                                     << int(ZRUpdatePackageDigest::DigestFileMalformed);
    QTest::newRow("file name after it, as sha256sum writes")
        << true << hex + "  Update.pkg\n"
        << int(ZRUpdatePackageDigest::DigestFileMalformed);
    QTest::newRow("leading blank")
        << true << ' ' + hex.chopped(1) << int(ZRUpdatePackageDigest::DigestFileMalformed);
    QTest::newRow("not hexadecimal")
        << true << QByteArray(64, 'g') << int(ZRUpdatePackageDigest::DigestFileMalformed);
}

void tst_UpdateDigest::digestFile()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, contents);
    QFETCH(int, verdict);
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Update.pkg"));
    QVERIFY(ZRTestSupport::writeFile(package, kPackage));
    if (exists) {
        QVERIFY(ZRTestSupport::writeFile(ZRUpdatePackageDigest::digestFilePath(package), contents));
    }
    QByteArray named;
    QCOMPARE(int(ZRUpdatePackageDigest::check(package, &named)), verdict);
    const bool wellFormed =
        verdict == ZRUpdatePackageDigest::Matches || verdict == ZRUpdatePackageDigest::Mismatch;
    QCOMPARE(named.size(), wellFormed ? ZRUpdatePackageDigest::kDigestSize : 0);
    QVERIFY(!ZRUpdatePackageDigest::describe(ZRUpdatePackageDigest::Verdict(verdict)).isEmpty());
}

void tst_UpdateDigest::writtenDigestFileMatches()
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Update.pkg"));
    QVERIFY(ZRTestSupport::writeFile(package, kPackage));
    const QByteArray digest = ZRUpdatePackageDigest::fileDigest(package);
    QVERIFY(ZRUpdatePackageDigest::writeDigestFile(package, digest));
    QFile file(ZRUpdatePackageDigest::digestFilePath(package));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), packageHex() + '\n');
    QCOMPARE(ZRUpdatePackageDigest::check(package), ZRUpdatePackageDigest::Matches);

    QVERIFY(!ZRUpdatePackageDigest::writeDigestFile(package, digest.toHex()));
    QCOMPARE(ZRUpdatePackageDigest::check(package), ZRUpdatePackageDigest::Matches);
    QVERIFY(QFile::remove(package));
    QCOMPARE(ZRUpdatePackageDigest::check(package), ZRUpdatePackageDigest::PackageUnreadable);
}

QTEST_GUILESS_MAIN(tst_UpdateDigest)
#include "tst_updatedigest.moc"
