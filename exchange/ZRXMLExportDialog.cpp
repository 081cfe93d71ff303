#include "ZRXMLExportDialog.h"

#include "ZRCategory.h"
#include "ZREnumMapping.h"
#include "ZRErrorService.h"
#include "ZRExchangeCommands.h"
#include "ZRFileCard.h"
#include "ZRFileDialogHandler.h"
#include "ZRIODevice.h"
#include "ZRInputDialog.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceTypes.h"
#include "ZRStyleSheets.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRXMLWriter.h"
#include "ui_ZRXMLExportDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {
constexpr qint64 kTextTitle = 16591;
constexpr qint64 kTextNewWay = 11269;
constexpr qint64 kTextOldWay = 12450;
constexpr qint64 kTextPackageLabel = 1855;
constexpr qint64 kTextXmlLabel = 18993;
constexpr qint64 kTextTransferring = 12617;
constexpr qint64 kTextWriting = 17325;
constexpr qint64 kTextChooserCaption = 26675;
constexpr qint64 kTextPackages = 25058;
constexpr qint64 kTextAllFiles = 10472;
constexpr qint64 kTextXmlFiles = 13738;
constexpr qint64 kTextAllFilesXml = 24536;
constexpr qint64 kTextNoFile = 23167;
constexpr qint64 kTextExportFailed = 23009;
constexpr qint64 kTextNotSynchronised = 6261;
constexpr qint64 kTextCannotCreate = 28083;
constexpr qint64 kTextWriteFailed = 9982;
constexpr qint64 kTextConnectionFailed = 6959;
constexpr qint64 kTextReceived = 12485;
constexpr qint64 kTextCardsWritten = 20607;
constexpr qint64 kTextNotInCloud = 20608;
constexpr qint64 kTextVocabularyLeftOut = 28733;
constexpr qint64 kTextExportAnyway = 28734;
constexpr qint64 kTextDoNotExport = 28735;

const QString kFolderPrefix = QStringLiteral("XML Export - ");
constexpr qint64 kMebibyte = 1048576;
// The radio buttons, check boxes and disabled parts on the dark panel.
const char* const kStyleSheet = ":/qss/recources/qss/general/zrxmldialogs.qss";
// How often a running local export lets the window paint.
constexpr qint64 kPaintIntervalMs = 50;
} // namespace

ZRXMLExportDialog::ZRXMLExportDialog(QWidget* parent)
    : ZRTranslucentDialog(parent), m_pUi(std::make_unique<Ui::ZRXMLExportDialog>())
{
    setObjectName(QStringLiteral("ZRXMLExportDialog"));
    // The form's own sheet goes on its placeholder, as the dialog's sheet is the base's.
    contentPlaceholder()->setStyleSheet(ZRStyleSheets::read(QString::fromLatin1(kStyleSheet)));
    m_pUi->setupUi(contentPlaceholder());
    setContentMargins(8, 15, 15, 0);
    QSizePolicy keepRoom = m_pUi->labelProgress->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_pUi->labelProgress->setSizePolicy(keepRoom);
    connect(m_pUi->radioButtonNew, &QRadioButton::clicked, this,
            &ZRXMLExportDialog::slotNewExportToggled);
    connect(m_pUi->radioButtonOld, &QRadioButton::clicked, this,
            &ZRXMLExportDialog::slotOldExportToggled);
    connect(m_pUi->buttonFileChooser, &QToolButton::clicked, this,
            &ZRXMLExportDialog::slotFileChooserClicked);
    retranslateUi();
}

ZRXMLExportDialog::~ZRXMLExportDialog()
{
    if (m_pExport) {
        // An unfinished package is no package.
        endCloudExport(true);
    }
    restoreCursor();
}

QString ZRXMLExportDialog::exportFolderName(const QString& fileName)
{
    return kFolderPrefix + QString(fileName).remove(QStringLiteral(".xml"), Qt::CaseSensitive);
}

