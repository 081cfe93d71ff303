#include "ZRCardHtmlSafety.h"
#include "ZRCsvCardHtml.h"
#include "ZRTestSupport.h"
#include "ZRWebEngineTestMain.h"

#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QtTest>

namespace {

// A page that runs scripts, as the program's answer views do, and counts the alerts the
// texts try to show.
class AlertCountingPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;
    int alerts = 0;

protected:
    void javaScriptAlert(const QUrl&, const QString&) override { ++alerts; }
};

// What a browser finds active in the loaded page: script elements, handler attributes and
// javascript: addresses, in the page, its templates and its srcdoc frames.
const char kFindActive[] = R"(
(function () {
  var found = [];
  function walk(root) {
    var all = root.querySelectorAll('*');
    for (var i = 0; i < all.length; ++i) {
      var e = all[i];
      if (e.localName === 'script') found.push('script');
      for (var j = 0; j < e.attributes.length; ++j) {
        var a = e.attributes[j];
        if (/^on/i.test(a.name)) found.push('handler ' + a.name);
        if (/javascript:/i.test(a.value.replace(/[\t\n\r]/g, ''))) found.push('address ' + a.name);
      }
      if (e.localName === 'template') walk(e.content);
      if (e.localName === 'iframe' && e.contentDocument) walk(e.contentDocument);
    }
  }
  walk(document);
  return found.join(', ');
})()
)";

using ZRTestSupport::editorPage;

} // namespace

class tst_CardHtmlSafety : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_page = std::make_unique<AlertCountingPage>();
        m_page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    }
    void cleanupTestCase() { m_page.reset(); }

    void hostileTextsBecomeInert_data();
    void hostileTextsBecomeInert();
    void harmlessTextsStayByteForByte_data();
    void harmlessTextsStayByteForByte();
    void deeplyNestedTextsAreRead_data();
    void deeplyNestedTextsAreRead();

private:
    // What the browser finds active in the text, and how many alerts it showed.
    QString activeInBrowser(const QString& html, int* alerts)
    {
        m_page->alerts = 0;
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        connect(m_page.get(), &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
        m_page->setHtml(html, QUrl(QStringLiteral("https://cards.invalid/")));
        loop.exec();
        // Handlers that fire on loading (onload, onerror) have had their turn.
        QTest::qWait(50);
        QString found = QStringLiteral("(no answer)");
        QEventLoop answer;
        m_page->runJavaScript(QString::fromLatin1(kFindActive), [&](const QVariant& result) {
            found = result.toString();
            answer.quit();
        });
        QTimer::singleShot(10000, &answer, &QEventLoop::quit);
        answer.exec();
        *alerts = m_page->alerts;
        return found;
    }

    std::unique_ptr<AlertCountingPage> m_page;
};

