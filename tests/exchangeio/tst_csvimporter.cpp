#include "ZRCategory.h"
#include "ZRCsvCardHtml.h"
#include "ZRCsvFileImporter.h"
#include "ZRCsvImportFixture.h"
#include "ZRCsvRecordReader.h"
#include "ZRException.h"
#include "ZRFileCard.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRTestDatabase.h"
#include "ZRTestPlainTexts.h"
#include "ZRTestSql.h"
#include "ZRTextTable.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTextCodec>
#include <QTextStream>
#include <QtTest>

#include <memory>

using ZRCsvImportFixture::paragraph;
using ZRCsvImportFixture::rows;
using ZRCsvImportFixture::storedCards;
using ZRTestSql::exec;

namespace {
using Records = QList<QStringList>;

const QString kFaulty = QStringLiteral("Fehlerhafter Datensatz");

// The outcome of one import: the code it threw (-1: none) and what it left.
struct Outcome
{
    int code = -1;
    QString what;
    QStringList report;
    int recordCount = 0;
    int completions = 0;
    bool answered = false;
    ZRLesson* lesson = nullptr;
};

QByteArray utf8(const char* text)
{
    return QByteArray(text);
}

// The order numbers of a lesson's stored cards, in their order.
QList<int> orderIDs(int lessonId)
{
    QList<int> ids;
    QSqlQuery query(ZRTestDatabase::connection());
    if (query.exec(QStringLiteral("SELECT orderID FROM ZRFileCard WHERE fk_lesson_filecard = %1 "
                                  "ORDER BY orderID")
                       .arg(lessonId))) {
        while (query.next()) {
            ids << query.value(0).toInt();
        }
    }
    return ids;
}

QList<int> firstNumbers(int count)
{
    QList<int> numbers;
    for (int i = 0; i < count; ++i) {
        numbers << i;
    }
    return numbers;
}
} // namespace

// The delimited-text importer on a real enciphered user database: how text splits into
// records, what card HTML it becomes, the encodings, and an import that lands whole or
// not at all.
class tst_CsvImporter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void recordsSplit_data();
    void recordsSplit();
    void textEscapes_data();
    void textEscapes();
    void cardPage_data();
    void cardPage();
    void plainTextsAreThoseTheStoreDerives_data();
    void plainTextsAreThoseTheStoreDerives();
    void everyCharacterHasItsDerivedPlainText();
    void emptyFieldsStayEmptyTexts();

    void importsCards_data();
    void importsCards();
    void encodings_data();
    void encodings();
    void stopsWithoutStoring_data();
    void stopsWithoutStoring();
    void failingStoreLeavesNothing_data();
    void failingStoreLeavesNothing();
    void failingCardIsReportedAndTheOthersLand();
    void completionAndProgress();
    void noCardMakesNoLesson_data();
    void noCardMakesNoLesson();
    void cardsAreStoredInParts();
    void streamReadsAsText_data();
    void streamReadsAsText();
    void malformedFilesNeverCrash_data();
    void malformedFilesNeverCrash();

private:
    Outcome import(const QByteArray& bytes, QChar delimiter = QLatin1Char(';'),
                   bool withExplanations = true, const QString& encoding = QString());

    ZRTestDatabase m_database;
    std::unique_ptr<ZRCategory> m_pCategory;
};

void tst_CsvImporter::initTestCase()
{
    ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
    QVERIFY(m_database.open());
}

void tst_CsvImporter::init()
{
    QVERIFY(m_database.clearContent());
    QVERIFY(exec(QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES (1, 'Sprachen')")));
    QVERIFY(exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category) VALUES "
                                "(1, 'Vokabeln', 1)")));
    m_pCategory = std::make_unique<ZRCategory>();
    m_pCategory->setId(1);
    m_pCategory->setTitle(QStringLiteral("Sprachen"));
    ZRLesson* held = m_pCategory->createLesson(QStringLiteral("Vokabeln"));
    held->setId(1);
}

void tst_CsvImporter::cleanup()
{
    m_pCategory.reset();
    for (const char* trigger : {"fail_lesson", "fail_card", "fail_commit"}) {
        QVERIFY(exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(trigger))));
    }
    QVERIFY(exec(QStringLiteral("DROP TABLE IF EXISTS commit_child")));
    QVERIFY(exec(QStringLiteral("DROP TABLE IF EXISTS commit_parent")));
    QVERIFY(exec(QStringLiteral("PRAGMA foreign_keys = OFF")));
    QVERIFY(!ZRTestSql::inTransaction());
}

void tst_CsvImporter::cleanupTestCase()
{
    m_database.close();
}