int ZRXMLExportDialog::exec()
{
    setEnabled(true);
    m_pUi->lineEditFilePath->setReadOnly(true);
    m_pUi->labelProgress->hide();
    slotNewExportToggled();
    m_pUi->radioButtonNew->setChecked(true);
    return ZRTranslucentDialog::exec();
}

void ZRXMLExportDialog::slotNewExportToggled()
{
    m_newExport = true;
    retranslateUi();
}

void ZRXMLExportDialog::slotOldExportToggled()
{
    m_newExport = false;
    retranslateUi();
}

void ZRXMLExportDialog::retranslateUi()
{
    ZRTranslucentDialog::retranslateUi();
    Ui::ZRXMLExportDialog& ui = *m_pUi;
    setWindowTitle(ZRTextTable::text(kTextTitle));
    ui.radioButtonNew->setText(ZRTextTable::text(kTextNewWay));
    ui.radioButtonOld->setText(ZRTextTable::text(kTextOldWay));
    ui.labelFormat->setText(ZRTextTable::text(m_newExport ? kTextPackageLabel : kTextXmlLabel));
    ui.labelProgress->setText(ZRTextTable::text(m_newExport ? kTextTransferring : kTextWriting));
    ui.lineEditFilePath->clear();
}

void ZRXMLExportDialog::slotFileChooserClicked()
{
    const QString filter =
        m_newExport ? ZRTextTable::text(kTextPackages) + QStringLiteral(" (*.zr2);;") +
                          ZRTextTable::text(kTextAllFiles) + QStringLiteral(" (*)(*.*)")
                    : ZRTextTable::text(kTextXmlFiles) + QStringLiteral(" (*.xml);;") +
                          ZRTextTable::text(kTextAllFilesXml) + QStringLiteral(" (*)(*.*)");
    const QString path = ZRFileDialogHandler::getSaveFileName(
        ZRFileDialogHandler::ImportExportFiles, ZRTextTable::text(kTextChooserCaption), QString(),
        filter, this);
    if (!path.isEmpty()) {
        m_pUi->lineEditFilePath->setText(path);
    }
}

