#pragma once

#include <QString>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QtTest>

#include <memory>
#include <utility>

// What a web page answers, waited for in the test's own event loop. An answer that
// does not come in time gives an empty value; a late one lands in shared state that
// outlives the wait, never on the caller's stack. Header-only: tests that use it link
// Qt5::WebEngineWidgets themselves.
namespace ZRWebPageAnswers {

constexpr int kWaitMs = 10000;

// The value of a script run apart from the page's own scripts (the application's
// world, which also runs where the page runs no scripts).
inline QVariant evaluate(QWebEnginePage* page, const QString& script, int waitMs = kWaitMs)
{
    auto answer = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                        [answer](const QVariant& result) {
                            *answer = {true, result};
                        });
    return QTest::qWaitFor([answer]() { return answer->first; }, waitMs) ? answer->second
                                                                         : QVariant();
}

// The page's HTML as the page holds it now.
inline QString html(QWebEnginePage* page, int waitMs = kWaitMs)
{
    auto answer = std::make_shared<std::pair<bool, QString>>(false, QString());
    page->toHtml([answer](const QString& result) { *answer = {true, result}; });
    return QTest::qWaitFor([answer]() { return answer->first; }, waitMs) ? answer->second
                                                                         : QString();
}

} // namespace ZRWebPageAnswers