Outcome tst_CsvImporter::import(const QByteArray& bytes, QChar delimiter, bool withExplanations,
                                const QString& encoding)
{
    QBuffer buffer;
    buffer.setData(bytes);
    ZRCsvFileImporter importer(&buffer);
    importer.setDelimiter(delimiter);
    importer.setWithExplanations(withExplanations);
    importer.setEncoding(encoding);
    importer.setFont(QFont(QStringLiteral("Arial"), 12));
    Outcome outcome;
    connect(&importer, &ZRCsvFileImporter::signalImportComplete,
            [&outcome](const ZRLesson* lesson, const QStringList& report) {
                ++outcome.completions;
                outcome.lesson = const_cast<ZRLesson*>(lesson);
                outcome.report = report;
            });
    try {
        outcome.answered = importer.importLesson(m_pCategory.get(), QStringLiteral("Import"));
    } catch (const ZRException& e) {
        outcome.code = e.errorCode();
        outcome.what = QString::fromUtf8(e.what());
        outcome.report = importer.report();
    }
    outcome.recordCount = importer.recordCount();
    return outcome;
}

// ---------------------------------------------------------------------------------------

void tst_CsvImporter::recordsSplit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<Records>("records");
    const QChar semicolon = QLatin1Char(';');

    QTest::newRow("quoted fields, CR LF, no final break")
        << QStringLiteral("\"a;b\";\"c\"\"d\"\r\nQ2;A2;C2") << semicolon
        << Records{{"a;b", "c\"d"}, {"Q2", "A2", "C2"}};
    QTest::newRow("LF and short last fields")
        << QStringLiteral("Q1;A1\nQ2;A") << semicolon << Records{{"Q1", "A1"}, {"Q2", "A"}};
    QTest::newRow("CR alone") << QStringLiteral("Q1;A1\rQ2;A2\r") << semicolon
                              << Records{{"Q1", "A1"}, {"Q2", "A2"}};
    QTest::newRow("blank line is one empty field")
        << QStringLiteral("a;b\n\nc;d\n") << semicolon << Records{{"a", "b"}, {""}, {"c", "d"}};
    QTest::newRow("trailing delimiter starts no field")
        << QStringLiteral("a;b;") << semicolon << Records{{"a", "b"}};
    QTest::newRow("delimiter before a break ends an empty field")
        << QStringLiteral("a;b;\nc") << semicolon << Records{{"a", "b", ""}, {"c"}};
    QTest::newRow("line breaks inside quotes")
        << QStringLiteral("\"l1\nl2\";\"m1\r\nm2\"\nx;y") << semicolon
        << Records{{"l1\nl2", "m1\r\nm2"}, {"x", "y"}};
    QTest::newRow("two quotes alone are empty")
        << QStringLiteral("\"\";x;\"\"") << semicolon << Records{{"", "x", ""}};
    QTest::newRow("quote inside an unquoted field")
        << QStringLiteral("a\"b;c\"") << semicolon << Records{{"a\"b", "c\""}};
    QTest::newRow("stray quote inside a quoted field")
        << QStringLiteral("\"a\"b\";c") << semicolon << Records{{"a\"b", "c"}};
    QTest::newRow("quote pair before the delimiter stays open")
        << QStringLiteral("\"a\"\";b") << semicolon << Records{{"a\";b"}};
    QTest::newRow("unclosed quote takes the rest")
        << QStringLiteral("x;\"abc;def\nghi") << semicolon << Records{{"x", "abc;def\nghi"}};
    QTest::newRow("custom delimiter outside ASCII")
        << QStringLiteral("Frage§Antwort§\"a§b\"") << QChar(0x00a7)
        << Records{{"Frage", "Antwort", "a§b"}};
    QTest::newRow("quote as delimiter quotes nothing")
        << QStringLiteral("\"a\"b") << QChar(u'"') << Records{{"", "a", "b"}};
    QTest::newRow("tab") << QStringLiteral("a\tb\tc") << QChar(u'\t') << Records{{"a", "b", "c"}};
    QTest::newRow("empty text") << QString() << semicolon << Records{};
}

void tst_CsvImporter::recordsSplit()
{
    QFETCH(QString, text);
    QFETCH(QChar, delimiter);
    QFETCH(Records, records);
    ZRCsvRecordReader reader(text, delimiter);
    Records read;
    QStringList fields;
    while (reader.readRecord(fields)) {
        read << fields;
    }
    QCOMPARE(read, records);
    QCOMPARE(reader.recordCount(), records.size());
    QVERIFY(!reader.readRecord(fields));
    QVERIFY(fields.isEmpty());
}

void tst_CsvImporter::textEscapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("letters and digits stay")
        << QStringLiteral("azAZ09") << QStringLiteral("azAZ09");
    QTest::newRow("umlaut and blank") << QStringLiteral("Ä b") << QStringLiteral("&#xc4;&#x20;b");
    QTest::newRow("accent") << QStringLiteral("é") << QStringLiteral("&#xe9;");
    QTest::newRow("line feed") << QStringLiteral("a\nb") << QStringLiteral("a<br/>b");
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("a&#xd;<br/>b");
    QTest::newRow("markup") << QStringLiteral("<b>&amp;</b>")
                            << QStringLiteral("&#x3c;b&#x3e;&#x26;amp&#x3b;&#x3c;&#x2f;b&#x3e;");
    QTest::newRow("outside the BMP is one reference")
        << QString::fromUcs4(U"\U0001F600x") << QStringLiteral("&#x1f600;x");
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) << QStringLiteral("&#xd800;");
    QTest::newRow("NUL") << QString(QChar(0)) << QStringLiteral("&#x0;");
    QTest::newRow("highest unit") << QString(QChar(0xffff)) << QStringLiteral("&#xffff;");
    QTest::newRow("empty") << QString() << QString();
}

