#include "EbookReaderQWebEnginePage.h"
#include "ZRDesktopUrlRecorder.h"
#include "ZRDialogWatch.h"
#include "ZREbookReader.h"
#include "ZREbookReaderOrigin.h"
#include "ZREbookSchemeHandler.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRTestEpub.h"
#include "ZRTestLog.h"
#include "ZRTestSupport.h"
#include "ZRTextTable.h"
#include "ZRWebPageAttributes.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtTest>

namespace {

// Runs a script in the page and waits for its value.
QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    QVariant value;
    bool done = false;
    QEventLoop loop;
    page->runJavaScript(script, [&](const QVariant& result) {
        value = result;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!done) {
        loop.exec();
    }
    return value;
}

// The text of the chapter the reader shows: empty until the renderer has run its
// hooks and made the chapter visible.
const char kShownChapterText[] =
    "(function(){var f=document.querySelector('#viewer iframe');"
    "if(!f||!window.bookreader||bookreader.book.renderer.visible()!=='visible')return '';"
    "return f.contentDocument&&f.contentDocument.body?f.contentDocument.body.textContent:'';})()";

// The centre of an element of the page, or of an element inside the chapter's frame.
QPoint centreOf(QWebEnginePage* page, const QString& selector, bool insideChapter = false)
{
    const QString script =
        QStringLiteral(
            "(function(){var d=document,x=0,y=0;"
            "if(%2){var f=d.querySelector('#viewer iframe');var r=f.getBoundingClientRect();"
            "x=r.left;y=r.top;d=f.contentDocument;}"
            "var e=d.querySelector(%1);if(!e)return null;var b=e.getBoundingClientRect();"
            "return [x+b.left+b.width/2,y+b.top+b.height/2];})()")
            .arg(QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{selector})
                                       .toJson(QJsonDocument::Compact))
                     .mid(1)
                     .chopped(1),
                 insideChapter ? QStringLiteral("true") : QStringLiteral("false"));
    const QVariantList point = evaluate(page, script).toList();
    if (point.size() != 2) {
        return QPoint(-1, -1);
    }
    return QPoint(qRound(point.at(0).toDouble()), qRound(point.at(1).toDouble()));
}

const QStringList kAllSchemes = {QStringLiteral("http"),   QStringLiteral("https"),
                                 QStringLiteral("mailto"), QStringLiteral("file"),
                                 QStringLiteral("blob"),   QStringLiteral("mindorra-epub"),
                                 QStringLiteral("ftp")};

ZRTestEpub twoChapterBook()
{
    ZRTestEpub book;
    book.title = QStringLiteral("A Small Book");
    book.chapters.append({QStringLiteral("First Chapter"),
                          QStringLiteral("<h1>Chapter One</h1><p>The first chapter.</p>"
                                         "<p><img id=\"picture\" src=\"images/square.png\" "
                                         "alt=\"square\"/></p>"
                                         "<p><a id=\"weblink\" href=\"https://example.org/page\">"
                                         "A web page</a></p>"
                                         "<p><a id=\"filelink\" href=\"file:///etc/hostname\">"
                                         "A local file</a></p>")});
    book.chapters.append({QStringLiteral("Second Chapter"),
                          QStringLiteral("<h1>Chapter Two</h1><p>The second chapter.</p>")});
    book.files.append({QStringLiteral("images/square.png"), QStringLiteral("image/png"),
                       ZRTestEpub::pngImage(40, 30, 0x3366cc)});
    return book;
}

} // namespace

// Lets the tests ask the reader's page about navigations directly.
class ProbePage : public EbookReaderQWebEnginePage
{
public:
    using EbookReaderQWebEnginePage::acceptNavigationRequest;
    using EbookReaderQWebEnginePage::EbookReaderQWebEnginePage;
};

class tst_EbookReader : public QObject
{
    Q_OBJECT

private:
    // A shown reader with the book handed over.
    struct OpenReader
    {
        std::unique_ptr<QWidget> window;
        QPointer<ZREbookReader> reader;
        QPointer<QWebEngineView> view;
    };
    static OpenReader openBook(const QByteArray& epub)
    {
        OpenReader open;
        open.window = std::make_unique<QWidget>();
        open.window->resize(900, 600);
        open.reader = new ZREbookReader(open.window.get());
        open.reader->resize(900, 600);
        open.window->show();
        ZRMedia media;
        media.setData(epub);
        open.reader->showEpub(&media);
        open.view = open.reader->findChild<QWebEngineView*>();
        return open;
    }
    static QString shownChapter(QWebEngineView* view)
    {
        return evaluate(view->page(), QString::fromLatin1(kShownChapterText)).toString();
    }
    static bool clickOn(QWebEngineView* view, const QString& selector, bool insideChapter = false)
    {
        const QPoint point = centreOf(view->page(), selector, insideChapter);
        if (point.x() < 0) {
            return false;
        }
        QWidget* target = view->focusProxy() ? view->focusProxy() : view;
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, point);
        return true;
    }

