#include "ZRCoreTestSupport.h"
#include "ZRLogger.h"
#include "ZROpenSslAes.h"
#include "ZRTestSupport.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QtTest>

namespace {

using ZRCoreTestSupport::logText;

// The derivation written out by hand: each block is SHA-256 applied five times to the
// previous block, the passphrase and the salt; key = first 32 bytes, IV = next 16.
void deriveByHand(const QByteArray& passphrase, const QByteArray& salt, QByteArray& key,
                  QByteArray& iv)
{
    QByteArray joined;
    QByteArray block;
    while (joined.size() < 48) {
        block = block + passphrase + salt.left(8);
        for (int i = 0; i < 5; ++i) {
            block = QCryptographicHash::hash(block, QCryptographicHash::Sha256);
        }
        joined += block;
    }
    key = joined.left(32);
    iv = joined.mid(32, 16);
}

QByteArray opensslEnc(const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForStarted(10000)) {
        return "(openssl did not start)";
    }
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return process.readAllStandardOutput();
}

// Reaches the derivation's failure path through an unknown digest.
class BrokenAes : public ZROpenSslAes
{
public:
    BrokenAes() : ZROpenSslAes("passphrase", "saltsalt", "NO-SUCH-DIGEST") {}
};

} // namespace

class TestAes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QString missing = ZRTestSupport::missingProgram(QStringLiteral("openssl"));
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    void matchesOpensslCommand_data();
    void matchesOpensslCommand();
    void longSaltUsesFirstEightBytes();
    void deterministicAcrossObjectsAndCalls();
    void textOutsideLatin1RoundTrips();
    void wrongKeyAndDamagedInput();
    void checkedDecipherRefusesBadBodies_data();
    void checkedDecipherRefusesBadBodies();
    void failedDerivationAnswersEmpty();
};

void TestAes::matchesOpensslCommand_data()
{
    QTest::addColumn<QByteArray>("passphrase");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<QByteArray>("plain");

    QTest::newRow("text") << QByteArray("0123456789ABCDEF0123456789ABCDEF")
                          << QByteArray("FEDCBA98") << QByteArray("Hello, learner!");
    QTest::newRow("empty input") << QByteArray("secret") << QByteArray("12345678") << QByteArray();
    QTest::newRow("one whole block")
        << QByteArray("secret") << QByteArray("12345678") << QByteArray("exactly 16 bytes");
    QByteArray binary;
    for (int i = 0; i < 1000; ++i) {
        binary.append(char(i * 7));
    }
    QTest::newRow("binary, many blocks")
        << QByteArray("p\0ss\xff", 5) << QByteArray("\0\1\2\3\4\5\6\7", 8) << binary;
    QTest::newRow("no salt") << QByteArray("secret") << QByteArray() << QByteArray("unsalted");
}

void TestAes::matchesOpensslCommand()
{
    QFETCH(QByteArray, passphrase);
    QFETCH(QByteArray, salt);
    QFETCH(QByteArray, plain);

    QByteArray key;
    QByteArray iv;
    deriveByHand(passphrase, salt, key, iv);
    const QStringList arguments = {QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"),
                                   QStringLiteral("-K"),  QString::fromLatin1(key.toHex()),
                                   QStringLiteral("-iv"), QString::fromLatin1(iv.toHex())};
    const QByteArray expected = opensslEnc(arguments, plain);
    QVERIFY(!expected.isEmpty());

    ZROpenSslAes aes(passphrase, salt);
    QVERIFY(aes.isValid());
    const QByteArray enciphered = aes.encrypt(plain);
    QCOMPARE(enciphered.toHex(), expected.toHex());
    QVERIFY(enciphered.size() > plain.size() && enciphered.size() <= plain.size() + 16);
    QCOMPARE(aes.decrypt(enciphered), plain);
    QCOMPARE(opensslEnc(QStringList(arguments) << QStringLiteral("-d"), enciphered), plain);
}

void TestAes::longSaltUsesFirstEightBytes()
{
    ZROpenSslAes eight("passphrase", "ABCDEFGH");
    ZROpenSslAes longer("passphrase", "ABCDEFGHIJKLMNOP");
    ZROpenSslAes other("passphrase", "ABCDEFGX");
    QCOMPARE(longer.encrypt("card"), eight.encrypt("card"));
    QVERIFY(other.encrypt("card") != eight.encrypt("card"));
}

