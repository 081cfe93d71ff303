#include "ZRDesktopUrlRecorder.h"
#include "ZRHtmlProcessor.h"
#include "ZRLogger.h"
#include "ZRTestLog.h"
#include "ZRTestSupport.h"
#include "ZRWebEngineTestMain.h"
#include "ZrLearnAnswerDiffView.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineProfile>

// The answer comparison view with its real page: one view for the whole executable.
class tst_AnswerDiffView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
        m_processor = std::make_unique<ZRHtmlProcessor>();
        m_profile = std::make_unique<QWebEngineProfile>();
        m_view = std::make_unique<ZrLearnAnswerDiffView>();
        m_page = std::make_unique<QWebEnginePage>(m_profile.get());
        m_view->setPage(m_page.get());
        QSignalSpy loaded(m_view.get(), &QWebEngineView::loadFinished);
        m_view->setupView();
        QVERIFY(loaded.wait(20000));
        QVERIFY(loaded.first().first().toBool());
        QCOMPARE(evaluate(QStringLiteral("typeof createVocabAnswer + typeof diff_match_patch")),
                 QVariant(QStringLiteral("functionfunction")));
        QVERIFY(!ZRTestLog::text().contains(QStringLiteral("wrong basepath")));
    }
    void cleanupTestCase()
    {
        m_view.reset();
        m_page.reset();
        m_profile.reset();
        m_processor.reset();
    }

    void pageResultsBecomeErrorCounts_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("errors");
        QTest::addColumn<bool>("entered");
        QTest::newRow("-1: nothing typed") << "-1" << 0 << false;
        QTest::newRow("0") << "0" << 0 << true;
        QTest::newRow("3") << "3" << 3 << true;
        QTest::newRow("a text") << "'three'" << 9999 << false;
        QTest::newRow("a fraction") << "2.5" << 9999 << false;
        QTest::newRow("nothing") << "undefined" << 9999 << false;
    }
    void pageResultsBecomeErrorCounts()
    {
        QFETCH(QString, result);
        QFETCH(int, errors);
        QFETCH(bool, entered);
        evaluate(QStringLiteral("window.realCreate = window.realCreate || createVocabAnswer; "
                                "createVocabAnswer = function () { return %1; }; true")
                     .arg(result));
        const QPair<int, bool> answer = compare(QStringLiteral("x"), QStringLiteral("y"));
        evaluate(QStringLiteral("createVocabAnswer = window.realCreate; true"));
        QCOMPARE(answer.first, errors);
        QCOMPARE(answer.second, entered);
        if (result == QLatin1String("undefined")) {
            QVERIFY(
                ZRTestLog::text().contains(QStringLiteral("Invalid data returned from JS call: ")));
        }
    }

    void typedAnswersAreCompared_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("errors");
        QTest::addColumn<bool>("entered");
        QTest::newRow("right") << "Haus"
                               << "<div><p>Haus</p></div>" << 0 << true;
        QTest::newRow("one wrong word") << "Hause"
                                        << "Haus" << 1 << true;
        QTest::newRow("one missing word") << "der Hund"
                                          << "der große Hund" << 1 << true;
        QTest::newRow("all wrong") << "x y z"
                                   << "a b c" << 3 << true;
        QTest::newRow("nothing typed") << "  "
                                       << "Haus" << 0 << false;
        QTest::newRow("a double quote") << "sag \"hi\""
                                        << "sag \"hi\"" << 0 << true;
        QTest::newRow("a final backslash") << "a\\"
                                           << "a\\" << 0 << true;
        QTest::newRow("a line break") << "a\nb"
                                      << "a b" << 0 << true;
        QTest::newRow("a closing script tag") << "</script>"
                                              << "&lt;/script&gt;" << 0 << true;
    }
    void typedAnswersAreCompared()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(int, errors);
        QFETCH(bool, entered);
        const QPair<int, bool> answer = compare(typed, expected);
        QCOMPARE(answer.first, errors);
        QCOMPARE(answer.second, entered);
    }

    void theQuestionIsShown()
    {
        m_view->showVocabQuestion(
            QStringLiteral("<div><p><span style=\"font-weight:bold; "
                           "background-color:#d3d3d3;\">Haus</span></p></div>"));
        QTRY_COMPARE(
            evaluate(QStringLiteral("document.querySelector('#question .vocabword') ? "
                                    "document.getElementById('question').textContent : ''")),
            QVariant(QStringLiteral("Haus")));
    }

    // The expected answer keeps the formatting the editor wrote into its style attributes;
    // the page's policy refuses none of them.
    void theExpectedAnswerKeepsItsFormatting()
    {
        compare(QStringLiteral("Haus"),
                QStringLiteral("<p style=\"margin-top:0px; margin-bottom:0px;\"><span "
                               "style=\"font-size:14pt; color:#aa0000;\">Haus</span></p>"));
        QCOMPARE(evaluate(QStringLiteral(
                     "(function () { var s = getComputedStyle(document.querySelector("
                     "'#expected span[style]')); return s.fontSize + ' ' + s.color; })()")),
                 QVariant(QStringLiteral("18.6667px rgb(170, 0, 0)")));
    }

    // Card HTML runs no script or handler and reaches no address, neither in the
    // converter's page nor here.
    void cardHtmlStaysInert()
    {
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        const QString card =
            QStringLiteral(
                "<div><p>Haus<script>window.ran = 1</script>"
                "<img src=\"http://127.0.0.1:%1/a.png\" onerror=\"window.handled = 1\"/>"
                "<img src=\"file:///etc/hostname\" onerror=\"window.handled = 1\"/></p></div>")
                .arg(listener.serverPort());
        QString stored = card;
        m_processor->prepareHtmlForEditor(stored, true, true);
        m_processor->prepareHtmlForStorage(stored, true, true);
        m_view->showVocabQuestion(stored);
        compare(QStringLiteral("Haus"), card);
        QTest::qWait(300);
        QVERIFY(!listener.hasPendingConnections());
        QCOMPARE(evaluate(QStringLiteral("typeof window.ran + typeof window.handled")),
                 QVariant(QStringLiteral("undefinedundefined")));
        QCOMPARE(evaluate(QStringLiteral("document.querySelectorAll('script[src]').length")),
                 QVariant(3));
    }

    void newWindowLinksGoToTheBrowser()
    {
        ZRDesktopUrlRecorder catcher({QStringLiteral("https")});
        const int windowsBefore = windowsBesideTheView();
        compare(QStringLiteral("x"), QStringLiteral("<a href=\"https://example.org/word\">link</a> "
                                                    "<a href=\"file:///etc/passwd\">file</a>"));
        QCOMPARE(evaluate(QStringLiteral("document.querySelectorAll('#expected a[href]').length")),
                 QVariant(1));
        evaluate(QStringLiteral("document.querySelector('#expected a[href]').click(); true"));
        QTRY_COMPARE_WITH_TIMEOUT(catcher.urls.size(), 1, 10000);
        QCOMPARE(catcher.urls.first(), QUrl(QStringLiteral("https://example.org/word")));
        QTRY_COMPARE(windowsBesideTheView(), windowsBefore);
    }

    // A picture of the view after a comparison, for a look as a learner sees it.
    void screenshotAfterAComparison()
    {
        // A web view is shown through OpenGL, which the offscreen platform lacks:
        // run this case under xvfb-run (tests/richtext/screenshot.sh).
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            QSKIP("the view is photographed on an X screen only");
        }
        m_view->resize(640, 320);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        compare(
            QStringLiteral("der kleine Hunt"),
            QStringLiteral("<div><p>der <span class=\"vocabword\">kleine</span> Hund</p></div>"));
        QTest::qWait(500);
        const QString folder = ZRTestSupport::binaryDir() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        QVERIFY(m_view->grab().save(folder + QStringLiteral("/answer-diff-view.png")));
        m_view->hide();
    }

private:
    QVariant evaluate(const QString& script)
    {
        QVariant value;
        bool done = false;
        m_view->page()->runJavaScript(script, [&](const QVariant& result) {
            value = result;
            done = true;
        });
        if (!QTest::qWaitFor([&done] { return done; }, 10000)) {
            qWarning() << "no answer from" << script;
        }
        return value;
    }

    QPair<int, bool> compare(const QString& typed, const QString& expected)
    {
        QSignalSpy finished(m_view.get(), &ZrLearnAnswerDiffView::signalDiffMatchPatchFinished);
        m_view->showVocabAnswer(typed, expected);
        if (!finished.wait(10000)) {
            return qMakePair(-1, false);
        }
        return qMakePair(finished.first().at(0).toInt(), finished.first().at(1).toBool());
    }

    int windowsBesideTheView() const
    {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QWebEngineView*>(widget) && widget != m_view.get()) {
                ++count;
            }
        }
        return count;
    }

    std::unique_ptr<ZRHtmlProcessor> m_processor;
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<QWebEnginePage> m_page;
    std::unique_ptr<ZrLearnAnswerDiffView> m_view;
};

ZR_WEBENGINE_TEST_MAIN(tst_AnswerDiffView)
#include "tst_answerdiffview.moc"