private slots:
    void copiesTheReaderFilesReadOnly();
    void navigationRequests_data();
    void navigationRequests();
    void schemeHandlerServesOnlyItsFolder_data();
    void schemeHandlerServesOnlyItsFolder();
    void opensBookAndTurnsPages();
    void clickedLinksLeaveOnlyForTheWeb();
    void bookContentReachesNothingOutside();
    void chapterWithFormulasIsShown();
    void closeEpubTwiceAndDestructorAreQuiet();
    void closingWhileLoadingEndsTheWait_data();
    void closingWhileLoadingEndsTheWait();
    void refusesWhatItCannotShow();
    void booksThatInflateTooFarNeverReachThePage_data();
    void booksThatInflateTooFarNeverReachThePage();
    void pageAttributesReplaceEarlierValues();
};

void tst_EbookReader::copiesTheReaderFilesReadOnly()
{
    QString folder;
    {
        ZREbookReader reader;
        folder = reader.temporaryDirectoryPath();
        QVERIFY(!folder.isEmpty());
        QVERIFY(QFileInfo(folder).isDir());
        int copies = 0;
        for (const ZREbookReader::ReaderFileGroup& group : ZREbookReader::readerFiles()) {
            for (const QString& resource : group.resources) {
                QFile original(resource);
                QVERIFY2(original.open(QIODevice::ReadOnly), qPrintable(resource));
                const QString copyPath = folder + group.subFolder + QFileInfo(resource).fileName();
                QFile copy(copyPath);
                QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(copyPath));
                QCOMPARE(copy.readAll(), original.readAll());
                QVERIFY2(!(copy.permissions() & QFileDevice::WriteOwner), qPrintable(copyPath));
                ++copies;
            }
        }
        QCOMPARE(copies, 45);
        QCOMPARE(QFileInfo(folder + QStringLiteral("/src/shims.min.js")).size(), 0);
        QFile page(folder + QStringLiteral("/reader.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QByteArray html = page.readAll();
        QVERIFY(html.contains("id=\"base64dec\""));
        QVERIFY(html.contains("Content-Security-Policy"));
        QVERIFY2(html.contains("'sha256-"), "the build fills in the hash of the inline script");
        QVERIFY(!html.contains("@INLINE_SCRIPT_HASHES@"));
    }
    QVERIFY(!QFileInfo::exists(folder));
}

void tst_EbookReader::navigationRequests_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("mainFrame");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("handedOut");

    const int link = QWebEnginePage::NavigationTypeLinkClicked;
    const int other = QWebEnginePage::NavigationTypeOther;
    const int typed = QWebEnginePage::NavigationTypeTyped;
    const int form = QWebEnginePage::NavigationTypeFormSubmitted;
    const int redirect = QWebEnginePage::NavigationTypeRedirect;
    const QUrl ownBlob(ZREbookReaderOrigin::blobPrefix() +
                       QStringLiteral("0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0"));

    QTest::newRow("own blob, frame") << ownBlob << other << false << true << false;
    QTest::newRow("own blob, clicked") << ownBlob << link << true << true << false;
    QTest::newRow("reader page") << ZREbookReaderOrigin::pageUrl() << typed << true << true
                                 << false;
    QTest::newRow("about:blank") << QUrl(QStringLiteral("about:blank")) << other << true << true
                                 << false;
    QTest::newRow("web link") << QUrl(QStringLiteral("https://example.org/a?b=c")) << link << false
                              << false << true;
    QTest::newRow("plain web link")
        << QUrl(QStringLiteral("http://example.org/")) << link << true << false << true;
    QTest::newRow("mail link") << QUrl(QStringLiteral("mailto:reader@example.org")) << link << false
                               << false << true;
    QTest::newRow("file link") << QUrl(QStringLiteral("file:///etc/passwd")) << link << false
                               << false << false;
    QTest::newRow("ftp link") << QUrl(QStringLiteral("ftp://example.org/")) << link << false
                              << false << false;
    QTest::newRow("old file blob")
        << QUrl(QStringLiteral("blob:file:///0b1c2d3e")) << other << false << false << false;
    QTest::newRow("opaque blob") << QUrl(QStringLiteral("blob:null/0b1c2d3e")) << other << false
                                 << false << false;
    QTest::newRow("script sends the frame away")
        << QUrl(QStringLiteral("http://127.0.0.1:9/leak")) << other << false << false << false;
    QTest::newRow("script sends the page away")
        << QUrl(QStringLiteral("https://example.org/leak")) << redirect << true << false << false;
    QTest::newRow("form posts out")
        << QUrl(QStringLiteral("http://127.0.0.1:9/form")) << form << false << false << false;
    QTest::newRow("local file in a frame")
        << QUrl(QStringLiteral("file:///etc/passwd")) << other << false << false << false;
    QTest::newRow("our scheme, other host")
        << QUrl(QStringLiteral("mindorra-epub://other/reader.html")) << other << true << false
        << false;
}

