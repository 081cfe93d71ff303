#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QWebEnginePage>

#include <memory>

class QWebEngineProfile;
class ZRWebRequestGuard;

// Renders LaTeX formulas to SVG in an off-screen web page with MathJax, from the
// folder "resources/latex/" beside the executable (renderer.html with MathJax's
// tex-svg-full.js). The page reads nothing else: a request guard refuses every
// address outside that folder, the profile keeps nothing on disk, and formulas
// reach MathJax as JSON strings, never as script text.
//
// Contract:
// - renderFormula(formula) starts rendering one formula (LaTeX without
//   delimiters) and returns at once. Requests are served in order; one made
//   before MathJax has loaded waits for it.
// - After each request signalFormulaGraphicsReceived() is emitted; then
//   getFormulaGraphics() holds a copy of that request's SVG bytes (empty when the
//   formula could not be rendered or the renderer is unusable).
// - requestFormula() does the same and answers a serial that
//   signalFormulaRendered(serial, svg) carries, for callers that wait for their
//   own request while other requests may run.
// - A missing folder or a MathJax that does not start within the time limit makes
//   every request answer empty bytes (logged once), so nobody waits for ever.
// GUI thread only.
class ZRLatexSvgRenderer : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit ZRLatexSvgRenderer(QObject* parent = nullptr);
    ~ZRLatexSvgRenderer() override;

    void renderFormula(const QString& formula);
    quint64 requestFormula(const QString& formula);
    QByteArray getFormulaGraphics() const { return m_graphics; }

    // True once MathJax has started, false while it loads or when it failed.
    bool isReady() const { return m_state == State::Ready; }
    // The folder the renderer loads from: the application folder + "/resources/latex/".
    static QString latexFolder();
    // The longest wait for MathJax to start (ms; 20000 by default).
    void setStartTimeLimit(int milliseconds) { m_startTimeLimit = milliseconds; }

signals:
    void signalFormulaGraphicsReceived();
    void signalFormulaRendered(quint64 serial, const QByteArray& svg);

private:
    enum class State
    {
        Loading,
        Ready,
        Failed
    };

    void startLoading();
    void slotLoaded(bool ok);
    void pollReady();
    void fail(const QString& reason);
    void serveNext();
    void deliver(quint64 serial, const QByteArray& svg);

    std::unique_ptr<ZRWebRequestGuard> m_pGuard;
    State m_state = State::Loading;
    bool m_busy = false;
    int m_startTimeLimit = 20000;
    qint64 m_loadStarted = 0;
    quint64 m_nextSerial = 0;
    QList<QPair<quint64, QString>> m_pending;
    QByteArray m_graphics;
};