void tst_CsvImporter::textEscapes()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(ZRCsvCardHtml::escape(text), escaped);
    QCOMPARE(paragraph(ZRCsvCardHtml(QFont(QStringLiteral("Arial"), 12)).toHtml(text)), escaped);
}

void tst_CsvImporter::cardPage_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("page");
    const QString page = QStringLiteral(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" "
        "\"http://www.w3.org/TR/REC-html40/strict.dtd\"><html><head><meta name=\"qrichtext\" "
        "content=\"1\" /><style type=\"text/css\">p, li { white-space: pre-wrap; }</style></head>"
        "<body style=\" font-family:'%1'; font-size:%2pt; font-weight:400; font-style:normal;\">"
        "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
        "-qt-block-indent:0; text-indent:0px;\">%3</p></body></html>");
    QTest::newRow("Arial 12") << QFont(QStringLiteral("Arial"), 12) << QStringLiteral("Ä b")
                              << page.arg(QStringLiteral("Arial"), QStringLiteral("12"),
                                          QStringLiteral("&#xc4;&#x20;b"));
    QFont half(QStringLiteral("Liberation Serif"));
    half.setPointSizeF(10.5);
    QTest::newRow("fractional size, empty text")
        << half << QString()
        << page.arg(QStringLiteral("Liberation Serif"), QStringLiteral("10.5"), QString());
    QTest::newRow("%2 in the text stays")
        << QFont(QStringLiteral("Arial"), 12) << QStringLiteral("%2")
        << page.arg(QStringLiteral("Arial"), QStringLiteral("12"), QStringLiteral("&#x25;2"));
}

void tst_CsvImporter::cardPage()
{
    QFETCH(QFont, font);
    QFETCH(QString, text);
    QFETCH(QString, page);
    QCOMPARE(ZRCsvCardHtml(font).toHtml(text), page);
}

void tst_CsvImporter::plainTextsAreThoseTheStoreDerives_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("dictionary entry") << QStringLiteral("der Apfel (pl. die Äpfel), -s");
    QTest::newRow("blanks kept") << QStringLiteral("  zwei  Blanks  ");
    QTest::newRow("tab") << QStringLiteral("a\tb");
    QTest::newRow("line feeds") << QStringLiteral("Zeile 1\n\nZeile 3\n");
    QTest::newRow("a blank alone") << QStringLiteral(" ");
    QTest::newRow("line feeds around") << QStringLiteral("\n\nWort\n\n");
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb");
    QTest::newRow("CR alone") << QStringLiteral("a\rb");
    QTest::newRow("C1 controls") << QStringLiteral("\u0080\u0085\u009f\u0081");
    QTest::newRow("no-break space") << QStringLiteral("10\u00a0kg");
    QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029c");
    QTest::newRow("noncharacters") << QStringLiteral("\ufdd0x\ufdd1");
    QTest::newRow("outside the BMP") << QString::fromUcs4(U"Lachen \U0001F600");
    QTest::newRow("lone surrogate") << QString(QChar(0xdc00)) + QStringLiteral("x");
    QTest::newRow("markup and references") << QStringLiteral("<b>&amp;</b> &#x41; <script>");
    QTest::newRow("object replacement") << QStringLiteral("Bild \ufffc hier");
}

// The plain texts the importer hands to the store are those the store derives from the
// HTML (with its style header) the importer made: for the field itself, and for every
// text of the cards an import stores.
void tst_CsvImporter::plainTextsAreThoseTheStoreDerives()
{
    QFETCH(QString, field);
    const ZRCsvCardHtml html(QFont(QStringLiteral("Arial"), 12));
    QCOMPARE(html.plainText(field), ZRFileCard::plainTextOf(html.toHtml(field)));

    const QString quoted = QLatin1Char('"') +
                           QString(field).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                           QLatin1Char('"');
    const QString file = QStringLiteral("Frage;%1;%1\nMC;%1;1;1;%1;%1;falsch;\n").arg(quoted);
    const Outcome outcome = import(file.toUtf8());
    QCOMPARE(outcome.code, -1);
    int cards = 0;
    int options = 0;
    QCOMPARE(ZRTestPlainTexts::mismatches(cards, options), QStringList());
    QCOMPARE(cards, 2);
    QCOMPARE(options, 2);
}