void tst_EbookReader::navigationRequests()
{
    QFETCH(QUrl, url);
    QFETCH(int, type);
    QFETCH(bool, mainFrame);
    QFETCH(bool, accepted);
    QFETCH(bool, handedOut);

    ZRDesktopUrlRecorder catcher(kAllSchemes);
    QWebEngineProfile profile;
    ProbePage page(&profile);
    QCOMPARE(page.acceptNavigationRequest(url, static_cast<QWebEnginePage::NavigationType>(type),
                                          mainFrame),
             accepted);
    QCOMPARE(catcher.urls, handedOut ? QList<QUrl>{url} : QList<QUrl>{});
}

void tst_EbookReader::schemeHandlerServesOnlyItsFolder_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("served"); // below the folder; empty: refused

    QTest::newRow("page") << "mindorra-epub://reader/reader.html"
                          << "reader.html";
    QTest::newRow("sub-folder") << "mindorra-epub://reader/css/main.css"
                                << "css/main.css";
    QTest::newRow("dots inside") << "mindorra-epub://reader/css/../reader.html"
                                 << "reader.html";
    QTest::newRow("query ignored") << "mindorra-epub://reader/reader.html?x=1"
                                   << "reader.html";
    QTest::newRow("dots out") << "mindorra-epub://reader/../secret.txt"
                              << "";
    QTest::newRow("encoded dots out") << "mindorra-epub://reader/%2e%2e/secret.txt"
                                      << "";
    QTest::newRow("link out") << "mindorra-epub://reader/leak.txt"
                              << "";
    QTest::newRow("linked folder out") << "mindorra-epub://reader/outside/secret.txt"
                                       << "";
    QTest::newRow("folder") << "mindorra-epub://reader/css"
                            << "";
    QTest::newRow("missing") << "mindorra-epub://reader/missing.js"
                             << "";
    QTest::newRow("other host") << "mindorra-epub://elsewhere/reader.html"
                                << "";
    QTest::newRow("port") << "mindorra-epub://reader:8080/reader.html"
                          << "";
    QTest::newRow("user") << "mindorra-epub://someone@reader/reader.html"
                          << "";
    QTest::newRow("file scheme") << "file:///reader.html"
                                 << "";
    QTest::newRow("blob") << "blob:mindorra-epub://reader/reader.html"
                          << "";
}

void tst_EbookReader::schemeHandlerServesOnlyItsFolder()
{
    QFETCH(QString, url);
    QFETCH(QString, served);

    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString root = base.path() + QStringLiteral("/root");
    QVERIFY(ZRTestSupport::writeFile(root + QStringLiteral("/reader.html"), "<html></html>"));
    QVERIFY(ZRTestSupport::writeFile(root + QStringLiteral("/css/main.css"), "body{}"));
    QVERIFY(ZRTestSupport::writeFile(base.path() + QStringLiteral("/secret.txt"), "secret"));
    QVERIFY(
        ZRTestSupport::writeFile(base.path() + QStringLiteral("/outside/secret.txt"), "secret"));
    QVERIFY(QFile::link(base.path() + QStringLiteral("/secret.txt"),
                        root + QStringLiteral("/leak.txt")));
    QVERIFY(
        QFile::link(base.path() + QStringLiteral("/outside"), root + QStringLiteral("/outside")));

    const ZREbookSchemeHandler handler(root);
    const QString expected = served.isEmpty()
                                 ? QString()
                                 : QFileInfo(root + QLatin1Char('/') + served).canonicalFilePath();
    QCOMPARE(handler.filePathForUrl(QUrl(url)), expected);
}

