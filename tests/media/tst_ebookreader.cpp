#include "EbookReaderQWebEnginePage.h"
#include "ZREbookReader.h"
#include "ZREbookReaderOrigin.h"
#include "ZREbookSchemeHandler.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRTestEpub.h"
#include "ZRTestSupport.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <QWebEnginePage>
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

// The text of the chapter shown in the reader's frame.
const char kShownChapterText[] =
    "(function(){var f=document.querySelector('#viewer iframe');"
    "return "
    "f&&f.contentDocument&&f.contentDocument.body?f.contentDocument.body.textContent:'';})()";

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

// Collects the addresses the desktop was asked to open, per scheme.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    explicit UrlCatcher(const QStringList& schemes) : m_schemes(schemes)
    {
        for (const QString& scheme : m_schemes) {
            QDesktopServices::setUrlHandler(scheme, this, "catchUrl");
        }
    }
    ~UrlCatcher() override
    {
        for (const QString& scheme : m_schemes) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }
    QList<QUrl> urls;

public slots:
    void catchUrl(const QUrl& url) { urls.append(url); }

private:
    QStringList m_schemes;
};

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

class tst_EbookReader : public QObject
{
    Q_OBJECT

private:
    // A shown reader with the book open, its first chapter on screen.
    struct OpenReader
    {
        std::unique_ptr<QWidget> window;
        QPointer<ZREbookReader> reader;
        QPointer<QWebEngineView> view;
    };
    OpenReader openBook(const QByteArray& epub)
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
    static void click(QWebEngineView* view, const QPoint& point)
    {
        QWidget* target = view->focusProxy() ? view->focusProxy() : view;
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, point);
    }

private slots:
    void opensBookAndTurnsToSecondChapter();
};

void tst_EbookReader::opensBookAndTurnsToSecondChapter()
{
    OpenReader open = openBook(twoChapterBook().build());
    QVERIFY(open.view);
    QTRY_VERIFY_WITH_TIMEOUT(shownChapter(open.view).contains(QLatin1String("Chapter One")), 15000);
    QTRY_COMPARE(evaluate(open.view->page(),
                          QStringLiteral("Array.prototype.map.call(document.querySelectorAll("
                                         "'#tocView .toc_link'),function(a){return a.textContent;})"
                                         ".join('|')"))
                     .toString(),
                 QStringLiteral("First Chapter|Second Chapter"));

    const QPoint next = centreOf(open.view->page(), QStringLiteral("#next"));
    QVERIFY(next.x() >= 0);
    click(open.view, next);
    QTRY_VERIFY_WITH_TIMEOUT(shownChapter(open.view).contains(QLatin1String("Chapter Two")), 10000);
}

QTEST_MAIN(tst_EbookReader)
#include "tst_ebookreader.moc"
