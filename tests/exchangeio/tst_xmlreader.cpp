#include "ZRBusinessLogicObject.h"
#include "ZRCardHtmlConverter.h"
#include "ZRCardPages.h"
#include "ZRFileCard.h"
#include "ZRTestDatabase.h"
#include "ZRTestSupport.h"
#include "ZRXMLReader.h"
#include "ZRXML_Lesson.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The system text of the reader's script that finds the media elements of card texts.
constexpr qint64 kFindMediaScript = 19900;

// A converter in place of the program's hidden page: it answers the script that finds
// media with every text as it came and no media element in it, or with one answer too
// few, or not at all (the pass-through converter's answer), and counts its runs.
class ScriptConverter : public ZRCardHtmlConverter
{
public:
    enum class Answer
    {
        Nothing,
        NoMedia,
        OneTooFew
    };

    bool runCardTextScript(qint64 scriptTextId, const QJsonValue& input,
                           QJsonValue& output) override
    {
        scripts.append(scriptTextId);
        if (answer == Answer::Nothing) {
            return ZRCardHtmlConverter::runCardTextScript(scriptTextId, input, output);
        }
        const QJsonArray texts = input.toArray();
        const int count = answer == Answer::OneTooFew ? texts.size() - 1 : texts.size();
        QJsonArray found;
        for (int i = 0; i < count; ++i) {
            found.append(QJsonObject{{QStringLiteral("html"), texts.at(i).toString()},
                                     {QStringLiteral("elements"), QJsonArray()}});
        }
        output = found;
        return true;
    }

    Answer answer = Answer::Nothing;
    QList<qint64> scripts;
};

QString document(const QString& question, const QString& answer)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZRXML><Lesson title=\"L\">"
                          "<Textfilecard><Question><![CDATA[%1]]></Question>"
                          "<Answer><![CDATA[%2]]></Answer><Crib><![CDATA[]]></Crib>"
                          "</Textfilecard></Lesson></ZRXML>\n")
        .arg(question, answer);
}

} // namespace

// The XML reader without a window: the card texts that can name a file reach whatever
// card HTML converter is installed, and the reading fails rather than keep a text whose
// references nobody could check.
class tst_XmlReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void textsGoThroughTheConverter_data();
    void textsGoThroughTheConverter();

private:
    ZRTestDatabase m_database;
    QTemporaryDir m_dir;
};

void tst_XmlReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_database.open());
}

void tst_XmlReader::cleanupTestCase()
{
    ZRCardHtmlConverter::install(nullptr);
    m_database.close();
}

void tst_XmlReader::textsGoThroughTheConverter_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("scriptRuns");

    const QString plain = ZRCardPages::editorPage(QStringLiteral("Die Katze schläft."));
    // A text that names a picture which is not there: the converter finds no media in it.
    const QString naming = QString(plain).replace(
        QStringLiteral("Die Katze"), QStringLiteral("<img src=\"katze.png\" /> Die Katze"));
    QTest::newRow("no file named, no converter")
        << plain << int(ScriptConverter::Answer::Nothing) << false << 0;
    QTest::newRow("file named, no converter that reads HTML")
        << naming << int(ScriptConverter::Answer::Nothing) << true << 1;
    QTest::newRow("file named, converter finds no media")
        << naming << int(ScriptConverter::Answer::NoMedia) << false << 1;
    QTest::newRow("file named, converter answers too few texts")
        << naming << int(ScriptConverter::Answer::OneTooFew) << true << 1;
}

void tst_XmlReader::textsGoThroughTheConverter()
{
    QFETCH(QString, question);
    QFETCH(int, answer);
    QFETCH(bool, failed);
    QFETCH(int, scriptRuns);

    ScriptConverter converter;
    converter.answer = ScriptConverter::Answer(answer);
    ZRCardHtmlConverter::install(&converter);
    const QString answerText = ZRCardPages::editorPage(QStringLiteral("The cat sleeps."));
    const QString path = m_dir.filePath(QStringLiteral("%1.xml").arg(QTest::currentDataTag()));
    QVERIFY(ZRTestSupport::writeFile(path, document(question, answerText).toUtf8()));

    QFile file(path);
    ZRXMLReader reader(&file);
    const QList<ZRBusinessLogicObject*> objects = reader.readAll();
    ZRCardHtmlConverter::install(nullptr);
    QCOMPARE(reader.failed(), failed);
    QCOMPARE(converter.scripts.size(), scriptRuns);
    for (const qint64 script : qAsConst(converter.scripts)) {
        QCOMPARE(script, kFindMediaScript);
    }
    if (!failed) {
        // Texts the converter left alone come back byte for byte.
        QCOMPARE(objects.size(), 1);
        auto* lesson = qobject_cast<ZRXML_Lesson*>(objects.first());
        QVERIFY(lesson != nullptr);
        QCOMPARE(lesson->filecards().size(), 1);
        QCOMPARE(lesson->filecards().first()->questionHtml(), question);
        QCOMPARE(lesson->filecards().first()->answerHtml(), answerText);
    }
    reader.removeCopiedFiles();
    qDeleteAll(objects);
}

QTEST_GUILESS_MAIN(tst_XmlReader)
#include "tst_xmlreader.moc"