void tst_EbookReader::opensBookAndTurnsPages()
{
    OpenReader open = openBook(twoChapterBook().build());
    QVERIFY(open.view);
    QCOMPARE(open.view->size(), QSize(900, 600));
    QTRY_VERIFY_WITH_TIMEOUT(shownChapter(open.view).contains(QLatin1String("Chapter One")), 15000);
    QWebEnginePage* page = open.view->page();
    QCOMPARE(page->url().adjusted(QUrl::RemoveFragment), ZREbookReaderOrigin::pageUrl());
    QTRY_COMPARE(evaluate(page, QStringLiteral("Array.prototype.map.call(document.querySelectorAll("
                                               "'#tocView .toc_link'),function(a){return "
                                               "a.textContent;}).join('|')"))
                     .toString(),
                 QStringLiteral("First Chapter|Second Chapter"));
    QTRY_COMPARE(evaluate(page, QStringLiteral("document.getElementById('book-title').textContent"))
                     .toString(),
                 QStringLiteral("A Small Book"));
    // The book's image arrives through its blob URL.
    QTRY_COMPARE(evaluate(page, QStringLiteral("document.querySelector('#viewer iframe')"
                                               ".contentDocument.getElementById('picture')"
                                               ".naturalWidth"))
                     .toInt(),
                 40);
    // The handed-over text is let go once the book is open.
    QCOMPARE(
        evaluate(page, QStringLiteral("document.getElementById('base64dec').textContent.length"))
            .toInt(),
        0);

    QVERIFY(clickOn(open.view, QStringLiteral("#next")));
    QTRY_VERIFY_WITH_TIMEOUT(shownChapter(open.view).contains(QLatin1String("Chapter Two")), 10000);
    QVERIFY(clickOn(open.view, QStringLiteral("#prev")));
    QTRY_VERIFY_WITH_TIMEOUT(shownChapter(open.view).contains(QLatin1String("Chapter One")), 10000);

    // The menu opener shows the sidebar; its table of contents turns to a chapter.
    QVERIFY(clickOn(open.view, QStringLiteral("#slider")));
    QTRY_VERIFY(evaluate(page, QStringLiteral("document.getElementById('sidebar').classList"
                                              ".contains('open')"))
                    .toBool());
    QTest::qWait(600); // the sidebar slides in
    QVERIFY(clickOn(open.view, QStringLiteral("#tocView li:nth-child(2) .toc_link")));
    QTRY_VERIFY_WITH_TIMEOUT(shownChapter(open.view).contains(QLatin1String("Chapter Two")), 10000);
    QCOMPARE(page->url().adjusted(QUrl::RemoveFragment), ZREbookReaderOrigin::pageUrl());
}

