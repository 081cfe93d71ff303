#include "ZrLearnAnswerDiffView.h"

#include "ZREnumMapping.h"
#include "ZRExternalLink.h"
#include "ZRHtmlProcessor.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRTextTable.h"
#include "ZRWebPageAttributes.h"
#include "ZRWebRequestGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <cmath>

namespace {

const qint64 ANSWER_PAGE_TEXT = 24939;
const qint64 ANSWER_LABEL_TEXT = 2483;
const int NO_RESULT_ERRORS = 9999;

// A call of a page function with its arguments as JSON.
QString pageCall(const QString& function, const QStringList& arguments)
{
    return QStringLiteral("%1.apply(null, %2)")
        .arg(function, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(arguments))
                                             .toJson(QJsonDocument::Compact)));
}

// The page's error count: a whole number, or nothing.
bool wholeNumber(const QVariant& value, int& number)
{
    switch (value.type()) {
    case QVariant::Int:
    case QVariant::LongLong:
    case QVariant::UInt:
    case QVariant::ULongLong:
        number = value.toInt();
        return true;
    case QVariant::Double: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e9) {
            number = static_cast<int>(d);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace

ZrLearnAnswerDiffView::ZrLearnAnswerDiffView(QWidget* parent) : QWebEngineView(parent) {}

ZrLearnAnswerDiffView::~ZrLearnAnswerDiffView()
{
    if (m_pGuard && page()) {
        page()->setUrlRequestInterceptor(nullptr);
    }
}

void ZrLearnAnswerDiffView::setupView()
{
    // Card HTML is shown here: nothing it names may reach the network.
    ZRWebPageAttributes::apply(page()->settings(),
                               {{QWebEngineSettings::JavascriptCanOpenWindows, true},
                                {QWebEngineSettings::LocalStorageEnabled, true},
                                {QWebEngineSettings::LocalContentCanAccessFileUrls, true}});
    setContextMenuPolicy(Qt::NoContextMenu);

    m_basePath =
        QCoreApplication::applicationDirPath() + QStringLiteral("/resources/diff-match-patch/");
    if (!QDir(m_basePath).exists()) {
        ZRLogger::instance()->error(QStringLiteral("wrong basepath %1").arg(m_basePath));
    }
    m_pGuard = std::make_unique<ZRWebRequestGuard>(m_basePath);
    page()->setUrlRequestInterceptor(m_pGuard.get());
    loadPage();
}

void ZrLearnAnswerDiffView::loadPage()
{
    page()->setHtml(ZRTextTable::systemText(ANSWER_PAGE_TEXT), QUrl::fromLocalFile(m_basePath));
}

void ZrLearnAnswerDiffView::showVocabQuestion(QString html)
{
    ZRHtmlProcessor::instance()->runVocabServerUseScript(html);
    page()->runJavaScript(pageCall(QStringLiteral("showVocabQuestion"), {html}),
                          [](const QVariant& result) {
                              if (result.isValid()) {
                                  ZRLogger::instance()->notice(result.toString());
                              }
                          });
}

void ZrLearnAnswerDiffView::showVocabAnswer(QString typedAnswer, QString expected)
{
    ZRHtmlProcessor::instance()->runVocabServerUseScript(expected);
    const QString label = ZRTextTable::text(ANSWER_LABEL_TEXT);
    const QString script =
        pageCall(QStringLiteral("createVocabAnswer"), {typedAnswer, expected, label});
    const QPointer<ZrLearnAnswerDiffView> view(this);
    page()->runJavaScript(script, [view, script](const QVariant& result) {
        if (!view) {
            return;
        }
        int errors = NO_RESULT_ERRORS;
        bool entered = false;
        int number = 0;
        if (!result.isValid()) {
            ZRLogger::instance()->notice(QStringLiteral("Invalid data returned from JS call: ") +
                                         script);
        } else if (wholeNumber(result, number)) {
            errors = number < 0 ? 0 : number;
            entered = number >= 0;
        }
        emit view->signalDiffMatchPatchFinished(errors, entered);
    });
}

void ZrLearnAnswerDiffView::setMedia(ZRMedia* media)
{
    if (!media) {
        return;
    }
    if (media->typeValue() == IMAGE) {
        m_imageData = media->data();
    } else if (media->typeValue() == AUDIO) {
        m_audioData = media->data();
    }
}

QWebEngineView* ZrLearnAnswerDiffView::createWindow(QWebEnginePage::WebWindowType)
{
    auto* window = new QWebEngineView();
    auto* windowPage = new QWebEnginePage(page()->profile(), window);
    // The window only learns the address; it loads nothing outside the folder.
    auto* guard = new ZRWebRequestGuard(m_basePath, window);
    windowPage->setUrlRequestInterceptor(guard);
    window->setPage(windowPage);
    connect(window, &QWebEngineView::loadFinished, this, &ZrLearnAnswerDiffView::newWindowFinished,
            Qt::UniqueConnection);
    return window;
}

void ZrLearnAnswerDiffView::newWindowFinished(bool)
{
    auto* window = qobject_cast<QWebEngineView*>(sender());
    if (!window) {
        return;
    }
    QUrl url = window->page()->requestedUrl();
    if (url.isEmpty()) {
        url = window->url();
    }
    ZRExternalLink::open(url);
    window->close();
    window->disconnect();
    window->deleteLater();
}
