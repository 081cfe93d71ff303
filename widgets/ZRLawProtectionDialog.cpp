#include "ZRLawProtectionDialog.h"

#include "ZRErrorObj.h"
#include "ZRFileDialogHandler.h"
#include "ZRInputDialog.h"
#include "ZRLawProtectionDialogWebEnginePage.h"
#include "ZRStyleSheets.h"
#include "ZRTextTable.h"
#include "ui_ZRLawProtectionDialog.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>
#include <QWebEngineSettings>

namespace {
constexpr qint64 kTextSave = 11500;
constexpr qint64 kTextPrint = 5454;
constexpr qint64 kTextFileFilter = 29765;
constexpr qint64 kTextNoPrinterTitle = 23494;
constexpr qint64 kTextNoPrinter = 5097;
constexpr qint64 kTextOk = 16234;

const char kStyleSheet[] = ":/qss/recources/qss/general/zrlawprotectiondialog.qss";
} // namespace

ZRLawProtectionDialog::ZRLawProtectionDialog(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint), m_pUi(std::make_unique<Ui::ZRLawProtectionDialog>())
{
    m_pUi->setupUi(this);
    // The white panel has rounded corners; around it the window stays clear.
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(ZRStyleSheets::read(QLatin1String(kStyleSheet)));

    connect(m_pUi->pushButtonClose, &QPushButton::released, this, &QDialog::reject);
    connect(m_pUi->pushButtonOK, &QPushButton::released, this, &QDialog::accept);
    connect(m_pUi->pushButtonSave, &QPushButton::clicked, this,
            &ZRLawProtectionDialog::slotSaveCurrentFile);
    connect(m_pUi->pushButtonPrint, &QPushButton::clicked, this,
            &ZRLawProtectionDialog::printCurrentFile);

    m_pUi->pushButtonSave->setText(ZRTextTable::text(kTextSave));
    m_pUi->pushButtonPrint->setText(ZRTextTable::text(kTextPrint));

    m_pPage = std::make_unique<ZRLawProtectionDialogWebEnginePage>();
    m_pUi->contentBrowser->setPage(m_pPage.get());
    QWebEngineSettings* settings = m_pUi->contentBrowser->settings();
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    // The documents come from the service: none of their scripts run, and they
    // reach no local files.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::LinksIncludedInFocusChain, true);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::XSSAuditingEnabled, false);
    settings->setAttribute(QWebEngineSettings::SpatialNavigationEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    settings->setAttribute(QWebEngineSettings::ScrollAnimatorEnabled, true);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings->setAttribute(QWebEngineSettings::WebGLEnabled, true);
    settings->setAttribute(QWebEngineSettings::Accelerated2dCanvasEnabled, true);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, true);
    settings->setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, true);
    settings->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
    settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    m_pUi->contentBrowser->setContextMenuPolicy(Qt::NoContextMenu);
}

ZRLawProtectionDialog::~ZRLawProtectionDialog() = default;

void ZRLawProtectionDialog::setTitle(const QString& title)
{
    m_pUi->lableTitle->setText(title);
    setWindowTitle(title);
}

void ZRLawProtectionDialog::setHtmlContent(const QString& html)
{
    m_htmlContent = html;
    m_pUi->contentBrowser->setHtml(html, QUrl());
}

void ZRLawProtectionDialog::clearContent()
{
    m_pUi->lableTitle->clear();
    m_pUi->contentBrowser->setHtml(QString(), QUrl());
}

QString ZRLawProtectionDialog::suggestedFileName(const QString& title)
{
    QString name;
    name.reserve(title.size());
    for (const QChar character : title) {
        if (character != QLatin1Char('/') && character != QLatin1Char('\\') &&
            character.category() != QChar::Other_Control) {
            name.append(character);
        }
    }
    while (name.contains(QLatin1String(".."))) {
        name.replace(QLatin1String(".."), QLatin1String("."));
    }
    // Nor does the name hide the file.
    while (name.startsWith(QLatin1Char('.'))) {
        name.remove(0, 1);
    }
    return name + QStringLiteral(".txt");
}

void ZRLawProtectionDialog::slotSaveCurrentFile()
{
    QTextDocument document;
    document.setHtml(m_htmlContent);
    // Pictures stand in the plain text as object replacement characters, which a
    // text file has no use for.
    const QString text = document.toPlainText().remove(QChar::ObjectReplacementCharacter);

    const QString title = m_pUi->lableTitle->text();
    const QString fileName = ZRFileDialogHandler::getSaveFileName(
        ZRFileDialogHandler::LegalDocuments,
        QStringLiteral("%1 %2").arg(ZRTextTable::text(kTextSave), title),
        QDir::currentPath() + QLatin1Char('/') + suggestedFileName(title),
        ZRTextTable::text(kTextFileFilter), this, QString(), QFileDialog::Options());
    if (fileName.isEmpty()) {
        return;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    file.write(text.toUtf8());
    file.commit();
}

void ZRLawProtectionDialog::printCurrentFile()
{
    QTextDocument document;
    document.setHtml(m_htmlContent);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        ZRInputDialog::showError(this, ZRTextTable::text(kTextNoPrinterTitle),
                                 ZRTextTable::text(kTextNoPrinter), ZRTextTable::text(kTextOk),
                                 ZRErrorObj());
        return;
    }
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    printer.setOutputFormat(QPrinter::NativeFormat);
    if (printer.pageRect(QPrinter::DevicePixel).height() < 0) {
        printer.setPageSize(QPageSize(QPageSize::A4));
    }
    document.print(&printer);
}

void ZRLawProtectionDialog::mousePressEvent(QMouseEvent* event)
{
    m_dragger.mousePress(this, event);
}

void ZRLawProtectionDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragger.mouseRelease(event);
}

void ZRLawProtectionDialog::mouseMoveEvent(QMouseEvent* event)
{
    m_dragger.mouseMove(this, event);
}