// Every character, alone and between letters, gets the plain text the store would derive.
void tst_CsvImporter::everyCharacterHasItsDerivedPlainText()
{
    const ZRCsvCardHtml html(QFont(QStringLiteral("Arial"), 12));
    QStringList differing;
    auto check = [&](const QString& field) {
        if (html.plainText(field) != ZRFileCard::plainTextOf(html.toHtml(field))) {
            differing << QString::number(field.at(1).unicode(), 16);
        }
    };
    for (uint unit = 0; unit <= 0xffff; ++unit) {
        check(QLatin1Char('a') + QChar(char16_t(unit)) + QLatin1Char('b'));
    }
    for (uint codePoint = 0x10000; codePoint <= 0x10ffff; codePoint += 0x1011) {
        check(QLatin1Char('a') + QString::fromUcs4(&codePoint, 1) + QLatin1Char('b'));
    }
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QLatin1Char(' '))));
}

// An empty field is stored as an empty text, with an empty plain text, not as a page.
void tst_CsvImporter::emptyFieldsStayEmptyTexts()
{
    const Outcome outcome = import(utf8("Frage;Antwort;\n;Antwort 2;Tipp\nMC;;1;1;;;falsch;\n"));
    QCOMPARE(outcome.code, -1);
    QCOMPARE(
        ZRTestSql::count(QStringLiteral(
            "SELECT count(*) FROM ZRFileCard WHERE ifnull(crib, '') = '' AND plain_crib = ''")),
        2);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM ZRFileCard WHERE "
                                             "ifnull(question, '') = '' AND plain_question = ''")),
             1);
    // The options' empty texts and explanations: the right one's answer, both explanations.
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM ZRFileCardMC WHERE "
                                             "ifnull(answer, '') = '' AND plain_answer = ''")),
             1);
    QCOMPARE(ZRTestSql::count(QStringLiteral(
                 "SELECT count(*) FROM ZRFileCardMC WHERE ifnull(explanation, '') = '' AND "
                 "plain_explanation = ''")),
             2);
    QCOMPARE(
        storedCards(outcome.lesson->id()),
        QStringList({"Frage | Antwort | ", " | Antwort&#x20;2 | Tipp", "MC MC |  |  | + -falsch"}));
}

// ---------------------------------------------------------------------------------------

void tst_CsvImporter::importsCards_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("withExplanations");
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<int>("recordCount");
    QTest::addColumn<QStringList>("report");

    QTest::newRow("quoted fields, CR LF, no final break")
        << utf8("\"a;b\";\"c\"\"d\"\r\nQ2;A2;C2") << true
        << QStringList{"a&#x3b;b | c&#x22;d | ", "Q2 | A2 | C2"} << 2 << QStringList();
    QTest::newRow("CR LF after each line")
        << utf8("Q1;A1\r\nQ2;A2;C2\r\n") << true << QStringList{"Q1 | A1 | ", "Q2 | A2 | C2"} << 2
        << QStringList();
    QTest::newRow("LF, last fields short")
        << utf8("Q1;A1\nQ;A;C") << true << QStringList{"Q1 | A1 | ", "Q | A | C"} << 2
        << QStringList();
    QTest::newRow("blank line counts, makes no card")
        << utf8("Q1;A1\n\n;;\nQ2;A2") << true << QStringList{"Q1 | A1 | ", "Q2 | A2 | "} << 4
        << QStringList();
    QTest::newRow("umlaut") << QByteArray("\xc3\x84 b;x") << true
                            << QStringList{"&#xc4;&#x20;b | x | "} << 1 << QStringList();
    QTest::newRow("line breaks in quotes")
        << utf8("\"l1\nl2\";\"m1\r\nm2\"") << true << QStringList{"l1<br/>l2 | m1&#xd;<br/>m2 | "}
        << 1 << QStringList();
    QTest::newRow("multiple choice with explanations")
        << utf8("Q;C;2;1;R1;E1;R2;E2;W1;E3") << true
        << QStringList{"MC Q |  | C | +R1(E1) +R2(E2) -W1(E3)"} << 1 << QStringList();
    QTest::newRow("multiple choice without explanations")
        << utf8("Q;C;2;1;R1;E1;R2;E2;W1;E3") << false << QStringList{"MC Q |  | C | +R1 +E1 -R2"}
        << 1 << QStringList();
    QTest::newRow("counts beyond the fields give empty options")
        << utf8("Q;C;2;1;R1") << false << QStringList{"MC Q |  | C | +R1 + -"} << 1
        << QStringList();
    QTest::newRow("counts of 0 or less give none")
        << utf8("Q;C;-3;1;W;X\nQ2;C2;0;0;ignored") << true
        << QStringList{"MC Q |  | C | -W(X)", "MC Q2 |  | C2 | "} << 2 << QStringList();
    QTest::newRow("a line of one field makes no card and is reported")
        << utf8("Q1;A1\nlonely\nQ2;A2") << true << QStringList{"Q1 | A1 | ", "Q2 | A2 | "} << 3
        << QStringList{kFaulty + " 2"};
    QTest::newRow("markup stays text")
        << utf8("<script>x</script>;a") << true
        << QStringList{"&#x3c;script&#x3e;x&#x3c;&#x2f;script&#x3e; | a | "} << 1 << QStringList();
}

