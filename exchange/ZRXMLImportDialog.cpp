#include "ZRXMLImportDialog.h"

#include "ZRErrorService.h"
#include "ZRExchangeCommands.h"
#include "ZRFileDialogHandler.h"
#include "ZRInputDialog.h"
#include "ZRLogger.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceTypes.h"
#include "ZRStyleSheets.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRXMLFile.h"
#include "ZRXMLImporter.h"
#include "ui_ZRXMLImportDialog.h"

#include <QCoreApplication>

namespace {
constexpr qint64 kTextTitle = 8287;
constexpr qint64 kTextNewWay = 11269;
constexpr qint64 kTextOldWay = 12450;
constexpr qint64 kTextPackageLabel = 1855;
constexpr qint64 kTextXmlLabel = 18993;
constexpr qint64 kTextReimport = 13739;
constexpr qint64 kTextReimportDelete = 11;
constexpr qint64 kTextShowOptions = 30824;
constexpr qint64 kTextHideOptions = 11237;
constexpr qint64 kTextXslLabel = 2789;
constexpr qint64 kTextTransferring = 12617;
constexpr qint64 kTextChooserCaption = 8222;
constexpr qint64 kTextPackages = 25058;
constexpr qint64 kTextAllFiles = 10472;
constexpr qint64 kTextXmlFiles = 13738;
constexpr qint64 kTextAllFilesXml = 24536;
constexpr qint64 kTextStylesheets = 30937;
constexpr qint64 kTextNoFile = 23167;
constexpr qint64 kTextCannotOpen = 30965;
constexpr qint64 kTextStoreFailed = 18113;
constexpr qint64 kTextNotSynchronised = 10829;
constexpr qint64 kTextSent = 9868;
constexpr qint64 kTextProcessing = 11365;
constexpr qint64 kTextCloudImportFailed = 3170;
constexpr qint64 kTextConnectionTitle = 24482;
constexpr qint64 kTextConnectionFailed = 6959;
constexpr qint64 kTextOk = 16234;
constexpr qint64 kTextErrorTitle = 18137;
constexpr qint64 kTextServerError = 18603;
constexpr qint64 kTextCardsRead = 20606;
constexpr qint64 kTextStoring = 20609;
constexpr qint64 kTextMediumMissing = 28731;

const QString kMaskedError = QStringLiteral("DEFAULT_MASKED_ERROR_MESSAGE");
constexpr qint64 kMebibyte = 1048576;
// The radio buttons, check boxes and disabled parts on the dark panel.
const char* const kStyleSheet = ":/qss/recources/qss/general/zrxmldialogs.qss";
// How often a running local import lets the window paint.
constexpr qint64 kPaintIntervalMs = 50;
} // namespace

ZRXMLImportDialog::ZRXMLImportDialog(QWidget* parent)
    : ZRTranslucentDialog(parent), m_pUi(std::make_unique<Ui::ZRXMLImportDialog>())
{
    setObjectName(QStringLiteral("ZRXMLImportDialog"));
    // The form's own sheet goes on its placeholder, as the dialog's sheet is the base's.
    contentPlaceholder()->setStyleSheet(ZRStyleSheets::read(QString::fromLatin1(kStyleSheet)));
    m_pUi->setupUi(contentPlaceholder());
    setContentMargins(8, 15, 15, 0);
    // The progress keeps its room while hidden, so the dialog does not jump.
    QSizePolicy keepRoom = m_pUi->cloudImportProgressLabel->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_pUi->cloudImportProgressLabel->setSizePolicy(keepRoom);
    // Room for the two lines of the end of a local import (read, now storing): the dialog
    // does not grow while the import holds the learner's input.
    m_pUi->cloudImportProgressLabel->ensurePolished();
    m_pUi->cloudImportProgressLabel->setMinimumHeight(
        2 * m_pUi->cloudImportProgressLabel->fontMetrics().lineSpacing());

    connect(m_pUi->xmlFileDialogButton, &QToolButton::clicked, this,
            &ZRXMLImportDialog::slotXMLButtonClicked);
    connect(m_pUi->xslFileDialogButton, &QToolButton::clicked, this,
            &ZRXMLImportDialog::slotXSLButtonClicked);
    connect(m_pUi->pushButtonShowOptions, &QPushButton::clicked, this,
            &ZRXMLImportDialog::slotExtendButtonToggled);
    connect(m_pUi->radioButtonNew, &QRadioButton::clicked, this,
            &ZRXMLImportDialog::slotNewImportToggled);
    connect(m_pUi->radioButtonOld, &QRadioButton::clicked, this,
            &ZRXMLImportDialog::slotOldImportToggled);
    connect(m_pUi->checkBoxReimport, &QCheckBox::stateChanged, this,
            &ZRXMLImportDialog::slotReimportStateChanged);
    retranslateUi();
}