void tst_CardHtmlSafety::hostileTextsBecomeInert_data()
{
    QTest::addColumn<QString>("hostile");
    QTest::addColumn<QString>("expected"); // null: only checked in the browser

    auto row = [](const char* name, const QString& hostile, const QString& expected = QString()) {
        QTest::newRow(name) << hostile << expected;
    };
    row("handler", QStringLiteral("<p onmouseover=\"alert(1)\">x</p>"),
        QStringLiteral("<p >x</p>"));
    row("script element", QStringLiteral("<p>a</p><script>alert(1)</script><p>b</p>"),
        QStringLiteral("<p>a</p><p>b</p>"));
    row("unclosed script", QStringLiteral("<p>a</p><script>alert(1)"), QStringLiteral("<p>a</p>"));
    row("script address", QStringLiteral("<a href=\"javascript:alert(1)\">x</a>"),
        QStringLiteral("<a >x</a>"));
    row("address with a tab reference",
        QStringLiteral("<a href=\"jav&#x09;ascript:alert(1)\">x</a>"), QStringLiteral("<a >x</a>"));
    row("address with letter references",
        QStringLiteral("<a href=\"&#106;&#97;vascript&colon;alert(1)\">x</a>"),
        QStringLiteral("<a >x</a>"));
    row("address in mixed case after blanks",
        QStringLiteral("<a href=\" \n JaVa\tScRiPt:alert(1)\">x</a>"), QStringLiteral("<a >x</a>"));
    row("unquoted handler", QStringLiteral("<img src=x onerror=alert(1)>"),
        QStringLiteral("<img src=x >"));
    row("handler right after a quote", QStringLiteral("<p title=\"x\"onclick=\"alert(1)\">x</p>"),
        QStringLiteral("<p title=\"x\">x</p>"));
    row("handler after a slash", QStringLiteral("<p/onclick=alert(1)>x</p>"),
        QStringLiteral("<p/>x</p>"));
    row("handler in capitals", QStringLiteral("<IMG SRC=x ONERROR=alert(1)>"),
        QStringLiteral("<IMG SRC=x >"));
    row("twice the same handler", QStringLiteral("<p onclick=\"a()\" onclick=\"alert(1)\">x</p>"),
        QStringLiteral("<p  >x</p>"));
    row("svg script", QStringLiteral("<svg><script>alert(1)</script><circle r=\"1\"/></svg>"),
        QStringLiteral("<svg><circle r=\"1\"/></svg>"));
    row("svg handler", QStringLiteral("<svg onload=alert(1)></svg>"),
        QStringLiteral("<svg ></svg>"));
    row("foreign address",
        QStringLiteral("<math><a xlink:href=\"javascript:alert(1)\">x</a></math>"));
    row("animated address",
        QStringLiteral("<svg><a><animate attributeName=\"href\" values=\"javascript:alert(1)\"/>"
                       "<text y=\"20\">x</text></a></svg>"));
    row("form address",
        QStringLiteral("<form><button formaction=\"javascript:alert(1)\">x</button></form>"));
    row("refresh to an address",
        QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=javascript:alert(1)\">"));
    row("tag hidden in a text area",
        QStringLiteral("<textarea><p title=\"</textarea><img src=x onerror=alert(1)>\">"));
    row("tag hidden in noscript",
        QStringLiteral("<noscript><p title=\"</noscript><img src=x onerror=alert(1)>\">"));
    row("tag after a comment that ends early",
        QStringLiteral("<!--<img src=\"--><img src=x onerror=alert(1)//\">"));
    row("frame in a selection",
        QStringLiteral("<select><iframe></select><img src=x onerror=alert(1)></iframe>"));
    row("style in foreign content",
        QStringLiteral("<svg><style><img src=x onerror=alert(1)></style></svg>"));
    row("script made by a removal", QStringLiteral("<<script></script>script>alert(1)</script>"),
        QStringLiteral(""));
    row("handler made by a removal",
        QStringLiteral("<<script>x</script>img src=x onerror=alert(1)>"),
        QStringLiteral("<img src=x >"));
    row("document in srcdoc",
        QStringLiteral("<iframe srcdoc=\"&lt;img src=x onerror=alert(1)&gt;\"></iframe>"),
        QStringLiteral("<iframe ></iframe>"));
    row("template content", QStringLiteral("<template><img src=x onerror=alert(1)></template>"),
        QStringLiteral("<template><img src=x ></template>"));
    row("second body of the editor page",
        editorPage(QStringLiteral("<p>x</p>"))
            .replace(QStringLiteral("</body>"), QStringLiteral("<body onload=alert(1)></body>")));
    row("pasted link in the editor page",
        editorPage(QStringLiteral("<p><a href=\"javascript:alert(1)\">Link</a></p>")));
}