void ZRXMLExportDialog::accept()
{
    if (m_busy) {
        return;
    }
    m_busy = true;
    m_running = true;
    setEnabled(false);
    if (m_pUi->lineEditFilePath->text().isEmpty()) {
        failExport(ZRTextTable::text(kTextNoFile));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_waitCursor = true;
    m_filePath = m_pUi->lineEditFilePath->text();
    if (m_newExport) {
        exportFromCloud();
    } else {
        exportLocally();
    }
}

void ZRXMLExportDialog::reject()
{
    if (m_running) {
        // An export under way ends by itself.
        return;
    }
    m_resultText.clear();
    done(QDialog::Rejected);
}

void ZRXMLExportDialog::showProgress(const QString& text, bool now)
{
    m_pUi->labelProgress->setText(text);
    m_pUi->labelProgress->show();
    if (now || !m_sinceLastPaint.isValid() || m_sinceLastPaint.elapsed() >= kPaintIntervalMs) {
        // The window keeps painting; the learner's input and network replies wait until
        // the export has ended.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers);
        m_sinceLastPaint.restart();
    }
}

void ZRXMLExportDialog::exportLocally()
{
    if (m_pCategory.isNull() && m_pLesson.isNull()) {
        failExport(ZRTextTable::text(kTextExportFailed));
        return;
    }
    const bool lessonExport = !m_pLesson.isNull() && m_pLesson->id() != 0 &&
                              !m_pCategory.isNull() && m_pCategory->id() != 0;
    if (!lessonExport && m_pCategory.isNull()) {
        // A lesson without its category cannot be loaded: nothing would be written.
        failExport(ZRTextTable::text(kTextExportFailed));
        return;
    }

    // Loaded first: what the document cannot carry is told before anything is written.
    QList<ZRMedia*> media;
    std::unique_ptr<ZRBusinessLogicObject> loaded;
    if (lessonExport) {
        auto lesson = std::make_unique<ZRLesson>();
        const ZRCommandResult result =
            ZRExchangeCommands::loadLessonForExport(*m_pCategory, m_pLesson->id(), *lesson, media);
        if (!result.isDone()) {
            failExport(result.message());
            return;
        }
        loaded = std::move(lesson);
    } else {
        auto category = std::make_unique<ZRCategory>();
        const ZRCommandResult result = ZRExchangeCommands::loadCategoryForExport(
            *ZRUserController::instance()->getCurrentUser(), m_pCategory->id(), *category, media);
        if (!result.isDone()) {
            failExport(result.message());
            return;
        }
        loaded = std::move(category);
    }
    const int leftOut = vocabularyCards(loaded.get());
    if (leftOut > 0 && !confirmLeavingOut(leftOut)) {
        qDeleteAll(media);
        m_resultText.clear();
        finish(QDialog::Rejected);
        return;
    }

    QFileInfo target(m_filePath);
    if (!target.exists()) {
        const QString folder =
            target.absolutePath() + QLatin1Char('/') + exportFolderName(target.fileName());
        if (!QDir().mkpath(folder)) {
            qDeleteAll(media);
            failExport(ZRTextTable::text(kTextExportFailed));
            return;
        }
        target.setFile(folder + QLatin1Char('/') + target.fileName());
        m_filePath = target.absoluteFilePath();
    }
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        ZRLogger::instance()->debug(
            QStringLiteral("ZRXMLExportDialog: %1: %2").arg(m_filePath, file.errorString()));
        qDeleteAll(media);
        failExport(ZRTextTable::text(kTextExportFailed));
        return;
    }

    m_sinceLastPaint.invalidate();
    showProgress(ZRTextTable::text(kTextWriting));
    ZRXMLWriter writer(&file);
    writer.setWriteUserIds(false);
    writer.setMediaFolder(QFileInfo(file.fileName()).absolutePath());
    writer.setBatchSize(m_batchSize);
    const QString writtenText = ZRTextTable::text(kTextCardsWritten);
    connect(&writer, &ZRXMLWriter::signalProgress, this, [this, &writtenText](int done, int total) {
        showProgress(writtenText.arg(done).arg(total), done == total);
    });
    writer.setMediaList(media);
    writer.writeStart();
    writer.writeObject(loaded.get());
    writer.writeEnd();
    qDeleteAll(media);
    for (const QString& problem : writer.failures()) {
        ZRLogger::instance()->warn(QStringLiteral("ZRXMLExportDialog: %1").arg(problem));
    }
    const bool flushed = file.flush() && file.error() == QFileDevice::NoError;
    file.close();
    if (!flushed) {
        // A document cut short is no export.
        failExport(ZRTextTable::text(kTextExportFailed));
        return;
    }
    finish(QDialog::Accepted);
}

int ZRXMLExportDialog::vocabularyCards(const ZRBusinessLogicObject* object)
{
    int count = 0;
    std::function<void(const ZRLesson&)> countIn = [&](const ZRLesson& lesson) {
        for (const ZRFileCard* card : lesson.filecards()) {
            count += card->typeValue() == FILECARD_VOCABULARY ? 1 : 0;
        }
        for (const ZRLesson* sublesson : lesson.sublessons()) {
            countIn(*sublesson);
        }
    };
    if (const auto* lesson = qobject_cast<const ZRLesson*>(object)) {
        countIn(*lesson);
    } else if (const auto* category = qobject_cast<const ZRCategory*>(object)) {
        for (const ZRLesson* categoryLesson : category->lessons()) {
            countIn(*categoryLesson);
        }
    }
    return count;
}

bool ZRXMLExportDialog::confirmLeavingOut(int vocabularyCards)
{
    // The question is the learner's: the wait cursor gives way while it is open.
    restoreCursor();
    const bool go = ZRInputDialog::question(
        this, ZRTextTable::text(kTextTitle),
        ZRTextTable::text(kTextVocabularyLeftOut).arg(vocabularyCards),
        ZRTextTable::text(kTextExportAnyway), ZRTextTable::text(kTextDoNotExport), false);
    if (go) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_waitCursor = true;
    }
    return go;
}