ZRXMLImportDialog::~ZRXMLImportDialog()
{
    if (m_pImport) {
        endCloudImport();
    }
}

int ZRXMLImportDialog::exec()
{
    m_busy = false;
    setEnabled(true);
    m_resultText.clear();
    Ui::ZRXMLImportDialog& ui = *m_pUi;
    ui.xmlLineEdit->setReadOnly(true);
    ui.xslLineEdit->setReadOnly(true);
    ui.cloudImportProgressLabel->hide();
    ui.checkBoxReimportDelete->hide();
    ui.checkBoxReimport->setChecked(false);
    ui.checkBoxReimportDelete->setChecked(false);
    slotNewImportToggled();
    ui.radioButtonNew->setChecked(true);
    return ZRTranslucentDialog::exec();
}

void ZRXMLImportDialog::slotNewImportToggled()
{
    m_newImport = true;
    m_pUi->pushButtonShowOptions->hide();
    m_pUi->checkBoxReimport->show();
    retranslateUi();
}

void ZRXMLImportDialog::slotOldImportToggled()
{
    m_newImport = false;
    Ui::ZRXMLImportDialog& ui = *m_pUi;
    ui.pushButtonShowOptions->show();
    ui.checkBoxReimport->setChecked(false);
    ui.checkBoxReimport->hide();
    ui.checkBoxReimportDelete->setChecked(false);
    ui.checkBoxReimportDelete->hide();
    retranslateUi();
}

void ZRXMLImportDialog::slotReimportStateChanged(int state)
{
    if (state > 0) {
        m_pUi->checkBoxReimportDelete->show();
    } else {
        m_pUi->checkBoxReimportDelete->setChecked(false);
        m_pUi->checkBoxReimportDelete->hide();
    }
}

void ZRXMLImportDialog::retranslateUi()
{
    ZRTranslucentDialog::retranslateUi();
    Ui::ZRXMLImportDialog& ui = *m_pUi;
    ui.widgetExtension->hide();
    setWindowTitle(ZRTextTable::text(kTextTitle));
    ui.radioButtonNew->setText(ZRTextTable::text(kTextNewWay));
    ui.radioButtonOld->setText(ZRTextTable::text(kTextOldWay));
    ui.xmlLabel->setText(ZRTextTable::text(m_newImport ? kTextPackageLabel : kTextXmlLabel));
    ui.checkBoxReimport->setText(ZRTextTable::text(kTextReimport));
    ui.checkBoxReimportDelete->setText(ZRTextTable::text(kTextReimportDelete));
    ui.pushButtonShowOptions->setText(ZRTextTable::text(kTextShowOptions));
    ui.xslLabel->setText(ZRTextTable::text(kTextXslLabel));
    if (m_newImport) {
        ui.cloudImportProgressLabel->setText(ZRTextTable::text(kTextTransferring));
    }
    ui.xmlLineEdit->clear();
    ui.xslLineEdit->clear();
}

void ZRXMLImportDialog::slotExtendButtonToggled()
{
    Ui::ZRXMLImportDialog& ui = *m_pUi;
    if (ui.widgetExtension->isVisible()) {
        ui.pushButtonShowOptions->setText(ZRTextTable::text(kTextShowOptions));
        ui.widgetExtension->hide();
    } else {
        ui.pushButtonShowOptions->setText(ZRTextTable::text(kTextHideOptions));
        ui.widgetExtension->show();
    }
}

QString ZRXMLImportDialog::chooseFile(const QString& filter)
{
    return ZRFileDialogHandler::getOpenFileName(ZRFileDialogHandler::ImportExportFiles,
                                                ZRTextTable::text(kTextChooserCaption), QString(),
                                                filter, this);
}

