#include "ZRLatexFormulaDialog.h"

#include "ZRException.h"
#include "ZRHtmlProcessor.h"
#include "ZRLatexSvgRenderer.h"
#include "ZRLogger.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRUserService.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {
constexpr qint64 kTitle = 16400;
constexpr qint64 kPrompt = 16401;
constexpr qint64 kPlaceholder = 16402;
constexpr qint64 kRendering = 16403;
constexpr qint64 kNotRendered = 16404;
constexpr qint64 kOk = 16234;
constexpr qint64 kCancel = 7044;
constexpr int kPreviewHeight = 60;
} // namespace

ZRLatexFormulaDialog::ZRLatexFormulaDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("ZRLatexFormulaDialog"));
    m_previewTimer.setSingleShot(true);
    m_previewTimer.setInterval(400);
    connect(&m_previewTimer, &QTimer::timeout, this, &ZRLatexFormulaDialog::requestPreview);
}

ZRLatexFormulaDialog::~ZRLatexFormulaDialog() = default;

ZRLatexSvgRenderer* ZRLatexFormulaDialog::renderer()
{
    if (!m_pRenderer)
        m_pRenderer = ZRHtmlProcessor::instance()->formulaRenderer();
    return m_pRenderer;
}

void ZRLatexFormulaDialog::initDialog()
{
    if (m_pLineEdit)
        return;
    setWindowTitle(ZRTextTable::text(kTitle));
    auto layout = new QVBoxLayout(this);
    auto prompt = new QLabel(ZRTextTable::text(kPrompt), this);
    prompt->setObjectName(QStringLiteral("labelLatexFormula"));
    layout->addWidget(prompt);

    m_pLineEdit = new QLineEdit(this);
    m_pLineEdit->setObjectName(QStringLiteral("lineEditLatexFormula"));
    m_pLineEdit->setPlaceholderText(ZRTextTable::text(kPlaceholder));
    m_pLineEdit->setMinimumWidth(420);
    layout->addWidget(m_pLineEdit);

    m_pPreview = new QLabel(this);
    m_pPreview->setObjectName(QStringLiteral("labelFormulaPreview"));
    m_pPreview->setAlignment(Qt::AlignCenter);
    m_pPreview->setMinimumHeight(kPreviewHeight + 40);
    m_pPreview->setAutoFillBackground(true);
    QPalette palette = m_pPreview->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_pPreview->setPalette(palette);
    m_pPreview->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_pPreview, 1);

    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("labelFormulaStatus"));
    m_pStatus->setStyleSheet(QStringLiteral("color: #777777;"));
    layout->addWidget(m_pStatus);

    m_pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pButtons->button(QDialogButtonBox::Ok)->setText(ZRTextTable::text(kOk));
    m_pButtons->button(QDialogButtonBox::Cancel)->setText(ZRTextTable::text(kCancel));
    layout->addWidget(m_pButtons);
    connect(m_pButtons, &QDialogButtonBox::accepted, this, &ZRLatexFormulaDialog::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &ZRLatexFormulaDialog::reject);

    connect(m_pLineEdit, &QLineEdit::textChanged, this, [this]() { m_previewTimer.start(); });

    QByteArray geometry;
    try {
        geometry = ZRUserService::loadFormulaDialogGeometry();
    } catch (const ZRException&) {
        // No signed-in learner with settings of their own: the dialog's own size.
    }
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        resize(480, 240);
}

void ZRLatexFormulaDialog::setLatexFormula(const QString& formula)
{
    initDialog();
    m_pLineEdit->setText(formula);
    m_pLineEdit->selectAll();
    // The preview follows after the usual pause, so the dialog opens at once.
    if (latexFormula().isEmpty())
        m_previewTimer.stop();
    else
        m_previewTimer.start();
}

QString ZRLatexFormulaDialog::latexFormula() const
{
    return m_pLineEdit ? m_pLineEdit->text().trimmed() : QString();
}

void ZRLatexFormulaDialog::requestPreview()
{
    const QString formula = latexFormula();
    if (formula.isEmpty()) {
        showRendering(QString(), QByteArray());
        return;
    }
    if (formula == m_renderedFormula && !m_svgData.isEmpty())
        return;
    ZRLatexSvgRenderer* svgRenderer = renderer();
    if (!svgRenderer)
        return;
    connect(svgRenderer, &ZRLatexSvgRenderer::signalFormulaRendered, this,
            &ZRLatexFormulaDialog::slotFormulaRendered, Qt::UniqueConnection);
    m_pendingFormula = formula;
    m_pStatus->setText(ZRTextTable::text(kRendering));
    m_pendingSerial = svgRenderer->requestFormula(formula);
}

void ZRLatexFormulaDialog::slotFormulaRendered(quint64 serial, const QByteArray& svg)
{
    if (serial != m_pendingSerial)
        return;
    m_pendingSerial = 0;
    showRendering(m_pendingFormula, svg);
    emit renderingFinished();
}

void ZRLatexFormulaDialog::showRendering(const QString& formula, const QByteArray& svg)
{
    m_renderedFormula = formula;
    m_svgData = svg;
    if (!m_pPreview)
        return;
    m_pPreview->clear();
    if (formula.isEmpty()) {
        m_pStatus->clear();
        return;
    }
    QSvgRenderer svgRenderer(svg);
    if (svg.isEmpty() || !svgRenderer.isValid()) {
        m_pStatus->setText(ZRTextTable::text(kNotRendered));
        return;
    }
    m_pStatus->clear();
    QSizeF size = svgRenderer.defaultSize();
    if (size.height() <= 0)
        return;
    size *= double(kPreviewHeight) / size.height();
    const int maxWidth = qMax(50, m_pPreview->width() - 20);
    if (size.width() > maxWidth)
        size *= maxWidth / size.width();
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap((size * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    svgRenderer.render(&painter, QRectF(QPointF(0, 0), size));
    painter.end();
    m_pPreview->setPixmap(pixmap);
}

void ZRLatexFormulaDialog::accept()
{
    const QString formula = latexFormula();
    if (formula.isEmpty() || (formula == m_renderedFormula && !m_svgData.isEmpty())) {
        QDialog::accept();
        return;
    }
    // The shown rendering is not that of the final text: render it now.
    m_previewTimer.stop();
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    const QMetaObject::Connection done =
        connect(this, &ZRLatexFormulaDialog::renderingFinished, &loop, &QEventLoop::quit);
    requestPreview();
    if (m_pendingSerial != 0) {
        limit.start(m_renderTimeLimit);
        loop.exec();
    }
    disconnect(done);
    if (m_renderedFormula == formula && !m_svgData.isEmpty()) {
        QDialog::accept();
        return;
    }
    ZRLogger::instance()->error(
        QStringLiteral("ZRLatexFormulaDialog: the formula could not be rendered"));
    m_pStatus->setText(ZRTextTable::text(kNotRendered));
}

void ZRLatexFormulaDialog::storeGeometry()
{
    const QString userName = ZRUserController::instance()->getCurrentUser()->username();
    if (userName.isEmpty())
        return;
    try {
        ZRUserService::storeFormulaDialogGeometry(userName, saveGeometry());
    } catch (const ZRException&) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRLatexFormulaDialog: the window geometry was not kept"));
    }
}