void tst_CardHtmlSafety::hostileTextsBecomeInert()
{
    QFETCH(QString, hostile);
    QFETCH(QString, expected);

    int alerts = -1;
    // The case itself is live in the browser, else it proves nothing.
    const QString before = activeInBrowser(hostile, &alerts);
    QVERIFY2(!before.isEmpty() || alerts > 0, qPrintable(hostile));

    QString text = hostile;
    QVERIFY(ZRCardHtmlSafety::makeInert(text));
    if (!expected.isNull()) {
        QCOMPARE(text, expected);
    }
    QCOMPARE(activeInBrowser(text, &alerts), QString());
    QCOMPARE(alerts, 0);
    // Inert is inert: a second pass finds nothing.
    QVERIFY(!ZRCardHtmlSafety::holdsActiveContent(text));
    QString again = text;
    QVERIFY(!ZRCardHtmlSafety::makeInert(again));
    QCOMPARE(again, text);
}

void tst_CardHtmlSafety::harmlessTextsStayByteForByte_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parsed"); // whether the quick test lets it through to the parser

    const QString page = editorPage(QStringLiteral(
        "<p style=\"margin-left:20px\"><span style=\"font-weight:600; color:#aa0000;\">Die "
        "Mitochondrien</span> sind die Kraftwerke der Zelle. Sie erzeugen ATP durch "
        "oxidative Phosphorylierung.</p><p><img src=\"zrimage_{1b2c}.png\" width=\"120\" /> "
        "Abbildung 1</p>"));
    QTest::newRow("editor page") << page << false;
    QTest::newRow("csv page")
        << ZRCsvCardHtml(QFont(QStringLiteral("Arial"), 12))
               .toHtml(
                   QStringLiteral("<script>alert(1)</script> onclick=\"x\" javascript:alert(1)"))
        << true;
    QTest::newRow("words that look like markup")
        << editorPage(QStringLiteral("<p>Carry on = weiter machen; JavaScript lernen: "
                                     "&lt;script&gt; ist ein Element.</p>"))
        << true;
    QTest::newRow("address that names the language")
        << QStringLiteral("<p><a href=\"https://example.org/javascript-tips\">Tipps</a></p>")
        << true;
    QTest::newRow("attribute values beginning with on")
        << QStringLiteral("<p title=\"on=off\" class=\"onion\">x</p>") << true;
    QTest::newRow("the inert title of a style merge")
        << QStringLiteral(
               "<p style=\"color:red\" title='style=\"x\" onmouseover=\"alert(1)\"'>x</p>")
        << true;
    QTest::newRow("no markup at all")
        << QStringLiteral("onclick=alert(1) javascript:alert(1)") << false;
}

void tst_CardHtmlSafety::harmlessTextsStayByteForByte()
{
    QFETCH(QString, text);
    QFETCH(bool, parsed);

    QCOMPARE(ZRCardHtmlSafety::mayHoldActiveContent(text), parsed);
    QString copy = text;
    QVERIFY(!ZRCardHtmlSafety::makeInert(copy));
    QCOMPARE(copy, text);
    QCOMPARE(ZRCardHtmlSafety::inert(text), text);
}

void tst_CardHtmlSafety::deeplyNestedTextsAreRead_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("keepsMarkup");
    // Deeper than the browser builds (it stops nesting at 512), still read.
    QTest::newRow("deep") << 5000 << true;
    // Far beyond any card: the parser would take minutes; the text keeps no markup.
    QTest::newRow("hostile depth") << 200000 << false;
}

void tst_CardHtmlSafety::deeplyNestedTextsAreRead()
{
    QFETCH(int, depth);
    QFETCH(bool, keepsMarkup);
    const QString hostile = QStringLiteral("<div>").repeated(depth) +
                            QStringLiteral("<img src=x onerror=alert(1)>") +
                            QStringLiteral("</div>").repeated(depth);
    QString text = hostile;
    QVERIFY(ZRCardHtmlSafety::makeInert(text));
    if (keepsMarkup) {
        QCOMPARE(text, QString(hostile).remove(QStringLiteral("onerror=alert(1)")));
    } else {
        QVERIFY(!text.contains(QLatin1Char('<')));
        QCOMPARE(text.count(QLatin1String("&lt;")), 2 * depth + 1);
    }
}

ZR_WEBENGINE_TEST_MAIN(tst_CardHtmlSafety)

#include "tst_cardhtmlsafety.moc"