void tst_CsvImporter::importsCards()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, withExplanations);
    QFETCH(QStringList, cards);
    QFETCH(int, recordCount);
    QFETCH(QStringList, report);

    const Outcome outcome = import(file, QLatin1Char(';'), withExplanations);
    QCOMPARE(outcome.code, -1);
    QVERIFY(outcome.answered);
    QCOMPARE(outcome.completions, 1);
    QVERIFY(outcome.lesson);
    QVERIFY(outcome.lesson->id() > 1);
    QCOMPARE(storedCards(outcome.lesson->id()), cards);
    QCOMPARE(outcome.recordCount, recordCount);
    QCOMPARE(outcome.report, report);
    // The lesson joined its category; its cards are stored and numbered, and left memory.
    QCOMPARE(m_pCategory->lessons().size(), 2);
    QCOMPARE(m_pCategory->lessons().last(), outcome.lesson);
    QCOMPARE(outcome.lesson->title(), QStringLiteral("Import"));
    QVERIFY(outcome.lesson->filecards().isEmpty());
    QCOMPARE(orderIDs(outcome.lesson->id()), firstNumbers(cards.size()));
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM ZRLesson WHERE id = %1 AND "
                                             "fk_category = 1 AND changed = 1")
                                  .arg(outcome.lesson->id())),
             1);
}

void tst_CsvImporter::encodings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QChar>("delimiter");

    struct Encoding
    {
        const char* name;
        QString codec;
        std::function<QByteArray(const QString&)> encode;
    };
    const QList<Encoding> encodings{
        {"UTF-8", QStringLiteral("UTF-8"), [](const QString& t) { return t.toUtf8(); }},
        {"UTF-8 with BOM", QStringLiteral("UTF-8"),
         [](const QString& t) { return QByteArray("\xef\xbb\xbf") + t.toUtf8(); }},
        {"UTF-16 LE with BOM", QStringLiteral("UTF-16"),
         [](const QString& t) { return ZRCsvImportFixture::utf16(t, true); }},
        {"UTF-16 BE with BOM", QStringLiteral("UTF-16"),
         [](const QString& t) { return ZRCsvImportFixture::utf16(t, false); }},
        {"UTF-16 LE, UTF-8 chosen", QStringLiteral("UTF-8"),
         [](const QString& t) { return ZRCsvImportFixture::utf16(t, true); }},
        {"ISO 8859-1", QStringLiteral("ISO 8859-1"), [](const QString& t) { return t.toLatin1(); }},
    };
    const QList<QChar> delimiters{QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char(','),
                                  QChar(0x00a7)};
    for (const Encoding& encoding : encodings) {
        for (QChar delimiter : delimiters) {
            const QString text = QStringLiteral("Äpfel%1grün\r\nZweite%1Ä").arg(delimiter);
            QTest::addRow("%s, delimiter U+%04x", encoding.name, delimiter.unicode())
                << encoding.encode(text) << encoding.codec << delimiter;
        }
    }
}

void tst_CsvImporter::encodings()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, encoding);
    QFETCH(QChar, delimiter);
    const Outcome outcome = import(file, delimiter, true, encoding);
    QCOMPARE(outcome.code, -1);
    // The byte-order mark never reaches the first question.
    QCOMPARE(storedCards(outcome.lesson->id()),
             QStringList({"&#xc4;pfel | gr&#xfc;n | ", "Zweite | &#xc4; | "}));
}

// ---------------------------------------------------------------------------------------

void tst_CsvImporter::stopsWithoutStoring_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("report");
    QTest::addColumn<int>("recordCount");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty file") << QByteArray() << 34 << QStringList() << 0
                                << ZRTextTable::text(22786);
    QTest::newRow("no delimiter") << utf8("Frage\tAntwort\n") << 34 << QStringList() << 0
                                  << ZRTextTable::text(22786);
    QTest::newRow("right count not a number")
        << utf8("Q;C;x;1") << 35 << QStringList{kFaulty + " x"} << 1 << ZRTextTable::text(20069);
    QTest::newRow("wrong count not a number, third record")
        << utf8("A;B\n\nQ;C;1;y;R;E\nD;E") << 35 << QStringList{kFaulty + ", y"} << 3
        << ZRTextTable::text(20069);
    QTest::newRow("count larger than the record")
        << utf8("Q;C;2000000000;0") << 35 << QStringList{kFaulty + " 2000000000"} << 1
        << ZRTextTable::text(20069);
    QTest::newRow("empty count") << utf8("Q;C;;1;W") << 35 << QStringList{kFaulty + " "} << 1
                                 << ZRTextTable::text(20069);
}

