#include "ZRCardPlainText.h"
#include "ZRCsvCardHtml.h"
#include "ZRFileCard.h"
#include "ZRHtmlProcessor.h"
#include "ZRTestDatabase.h"
#include "ZRWebEngineTestMain.h"

#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QtTest>

#include <memory>

namespace {

const QFont kEditorFont(QStringLiteral("Arial"), 12);

// What the learner typed, from the everyday line to what Qt reads in its own way.
struct Line
{
    const char* name;
    QString text;
    // Whether the pages of this line must be read directly (an everyday card text), not
    // only read right when they are read.
    bool everyday;
};

QList<Line> lines()
{
    const QString longLine =
        QStringLiteral("Die Mitochondrien sind die Kraftwerke der Zelle: Sie gewinnen aus "
                       "Zucker, Fetten und Eiweißen die Energie (ATP), die die Zelle für "
                       "Bewegung, Transport und Aufbau braucht. ");
    return {
        {"a question", QStringLiteral("Hauptstadt von Frankreich?"), true},
        {"quotes, umlauts, dash",
         QStringLiteral("Wie heißt „der Fuchs“ auf Französisch? – "
                        "\"le renard\" (m.), l'animal"),
         true},
        {"markup characters", QStringLiteral("a < b & c > d; x &amp; y"), true},
        {"three lines and an empty one",
         QStringLiteral("Zeile eins\nZeile zwei\n\nnach der Leerzeile"), true},
        {"a long page of text", longLine.repeated(4) + QStringLiteral("\n") + longLine, true},
        {"beyond the basic plane", QStringLiteral("Fuchs 🦊 und Igel 🦔, Ω ≈ ∑"), true},
        {"two blanks in a row", QStringLiteral("zwei  Leerzeichen"), false},
        {"blanks at both ends", QStringLiteral(" vorn und hinten "), false},
        {"a tab", QStringLiteral("Spalte\tSpalte"), false},
        {"a no-break space", QStringLiteral("10\u00a0km"), false},
        {"a C1 control", QStringLiteral("vor \u0085 nach"), false},
        {"a carriage return", QStringLiteral("Zeile\r\nZeile"), false},
        {"an object replacement character", QStringLiteral("Bild \ufffc hier"), false},
        {"a line separator", QStringLiteral("eins\u2028zwei"), false},
        {"only an empty line", QStringLiteral("\n"), false},
        {"empty", QString(), false},
    };
}

QString qtPlainText(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

QString plainPage(const QString& text)
{
    QTextDocument document;
    document.setDefaultFont(kEditorFont);
    document.setPlainText(text);
    return document.toHtml();
}

QString richPage(const QString& html)
{
    QTextDocument document;
    document.setDefaultFont(kEditorFont);
    document.setHtml(html);
    return document.toHtml();
}

} // namespace

// The plain text read directly from the pages of the editor, the CSV importer and a
// download, against Qt's plain text of the same page.
class tst_CardPlainText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_db.open());
        m_processor = std::make_unique<ZRHtmlProcessor>();
        m_processor->setTimeLimit(10000);
    }
    void cleanupTestCase()
    {
        m_processor.reset();
        m_db.close();
    }

    void sameAsQt_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("everyday");
        const ZRCsvCardHtml csv(kEditorFont);
        for (const Line& line : lines()) {
            const QString editor = plainPage(line.text);
            QString downloaded = editor;
            m_processor->prepareHtmlForStorage(downloaded, false, true);
            m_processor->prepareHtmlForEditor(downloaded, false, true);
            QTest::addRow("editor: %s", line.name) << editor << line.everyday;
            QTest::addRow("CSV: %s", line.name) << csv.toHtml(line.text) << line.everyday;
            QTest::addRow("downloaded: %s", line.name) << downloaded << line.everyday;
            QTest::addRow("bare paragraph: %s", line.name)
                << QStringLiteral("<p>%1</p>").arg(line.text.toHtmlEscaped()) << false;
        }
        const QString styled = richPage(
            QStringLiteral("<p><b>Mitochondrium</b> (<i>Plural</i>: Mitochondrien), "
                           "<span style=\"color:#ff0000;\">rot</span> und <u>unterstrichen</u>, "
                           "H<sub>2</sub>O, x<sup>2</sup></p><p>zweiter Absatz mit "
                           "<a href=\"https://example.org/\">Verweis</a></p>"));
        QString styledDownloaded = styled;
        m_processor->prepareHtmlForStorage(styledDownloaded, false, true);
        m_processor->prepareHtmlForEditor(styledDownloaded, false, true);
        QTest::newRow("editor: styled words") << styled << true;
        QTest::newRow("downloaded: styled words") << styledDownloaded << true;
        // Pages of other makers, which Qt reads in ways of its own.
        QTest::newRow("a list") << richPage(QStringLiteral("<ul><li>eins</li><li>zwei</li></ul>"))
                                << false;
        QTest::newRow("a table") << richPage(QStringLiteral(
                                        "<table><tr><td>a</td><td>b</td></tr></table>"))
                                 << false;
        QTest::newRow("a picture")
            << richPage(QStringLiteral("Bild <img src=\"x.png\"/> hier")) << false;
        QTest::newRow("hidden text")
            << QStringLiteral("<p>sichtbar<span style=\"display:none\">versteckt</span></p>")
            << false;
        QTest::newRow("preformatted")
            << QStringLiteral("<p style=\"white-space:pre\">a   b</p>") << false;
        QTest::newRow("text outside a paragraph") << QStringLiteral("frei <b>fett</b>") << false;
        QTest::newRow("a named reference Qt knows")
            << QStringLiteral("<p>&euro; &auml;</p>") << false;
        QTest::newRow("a reference without its end") << QStringLiteral("<p>a &amp b</p>") << false;
        QTest::newRow("an unclosed paragraph") << QStringLiteral("<p>offen") << false;
        QTest::newRow("a windows-1252 reference")
            << QStringLiteral("<p>&#150; &#x80;</p>") << false;
        QTest::newRow("a style sheet of another rule")
            << QStringLiteral("<html><head><style>p { display: none; }</style></head><body><p>"
                              "a</p></body></html>")
            << false;
    }
    void sameAsQt()
    {
        QFETCH(QString, html);
        QFETCH(bool, everyday);
        QString plain;
        const bool read = ZRCardPlainText::read(html, plain);
        if (everyday) {
            QVERIFY2(read, qPrintable(html));
        }
        if (read) {
            QCOMPARE(plain, qtPlainText(html));
        }
        // The store's plain text is Qt's, whichever way it was found.
        QCOMPARE(ZRFileCard::plainTextOf(html), qtPlainText(html));
    }

private:
    ZRTestDatabase m_db;
    std::unique_ptr<ZRHtmlProcessor> m_processor;
};

ZR_WEBENGINE_TEST_MAIN(tst_CardPlainText)
#include "tst_cardplaintext.moc"