void ZRXMLImportDialog::slotXMLButtonClicked()
{
    const QString filter =
        m_newImport ? ZRTextTable::text(kTextPackages) + QStringLiteral(" (*.zr2);;") +
                          ZRTextTable::text(kTextAllFiles) + QStringLiteral(" (*)(*.*)")
                    : ZRTextTable::text(kTextXmlFiles) + QStringLiteral(" (*.xml);;") +
                          ZRTextTable::text(kTextAllFilesXml) + QStringLiteral(" (*)(*.*)");
    const QString path = chooseFile(filter);
    if (!path.isEmpty()) {
        m_pUi->xmlLineEdit->setText(path);
    }
}

void ZRXMLImportDialog::slotXSLButtonClicked()
{
    const QString path =
        chooseFile(ZRTextTable::text(kTextStylesheets) + QStringLiteral(" (*.xsl);;") +
                   ZRTextTable::text(kTextXmlFiles) + QStringLiteral(" (*.xml);;") +
                   ZRTextTable::text(kTextAllFilesXml) + QStringLiteral(" (*)(*.*)"));
    if (!path.isEmpty()) {
        m_pUi->xslLineEdit->setText(path);
    }
}

void ZRXMLImportDialog::accept()
{
    if (m_busy) {
        return;
    }
    m_busy = true;
    setEnabled(false);
    m_resultText.clear();
    const QString xmlPath = m_pUi->xmlLineEdit->text();
    const QString xslPath = m_pUi->xslLineEdit->text();
    if (xmlPath.isEmpty()) {
        failImport(ZRTextTable::text(kTextNoFile));
    } else if (m_newImport) {
        importToCloud(xmlPath);
    } else {
        importLocally(xmlPath, xslPath);
    }
}

void ZRXMLImportDialog::reject()
{
    // An import under way ends by itself; closing the dialog meanwhile would leave it
    // without its outcome.
    if (m_busy) {
        return;
    }
    m_resultText.clear();
    done(QDialog::Rejected);
}

void ZRXMLImportDialog::showLocalProgress(const QString& text, bool now)
{
    m_pUi->cloudImportProgressLabel->setText(text);
    m_pUi->cloudImportProgressLabel->show();
    if (now || !m_sinceLastPaint.isValid() || m_sinceLastPaint.elapsed() >= kPaintIntervalMs) {
        // The window keeps painting; the learner's input and network replies wait until
        // the import has ended.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers);
        m_sinceLastPaint.restart();
    }
}

void ZRXMLImportDialog::importLocally(const QString& xmlPath, const QString& xslPath)
{
    const auto file = std::make_unique<ZRXMLFile>(xmlPath);
    if (!xslPath.isEmpty()) {
        file->applyStylesheet(xslPath);
    }
    const QString transformError = file->takeLastError();
    if (!transformError.isEmpty()) {
        failImport(transformError);
        return;
    }
    // Read only: the import never writes the document.
    if (!file->open(QIODevice::ReadOnly)) {
        failImport(ZRTextTable::text(kTextCannotOpen));
        return;
    }
    const QStringList dtds = ZRXMLFile::dtdPaths();
    int valid = -1;
    for (int i = 0; i < dtds.size() && valid < 0; ++i) {
        if (file->validateAgainstDtd(QString(), dtds.at(i))) {
            valid = i;
        }
    }
    if (valid < 0) {
        m_resultText = file->takeLastError();
        if (m_resultText.isEmpty()) {
            // A failure is never reported as nothing.
            m_resultText = ZRTextTable::text(kTextStoreFailed);
        }
        finish(QDialog::Rejected);
        return;
    }
    ZRLogger::instance()->info(QStringLiteral("DTD_1_%1").arg(valid));

    const QString readText = ZRTextTable::text(kTextCardsRead);
    m_sinceLastPaint.invalidate();
    ZRXMLImporter importer(file.get());
    importer.setBatchSize(m_batchSize);
    importer.setProgressHandler([this, &readText](int done, int total) {
        QString text = readText.arg(done).arg(total);
        if (done == total) {
            text += QStringLiteral("\n") + ZRTextTable::text(kTextStoring);
        }
        showLocalProgress(text, done == total);
    });
    ZRExchangeCommands::keepMediaOnImport();
    const int userId = ZRUserController::instance()->getCurrentUser()->id();
    const bool stored = importer.importInto(userId, m_categoryId, m_lessonId);
    ZRExchangeCommands::keepMediaOnImport();
    if (!stored) {
        ZRLogger::instance()->debug(
            QStringLiteral("ZRXMLImportDialog: %1 (%2)").arg(importer.failure(), xmlPath));
        failImport(importer.failedMedium().isEmpty()
                       ? ZRTextTable::text(kTextStoreFailed)
                       : ZRTextTable::text(kTextMediumMissing).arg(importer.failedMedium()));
        return;
    }
    finish(QDialog::Accepted);
}