void tst_CsvImporter::stopsWithoutStoring()
{
    QFETCH(QByteArray, file);
    QFETCH(int, code);
    QFETCH(QStringList, report);
    QFETCH(int, recordCount);
    QFETCH(QString, message);

    const Outcome outcome = import(file);
    QCOMPARE(outcome.code, code);
    QVERIFY2(outcome.what.contains(message), qPrintable(outcome.what));
    QCOMPARE(outcome.report, report);
    QCOMPARE(outcome.recordCount, recordCount);
    QCOMPARE(outcome.completions, 0);
    // The category holds the lessons it held before, and nothing was stored.
    QCOMPARE(m_pCategory->lessons().size(), 1);
    QCOMPARE(rows(QStringLiteral("ZRLesson")), 1);
    QCOMPARE(rows(QStringLiteral("ZRFileCard")), 0);
}

void tst_CsvImporter::failingStoreLeavesNothing_data()
{
    QTest::addColumn<QStringList>("setUp");
    QTest::newRow("lesson store fails")
        << QStringList{"CREATE TRIGGER fail_lesson BEFORE INSERT ON ZRLesson "
                       "BEGIN SELECT RAISE(ABORT, 'forced'); END"};
    // A deferred foreign key that a card's insert breaks makes the commit itself fail.
    QTest::newRow("commit fails") << QStringList{
        "PRAGMA foreign_keys = ON", "CREATE TABLE commit_parent (id INTEGER PRIMARY KEY)",
        "CREATE TABLE commit_child (p INTEGER REFERENCES commit_parent(id) "
        "DEFERRABLE INITIALLY DEFERRED)",
        "CREATE TRIGGER fail_commit AFTER INSERT ON ZRFileCard "
        "WHEN NEW.question LIKE '%Q3%' "
        "BEGIN INSERT INTO commit_child VALUES (7); END"};
}

void tst_CsvImporter::failingStoreLeavesNothing()
{
    QFETCH(QStringList, setUp);
    for (const QString& statement : setUp) {
        QVERIFY(exec(statement));
    }
    const int lessonsBefore = rows(QStringLiteral("ZRLesson"));
    const Outcome outcome = import(utf8("Q1;A1\nQ2;A2\nQ3;A3\nQ;C;1;1;R;E;W;F"));
    QCOMPARE(outcome.code, int(ZRException::DatabaseQueryFailed));
    QVERIFY2(outcome.what.contains(ZRTextTable::text(21300)), qPrintable(outcome.what));
    QCOMPARE(outcome.completions, 0);
    QCOMPARE(m_pCategory->lessons().size(), 1);
    QCOMPARE(rows(QStringLiteral("ZRLesson")), lessonsBefore);
    for (const char* table :
         {"ZRFileCard", "ZRFileCardMC", "ZRFilecardLearningMethod", "ZRFilecardStatistics"}) {
        QCOMPARE(rows(QLatin1String(table)), 0);
    }
    QVERIFY(!ZRTestSql::inTransaction());
}

void tst_CsvImporter::failingCardIsReportedAndTheOthersLand()
{
    QVERIFY(exec(QStringLiteral("CREATE TRIGGER fail_card BEFORE INSERT ON ZRFileCardMC "
                                "WHEN NEW.answer LIKE '%BAD%' "
                                "BEGIN SELECT RAISE(ABORT, 'forced'); END")));
    const Outcome outcome = import(utf8("Q1;A1\n\nQ;C;1;1;BAD;E;W;F\nQ3;A3"));
    QCOMPARE(outcome.code, -1);
    QCOMPARE(outcome.completions, 1);
    QCOMPARE(outcome.report, QStringList{kFaulty + " 3"});
    QCOMPARE(storedCards(outcome.lesson->id()), QStringList({"Q1 | A1 | ", "Q3 | A3 | "}));
    // The failed card left no option rows and no place in the lesson.
    QCOMPARE(rows(QStringLiteral("ZRFileCardMC")), 0);
    QCOMPARE(orderIDs(outcome.lesson->id()), firstNumbers(2));
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT group_concat(orderID) = '0,1' FROM "
                                             "(SELECT orderID FROM ZRFileCard ORDER BY id)")),
             1);
}

