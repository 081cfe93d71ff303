#include "ZRCardHtmlSafety.h"
#include "ZRCsvCardHtml.h"
#include "ZRDatabase.h"
#include "ZREditorDocument.h"
#include "ZRFileCard.h"
#include "ZRHtmlProcessor.h"
#include "ZRLatexSvgRenderer.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTextTable.h"
#include "ZRWebEngineTestMain.h"

#include <QFile>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace {

// An editor-form document around a body content, as the editor writes it.
QString editorDocument(const QString& body)
{
    return ZREditorDocument::around(body);
}

} // namespace

// The card HTML converter with its real hidden page, scripts and formula renderer:
// one processor for the whole executable.
class tst_HtmlProcessor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_db.open());
        m_processor = std::make_unique<ZRHtmlProcessor>();
    }
    void cleanupTestCase()
    {
        m_processor.reset();
        m_db.close();
    }
    void init() { m_processor->setTimeLimit(10000); }

    void sizeTables_data()
    {
        QTest::addColumn<double>("pt");
        QTest::addColumn<int>("px");
        QTest::newRow("1 px") << 1.0 << 1;
        QTest::newRow("2 px") << 1.5 << 2;
        QTest::newRow("12 px") << 9.0 << 12;
        QTest::newRow("16 px") << 12.0 << 16;
        QTest::newRow("20 px") << 14.5 << 20;
        QTest::newRow("21 px") << 15.0 << 21;
        QTest::newRow("22 px") << 16.0 << 22;
        QTest::newRow("30 px") << 22.5 << 30;
        QTest::newRow("100 px") << 75.0 << 100;
    }
    void sizeTables()
    {
        QFETCH(double, pt);
        QFETCH(int, px);
        QCOMPARE(m_processor->pxToPt(px), pt);
        QCOMPARE(m_processor->ptToPx(pt), px);
    }

    void sizesConvertBothWays_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("back");
        QTest::newRow("12pt") << "font-size:12pt"
                              << "font-size: 16px"
                              << "font-size: 12pt";
        QTest::newRow("14.5pt") << "font-size:14.5pt"
                                << "font-size: 20px"
                                << "font-size: 14.5pt";
        QTest::newRow("80pt") << "font-size:80pt"
                              << "font-size: 107px"
                              << "font-size: 80pt";
        QTest::newRow("16.5pt, not in the table, keeps a size") << "font-size:16.5pt"
                                                                << "font-size: 22px"
                                                                << "font-size: 16pt";
        QTest::newRow("120px") << "font-size:90pt"
                               << "font-size: 120px"
                               << "font-size: 90pt";
    }
    void sizesConvertBothWays()
    {
        QFETCH(QString, editor);
        QFETCH(QString, stored);
        QFETCH(QString, back);
        QString text =
            editorDocument(QStringLiteral("<p><span style=\" %1;\">x</span></p>").arg(editor));
        m_processor->prepareHtmlForStorage(text, false, true);
        QVERIFY2(text.contains(stored), qPrintable(text));
        m_processor->prepareHtmlForEditor(text, false, true);
        QVERIFY2(text.contains(back), qPrintable(text));
    }

    void storedPixelsBecomePoints_data()
    {
        QTest::addColumn<int>("px");
        QTest::addColumn<QString>("pt");
        QTest::newRow("16px") << 16 << "12";
        QTest::newRow("120px") << 120 << "90";
        QTest::newRow("20px") << 20 << "14.5";
        QTest::newRow("21px") << 21 << "15";
        QTest::newRow("22px") << 22 << "16";
    }
    void storedPixelsBecomePoints()
    {
        QFETCH(int, px);
        QFETCH(QString, pt);
        QString text = QStringLiteral("<div><p style=\"font-size:%1px\">x</p></div>").arg(px);
        m_processor->prepareHtmlForEditor(text, false, true);
        QVERIFY2(text.contains(QStringLiteral("font-size: %1pt").arg(pt)), qPrintable(text));
    }

    void placeholdersRoundTrip_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("back");
        QTest::newRow("image with a width") << "<img src=\"zrimage_{8a1c-77}.png\" width=\"100\" />"
                                            << "<img src=\"{8a1c-77}.png\" width=\"100\"/>"
                                            << "<img src=\"zrimage_{8a1c-77}.png\" width=\"100\"/>";
        QTest::newRow("audio") << "<img src=\"zraudio_5b2e.mp3\" />"
                               << "<audio src=\"5b2e.mp3\"></audio>"
                               << "<img src=\"zraudio_5b2e.mp3\"/>";
        QTest::newRow("video") << "<img src=\"zrvideo_clip.mp4\" />"
                               << "<video src=\"clip.mp4\"></video>"
                               << "<img src=\"zrvideo_clip.mp4\"/>";
        QTest::newRow("object without media keeps its width")
            << "<img src=\"zrimage_0\" width=\"100\" />"
            << "<img src=\"0\" width=\"100\"/>"
            << "<img src=\"zrimage_0\" width=\"100\"/>";
        QTest::newRow("typed-answer gap") << "<img src=\"input_3f-a1_Haus\" />"
                                          << "src=\"input_3f-a1_Haus\""
                                          << "<img src=\"input_3f-a1_Haus\"";
        QTest::newRow("formula without media stays an image")
            << "<img src=\"zrformula_missing.svg\" />"
            << "src=\"zrformula_missing.svg\""
            << "src=\"zrformula_missing.svg\"";
    }
    void placeholdersRoundTrip()
    {
        QFETCH(QString, editor);
        QFETCH(QString, stored);
        QFETCH(QString, back);
        QString text = editorDocument(QStringLiteral("<p>a %1 b</p>").arg(editor));
        m_processor->prepareHtmlForStorage(text, false, true);
        QVERIFY2(text.contains(stored), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("zrimage_")) &&
                !text.contains(QStringLiteral("zraudio_")) &&
                !text.contains(QStringLiteral("zrvideo_")));
        m_processor->prepareHtmlForEditor(text, false, true);
        QVERIFY2(text.contains(back), qPrintable(text));
    }

    // A document as the editor writes it: bold, an indented block, an empty
    // paragraph, a line break and a list.
    void editorDocumentRoundTripsThroughTheStoredForm()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("Bold"), bold);
        cursor.insertText(QStringLiteral(" plain"), QTextCharFormat());
        QTextBlockFormat indented;
        indented.setIndent(2);
        cursor.insertBlock(indented);
        cursor.insertText(QStringLiteral("indented"));
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("one") + QChar(QChar::LineSeparator) +
                          QStringLiteral("two"));
        cursor.insertList(QTextListFormat::ListDisc);
        cursor.insertText(QStringLiteral("item"));
        QString text = document.toHtml();

        m_processor->prepareHtmlForStorage(text, false, true);
        for (const char* absent :
             {"-qt-block-indent", "-qt-list-indent", "-qt-paragraph-type", "<br>", "<html", "<head",
              "<!DOCTYPE", "<body", "font-weight:600"}) {
            QVERIFY2(!text.contains(QLatin1String(absent)), absent);
        }
        QVERIFY(text.startsWith(QStringLiteral("<div")));
        QVERIFY(text.endsWith(QStringLiteral("</div>")));
        QVERIFY(text.contains(QStringLiteral("margin-left:80px;")));
        QVERIFY(text.contains(QStringLiteral("font-weight:bold;")));
        QVERIFY(text.contains(QStringLiteral("<br/>")));
        QVERIFY(text.contains(QStringLiteral("font-family:Arial")) ||
                !document.toHtml().contains(QStringLiteral("'Arial'")));

        m_processor->prepareHtmlForEditor(text, false, true);
        QVERIFY(text.startsWith(QStringLiteral("<!DOCTYPE HTML PUBLIC")));
        QTextDocument back;
        back.setHtml(text);
        QCOMPARE(back.toPlainText(), document.toPlainText());
        QCOMPARE(back.begin().begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(back.findBlockByNumber(1).blockFormat().indent(), 2);
        QVERIFY(back.findBlockByNumber(4).textList() != nullptr);
    }

    void bodyAndDivTurnIntoEachOther()
    {
        QString text = editorDocument(QStringLiteral("<p>x</p>"));
        m_processor->prepareHtmlForStorage(text, false, true);
        QVERIFY2(text.startsWith(QStringLiteral("<div style=\"")), qPrintable(text));
        QString empty = QStringLiteral("<body></body>");
        m_processor->replaceBodyWithDiv(empty);
        QCOMPARE(empty, QString());

        QString withoutDiv = QStringLiteral("<p>hello</p>");
        m_processor->prepareHtmlForEditor(withoutDiv, false, true);
        QVERIFY2(withoutDiv.contains(
                     QStringLiteral("</head><body style=\"font-family:'Arial'; font-size:12pt; "
                                    "font-weight:normal; font-style:normal;\">")),
                 qPrintable(withoutDiv));
        QVERIFY(withoutDiv.endsWith(QStringLiteral("</body></html>")));

        QString emptyDiv = QStringLiteral("<div> </div>");
        m_processor->prepareHtmlForEditor(emptyDiv, false, true);
        QCOMPARE(emptyDiv, QString());
    }

    void paragraphStylesForTheEditor_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a bare paragraph gets the zero margins")
            << "<div><p>x</p></div>"
            << "<p "
               "style=\";margin-right:0px;-qt-block-indent:0;margin-top:0px;margin-bottom:0px;\"";
        QTest::newRow("a left margin becomes the indent level")
            << "<div><p style=\"margin-left:80px;\">x</p></div>"
            << "-qt-block-indent:2;";
        QTest::newRow("a line break alone becomes an empty paragraph")
            << "<div><p><br/></p></div>"
            << "-qt-paragraph-type:empty;";
        QTest::newRow("pre stays as it is") << "<div><pre>x</pre></div>"
                                            << "<pre>x</pre>";
    }
    void paragraphStylesForTheEditor()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        m_processor->prepareHtmlForEditor(stored, false, true);
        QVERIFY2(stored.contains(expected), qPrintable(stored));
    }

    // Pages as the editor, the CSV importer and an exchange file bring them, through the
    // stored form the server keeps and back: the editor's page comes back as the download
    // stores it, character for character (the steps a page needs no part of are skipped).
    void storedPagesComeBackForTheEditor_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("expected");
        const QFont arial(QStringLiteral("Arial"), 12);
        const auto editor = [&arial](const QString& html, bool plain) {
            QTextDocument document;
            document.setDefaultFont(arial);
            if (plain) {
                document.setPlainText(html);
            } else {
                document.setHtml(html);
            }
            return document.toHtml();
        };
        const ZRCsvCardHtml csv(arial);
        const QString head =
            QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" "
                           "\"http://www.w3.org/TR/REC-html40/strict.dtd\">\n<html><head><meta "
                           "name=\"qrichtext\"content=\"1\" /><style type=\"text/css\">p, li { "
                           "white-space: pre-wrap; }</style></head>");
        QTest::newRow("editor, one line")
            << editor(QStringLiteral("Hauptstadt von Land 17?"), true)
            << head +
                   "<body style=\" font-family:Arial; font-size: 12pt; font-weight: 400; font-styl"
                   "e:normal;\">\n<p style=\";margin-right:0px;-qt-block-indent:0;margin-top:0px;m"
                   "argin-bottom:0px;\" >Hauptstadt von Land 17?</p></body></html>";
        QTest::newRow("editor, lines with an empty one")
            << editor(QStringLiteral("Stadt 17\n\nam Fluss  (Ufer)"), true)
            << head +
                   "<body style=\" font-family:Arial; font-size: 12pt; font-weight: 400; font-styl"
                   "e:normal;\">\n<p style=\";margin-right:0px;-qt-block-indent:0;margin-top:0px;m"
                   "argin-bottom:0px;\" >Stadt 17</p>\n<p style=\"text-indent:0px;-qt-paragraph-ty"
                   "pe:empty;;margin-right:0px;-qt-block-indent:0;margin-top:0px;margin-bottom:0px"
                   ";\" ><br/></p>\n<p style=\";margin-right:0px;-qt-block-indent:0;margin-top:0px"
                   ";margin-bottom:0px;\" >am Fluss  (Ufer)</p></body></html>";
        QTest::newRow("editor, bold, italic and a larger size")
            << editor(QStringLiteral("<p>Die <b>Mitochondrien</b> sind <i>Kraftwerke</i> der "
                                     "<span style=\"font-size:16pt\">Zelle</span>.</p>"),
                      false)
            << head +
                   "<body style=\" font-family:Arial; font-size: 12pt; font-weight: 400; font-styl"
                   "e:normal;\">\n<p style=\"margin-top:12px; margin-bottom:12px;margin-right:0px;"
                   "\">Die <span style=\" font-weight: 600;\">Mitochondrien</span> sind <span styl"
                   "e=\" font-style:italic;\">Kraftwerke</span> der <span style=\" font-size: 16pt"
                   ";\">Zelle</span>.</p></body></html>";
        QTest::newRow("editor, list and indented paragraph")
            << editor(QStringLiteral("<ul><li>Zellkern</li><li>Ribosom</li></ul><p "
                                     "style=\"margin-left:40px\">eingerückt</p>"),
                      false)
            << head +
                   "<body style=\" font-family:Arial; font-size: 12pt; font-weight: 400; font-styl"
                   "e:normal;\">\n<ul style=\"-qt-list-indent:1;margin-right:0px;margin-left:0px;m"
                   "argin-top:0px;margin-bottom:0px;\"><li style=\"margin-top:12px;margin-right:0p"
                   "x;margin-left:0px;margin-bottom:0px;\">Zellkern</li>\n<li style=\"margin-botto"
                   "m:12px;margin-right:0px;margin-left:0px;margin-top:0px;\">Ribosom</li></ul>\n<"
                   "p style=\"margin-top:12px; margin-bottom:12px; -qt-block-indent:1;margin-right"
                   ":0px;\">einger\u00fcckt</p></body></html>";
        QTest::newRow("editor, centred heading, numbered list with a nested item")
            << editor(QStringLiteral("<p align=\"center\"><span style=\"font-size:14pt\">"
                                     "Zellorganellen</span></p><ol><li>Mitochondrium<ul><li>"
                                     "Atmungskette</li></ul></li><li>Chloroplast</li></ol>"),
                      false)
            << head +
                   "<body style=\" font-family:Arial; font-size: 12pt; font-weight: 400; font-styl"
                   "e:normal;\">\n<p align=\"center\" style=\"margin-top:12px; margin-bottom:12px;"
                   "margin-right:0px;\"><span style=\" font-size: 14pt;\">Zellorganellen</span></p"
                   ">\n<ol style=\"-qt-list-indent:1;margin-right:0px;margin-left:0px;margin-top:0"
                   "px;margin-bottom:0px;\"><li style=\"margin-top:12px;margin-right:0px;margin-le"
                   "ft:0px;margin-bottom:0px;\">Mitochondrium\n<ul style=\"-qt-list-indent:2;margi"
                   "n-right:0px;margin-left:0px;margin-top:0px;margin-bottom:0px;\"><li style=\";m"
                   "argin-right:0px;-qt-block-indent:0;margin-top:0px;margin-bottom:0px;text-inden"
                   "t:0px;-qt-block-indent:0;margin-left:0px;\" >Atmungskette</li></ul></li>\n<li "
                   "style=\"margin-bottom:12px;margin-right:0px;margin-left:0px;margin-top:0px;\">"
                   "Chloroplast</li></ol></body></html>";
        QTest::newRow("editor, paragraph indented twice with a first-line indent")
            << editor(QStringLiteral("<p style=\"margin-left:80px; text-indent:20px\">Die "
                                     "Glykolyse findet im Zytoplasma statt.</p><p align="
                                     "\"right\">rechts</p>"),
                      false)
            << head +
                   "<body style=\" font-family:Arial; font-size: 12pt; font-weight: 400; font-styl"
                   "e:normal;\">\n<p style=\"margin-top:12px; margin-bottom:12px; -qt-block-indent"
                   ":2;text-indent:20px;margin-right:0px;\">Die Glykolyse findet im Zytoplasma sta"
                   "tt.</p>\n<p align=\"right\" style=\"margin-top:12px; margin-bottom:12px;margin"
                   "-right:0px;\">rechts</p></body></html>";
        QTest::newRow("exchange page with a bold word, a picture and a gap")
            << QStringLiteral("<html><head></head><body><p style=\"margin-left:40px\">Das "
                              "<span style=\"font-weight:bold;\">Haus</span> am See steht "
                              "seit 1890 an der Uferstra\u00dfe; es geh\u00f6rt der Gemeinde "
                              "und beherbergt heute ein kleines Museum.</p><p>"
                              "<img src=\"zrimage_haus.png\"><img src=\"input_1_Haus\"></p>"
                              "<ul><li>eins</li><li style=\"margin-left:40px\">zwei</li></ul>"
                              "</body></html>")
            << head +
                   "<body><p style=\"-qt-block-indent:1;margin-right:0px;margin-top:0px;margin-bot"
                   "tom:0px;\">Das <span style=\"font-weight: 600;\">Haus</span> am See steht seit"
                   " 1890 an der Uferstra\u00dfe; es geh\u00f6rt der Gemeinde und beherbergt heute"
                   " ein kleines Museum.</p><p style=\";margin-right:0px;-qt-block-indent:0;margin"
                   "-top:0px;margin-bottom:0px;\" ><img src=\"zrimage_haus.png\"/><img src=\"input"
                   "_1_Haus\"></p><ul style=\";margin-right:0px;-qt-list-indent:0;margin-top:0px;m"
                   "argin-bottom:0px;-qt-list-indent: 1;margin-left:0px;\" ><li style=\";margin-ri"
                   "ght:0px;-qt-block-indent:0;margin-top:0px;margin-bottom:0px;text-indent:0px;-q"
                   "t-block-indent:0;margin-left:0px;\" >eins</li><li style=\"-qt-block-indent:1;m"
                   "argin-right:0px;margin-left:0px;margin-top:0px;margin-bottom:0px;\">zwei</li><"
                   "/ul></body></html>";
        QTest::newRow("CSV field")
            << csv.toHtml(QStringLiteral("Wo entsteht ATP? (Zelle & Co.)"))
            << head +
                   "<body style=\" font-family:Arial; font-size: 12pt; font-weight: 400; font-styl"
                   "e:normal;\"><p style=\";margin-right:0px;-qt-block-indent:0;margin-top:0px;mar"
                   "gin-bottom:0px;\" >Wo&#x20;entsteht&#x20;ATP&#x3f;&#x20;&#x28;Zelle&#x20;&#x26"
                   ";&#x20;Co&#x2e;&#x29;</p></body></html>";
        QTest::newRow("CSV field with lines")
            << csv.toHtml(QStringLiteral("Erste Zeile\nzweite Zeile: 3 < 4"))
            << head +
                   "<body style=\" font-family:Arial; font-size: 12pt; font-weight: 400; font-styl"
                   "e:normal;\"><p style=\";margin-right:0px;-qt-block-indent:0;margin-top:0px;mar"
                   "gin-bottom:0px;\" >Erste&#x20;Zeile<br/>zweite&#x20;Zeile&#x3a;&#x20;3&#x20;&#"
                   "x3c;&#x20;4</p></body></html>";
    }
    void storedPagesComeBackForTheEditor()
    {
        QFETCH(QString, page);
        QFETCH(QString, expected);
        QString text = page;
        m_processor->prepareHtmlForStorage(text, false, true);
        m_processor->prepareHtmlForEditor(text, false, true);
        QCOMPARE(text, expected);
    }

    void duplicateStylesMerge_data()
    {
        QTest::addColumn<QString>("paragraph");
        QTest::addColumn<QString>("stored");

        QTest::newRow("two styles")
            << "<p><span style=\"color:#ff0000\" style=\"font-size:14pt;\">x</span></p>"
            << "<span style=\"color:#ff0000;font-size: 19px;\">x</span>";
        // Quotes and the word style inside another attribute's value are no markup: the
        // other attribute stays as it was written.
        QTest::newRow("style words in a title after the style")
            << "<p><span style=\"color:red\" title='style=\"x\" "
               "onmouseover=\"alert(1)\"'>x</span></p>"
            << "<span style=\"color:red\" title='style=\"x\" onmouseover=\"alert(1)\"'>x</span>";
        QTest::newRow("style words in a title before the style")
            << "<p><span title='style=\"x\" onmouseover=\"alert(1)\"' "
               "style=\"color:red\">x</span></p>"
            << "<span title='style=\"x\" onmouseover=\"alert(1)\"' style=\"color:red\">x</span>";
        QTest::newRow("two styles around a title with quotes")
            << "<p><span style=\"color:red\" title='a style=\"b\"' "
               "STYLE=font-size:14pt>x</span></p>"
            << "<span style=\"color:red;font-size: 19px\" title='a style=\"b\"'>x</span>";
    }
    void duplicateStylesMerge()
    {
        QFETCH(QString, paragraph);
        QFETCH(QString, stored);
        QString text = editorDocument(paragraph);
        m_processor->prepareHtmlForStorage(text, false, true);
        QVERIFY2(text.contains(stored), qPrintable(text));
        // No event handler came out of the title's text.
        QVERIFY2(!ZRCardHtmlSafety::holdsActiveContent(text), qPrintable(text));
    }

    void gapIdsAndVideos()
    {
        QString text = QStringLiteral("<p><img src=\"input_ab-12_word\" /> ab-12 "
                                      "<img src=\"zrvideo_{c0}.mp4\" width=\"3\"/></p>");
        m_processor->replaceInputId(text, QStringLiteral("ab-12"), QStringLiteral("cd-34"));
        QCOMPARE(text, QStringLiteral("<p><img src=\"input_cd-34_word\" /> cd-34 "
                                      "<img src=\"zrvideo_{c0}.mp4\" width=\"3\"/></p>"));
        m_processor->replaceInputId(text, QStringLiteral("ff"), QStringLiteral("00"));
        QVERIFY(text.contains(QStringLiteral("cd-34")));
        m_processor->removeVideoPlaceholders(text);
        QCOMPARE(text, QStringLiteral("<p><img src=\"input_cd-34_word\" /> cd-34 </p>"));
    }

    void everySixtiethConversionProcessesEvents()
    {
        // Bring the counter to a known state: count conversions until a posted
        // event is delivered.
        int delivered = 0;
        QTimer::singleShot(0, this, [&delivered] { ++delivered; });
        int calls = 0;
        QString text;
        while (delivered == 0 && calls < 61) {
            text.clear();
            m_processor->prepareHtmlForEditor(text, false, false);
            ++calls;
        }
        QCOMPARE(delivered, 1);
        QTimer::singleShot(0, this, [&delivered] { ++delivered; });
        for (int i = 0; i < 59; ++i) {
            text.clear();
            m_processor->prepareHtmlForEditor(text, false, false);
        }
        QCOMPARE(delivered, 1);
        text.clear();
        m_processor->prepareHtmlForEditor(text, false, false);
        QCOMPARE(delivered, 2);
    }

    void failingScriptsLeaveTheText_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("timeLimit");
        QTest::addColumn<QString>("logged");
        QTest::newRow("throws") << "throw new Error('broken')" << 10000 << "answered no text";
        QTest::newRow("answers a number") << "42" << 10000 << "answered no text";
        QTest::newRow("answers nothing") << "undefined" << 10000 << "answered no text";
        QTest::newRow("answers empty for content") << "''" << 10000 << "answered an empty text";
        QTest::newRow("passes the time limit")
            << "var t = Date.now(); while (Date.now() - t < 400) {} 'late'" << 100
            << "passed the time limit";
    }
    void failingScriptsLeaveTheText()
    {
        QFETCH(QString, script);
        QFETCH(int, timeLimit);
        QFETCH(QString, logged);
        const QString original = QStringLiteral("<div><p>keep <b>me</b></p></div>");
        m_processor->setScriptForTesting(26807, script);
        m_processor->setTimeLimit(timeLimit);
        QString text = original;
        m_processor->runGenericScript(text);
        m_processor->setScriptForTesting(26807, ZRTextTable::systemText(26807));
        m_processor->setTimeLimit(10000);
        QCOMPARE(text, original);
        QVERIFY(ZRTestLog::text().contains(logged));
        // The next run gets its own result, not a late one.
        QString next = QStringLiteral("<p>next<script>x()</script></p>");
        m_processor->runGenericScript(next);
        QCOMPARE(next, QStringLiteral("<p>next</p>"));
    }

    void aConversionStartedDuringAWaitTakesItsTurn()
    {
        QString second = QStringLiteral("<p>second<script>x()</script></p>");
        bool secondRan = false;
        QTimer::singleShot(0, this, [&] {
            m_processor->runGenericScript(second);
            secondRan = true;
        });
        QString first = QStringLiteral("<p>first<!-- note --></p>");
        m_processor->runGenericScript(first);
        QVERIFY(secondRan);
        QCOMPARE(first, QStringLiteral("<p>first</p>"));
        QCOMPARE(second, QStringLiteral("<p>second</p>"));
    }

    void runOverAnEmptyTextStillRunsTheScript()
    {
        const int before = m_processor->pageStepCount();
        QString text;
        m_processor->runGenericScript(text);
        QCOMPARE(m_processor->pageStepCount(), before + 1);
        QCOMPARE(text, QString());
    }

    // Card HTML runs nothing in the hidden page and reaches no address.
    void cardScriptsAndAddressesStayInert()
    {
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        const QString body =
            QStringLiteral("<p>text<script>document.body.setAttribute('data-ran', '1')</script>"
                           "<img src=\"http://127.0.0.1:%1/x.png\" "
                           "onerror=\"document.body.setAttribute('data-handler', '1')\" />"
                           "<iframe src=\"http://127.0.0.1:%1/frame\"></iframe></p>")
                .arg(listener.serverPort());
        QString text = editorDocument(body);
        m_processor->prepareHtmlForStorage(text, false, true);
        m_processor->runGenericScript(text);
        m_processor->prepareHtmlForEditor(text, false, true);
        QTest::qWait(200);
        QVERIFY(!listener.hasPendingConnections());
        QVERIFY2(!text.contains(QStringLiteral("data-ran")) &&
                     !text.contains(QStringLiteral("data-handler")),
                 qPrintable(text));
        // The generic clean-up removes the script, the frame and the handler.
        QVERIFY(!text.contains(QStringLiteral("<script")));
        QVERIFY(!text.contains(QStringLiteral("<iframe")));
        QVERIFY(!text.contains(QStringLiteral("onerror")));
    }

    void vocabularyTextsMarkTheWord()
    {
        QString text =
            editorDocument(QStringLiteral("<p><span style=\" font-weight:600; "
                                          "background-color:#d3d3d3;\">Haus</span>&nbsp;x</p>"));
        m_processor->prepareHtmlForStorage(text, true, true);
        QVERIFY2(text.contains(QStringLiteral("<span class=\"vocabword\">Haus</span> x")),
                 qPrintable(text));
        m_processor->prepareHtmlForEditor(text, true, true);
        QTextDocument back;
        back.setHtml(text);
        const QTextCharFormat word = back.begin().begin().fragment().charFormat();
        QCOMPARE(word.fontWeight(), 600 / 8);
        QCOMPARE(word.background().color(), QColor(0xd3, 0xd3, 0xd3));
        QCOMPARE(back.toPlainText(), QStringLiteral("Haus x"));
    }

    void formulaImagesBecomeFormulaTextForTheServer()
    {
        ZRMedia media;
        media.setTypeValue(1);
        media.setLatexFormula(QStringLiteral("\\frac{a}{\"b\"}"));
        media.setIsWebFormula(true);
        media.setMediaName(QStringLiteral("f1.svg"));
        media.setData(QByteArray("<svg/>"));
        QVERIFY(m_db.database()->storeMedia(&media));
        QString text = editorDocument(QStringLiteral(
            "<p>x <img src=\"zrformula_f1.svg\" width=\"57\" height=\"57\" /> y</p>"));
        m_processor->prepareHtmlForStorage(text, false, true);
        QVERIFY2(text.contains(QStringLiteral("x \\(\\frac{a}{\"b\"}\\) y")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("zrformula_")));
        QCOMPARE(m_processor->convertCall(),
                 QStringLiteral("convert([\"f1\"], [\"\\\\(\\\\frac{a}{\\\"b\\\"}\\\\)\"]);"));
        // Read back without a formula conversion: the formula stays text.
        m_processor->prepareHtmlForEditor(text, false, true);
        QVERIFY(text.contains(QStringLiteral("\\(\\frac{a}{\"b\"}\\)")));
    }

    void cardPropertiesReadTheStoredForm()
    {
        ZRFileCard card;
        card.setQuestionHtml(
            editorDocument(QStringLiteral("<p><img src=\"zrimage_p.png\" /></p>")));
        const QString question = card.question();
        QVERIFY2(question.startsWith(QStringLiteral("<div")), qPrintable(question));
        QVERIFY(question.contains(QStringLiteral("<img src=\"p.png\"/>")));
        card.setAnswer(QStringLiteral("<div><p>answer</p></div>"));
        QVERIFY(card.answerHtml().startsWith(QStringLiteral("<!DOCTYPE HTML")));

        // An option holding only a picture converts like any other text.
        ZRMultipleChoiceOption option;
        option.setAnswerHtml(
            editorDocument(QStringLiteral("<p><img src=\"zrimage_q.png\" /></p>")));
        QVERIFY2(option.answer().contains(QStringLiteral("<img src=\"q.png\"/>")),
                 qPrintable(option.answer()));
        option.setExplanationHtml(editorDocument(QStringLiteral("<p></p>")));
        QCOMPARE(option.explanation(), QString());
    }

    void downloadedFormulasBecomeStoredFormulaMedia()
    {
        QVERIFY(m_db.clearContent());
        QVERIFY(m_db.addLesson(1, 1, 0, 501));
        QVERIFY(m_db.addCard(7, 1, 9001));
        ZRFileCard card;
        QVERIFY(m_db.database()->loadFilecard(7, card));
        card.setLesson_ref(501);
        card.setQuestion(
            QStringLiteral("<div><p>Area \\(\\pi r^2\\) and \\(\\frac{a}{b}\\)</p></div>"));
        card.processDownloadedTexts();

        QSqlQuery query(m_db.connection());
        QVERIFY(query.exec(QStringLiteral(
            "SELECT m.mediaName, m.type, m.isWebFormula, m.latexFormula FROM ZRMedia m")));
        QStringList names;
        QStringList formulas;
        while (query.next()) {
            names << query.value(0).toString();
            QCOMPARE(query.value(1).toInt(), 1);
            formulas << query.value(3).toString();
        }
        QCOMPARE(names.size(), 2);
        QCOMPARE(formulas,
                 QStringList({QStringLiteral("\\pi r^2"), QStringLiteral("\\frac{a}{b}")}));
        for (const QString& name : qAsConst(names)) {
            QVERIFY(name.endsWith(QStringLiteral(".svg")));
            QVERIFY2(card.questionHtml().contains(QStringLiteral("zrformula_") + name),
                     qPrintable(card.questionHtml()));
        }
        const QString call = m_processor->convertCall();
        QVERIFY2(call.endsWith(QStringLiteral("[57, 57]);")), qPrintable(call));
        QVERIFY(call.startsWith(QStringLiteral(
                    "convert([\"\\\\(\\\\pi r^2\\\\)\", \"\\\\(\\\\frac{a}{b}\\\\)\"]")) ||
                call.startsWith(QStringLiteral(
                    "convert([\"\\\\(\\\\pi r^2\\\\)\",\"\\\\(\\\\frac{a}{b}\\\\)\"]")));
        ZRMedia stored;
        QVERIFY(m_db.database()->loadMediaByMediaName(stored, names.first(), false));
        QVERIFY(stored.isWebFormula());
        QCOMPARE(stored.fileCardKey(), 7);
        QVERIFY(!QImage::fromData(stored.data()).isNull());
    }

    void textWithoutFormulasCreatesNoMedia()
    {
        QVERIFY(m_db.clearContent());
        ZRFileCard card;
        card.setId(3);
        QString text = editorDocument(QStringLiteral("<p>no formula here</p>"));
        const QString original = text;
        m_processor->convertFormulasForLocalUse(text, &card);
        m_processor->convertFormulasForServerUse(text);
        QCOMPARE(text, original);
        QSqlQuery query(m_db.connection());
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM ZRMedia")) && query.next());
        QCOMPARE(query.value(0).toInt(), 0);
    }

    // Many texts at once: each gets what the conversion one by one gives it, the texts
    // that need a script share one run of the batch page per script, those that need
    // none never reach a page, and nothing waits in an event loop of its own.
    void batchConversionMatchesOneByOne()
    {
        ZRMedia media;
        media.setTypeValue(1);
        media.setLatexFormula(QStringLiteral("x^2"));
        media.setIsWebFormula(true);
        media.setMediaName(QStringLiteral("fb.svg"));
        media.setData(QByteArray("<svg/>"));
        QVERIFY(m_db.database()->storeMedia(&media));
        const QString page = QStringLiteral(
            "<p style=\" margin-top:0px; margin-bottom:0px; -qt-block-indent:0; "
            "text-indent:0px;\"><span style=\" font-size:14pt; font-weight:600;\">Fuchs</span> "
            "&amp; Hase<br />Wald</p>");
        const QVector<ZRCardHtmlConverter::StorageText> texts{
            {editorDocument(page), false},
            {editorDocument(QStringLiteral("<p>a <img src=\"zrimage_{8a}.png\" width=\"9\" /> "
                                           "b</p>")),
             false},
            {editorDocument(QStringLiteral("<p><img src=\"zraudio_s.mp3\" /><!--StartFragment-->"
                                           "c<!--EndFragment--></p>")),
             false},
            {editorDocument(QStringLiteral("<p>x <img src=\"zrformula_fb.svg\" /> y</p>")), false},
            {editorDocument(QStringLiteral("<p><span style=\" font-weight:600; "
                                           "background-color:#d3d3d3;\">Haus</span>&nbsp;x</p>")),
             true},
            {editorDocument(QStringLiteral("<p>Wort</p>")), true},
            {QString(), false},
            {editorDocument(QStringLiteral("<p><!--StartFragment-->kopiert<!--EndFragment--></p>")),
             false},
        };
        QStringList oneByOne;
        for (const auto& text : texts) {
            QString copy = text.html;
            m_processor->prepareHtmlForStorage(copy, text.vocabularyCard, true);
            oneByOne << copy;
        }
        const int steps = m_processor->pageStepCount();
        const int runs = m_processor->batchRunCount();
        QObject context;
        QStringList batched;
        bool answered = false;
        m_processor->prepareTextsForStorage(texts, &context, [&](const QStringList& stored) {
            batched = stored;
            answered = true;
        });
        QTRY_VERIFY(answered);
        QCOMPARE(batched, oneByOne);
        QCOMPARE(m_processor->pageStepCount(), steps);
        // The find and the convert script of the formula, the server-use script of the
        // three texts with placeholders, the vocabulary script of the marked word.
        QCOMPARE(m_processor->batchRunCount(), runs + 4);

        // Texts without placeholders, formulas or marked words are done before the call
        // returns; a context gone meanwhile gets no answer.
        const QVector<ZRCardHtmlConverter::StorageText> plain(300, {editorDocument(page), false});
        answered = false;
        m_processor->prepareTextsForStorage(plain, &context,
                                            [&](const QStringList&) { answered = true; });
        QVERIFY(answered);
        QCOMPARE(m_processor->batchRunCount(), runs + 4);
        auto gone = std::make_unique<QObject>();
        answered = false;
        m_processor->prepareTextsForStorage(texts.mid(1, 1), gone.get(),
                                            [&](const QStringList&) { answered = true; });
        gone.reset();
        QTest::qWait(300);
        QVERIFY(!answered);
    }

    // A lesson's worth of texts that need the page goes in runs of bounded size, each
    // text with its own result.
    void batchRunsAreBounded()
    {
        QVector<ZRCardHtmlConverter::StorageText> texts;
        for (int i = 0; i < 25; ++i) {
            texts.append(
                {editorDocument(QStringLiteral("<p>%1 <img src=\"zrimage_p%1.png\" /></p>").arg(i)),
                 false});
        }
        m_processor->setBatchRunSize(10);
        const int runs = m_processor->batchRunCount();
        QStringList stored;
        QObject context;
        m_processor->prepareTextsForStorage(texts, &context,
                                            [&](const QStringList& result) { stored = result; });
        QTRY_COMPARE(stored.size(), 25);
        m_processor->setBatchRunSize(200);
        QCOMPARE(m_processor->batchRunCount(), runs + 3);
        for (int i = 0; i < 25; ++i) {
            QVERIFY2(stored.at(i).contains(QStringLiteral("%1 <img src=\"p%1.png\"/>").arg(i)),
                     qPrintable(stored.at(i)));
        }
    }

    // A card reads each stored form once, however often its properties are read, until a
    // text or its type changes.
    void cardsKeepTheirStoredForms()
    {
        ZRFileCard card;
        card.setQuestionHtml(
            editorDocument(QStringLiteral("<p><img src=\"zrimage_k.png\" /></p>")));
        const int steps = m_processor->pageStepCount();
        const QString first = card.question();
        QCOMPARE(card.question(), first);
        QCOMPARE(m_processor->pageStepCount(), steps + 1);
        card.setQuestionHtml(
            editorDocument(QStringLiteral("<p><img src=\"zrimage_l.png\" /></p>")));
        QVERIFY(card.question().contains(QStringLiteral("l.png")));
        QCOMPARE(m_processor->pageStepCount(), steps + 2);
        card.setTypeValue(3);
        card.question();
        QCOMPARE(m_processor->pageStepCount(), steps + 3);
    }

private:
    ZRTestDatabase m_db;
    std::unique_ptr<ZRHtmlProcessor> m_processor;
};

ZR_WEBENGINE_TEST_MAIN(tst_HtmlProcessor)
#include "tst_htmlprocessor.moc"