void tst_EbookReader::clickedLinksLeaveOnlyForTheWeb()
{
    ZRDesktopUrlRecorder catcher(kAllSchemes);
    OpenReader open = openBook(twoChapterBook().build());
    QVERIFY(open.view);
    QTRY_VERIFY_WITH_TIMEOUT(shownChapter(open.view).contains(QLatin1String("Chapter One")), 15000);
    QWebEnginePage* page = open.view->page();

    QVERIFY(clickOn(open.view, QStringLiteral("#weblink"), true));
    QTRY_COMPARE(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/page"))});

    QVERIFY(clickOn(open.view, QStringLiteral("#filelink"), true));
    // A link to one of the book's own blob URLs stays inside the reader.
    QVERIFY(evaluate(page, QStringLiteral(
                               "(function(){var d=document.querySelector('#viewer iframe')"
                               ".contentDocument;var a=d.createElement('a');a.id='bloblink';"
                               "a.textContent='The picture';a.href=d.getElementById('picture').src;"
                               "d.body.insertBefore(a,d.body.firstChild);return a.href;})()"))
                .toString()
                .startsWith(ZREbookReaderOrigin::blobPrefix()));
    QVERIFY(clickOn(open.view, QStringLiteral("#bloblink"), true));
    QTRY_VERIFY(evaluate(page, QStringLiteral("document.querySelector('#viewer iframe')"
                                              ".contentWindow.location.href"))
                    .toString()
                    .startsWith(ZREbookReaderOrigin::blobPrefix()));
    QTest::qWait(300);
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/page"))});
    QCOMPARE(page->url().adjusted(QUrl::RemoveFragment), ZREbookReaderOrigin::pageUrl());
}

void tst_EbookReader::bookContentReachesNothingOutside()
{
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    QSignalSpy connections(&listener, &QTcpServer::newConnection);
    const QString local = QStringLiteral("http://127.0.0.1:%1").arg(listener.serverPort());
    const QString secretPath = QDir::homePath() + QStringLiteral("/secret.txt");
    QVERIFY(ZRTestSupport::writeFile(secretPath, "TOP-SECRET"));
    const QString fileUrl = QUrl::fromLocalFile(secretPath).toString();

    // The same probe runs as the chapter's own script and in the reader's page.
    const QString probe =
        QStringLiteral(
            "var results=[];function note(s){results.push(s);"
            "var p=document.getElementById('probe');if(p){p.textContent=results.join(';');}}"
            "fetch('%1').then(function(r){return r.text();}).then(function(t){note('file:'+t);},"
            "function(){note('file-blocked');});"
            "fetch('%2/"
            "fetch').then(function(){note('http-answered');},function(){note('http-blocked');});"
            "var x=new "
            "XMLHttpRequest();x.open('GET','%2/xhr');x.onload=function(){note('xhr-answered');};"
            "x.onerror=function(){note('xhr-blocked');};x.send();"
            "var i=new Image();i.onload=function(){note('image-answered');};"
            "i.onerror=function(){note('image-blocked');};i.src='%2/image';"
            "var f=new "
            "XMLHttpRequest();f.open('GET','%1');f.onload=function(){note('xfile:'+f.responseText);"
            "};"
            "f.onerror=function(){note('xfile-blocked');};f.send();")
            .arg(fileUrl, local);
    ZRTestEpub book;
    book.chapters.append(
        {QStringLiteral("Curious Chapter"),
         QStringLiteral(
             "<h1>Curious</h1><p id=\"probe\"></p>"
             "<img src=\"%1/static.png\" alt=\"\"/>"
             "<iframe src=\"%1/frame\"></iframe>"
             "<script type=\"text/javascript\">//<![CDATA[\n%2\n"
             "setTimeout(function(){window.top.location.href='%1/top';},50);\n//]]></script>")
             .arg(local, probe)});
    book.chapters.append({QStringLiteral("Quiet Chapter"), QStringLiteral("<p>Quiet.</p>")});

    OpenReader open = openBook(book.build());
    QVERIFY(open.view);
    QTRY_VERIFY_WITH_TIMEOUT(shownChapter(open.view).contains(QLatin1String("Curious")), 15000);
    QWebEnginePage* page = open.view->page();

    evaluate(page, QStringLiteral("(function(){%1})()")
                       .arg(QString(probe).replace(QStringLiteral("var results=[];"),
                                                   QStringLiteral("window.results=[];"))));
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(page, QStringLiteral("window.results.slice().sort().join(';')")).toString(),
        QStringLiteral("file-blocked;http-blocked;image-blocked;xfile-blocked;xhr-blocked"), 10000);
    const QString chapterResults =
        evaluate(page, QStringLiteral("document.querySelector('#viewer iframe').contentDocument"
                                      ".getElementById('probe').textContent"))
            .toString();
    QVERIFY2(!chapterResults.contains(QLatin1String("SECRET")), qPrintable(chapterResults));
    QVERIFY2(!chapterResults.contains(QLatin1String("answered")), qPrintable(chapterResults));
    // Without the page's content security policy the profile's guard still holds:
    // a page of the reader's own folder that has none asks for a secure address.
    const QString secure = QStringLiteral("https://127.0.0.1:%1").arg(listener.serverPort());
    QVERIFY(ZRTestSupport::writeFile(
        open.reader->temporaryDirectoryPath() + QStringLiteral("/probe.html"),
        QStringLiteral("<html><body><script src=\"probe.js\"></script></body></html>").toUtf8()));
    QVERIFY(ZRTestSupport::writeFile(
        open.reader->temporaryDirectoryPath() + QStringLiteral("/probe.js"),
        QStringLiteral(
            "window.results=[];fetch('%1/fetch').then(function(){results.push('answered');"
            "},function(){results.push('blocked');});")
            .arg(secure)
            .toUtf8()));
    evaluate(page,
             QStringLiteral("document.querySelector('#viewer iframe').src='%1'")
                 .arg(ZREbookReaderOrigin::urlForFile(QStringLiteral("probe.html")).toString()));
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(page,
                 QStringLiteral("(function(){var w=document.querySelector('#viewer iframe')"
                                ".contentWindow;return w.results?w.results.join(';'):'';})()"))
            .toString(),
        QStringLiteral("blocked"), 10000);

    QTest::qWait(200);
    QCOMPARE(connections.count(), 0);
    QVERIFY(!listener.hasPendingConnections());
    QCOMPARE(page->url().adjusted(QUrl::RemoveFragment), ZREbookReaderOrigin::pageUrl());
}