void ZRXMLExportDialog::exportFromCloud()
{
    if (!ZRExchangeCommands::isSynchronised()) {
        failExport(ZRTextTable::text(kTextNotSynchronised));
        return;
    }
    const qlonglong lessonCloudId = m_pLesson.isNull() ? 0 : m_pLesson->cloudID();
    const qlonglong categoryCloudId = m_pCategory.isNull() ? 0 : m_pCategory->cloudID();
    if (lessonCloudId == 0 && categoryCloudId == 0) {
        failExport(ZRTextTable::text(kTextNotInCloud));
        return;
    }
    m_pDevice = new ZRIODevice(m_filePath, this, ZRIODevice::PassThrough);
    if (!m_pDevice->open(QIODevice::WriteOnly)) {
        m_pDevice->deleteLater();
        failExport(ZRTextTable::text(kTextCannotCreate));
        return;
    }
    m_pUi->labelProgress->setText(ZRTextTable::text(kTextTransferring));
    m_pUi->labelProgress->show();
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    m_pExport = lessonCloudId != 0 ? rest->cloudExportLesson(lessonCloudId, kBlockSize)
                                   : rest->cloudExportCategory(categoryCloudId, kBlockSize);
    if (!m_pExport) {
        // Nothing was sent, so no answer will come.
        endCloudExport(true);
        failExport(ZRTextTable::text(kTextConnectionFailed));
        return;
    }
    m_pExport->setAsker(this);
    connect(m_pExport, &ZRCloudReply::blockReceived, this,
            &ZRXMLExportDialog::slotCloudExportPartDownloaded);
    connect(m_pExport, &ZRCloudReply::progress, this,
            [this](qlonglong done, qlonglong) { slotCloudExportProgress(done); });
    connect(m_pExport, &ZRCloudReply::finished, this, &ZRXMLExportDialog::slotCloudExportDone);
    connect(m_pExport, &ZRCloudReply::failed, this, &ZRXMLExportDialog::slotHandleError);
}

void ZRXMLExportDialog::slotCloudExportPartDownloaded(QByteArray bytes)
{
    if (m_pDevice.isNull()) {
        return;
    }
    if (m_pDevice->write(bytes) == -1) {
        endCloudExport(false);
        failExport(ZRTextTable::text(kTextWriteFailed));
    }
}

void ZRXMLExportDialog::slotCloudExportProgress(qlonglong current)
{
    if (!m_pExport || current == 0) {
        return;
    }
    m_pUi->labelProgress->setText(
        ZRTextTable::text(kTextReceived)
            .arg(QStringLiteral("\n\n") + QString::number(current / kMebibyte, 10)));
}

void ZRXMLExportDialog::slotCloudExportDone()
{
    endCloudExport(false);
    finish(QDialog::Accepted);
}

void ZRXMLExportDialog::slotHandleError(ErrorObject* error)
{
    if (error == nullptr) {
        return;
    }
    endCloudExport(true);
    failExport(ZRTextTable::text(kTextConnectionFailed));
}

void ZRXMLExportDialog::endCloudExport(bool removeFile)
{
    if (!m_pDevice.isNull()) {
        if (m_pDevice->isOpen()) {
            m_pDevice->close();
            if (removeFile) {
                QFile::remove(m_pDevice->fileName());
            }
        }
        m_pDevice->deleteLater();
        m_pDevice.clear();
    }
    restoreCursor();
    // An export given up stops at once; nothing of it arrives later.
    if (m_pExport) {
        m_pExport->abort();
    }
    m_pExport = nullptr;
}

void ZRXMLExportDialog::restoreCursor()
{
    if (m_waitCursor) {
        m_waitCursor = false;
        QApplication::restoreOverrideCursor();
    }
}

void ZRXMLExportDialog::failExport(const QString& text)
{
    m_resultText = text;
    ZRLogger::instance()->debug(text);
    finish(QDialog::Rejected);
}

void ZRXMLExportDialog::finish(int result)
{
    restoreCursor();
    // The dialog serves one export: it stays busy, but its window is usable again.
    m_running = false;
    setEnabled(true);
    done(result);
}