void tst_CsvImporter::completionAndProgress()
{
    QBuffer buffer;
    buffer.setData("Q1;A1\n\nQ2;A2\nQ3;A3\n");
    ZRCsvFileImporter importer(&buffer);
    QSignalSpy progress(&importer, &ZRCsvFileImporter::signalImportProgress);
    QList<QPair<const ZRLesson*, QStringList>> completions;
    connect(&importer, &ZRCsvFileImporter::signalImportComplete,
            [&](const ZRLesson* lesson, const QStringList& report) {
                // Emitted once everything is stored.
                QCOMPARE(progress.last().at(0).toInt(), 3);
                QVERIFY(!ZRTestSql::inTransaction());
                completions.append({lesson, report});
            });
    QVERIFY(importer.importLesson(m_pCategory.get(), QStringLiteral("Vokabeln")));
    // The lesson gets a title of its own in the category.
    QCOMPARE(completions.size(), 1);
    QCOMPARE(completions.at(0).first->title(), QStringLiteral("Vokabeln 2"));
    QCOMPARE(completions.at(0).second, QStringList());
    QVERIFY(progress.size() >= 2);
    QCOMPARE(progress.first(), QVariantList({0, 3}));
    QCOMPARE(progress.last(), QVariantList({3, 3}));
    for (int i = 1; i < progress.size(); ++i) {
        QVERIFY(progress.at(i).at(0).toInt() >= progress.at(i - 1).at(0).toInt());
    }
    // The device is closed again, and the default font is the application's.
    QVERIFY(!buffer.isOpen());
    QVERIFY(ZRTestSql::value(QStringLiteral("SELECT question FROM ZRFileCard LIMIT 1"))
                .toString()
                .contains(QStringLiteral("font-family:'%1'").arg(QFont().family())));

    // Without a category, or a device that does not open, nothing is made.
    try {
        importer.importLesson(nullptr, QStringLiteral("x"));
        QFAIL("no category must throw");
    } catch (const ZRException& e) {
        QCOMPARE(e.errorCode(), ZRException::General);
        QVERIFY(QString::fromUtf8(e.what()).contains(ZRTextTable::text(2243)));
    }
    QFile missing(QStringLiteral("/no/such/file.csv"));
    ZRCsvFileImporter unreadable(&missing);
    try {
        unreadable.importLesson(m_pCategory.get(), QStringLiteral("x"));
        QFAIL("a missing file must throw");
    } catch (const ZRException& e) {
        QCOMPARE(e.errorCode(), ZRException::General);
        QVERIFY(QString::fromUtf8(e.what()).contains(ZRTextTable::text(18171)));
    }
    QCOMPARE(m_pCategory->lessons().size(), 2);
}

void tst_CsvImporter::noCardMakesNoLesson_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QStringList>("report");
    // The delimiter of the last import kept for a file with another: one field a record.
    QTest::newRow("another file's delimiter")
        << utf8("Frage,Antwort\nHaus,house\nBaum,tree;") << QString()
        << QStringList({kFaulty + " 1", kFaulty + " 2", kFaulty + " 3"});
    // A blank record makes no card and gets no report line.
    QTest::newRow("only a delimiter") << utf8(";") << QString() << QStringList();
    QTest::newRow("every card refused by the store")
        << utf8("Q1;A1\nQ2;A2\n")
        << QStringLiteral("CREATE TRIGGER fail_card BEFORE INSERT ON ZRFileCard "
                          "BEGIN SELECT RAISE(ABORT, 'forced'); END")
        << QStringList({kFaulty + " 1", kFaulty + " 2"});
}

void tst_CsvImporter::noCardMakesNoLesson()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, trigger);
    QFETCH(QStringList, report);
    if (!trigger.isEmpty()) {
        QVERIFY(exec(trigger));
    }
    const Outcome outcome = import(file);
    QCOMPARE(outcome.code, -1);
    QVERIFY(!outcome.answered);
    QCOMPARE(outcome.completions, 1);
    QCOMPARE(outcome.lesson, nullptr);
    QCOMPARE(outcome.report, report);
    QCOMPARE(m_pCategory->lessons().size(), 1);
    QCOMPARE(rows(QStringLiteral("ZRLesson")), 1);
    QCOMPARE(rows(QStringLiteral("ZRFileCard")), 0);
    QVERIFY(!ZRTestSql::inTransaction());
}

// A large file is stored in parts of 250 cards, each leaving memory once stored, in one
// transaction: a failure in a late part leaves nothing of the earlier ones.
void tst_CsvImporter::cardsAreStoredInParts()
{
    QByteArray file;
    const int total = 1000;
    for (int i = 0; i < total; ++i) {
        file += QStringLiteral("Frage %1;Antwort %1;Hinweis %1\n").arg(i).toUtf8();
    }
    QBuffer buffer;
    buffer.setData(file);
    ZRCsvFileImporter importer(&buffer);
    importer.setFont(QFont(QStringLiteral("Arial"), 12));
    QList<int> done;
    int mostHeld = 0;
    connect(&importer, &ZRCsvFileImporter::signalImportProgress, [&](int records, int all) {
        QCOMPARE(all, total);
        done << records;
        for (ZRLesson* lesson : m_pCategory->lessons()) {
            mostHeld = std::max(mostHeld, int(lesson->filecards().size()));
        }
    });
    QVERIFY(importer.importLesson(m_pCategory.get(), QStringLiteral("Viele")));
    QCOMPARE(done, QList<int>({0, 250, 500, 750, 1000}));
    QCOMPARE(mostHeld, 0);
    QCOMPARE(rows(QStringLiteral("ZRFileCard")), total);
    QCOMPARE(orderIDs(m_pCategory->lessons().last()->id()), firstNumbers(total));

    // The same file once more, its commit failing on a card of the last part (a deferred
    // foreign key it breaks): the parts stored before go with it, and no lesson is left.
    for (const char* statement :
         {"PRAGMA foreign_keys = ON", "CREATE TABLE commit_parent (id INTEGER PRIMARY KEY)",
          "CREATE TABLE commit_child (p INTEGER REFERENCES commit_parent(id) "
          "DEFERRABLE INITIALLY DEFERRED)",
          "CREATE TRIGGER fail_commit AFTER INSERT ON ZRFileCard "
          "WHEN NEW.plain_question = 'Frage 999' "
          "BEGIN INSERT INTO commit_child VALUES (7); END"}) {
        QVERIFY(exec(QLatin1String(statement)));
    }
    const Outcome failed = import(file);
    QCOMPARE(failed.code, int(ZRException::DatabaseQueryFailed));
    QCOMPARE(rows(QStringLiteral("ZRFileCard")), total);
    QCOMPARE(m_pCategory->lessons().size(), 2);
    QVERIFY(!ZRTestSql::inTransaction());
}