void tst_EbookReader::chapterWithFormulasIsShown()
{
    ZRTestEpub book;
    book.chapters.append(
        {QStringLiteral("Formulas"),
         QStringLiteral("<h1>Formulas</h1><math xmlns=\"http://www.w3.org/1998/Math/MathML\">"
                        "<mi>x</mi><mo>=</mo><mn>2</mn></math>"),
         QStringLiteral("mathml")});
    OpenReader open = openBook(book.build());
    QVERIFY(open.view);
    // The formula hook would wait for a typesetter from the network for ever.
    QTRY_VERIFY_WITH_TIMEOUT(shownChapter(open.view).contains(QLatin1String("Formulas")), 15000);
}

void tst_EbookReader::closeEpubTwiceAndDestructorAreQuiet()
{
    OpenReader open = openBook(twoChapterBook().build());
    QVERIFY(open.view);
    QTRY_VERIFY_WITH_TIMEOUT(shownChapter(open.view).contains(QLatin1String("Chapter One")), 15000);
    const QString folder = open.reader->temporaryDirectoryPath();
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/reader.html")));
    QVERIFY(!(QFile::permissions(folder + QStringLiteral("/js/jquery-2.1.0.min.js")) &
              QFileDevice::WriteOwner));

    const QString before = ZRTestLog::text();
    open.reader->closeEpub();
    QVERIFY(!open.view);
    QVERIFY(!open.reader->findChild<QWebEngineView*>());
    QVERIFY(!QFileInfo::exists(folder));
    open.reader->closeEpub();
    delete open.reader;
    QCOMPARE(ZRTestLog::text(), before);
}

void tst_EbookReader::closingWhileLoadingEndsTheWait_data()
{
    QTest::addColumn<bool>("destroy");
    QTest::newRow("closed") << false;
    QTest::newRow("destroyed") << true;
}

void tst_EbookReader::closingWhileLoadingEndsTheWait()
{
    QFETCH(bool, destroy);
    QWidget window;
    QPointer<ZREbookReader> reader = new ZREbookReader(&window);
    window.show();
    const QString folder = reader->temporaryDirectoryPath();
    ZRMedia media;
    media.setData(twoChapterBook().build());
    // The learner leaves the lesson while the page is still loading.
    QTimer::singleShot(0, reader, [reader, destroy]() {
        if (destroy) {
            delete reader.data();
        } else {
            reader->closeEpub();
        }
    });
    reader->showEpub(&media);
    QCOMPARE(reader.isNull(), destroy);
    if (reader) {
        QVERIFY(!reader->findChild<QWebEngineView*>());
    }
    QVERIFY(!QFileInfo::exists(folder));
}

void tst_EbookReader::refusesWhatItCannotShow()
{
    ZREbookReader reader;
    reader.showEpub(nullptr);
    ZRMedia empty;
    reader.showEpub(&empty);
    QVERIFY(!reader.findChild<QWebEngineView*>());
    QVERIFY(
        ZRTestLog::text().contains("ZREbookReader::showEpub: the medium holds no book to show"));
    QVERIFY(QFileInfo::exists(reader.temporaryDirectoryPath() + QStringLiteral("/reader.html")));
}

