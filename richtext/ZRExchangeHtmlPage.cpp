#include "ZRExchangeHtmlPage.h"

#include "ZRTextTable.h"
#include "ZRWebPageAttributes.h"
#include "ZRWebRequestGuard.h"

#include <QDebug>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

namespace {

// JSON as a JavaScript literal: the two line separators that older engines refuse in a
// string literal are written as escapes.
QString jsonLiteral(const QJsonValue& value)
{
    QByteArray json;
    if (value.isArray()) {
        json = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    } else if (value.isObject()) {
        json = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    } else {
        json = "null";
    }
    QString text = QString::fromUtf8(json);
    text.replace(QChar(0x2028), QLatin1String("\\u2028"));
    text.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return text;
}

} // namespace

ZRExchangeHtmlPage::ZRExchangeHtmlPage(QObject* parent)
    : QObject(parent)
    , m_pGuard(std::make_unique<ZRWebRequestGuard>())
    , m_pProfile(std::make_unique<QWebEngineProfile>())
    , m_pPage(std::make_unique<QWebEnginePage>(m_pProfile.get()))
{
    ZRWebPageAttributes::applyInert(m_pPage->settings());
    m_pPage->setUrlRequestInterceptor(m_pGuard.get());
}

ZRExchangeHtmlPage::~ZRExchangeHtmlPage() = default;

int ZRExchangeHtmlPage::refusedRequests() const
{
    return m_pGuard->refusedCount();
}

bool ZRExchangeHtmlPage::ensureLoaded()
{
    if (m_loaded) {
        return true;
    }
    QEventLoop loop;
    bool finished = false;
    bool ok = false;
    QMetaObject::Connection done =
        connect(m_pPage.get(), &QWebEnginePage::loadFinished, &loop, [&](bool success) {
            finished = true;
            ok = success;
            loop.quit();
        });
    QTimer::singleShot(m_timeLimit, &loop, &QEventLoop::quit);
    m_pPage->setHtml(QStringLiteral("<!DOCTYPE html><html><head></head><body></body></html>"));
    if (!finished) {
        loop.exec();
    }
    disconnect(done);
    m_loaded = finished && ok;
    if (!m_loaded) {
        qDebug() << "ZRExchangeHtmlPage: the page did not load";
    }
    return m_loaded;
}

bool ZRExchangeHtmlPage::runCardTextScript(qint64 scriptTextId, const QJsonValue& input,
                                           QJsonValue& output)
{
    return run(scriptTextId, input, output);
}

bool ZRExchangeHtmlPage::run(qint64 scriptTextId, const QJsonValue& input, QJsonValue& output)
{
    output = QJsonValue();
    if (!ensureLoaded()) {
        return false;
    }
    const QString script =
        QStringLiteral("(%1)(%2)").arg(ZRTextTable::systemText(scriptTextId), jsonLiteral(input));
    // The answer is kept by a shared flag block, so a callback that arrives after the
    // wait gave up (or after this object is gone) writes nowhere it should not.
    struct Answer
    {
        bool arrived = false;
        QVariant value;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    QPointer<ZRExchangeHtmlPage> self(this);
    ++m_scriptRuns;
    m_pPage->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                           [answer, waiting, self](const QVariant& value) {
                               answer->arrived = true;
                               answer->value = value;
                               if (self) {
                                   emit self->notifyRanJavaScript();
                               }
                               if (waiting) {
                                   waiting->quit();
                               }
                           });
    if (!answer->arrived) {
        QTimer::singleShot(m_timeLimit, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!answer->arrived) {
        qDebug() << "ZRExchangeHtmlPage: script" << scriptTextId << "passed the time limit";
        return false;
    }
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(answer->value.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || document.isNull()) {
        qDebug() << "ZRExchangeHtmlPage: script" << scriptTextId
                 << "answered no JSON:" << error.errorString();
        return false;
    }
    output = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    return true;
}
