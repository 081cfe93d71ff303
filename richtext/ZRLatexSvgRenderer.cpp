#include "ZRLatexSvgRenderer.h"

#include "ZRLogger.h"
#include "ZRWebRequestGuard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

const int READY_POLL_MS = 20;

// A profile of the renderer's own that keeps nothing on disk. It must outlive the
// page, so the page's destructor hands it to the event loop.
QWebEngineProfile* newPrivateProfile()
{
    return new QWebEngineProfile();
}

} // namespace

ZRLatexSvgRenderer::ZRLatexSvgRenderer(QObject* parent)
    : QWebEnginePage(newPrivateProfile(), parent)
    , m_pGuard(std::make_unique<ZRWebRequestGuard>(latexFolder()))
{
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    setUrlRequestInterceptor(m_pGuard.get());
    connect(this, &QWebEnginePage::loadFinished, this, &ZRLatexSvgRenderer::slotLoaded);
    startLoading();
}

ZRLatexSvgRenderer::~ZRLatexSvgRenderer()
{
    setUrlRequestInterceptor(nullptr);
    profile()->deleteLater();
}

QString ZRLatexSvgRenderer::latexFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/resources/latex/");
}

void ZRLatexSvgRenderer::startLoading()
{
    const QString page = latexFolder() + QStringLiteral("renderer.html");
    if (!QFileInfo::exists(page)) {
        // Fail after construction, so the owner sees the same signals as for any request.
        QTimer::singleShot(0, this, [this, page] {
            fail(QStringLiteral("the renderer page %1 is missing").arg(page));
        });
        return;
    }
    m_loadStarted = QDateTime::currentMSecsSinceEpoch();
    load(QUrl::fromLocalFile(page));
}

void ZRLatexSvgRenderer::slotLoaded(bool ok)
{
    if (m_state != State::Loading) {
        return;
    }
    if (!ok) {
        fail(QStringLiteral("the renderer page did not load"));
        return;
    }
    pollReady();
}

void ZRLatexSvgRenderer::pollReady()
{
    runJavaScript(QStringLiteral("window.mathJaxReady === true"), [this](const QVariant& ready) {
        if (m_state != State::Loading) {
            return;
        }
        if (ready.toBool()) {
            m_state = State::Ready;
            serveNext();
            return;
        }
        if (QDateTime::currentMSecsSinceEpoch() - m_loadStarted > m_startTimeLimit) {
            fail(QStringLiteral("MathJax did not start within %1 ms").arg(m_startTimeLimit));
            return;
        }
        QTimer::singleShot(READY_POLL_MS, this, &ZRLatexSvgRenderer::pollReady);
    });
}

void ZRLatexSvgRenderer::fail(const QString& reason)
{
    m_state = State::Failed;
    ZRLogger::instance()->error(
        QStringLiteral("ZRLatexSvgRenderer: %1; formulas are not rendered.").arg(reason));
    serveNext();
}

void ZRLatexSvgRenderer::renderFormula(const QString& formula)
{
    requestFormula(formula);
}

quint64 ZRLatexSvgRenderer::requestFormula(const QString& formula)
{
    const quint64 serial = ++m_nextSerial;
    m_pending.append(qMakePair(serial, formula));
    // Served from the event loop, so the caller can connect before the answer comes.
    QTimer::singleShot(0, this, &ZRLatexSvgRenderer::serveNext);
    return serial;
}

void ZRLatexSvgRenderer::serveNext()
{
    if (m_busy || m_pending.isEmpty() || m_state == State::Loading) {
        return;
    }
    const QPair<quint64, QString> request = m_pending.takeFirst();
    if (m_state == State::Failed) {
        deliver(request.first, QByteArray());
        serveNext();
        return;
    }
    m_busy = true;
    const QString argument =
        QString::fromUtf8(QJsonDocument(QJsonArray{request.second}).toJson(QJsonDocument::Compact));
    const QString script =
        QStringLiteral("window.renderFormulaToSvg.apply(null, %1)").arg(argument);
    const quint64 serial = request.first;
    runJavaScript(script, [this, serial](const QVariant& result) {
        m_busy = false;
        deliver(serial, result.toString().toUtf8());
        serveNext();
    });
}

void ZRLatexSvgRenderer::deliver(quint64 serial, const QByteArray& svg)
{
    m_graphics = svg;
    emit signalFormulaRendered(serial, svg);
    emit signalFormulaGraphicsReceived();
}
