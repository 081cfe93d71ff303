#pragma once

#include "ZRLatexSvgRenderer.h"

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// The dialog in which a learner types a LaTeX formula (without delimiters) and sees
// it rendered. The formula is rendered to SVG by the formula renderer as the learner
// types (a short pause after the last key) and once more on OK when the shown
// rendering is not that of the final text; OK closes the dialog only once SVG bytes
// for the final text exist, so svgData() always belongs to latexFormula().
//
// Use: construct, initDialog(), setLatexFormula(), exec() (1 = confirmed), then
// latexFormula(), svgData() and storeGeometry(). initDialog() puts the window where
// the signed-in learner last left it ("WndgLa").
//
// The renderer is the card HTML converter's (ZRHtmlProcessor::instance()) unless
// setRenderer names another; requests are told apart by serial, so other users of
// the same renderer never cross with the dialog's.
class ZRLatexFormulaDialog : public QDialog
{
    Q_OBJECT
public:
    ZRLatexFormulaDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ZRLatexFormulaDialog() override;

    void initDialog();
    void setLatexFormula(const QString& formula);
    // The formula line's text, trimmed.
    QString latexFormula() const;
    // The SVG bytes of the last rendered formula.
    QByteArray svgData() const { return m_svgData; }
    // The formula svgData() shows.
    QString renderedFormula() const { return m_renderedFormula; }
    // Keeps the window geometry for the signed-in learner (nothing without one).
    void storeGeometry();

    void setRenderer(ZRLatexSvgRenderer* renderer) { m_pRenderer = renderer; }
    // The longest wait for one rendering on OK (10000 ms); tests shorten it.
    void setRenderTimeLimit(int milliseconds) { m_renderTimeLimit = milliseconds; }
    // The pause after the last key before the preview is rendered (400 ms).
    void setPreviewDelay(int milliseconds) { m_previewTimer.setInterval(milliseconds); }

    QLineEdit* formulaLine() const { return m_pLineEdit; }
    QLabel* preview() const { return m_pPreview; }
    QLabel* statusLabel() const { return m_pStatus; }
    QDialogButtonBox* buttons() const { return m_pButtons; }

signals:
    // A rendering the dialog asked for arrived (its bytes may be empty).
    void renderingFinished();

public slots:
    void accept() override;

private:
    ZRLatexSvgRenderer* renderer();
    void requestPreview();
    void slotFormulaRendered(quint64 serial, const QByteArray& svg);
    void showRendering(const QString& formula, const QByteArray& svg);

    QPointer<ZRLatexSvgRenderer> m_pRenderer;
    QLineEdit* m_pLineEdit = nullptr;
    QLabel* m_pPreview = nullptr;
    QLabel* m_pStatus = nullptr;
    QDialogButtonBox* m_pButtons = nullptr;
    QTimer m_previewTimer;
    quint64 m_pendingSerial = 0;
    QString m_pendingFormula;
    QByteArray m_svgData;
    QString m_renderedFormula;
    int m_renderTimeLimit = 10000;
};