void TestAes::deterministicAcrossObjectsAndCalls()
{
    ZROpenSslAes first("passphrase", "saltsalt");
    ZROpenSslAes second("passphrase", "saltsalt");
    const QByteArray plain("The same input, twice over and over");
    const QByteArray once = first.encrypt(plain);
    QCOMPARE(first.encrypt(plain), once);
    QCOMPARE(second.encrypt(plain), once);
    QCOMPARE(second.decrypt(once), plain);
    // A decryption in between does not disturb the next encryption.
    QCOMPARE(first.decrypt(second.encrypt("other")), QByteArray("other"));
    QCOMPARE(first.encrypt(plain), once);
    QVERIFY(first.decrypt(QByteArray()).isEmpty());
}

void TestAes::textOutsideLatin1RoundTrips()
{
    ZROpenSslAes aes("passphrase", "saltsalt");
    const QString text = QStringLiteral("Grüße – Ελληνικά, 日本語, \U0001F600");
    const QByteArray enciphered = aes.encryptString(text);
    QCOMPARE(enciphered, aes.encrypt(text.toUtf8()));
    QCOMPARE(aes.decryptToString(enciphered), text);
}

void TestAes::wrongKeyAndDamagedInput()
{
    ZROpenSslAes aes("passphrase", "saltsalt");
    ZROpenSslAes wrong("passphrasf", "saltsalt");
    const QByteArray plain(100, 'a');
    const QByteArray enciphered = aes.encrypt(plain);
    QVERIFY(wrong.decrypt(enciphered) != plain);
    // Truncated input: the whole blocks before the last come back, never the full text.
    const QByteArray truncated = aes.decrypt(enciphered.left(enciphered.size() - 5));
    QVERIFY(truncated != plain);
    QVERIFY(plain.startsWith(truncated));
    // The object still works afterwards.
    QCOMPARE(aes.decrypt(enciphered), plain);
}

void TestAes::checkedDecipherRefusesBadBodies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("sound");

    ZROpenSslAes aes("passphrase", "saltsalt");
    const QByteArray enciphered = aes.encrypt(QByteArray(100, 'a'));
    QByteArray flippedPadding = enciphered;
    flippedPadding[flippedPadding.size() - 1] = flippedPadding.at(flippedPadding.size() - 1) ^ 1;
    QByteArray flippedFirst = enciphered;
    flippedFirst[0] = flippedFirst.at(0) ^ 1;

    QTest::newRow("sound") << enciphered << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("cut inside a block") << enciphered.left(enciphered.size() - 5) << false;
    QTest::newRow("last block missing") << enciphered.left(enciphered.size() - 16) << false;
    QTest::newRow("damaged padding") << flippedPadding << false;
    QTest::newRow("plain text") << QByteArray("[{\"category\":{}}]") << false;
    QTest::newRow("under another key") << ZROpenSslAes("other", "saltsalt").encrypt("[]") << false;
    // A damaged first block garbles its own plain text but leaves the padding
    // sound: CBC without a MAC cannot tell, the JSON reader then refuses the text.
    QTest::newRow("damaged first block") << flippedFirst << true;
}

void TestAes::checkedDecipherRefusesBadBodies()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, sound);
    ZROpenSslAes aes("passphrase", "saltsalt");
    bool ok = !sound;
    const QByteArray plain = aes.decryptChecked(body, &ok);
    QCOMPARE(ok, sound);
    QCOMPARE(plain.isEmpty(), !sound);
    if (sound) {
        QCOMPARE(plain.size(), 100);
    }
    // The object deciphers sound bodies afterwards.
    QCOMPARE(aes.decryptChecked(aes.encrypt("[12,13]")), QByteArray("[12,13]"));
}

void TestAes::failedDerivationAnswersEmpty()
{
    BrokenAes broken;
    QVERIFY(!broken.isValid());
    QVERIFY(broken.encrypt("plain").isEmpty());
    QVERIFY(broken.decrypt(QByteArray(32, 'x')).isEmpty());
    QVERIFY(broken.decryptToString(broken.encryptString(QStringLiteral("x"))).isEmpty());

    ZROpenSslAes shortSalt("passphrase", "12345");
    QVERIFY(!shortSalt.isValid());
    QVERIFY(shortSalt.encrypt("plain").isEmpty());

    const QString log = logText();
    QVERIFY(log.contains(QStringLiteral("ZROpenSslAes::ZROpenSslAes: Could not initialize AES "
                                        "Cipher")));
    QVERIFY(log.contains(QStringLiteral("ZROpenSslAes::encrypt: The cipher is not set up")));
    QVERIFY(log.contains(QStringLiteral("ZROpenSslAes::decrypt: The cipher is not set up")));
}

QTEST_GUILESS_MAIN(TestAes)
#include "tst_aes.moc"