void ZRXMLImportDialog::importToCloud(const QString& filePath)
{
    if (!ZRExchangeCommands::isSynchronised()) {
        failImport(ZRTextTable::text(kTextNotSynchronised));
        return;
    }
    m_pUi->cloudImportProgressLabel->setText(ZRTextTable::text(kTextTransferring));
    m_pUi->cloudImportProgressLabel->show();

    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    if (m_pUi->checkBoxReimport->isChecked()) {
        m_pImport = rest->cloudImportRoot(filePath, kBlockSize, true,
                                          m_pUi->checkBoxReimportDelete->isChecked());
    } else if (m_lessonCloudId != 0) {
        m_pImport = rest->cloudImportLesson(m_lessonCloudId, filePath, kBlockSize);
    } else if (m_categoryCloudId != 0) {
        m_pImport = rest->cloudImportCategory(m_categoryCloudId, filePath, kBlockSize);
    } else {
        m_pImport = rest->cloudImportRoot(filePath, kBlockSize, false, false);
    }
    if (!m_pImport) {
        // Nothing was sent, so no answer will come.
        endCloudImport();
        failImport(ZRTextTable::text(kTextCloudImportFailed));
        return;
    }
    m_pImport->setAsker(this);
    connect(m_pImport, &ZRCloudReply::progress, this, &ZRXMLImportDialog::slotCloudImportProgress);
    connect(m_pImport, &ZRCloudReply::finished, this,
            [this](const QVariant& done) { slotXMLCloudImportDone(done.toBool()); });
    connect(m_pImport, &ZRCloudReply::failed, this, &ZRXMLImportDialog::slotHandleError);
}

void ZRXMLImportDialog::slotCloudImportProgress(qlonglong current, qlonglong total)
{
    if (!m_pImport || current == 0) {
        return;
    }
    QString text =
        ZRTextTable::text(kTextSent).arg(current / kMebibyte, 0, 10).arg(total / kMebibyte, 0, 10);
    if (current == total) {
        text += QStringLiteral("\n\n") + ZRTextTable::text(kTextProcessing);
    }
    m_pUi->cloudImportProgressLabel->setText(text);
}

void ZRXMLImportDialog::slotXMLCloudImportDone(bool success)
{
    endCloudImport();
    if (success) {
        finish(QDialog::Accepted);
    } else {
        failImport(ZRTextTable::text(kTextCloudImportFailed));
    }
}

void ZRXMLImportDialog::slotHandleError(ErrorObject* error)
{
    if (error == nullptr) {
        return;
    }
    endCloudImport();
    handleCloudError(error);
}

void ZRXMLImportDialog::handleCloudError(ErrorObject* error)
{
    if (error->isNetworkError()) {
        ZRLogger::instance()->debug(error->getMessage());
        error->setHandledBy(QStringLiteral("ZRXMLImportDialog"), QStringLiteral("handleCloudError"),
                            true);
        ZRInputDialog::showError(this, ZRTextTable::text(kTextConnectionTitle),
                                 ZRTextTable::text(kTextConnectionFailed),
                                 ZRTextTable::text(kTextOk), ZRErrorObj());
    } else if (error->getMessage() == kMaskedError) {
        ZRLogger::instance()->debug(error->getMessage());
        error->setHandledBy(QStringLiteral("ZRXMLImportDialog"), QStringLiteral("handleCloudError"),
                            true);
        ZRInputDialog::showError(this, ZRTextTable::text(kTextErrorTitle),
                                 ZRTextTable::text(kTextServerError), ZRTextTable::text(kTextOk),
                                 *error);
    }
    m_resultText.clear();
    finish(QDialog::Rejected);
}

void ZRXMLImportDialog::endCloudImport()
{
    if (m_pImport) {
        m_pImport->abort();
    }
    m_pImport = nullptr;
    setEnabled(true);
    m_busy = false;
}

void ZRXMLImportDialog::failImport(const QString& text)
{
    m_resultText = text;
    ZRLogger::instance()->debug(text);
    finish(QDialog::Rejected);
}

void ZRXMLImportDialog::finish(int result)
{
    setEnabled(true);
    m_busy = false;
    done(result);
}
