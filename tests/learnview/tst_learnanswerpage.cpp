#include "ZRDesktopUrlRecorder.h"
#include "ZRHtmlProcessor.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRTestSupport.h"
#include "ZRWebEngineTestMain.h"
#include "ZrLearnAnswerDiffView.h"
#include "ZrLearnAnswerPage.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

// The page of the learning page's answer-comparison views, in a real view.
class tst_LearnAnswerPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
        m_processor = std::make_unique<ZRHtmlProcessor>();
        m_view = std::make_unique<ZrLearnAnswerDiffView>();
        m_page = new ZrLearnAnswerPage(m_view.get());
        m_view->setPage(m_page);
        QSignalSpy loaded(m_view.get(), &QWebEngineView::loadFinished);
        m_view->setupView();
        QVERIFY(loaded.wait(20000));
        QVERIFY(loaded.first().first().toBool());
        QCOMPARE(evaluate(QStringLiteral("typeof createVocabAnswer")),
                 QVariant(QStringLiteral("function")));
        m_ownUrl = m_page->url();
    }

    void cleanupTestCase()
    {
        m_view.reset();
        m_processor.reset();
    }

    // The page reaches nothing on the network, and on the disk only its own folder.
    void remoteAccessOffAndFilesOutsideBlocked()
    {
        QVERIFY(!m_page->settings()->testAttribute(
            QWebEngineSettings::LocalContentCanAccessRemoteUrls));
        QFile file(m_dir.path() + QStringLiteral("/outside.css"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("body { color: rgb(1, 2, 3); }");
        file.close();
        const QString script =
            QStringLiteral(
                "var l = document.createElement('link'); l.rel = 'stylesheet'; l.href = '%1';"
                "document.head.appendChild(l); 'added'")
                .arg(QUrl::fromLocalFile(file.fileName()).toString());
        QCOMPARE(evaluate(script), QVariant(QStringLiteral("added")));
        QTest::qWait(500);
        QVERIFY(evaluate(QStringLiteral("getComputedStyle(document.body).color")).toString() !=
                QStringLiteral("rgb(1, 2, 3)"));
    }

    // A reload of the page's own content goes through, and the comparison still works.
    void ownPageReloads()
    {
        QSignalSpy loaded(m_view.get(), &QWebEngineView::loadFinished);
        m_view->loadPage();
        QVERIFY(loaded.wait(20000));
        QVERIFY(loaded.first().first().toBool());
        QSignalSpy finished(m_view.get(), &ZrLearnAnswerDiffView::signalDiffMatchPatchFinished);
        m_view->showVocabAnswer(QStringLiteral("Haus"), QStringLiteral("Haus"));
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().at(0).toInt(), 0);
        QVERIFY(finished.first().at(1).toBool());
    }

    // Whatever card text or script tries, the page stays where it is.
    void navigationsAwayAreRefused_data()
    {
        QTest::addColumn<QString>("script");
        const QString target =
            QUrl::fromLocalFile(m_dir.path() + QStringLiteral("/x.html")).toString();
        QTest::newRow("clicked link")
            << QStringLiteral("var a = document.createElement('a'); a.href = '%1';"
                              "document.body.appendChild(a); a.click();")
                   .arg(target);
        QTest::newRow("clicked web link")
            << QStringLiteral("var a = document.createElement('a'); a.href = 'http://127.0.0.1:9/';"
                              "document.body.appendChild(a); a.click();");
        QTest::newRow("script moves the page")
            << QStringLiteral("location.href = '%1';").arg(target);
        QTest::newRow("form sent")
            << QStringLiteral("var f = document.createElement('form'); f.action = '%1';"
                              "document.body.appendChild(f); f.submit();")
                   .arg(target);
        QTest::newRow("frame") << QStringLiteral(
                                      "var i = document.createElement('iframe'); i.src = '%1';"
                                      "document.body.appendChild(i);")
                                      .arg(target);
    }

    void navigationsAwayAreRefused()
    {
        QFETCH(QString, script);
        QVERIFY(ZRTestSupport::writeFile(m_dir.path() + QStringLiteral("/x.html"),
                                         "<html><body>elsewhere</body></html>"));
        m_catcher.urls.clear();
        evaluate(script);
        QTest::qWait(500);
        QCOMPARE(m_page->url(), m_ownUrl);
        QCOMPARE(evaluate(QStringLiteral("typeof createVocabAnswer")),
                 QVariant(QStringLiteral("function")));
        QCOMPARE(evaluate(QStringLiteral("document.body.innerText.indexOf('elsewhere')")),
                 QVariant(-1));
        QVERIFY(m_catcher.urls.isEmpty());
    }

    void navigationRule_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("accepted");
        const QUrl own(QStringLiteral("data:text/html;charset=UTF-8,%3Chtml%3E"));
        const QUrl file = QUrl::fromLocalFile(QStringLiteral("/etc/hostname"));
        using P = QWebEnginePage;
        QTest::newRow("own page loaded") << own << int(P::NavigationTypeTyped) << true << true;
        QTest::newRow("own page reloaded") << own << int(P::NavigationTypeReload) << true << true;
        QTest::newRow("own page in a frame")
            << own << int(P::NavigationTypeTyped) << false << false;
        QTest::newRow("link to own page")
            << own << int(P::NavigationTypeLinkClicked) << true << false;
        QTest::newRow("typed file") << file << int(P::NavigationTypeTyped) << true << false;
        QTest::newRow("redirect") << own << int(P::NavigationTypeRedirect) << true << false;
        QTest::newRow("history") << own << int(P::NavigationTypeBackForward) << true << false;
        QTest::newRow("form") << own << int(P::NavigationTypeFormSubmitted) << true << false;
        QTest::newRow("other") << own << int(P::NavigationTypeOther) << true << false;
    }

    void navigationRule()
    {
        QFETCH(QUrl, url);
        QFETCH(int, type);
        QFETCH(bool, mainFrame);
        QFETCH(bool, accepted);
        QCOMPARE(ZrLearnAnswerPage::isOwnNavigation(
                     url, static_cast<QWebEnginePage::NavigationType>(type), mainFrame),
                 accepted);
    }

    // The view keeps the bytes of the pictures and sounds it is given.
    void keepsMediaBytes()
    {
        ZrLearnAnswerDiffView view;
        ZRMedia image;
        image.setTypeValue(1);
        image.setData("picture");
        ZRMedia sound;
        sound.setTypeValue(3);
        sound.setData("sound");
        ZRMedia video;
        video.setTypeValue(2);
        video.setData("video");
        view.setMedia(&image);
        view.setMedia(&sound);
        view.setMedia(&video);
        view.setMedia(nullptr);
        QCOMPARE(view.imageData(), QByteArray("picture"));
        QCOMPARE(view.audioData(), QByteArray("sound"));
    }

private:
    QVariant evaluate(const QString& script)
    {
        QVariant result;
        bool done = false;
        m_page->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        QElapsedTimer clock;
        clock.start();
        while (!done && clock.elapsed() < 10000) {
            QTest::qWait(10);
        }
        return result;
    }

    // What would be handed to the desktop.
    ZRDesktopUrlRecorder m_catcher{{"http", "https", "file", "mailto"}};
    QTemporaryDir m_dir;
    std::unique_ptr<ZRHtmlProcessor> m_processor;
    std::unique_ptr<ZrLearnAnswerDiffView> m_view;
    ZrLearnAnswerPage* m_page = nullptr;
    QUrl m_ownUrl;
};

ZR_WEBENGINE_TEST_MAIN(tst_LearnAnswerPage)
#include "tst_learnanswerpage.moc"
