#pragma once

#include "ZRCardHtmlConverter.h"

#include <QJsonValue>
#include <QObject>
#include <QString>

#include <memory>

class QWebEnginePage;
class QWebEngineProfile;
class ZRWebRequestGuard;

// The hidden web page in which the XML reader and writer parse and change card HTML as
// a browser sees it. The page is loaded once with an empty document; each run hands a
// whole batch of texts to one of our scripts, which parses every text into a document of
// its own (DOMParser), so one run serves many texts.
//
// Safety: the page's own JavaScript is off and our scripts run in the application world,
// so nothing in a card text is ever executed; the page loads no image, opens no window
// and reaches no address (a request guard refuses every request but the page's own
// document), and the documents a script parses load nothing at all. Values reach a
// script only as JSON.
//
// The program's card HTML converter (ZRHtmlProcessor) runs the exchange's scripts in one
// such page (ZRCardHtmlConverter::runCardTextScript). Installed as the converter itself,
// a page runs those scripts and leaves every other conversion a pass-through one, as
// tests of the exchange want it.
//
// GUI thread only; the waits run nested event loops with a time limit.
class ZRExchangeHtmlPage : public QObject, public ZRCardHtmlConverter
{
    Q_OBJECT
public:
    explicit ZRExchangeHtmlPage(QObject* parent = nullptr);
    ~ZRExchangeHtmlPage() override;

    // Runs the script (system text scriptTextId: a function expression of one argument
    // that answers a JSON text) with input as its argument and parses its answer into
    // output. False, logged, when the page does not load, the script fails or answers
    // no JSON array or object, or the time limit passes.
    bool run(qint64 scriptTextId, const QJsonValue& input, QJsonValue& output);
    // run().
    bool runCardTextScript(qint64 scriptTextId, const QJsonValue& input,
                           QJsonValue& output) override;

    // The longest wait for the page load and for one script run (60000 ms by default).
    void setTimeLimit(int milliseconds) { m_timeLimit = milliseconds; }
    int timeLimit() const { return m_timeLimit; }
    // How many scripts have run; benchmarks and tests see the batching.
    int scriptRuns() const { return m_scriptRuns; }
    // Requests the guard refused.
    int refusedRequests() const;
    QWebEnginePage* page() const { return m_pPage.get(); }

signals:
    void notifyRanJavaScript();

private:
    bool ensureLoaded();

    std::unique_ptr<ZRWebRequestGuard> m_pGuard;
    // Destroyed in reverse order: the page, then its profile.
    std::unique_ptr<QWebEngineProfile> m_pProfile;
    std::unique_ptr<QWebEnginePage> m_pPage;
    bool m_loaded = false;
    int m_timeLimit = 60000;
    int m_scriptRuns = 0;
};