void tst_EbookReader::booksThatInflateTooFarNeverReachThePage_data()
{
    QTest::addColumn<QByteArray>("book");
    QTest::addColumn<qint64>("message");
    QTest::addColumn<QString>("entry");

    const QByteArray zeros(8 * 1024 * 1024, '\0');
    auto archive = [](const std::function<void(ZRTestZipWriter&)>& entries) {
        ZRTestZipWriter zip;
        zip.addFile(QStringLiteral("mimetype"), QByteArrayLiteral("application/epub+zip"));
        entries(zip);
        return zip.finish();
    };
    QTest::newRow("one entry inflates past its limit") << archive([&](ZRTestZipWriter& zip) {
        zip.addDeflatedFile(QStringLiteral("OEBPS/bomb.xhtml"), zeros);
    }) << qint64(28739) << QStringLiteral("OEBPS/bomb.xhtml");
    QTest::newRow("an entry that claims to be small") << archive([&](ZRTestZipWriter& zip) {
        zip.addDeflatedFile(QStringLiteral("OEBPS/klein.css"), zeros, 12);
    }) << qint64(28739) << QStringLiteral("OEBPS/klein.css");
    QTest::newRow("a stored entry past its limit") << archive([&](ZRTestZipWriter& zip) {
        zip.addFile(QStringLiteral("OEBPS/bild.png"), zeros.left(3 * 1024 * 1024));
    }) << qint64(28739) << QStringLiteral("OEBPS/bild.png");
    QTest::newRow("every entry within, all past the total") << archive([&](ZRTestZipWriter& zip) {
        for (int i = 0; i < 5; ++i) {
            zip.addDeflatedFile(QStringLiteral("OEBPS/teil%1.xhtml").arg(i),
                                zeros.left(3 * 1024 * 1024 / 2));
        }
    }) << qint64(28740) << QString();
    const QByteArray book = ZRTestEpub().build();
    QTest::newRow("damaged archive") << book.left(book.size() / 2) << qint64(28741) << QString();
}

// The page inflates every entry of the book in its own process: a book that would take
// more than the limits there is refused before the page exists, with a message.
void tst_EbookReader::booksThatInflateTooFarNeverReachThePage()
{
    QFETCH(QByteArray, book);
    QFETCH(qint64, message);
    QFETCH(QString, entry);
    ZREbookReader reader;
    reader.setInflatedLimits(2 * 1024 * 1024, 4 * 1024 * 1024);
    ZRMedia media;
    media.setData(book);
    ZRDialogWatch watch(ZRDialogWatch::anyModal(1000, QStringLiteral("ok")));
    reader.showEpub(&media);
    QVERIFY(!reader.findChild<QWebEngineView*>());
    const QString expected = message == 28739   ? ZRTextTable::text(message).arg(entry, "2")
                             : message == 28740 ? ZRTextTable::text(message).arg("4")
                                                : ZRTextTable::text(message);
    QCOMPARE(reader.refusal(), expected);
    QTRY_VERIFY(watch.shown());
    QVERIFY(watch.sawText(expected));
}

// Every page starts from the same guarded attributes, whatever was set before, and only the
// differences a page names leave them.
void tst_EbookReader::pageAttributesReplaceEarlierValues()
{
    QWebEngineProfile profile;
    QWebEnginePage page(&profile);
    QWebEngineSettings* settings = page.settings();
    const QList<QWebEngineSettings::WebAttribute> guarded{
        QWebEngineSettings::JavascriptCanOpenWindows,
        QWebEngineSettings::JavascriptCanAccessClipboard,
        QWebEngineSettings::LocalStorageEnabled,
        QWebEngineSettings::LocalContentCanAccessRemoteUrls,
        QWebEngineSettings::LocalContentCanAccessFileUrls,
        QWebEngineSettings::HyperlinkAuditingEnabled,
        QWebEngineSettings::PluginsEnabled,
        QWebEngineSettings::ScreenCaptureEnabled,
        QWebEngineSettings::AllowRunningInsecureContent,
        QWebEngineSettings::AllowGeolocationOnInsecureOrigins,
        QWebEngineSettings::AllowWindowActivationFromJavaScript};
    for (QWebEngineSettings::WebAttribute attribute : guarded) {
        settings->setAttribute(attribute, true);
    }
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);

    ZRWebPageAttributes::apply(settings, {{QWebEngineSettings::LocalStorageEnabled, true}});
    for (QWebEngineSettings::WebAttribute attribute : guarded) {
        QCOMPARE(settings->testAttribute(attribute),
                 attribute == QWebEngineSettings::LocalStorageEnabled);
    }
    QVERIFY(settings->testAttribute(QWebEngineSettings::JavascriptEnabled));
}

QTEST_MAIN(tst_EbookReader)
#include "tst_ebookreader.moc"