void tst_CsvImporter::streamReadsAsText_data()
{
    QTest::addColumn<QString>("text");
    QString longText;
    for (int i = 0; i < 9000; ++i) {
        // Pieces of 64 K characters end anywhere: in a CR LF, in a quoted field, after a
        // quote.
        longText += QStringLiteral("Q%1;\"a \"\"quoted\"\"\r\nfield\";x\r\n").arg(i);
    }
    QTest::newRow("records across pieces") << longText;
    QTest::newRow("one quoted field of 5 MB") << QStringLiteral("Frage;\"") +
                                                     QString(5 * 1024 * 1024, QLatin1Char('w')) +
                                                     QStringLiteral("\";Hinweis\n");
    QTest::newRow("unclosed quote") << QStringLiteral("a;\"b\nc;d");
}

void tst_CsvImporter::streamReadsAsText()
{
    QFETCH(QString, text);
    ZRCsvRecordReader whole(text, QLatin1Char(';'));
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QTextStream stream(&buffer);
    ZRCsvRecordReader streamed(&stream, QLatin1Char(';'));
    QStringList a;
    QStringList b;
    int records = 0;
    for (;;) {
        const bool fromText = whole.readRecord(a);
        QCOMPARE(streamed.readRecord(b), fromText);
        if (!fromText) {
            break;
        }
        QCOMPARE(b, a);
        ++records;
    }
    QCOMPARE(streamed.recordCount(), records);
    QVERIFY(streamed.delimiterSeen());
}

void tst_CsvImporter::malformedFilesNeverCrash_data()
{
    QTest::addColumn<QByteArray>("file");
    QRandomGenerator random(20240611);
    QByteArray noise(256 * 1024, Qt::Uninitialized);
    for (char& byte : noise) {
        byte = static_cast<char>(random.bounded(256));
    }
    QTest::newRow("random bytes") << noise;
    // Random bytes in records of two or three fields, so that every record is stored.
    QByteArray records;
    for (int line = 0; line < 2000; ++line) {
        const int fields = 2 + random.bounded(2);
        for (int field = 0; field < fields; ++field) {
            for (int i = random.bounded(40); i > 0; --i) {
                const char byte = static_cast<char>(random.bounded(256));
                records.append(byte == ';' || byte == '\n' || byte == '\r' ? 'x' : byte);
            }
            records.append(field + 1 < fields ? ';' : '\n');
        }
    }
    QTest::newRow("random bytes in text records") << records;
    const QByteArray nuls("Q\0;A\0\n\0\0;\0", 11);
    QTest::newRow("NUL bytes") << nuls;
    QTest::newRow("unclosed quote") << utf8("Q;\"A\nB;C\n\"\"D");
    QTest::newRow("broken UTF-8") << QByteArray("\xc3;\xff\xfe\x80;\xed\xa0\x80\n", 10);
    QTest::newRow("10 MB line") << (utf8("Q;") + QByteArray(10 * 1024 * 1024, 'x'));
    QTest::newRow("10 MB multiple-choice line")
        << (utf8("Q;C;1;1;") + QByteArray(10 * 1024 * 1024, '#') + ";E;W;F");
    QTest::newRow("10 MB of delimiters") << QByteArray(10 * 1024 * 1024, ';');
}

void tst_CsvImporter::malformedFilesNeverCrash()
{
    QFETCH(QByteArray, file);
    const Outcome outcome = import(file);
    // Either the import landed with its lesson, or it stopped with a code and left nothing.
    if (outcome.code == -1) {
        QCOMPARE(outcome.completions, 1);
        // A lesson only with cards.
        QCOMPARE(outcome.lesson != nullptr, rows(QStringLiteral("ZRFileCard")) > 0);
        QCOMPARE(m_pCategory->lessons().size(), outcome.lesson ? 2 : 1);
    } else {
        QVERIFY(outcome.code == 34 || outcome.code == 35);
        QCOMPARE(m_pCategory->lessons().size(), 1);
        QCOMPARE(rows(QStringLiteral("ZRFileCard")), 0);
    }
    QVERIFY(!ZRTestSql::inTransaction());
}

QTEST_GUILESS_MAIN(tst_CsvImporter)
#include "tst_csvimporter.moc"
