#include "ZRLanguageList.h"
#include "ZRScrambledText.h"
#include "ZRTextTable.h"

#include <QtTest>

namespace {
// Computed here without the program's code: UTF-8 bytes XOR the key's Latin-1 bytes, base64.
QByteArray independentScramble(const QString& plain, const QByteArray& key)
{
    QByteArray bytes = plain.toUtf8();
    for (int j = 0; j < bytes.size(); ++j) {
        bytes[j] = char(bytes[j] ^ key[j % key.size()]);
    }
    return bytes.toBase64();
}
} // namespace

class tst_TextTable : public QObject
{
    Q_OBJECT
private slots:
    void keyIsThirtyTwoHexCharacters()
    {
        QCOMPARE(ZR_TEXT_KEY.size(), 32);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(ZR_TEXT_KEY).hasMatch());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("three letters") << QStringLiteral("abc");
        QTest::newRow("non-ASCII") << QStringLiteral("Grüße, ação, Übung €");
        QTest::newRow("longer than the key")
            << QStringLiteral("SELECT id, title FROM lesson WHERE parent_id = ? ORDER BY order_id");
        QTest::newRow("empty") << QString();
    }
    void roundTrip()
    {
        QFETCH(QString, plain);
        const ZRScrambledText scrambled = ZRScrambledText::scramble(plain, ZR_TEXT_KEY);
        QCOMPARE(scrambled.toLatin1(), independentScramble(plain, ZR_TEXT_KEY.toLatin1()));
        QCOMPARE(scrambled.unscramble(ZR_TEXT_KEY), plain);
    }

    void keyRepeatsFromItsFirstByte()
    {
        const QString plain(33, QLatin1Char('a'));
        const QByteArray decoded =
            QByteArray::fromBase64(ZRScrambledText::scramble(plain, ZR_TEXT_KEY).toLatin1());
        QCOMPARE(decoded.size(), 33);
        QCOMPARE(char(decoded[32] ^ ZR_TEXT_KEY.toLatin1()[0]), 'a');
        QCOMPARE(char(decoded[31] ^ ZR_TEXT_KEY.toLatin1()[31]), 'a');
    }

    void literalIsKeptScrambled()
    {
        const ZRScrambledText text("YWJj");
        QCOMPARE(QString(text), QStringLiteral("YWJj"));
        QCOMPARE(text.unscramble(QString()), QStringLiteral("abc"));
    }

    // The generated table must use the key's characters as bytes, not the bytes the
    // hexadecimal digits spell.
    void generatedTableUsesLatin1KeyBytes()
    {
        const QString stored = ZR_TEXT_TABLE.value(29861).value(QStringLiteral("SYS"));
        QCOMPARE(stored.toLatin1(), independentScramble(QStringLiteral("internal_database_version"),
                                                        ZR_TEXT_KEY.toLatin1()));
        const ZRScrambledText asStored(stored.toLatin1().constData());
        const QString hexDecodedKey =
            QString::fromLatin1(QByteArray::fromHex(ZR_TEXT_KEY.toLatin1()));
        QVERIFY(asStored.unscramble(hexDecodedKey) != QStringLiteral("internal_database_version"));
    }

    void lookUp()
    {
        QCOMPARE(ZRTextTable::systemText(29861), QStringLiteral("internal_database_version"));
        QCOMPARE(ZRTextTable::text(11355), QStringLiteral("Es ist ein Fehler aufgetreten."));
        QCOMPARE(ZRTextTable::textForLanguage(11355, QStringLiteral("EN")),
                 QStringLiteral("An error has occurred."));
        QCOMPARE(ZRTextTable::textForLanguage(11355, QStringLiteral("PT")),
                 QStringLiteral("Ocorreu um erro."));
    }

    void missingGivesEmptyText_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("language");
        QTest::newRow("absent id, DE") << qint64(32767) << QStringLiteral("DE");
        QTest::newRow("absent id, SYS") << qint64(32767) << QStringLiteral("SYS");
        QTest::newRow("user text as SYS") << qint64(11355) << QStringLiteral("SYS");
        QTest::newRow("system text as DE") << qint64(29861) << QStringLiteral("DE");
        QTest::newRow("unknown language") << qint64(11355) << QStringLiteral("FR");
    }
    void missingGivesEmptyText()
    {
        QFETCH(qint64, id);
        QFETCH(QString, language);
        const int before = ZR_TEXT_TABLE.size();
        QVERIFY(ZRTextTable::textForLanguage(id, language).isEmpty());
        QCOMPARE(ZR_TEXT_TABLE.size(), before);
    }

    void everyUserTextHasAllLanguages()
    {
        for (auto it = ZR_TEXT_TABLE.cbegin(); it != ZR_TEXT_TABLE.cend(); ++it) {
            const QStringList keys = it.value().keys();
            QVERIFY2(keys == QStringList{QStringLiteral("SYS")} ||
                         keys == (QStringList{QStringLiteral("DE"), QStringLiteral("EN"),
                                              QStringLiteral("PT")}),
                     qPrintable(QString::number(it.key())));
            QVERIFY(it.key() > 0 && it.key() < 32768);
        }
    }

    void languageList()
    {
        const ZRLanguageList list;
        QCOMPARE(list.keys(), (QStringList{"DE", "EN", "PT"}));
        QCOMPARE(list.value("PT"), QStringLiteral("Português"));
    }
};

QTEST_GUILESS_MAIN(tst_TextTable)
#include "tst_texttable.moc"
