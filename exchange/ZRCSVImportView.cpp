#include "ZRCSVImportView.h"

#include "ZRApplicationIdentity.h"
#include "ZRCSVImportDoneDialog.h"
#include "ZRCategory.h"
#include "ZRCsvFileImporter.h"
#include "ZRException.h"
#include "ZRFileDialogHandler.h"
#include "ZRFontService.h"
#include "ZRInputDialog.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSettingsService.h"
#include "ZRStyleSheets.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ui_ZRCSVImportView.h"

#include <QApplication>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>

#include <exception>

namespace {
constexpr qint64 kTextWindowTitle = 5037;
constexpr qint64 kTextImportTab = 31617;
constexpr qint64 kTextExpertTab = 6187;
constexpr qint64 kTextDestination = 5966;
constexpr qint64 kTextCategoryCaption = 914;
constexpr qint64 kTextLessonCaption = 9339;
constexpr qint64 kTextFont = 20272;
constexpr qint64 kTextMultipleChoice = 23415;
constexpr qint64 kTextYes = 2696;
constexpr qint64 kTextNo = 24188;
constexpr qint64 kTextExplanationQuestion = 18239;
constexpr qint64 kTextDelimiter = 4927;
constexpr qint64 kTextSemicolon = 11345;
constexpr qint64 kTextTabStop = 3981;
constexpr qint64 kTextComma = 26226;
constexpr qint64 kTextCustomDelimiter = 31781;
constexpr qint64 kTextEncoding = 12748;
constexpr qint64 kTextImport = 29240;
constexpr qint64 kTextCancel = 30805;
constexpr qint64 kTextChooserCaption = 22344;
constexpr qint64 kTextChooserFilter = 16013;
constexpr qint64 kTextErrorTitle = 16993;
constexpr qint64 kTextEmptyDelimiter = 17324;
constexpr qint64 kTextOk = 16234;
constexpr qint64 kTextNoDelimiterTitle = 31833;
constexpr qint64 kTextNoDelimiter = 13267;
constexpr qint64 kTextBadCountTitle = 23504;
constexpr qint64 kTextBadCount = 22410;
constexpr qint64 kTextImportFailed = 11363;
constexpr qint64 kTextResultTitle = 12012;
constexpr qint64 kTextImported = 19800;
constexpr qint64 kTextSomeFailed = 20959;
constexpr qint64 kTextNothingImported = 4916;
constexpr qint64 kTextProgress = 21301;
constexpr qint64 kTextReading = 21302;
constexpr qint64 kTextScheduled = 21303;

const QString kEncodingKey = QStringLiteral("csvi_encoding");
const QString kFontSizeKey = QStringLiteral("csvi_fontsize");
const QString kFontKey = QStringLiteral("csvi_font");
const QString kDelimiterKey = QStringLiteral("csvi_delimiterselection");
const QString kCustomDelimiterKey = QStringLiteral("csvi_customdelimiter");
const QString kDefaultCustomDelimiter = QStringLiteral(";");
const QString kDefaultFontSize = QStringLiteral("12");

// The tabs, groups and progress bar on the dialog's dark panel.
const char* const kViewStyleSheet = ":/qss/recources/qss/general/zrcsvimportview.qss";

// How often a running import lets the window paint.
constexpr qint64 kPaintIntervalMs = 50;

enum DelimiterChoice
{
    Semicolon = 1,
    TabStop = 2,
    Comma = 3,
    Custom = 4
};

QString tabTitle(qint64 textId)
{
    return QStringLiteral("   %1   ").arg(ZRTextTable::text(textId));
}

// The entry of the family cards are written in (ZRFontService::cardFontFamily), or of the
// family that stands in for it here; the first entry when the list has neither.
int cardFontIndex(const QFontComboBox& box)
{
    const QString family = ZRFontService::cardFontFamily();
    for (const QString& name : {family, QFontInfo(QFont(family)).family()}) {
        const int index = box.findText(name, Qt::MatchFixedString);
        if (index >= 0) {
            return index;
        }
    }
    return 0;
}

ZRSystemRegistryDAO* plainStore()
{
    return ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO);
}

// A stored index of a box, or the default when it is absent or outside the box.
int storedIndex(const QString& group, const QString& key, int count, int defaultIndex)
{
    if (group.isEmpty()) {
        return defaultIndex;
    }
    bool isNumber = false;
    const int index = plainStore()
                          ->readFromSystemRegistry(ZRRegistryKeys::userKey(group, key), QVariant())
                          .toString()
                          .toInt(&isNumber);
    return isNumber && index >= 0 && index < count ? index : defaultIndex;
}
} // namespace

ZRCSVImportView::ZRCSVImportView(ZRCategory* category, const QString& lessonName,
                                 const QString& filePath, QWidget* parent)
    : ZRTranslucentDialog(parent)
    , m_pUi(std::make_unique<Ui::ZRCSVImportView>())
    , m_pCategory(category)
    , m_lessonName(lessonName)
    , m_filePath(filePath)
{
    // The form's own sheet goes on its placeholder: Qt does not always restyle children
    // made after a second sheet on the dialog itself.
    contentPlaceholder()->setStyleSheet(ZRStyleSheets::read(QString::fromLatin1(kViewStyleSheet)));
    m_pUi->setupUi(contentPlaceholder());
    setContentMargins(8, 15, 15, 0);

    m_pUi->comboBoxEncoding->addItems(
        {QStringLiteral("UTF-8"), QStringLiteral("UTF-16"), QStringLiteral("ISO 8859-1")});
    for (int size : QFontDatabase::standardSizes()) {
        m_pUi->comboBoxFontSize->addItem(QString::number(size));
    }

    connect(m_pUi->pushButtonCancel, &QPushButton::clicked, this, &ZRCSVImportView::reject);
    connect(m_pUi->pushButtonImport, &QPushButton::clicked, this,
            &ZRCSVImportView::pushButtonStartConvert);
    connect(m_pUi->radioButtonCustomDelimiter, &QRadioButton::toggled, this,
            &ZRCSVImportView::slotSelfDelimiterToggled);
    connect(m_pUi->lineEditLessonName, &QLineEdit::textEdited, this,
            &ZRCSVImportView::on_lineEditLessonName_textEdited);
    connect(m_pUi->lineEditCustomDelimiter, &QLineEdit::textEdited, this,
            &ZRCSVImportView::on_lineEditCustomDelimiter_textEdited);
    m_pUi->lineEditCustomDelimiter->setText(kDefaultCustomDelimiter);

    setTexts();
    m_pUi->radioButtonSemikolon->setChecked(true);
    m_pUi->lineEditCustomDelimiter->setEnabled(false);
    m_pUi->tabWidgetImportOptions->setCurrentIndex(0);
    readSettings();
    setWindowTitle(ZRTextTable::text(kTextWindowTitle));

    m_pUi->lineEditLessonName->setText(m_lessonName);
    // The title is the learner's (or a shared category's) text, never markup.
    m_pUi->labelCurrentCat->setTextFormat(Qt::PlainText);
    m_pUi->labelCurrentCat->setText(
        QStringLiteral("\"%1\"").arg(category ? category->title() : QString()));
    m_file.setFileName(m_filePath);

    m_ui.ok->hide();
    m_ui.cancel->hide();
    updateButtonRow();
    // The progress row keeps its room while hidden, so the dialog does not jump.
    QSizePolicy keepRoom = m_pUi->widgetImportProgress->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_pUi->widgetImportProgress->setSizePolicy(keepRoom);
    hideProgress();

    m_scheduleTimer.setSingleShot(true);
    connect(&m_scheduleTimer, &QTimer::timeout, this, &ZRCSVImportView::pushButtonStartConvert);
}

ZRCSVImportView::~ZRCSVImportView()
{
    writeSettings();
}

void ZRCSVImportView::setTexts()
{
    Ui::ZRCSVImportView& ui = *m_pUi;
    ui.tabWidgetImportOptions->setTabText(ui.tabWidgetImportOptions->indexOf(ui.tabImportOptions),
                                          tabTitle(kTextImportTab));
    ui.tabWidgetImportOptions->setTabText(ui.tabWidgetImportOptions->indexOf(ui.tabExpertOptions),
                                          tabTitle(kTextExpertTab));
    ui.groupBoxDestCat->setTitle(ZRTextTable::text(kTextDestination));
    ui.labelCaptionCategoryName->setText(ZRTextTable::text(kTextCategoryCaption));
    ui.labelCaptionLessonName->setText(ZRTextTable::text(kTextLessonCaption));
    for (QLabel* empty : {ui.label_3, ui.label_4, ui.label_5, ui.label_6}) {
        empty->clear();
    }
    ui.groupBoxFontSettings->setTitle(ZRTextTable::text(kTextFont));
    ui.groupBoxMCExplanation->setTitle(ZRTextTable::text(kTextMultipleChoice));
    ui.comboBoxYesNo->clear();
    ui.comboBoxYesNo->addItems({ZRTextTable::text(kTextYes), ZRTextTable::text(kTextNo)});
    ui.comboBoxYesNo->setCurrentIndex(0);
    ui.labelCheckboxExplanation->setText(ZRTextTable::text(kTextExplanationQuestion));
    ui.groupBoxDelimiterAndColumns->setTitle(ZRTextTable::text(kTextDelimiter));
    ui.radioButtonSemikolon->setText(ZRTextTable::text(kTextSemicolon));
    ui.radioButtonTabstop->setText(ZRTextTable::text(kTextTabStop));
    ui.radioButtonComma->setText(ZRTextTable::text(kTextComma));
    ui.radioButtonCustomDelimiter->setText(ZRTextTable::text(kTextCustomDelimiter));
    ui.groupBoxEncodingOptions->setTitle(ZRTextTable::text(kTextEncoding));
    ui.pushButtonImport->setText(ZRTextTable::text(kTextImport));
    ui.pushButtonCancel->setText(ZRTextTable::text(kTextCancel));
}

QString ZRCSVImportView::settingsGroup()
{
    const QString userName = ZRUserController::instance()->getCurrentUser()->username();
    try {
        return ZRSettingsService::getUserGroup(userName);
    } catch (const ZRException&) {
        ZRLogger::instance()->warn(QStringLiteral("ZRCSVImportView: the signed-in user has no "
                                                  "settings group; the import choices are not "
                                                  "kept"));
        return QString();
    }
}

void ZRCSVImportView::readSettings()
{
    Ui::ZRCSVImportView& ui = *m_pUi;
    const QString group = settingsGroup();
    ui.comboBoxEncoding->setCurrentIndex(
        storedIndex(group, kEncodingKey, ui.comboBoxEncoding->count(), 0));
    // Absent (or outside the list): the entry "12" when it is there above the first entry.
    const int twelve =
        ui.comboBoxFontSize->findText(kDefaultFontSize, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ui.comboBoxFontSize->setCurrentIndex(
        storedIndex(group, kFontSizeKey, ui.comboBoxFontSize->count(), twelve > 0 ? twelve : 0));
    ui.fontComboBox->setCurrentIndex(
        storedIndex(group, kFontKey, ui.fontComboBox->count(), cardFontIndex(*ui.fontComboBox)));

    if (group.isEmpty()) {
        return;
    }
    ZRSystemRegistryDAO* store = plainStore();
    switch (store->readFromSystemRegistry(ZRRegistryKeys::userKey(group, kDelimiterKey), Semicolon)
                .toInt()) {
    case Semicolon:
        ui.radioButtonSemikolon->setChecked(true);
        break;
    case TabStop:
        ui.radioButtonTabstop->setChecked(true);
        break;
    case Comma:
        ui.radioButtonComma->setChecked(true);
        break;
    case Custom:
        ui.radioButtonCustomDelimiter->setChecked(true);
        break;
    default:
        break;
    }
    ui.lineEditCustomDelimiter->setText(
        store
            ->readFromSystemRegistry(ZRRegistryKeys::userKey(group, kCustomDelimiterKey),
                                     kDefaultCustomDelimiter)
            .toString());
}

void ZRCSVImportView::writeSettings()
{
    const QString group = settingsGroup();
    if (group.isEmpty()) {
        return;
    }
    const Ui::ZRCSVImportView& ui = *m_pUi;
    int delimiter = Semicolon;
    if (ui.radioButtonTabstop->isChecked()) {
        delimiter = TabStop;
    } else if (ui.radioButtonComma->isChecked()) {
        delimiter = Comma;
    } else if (ui.radioButtonCustomDelimiter->isChecked()) {
        delimiter = Custom;
    }
    const QList<QPair<QString, QString>> values{
        {kEncodingKey, QString::number(ui.comboBoxEncoding->currentIndex())},
        {kFontSizeKey, QString::number(ui.comboBoxFontSize->currentIndex())},
        {kFontKey, QString::number(ui.fontComboBox->currentIndex())},
        {kDelimiterKey, QString::number(delimiter)},
        {kCustomDelimiterKey, ui.lineEditCustomDelimiter->text()}};
    ZRSystemRegistryDAO* store = plainStore();
    for (const auto& value : values) {
        store->writeToSystemRegistry(ZRRegistryKeys::userKey(group, value.first), value.second);
    }
}

QString ZRCSVImportView::chooseCsvFile()
{
    return ZRFileDialogHandler::getOpenFileName(
        ZRFileDialogHandler::ImportExportFiles, ZRTextTable::text(kTextChooserCaption), QString(),
        ZRTextTable::text(kTextChooserFilter) + QStringLiteral(" (*.csv *.txt)"),
        QApplication::activeWindow(), QStringLiteral("*.csv"));
}

void ZRCSVImportView::pushButtonStartConvert()
{
    if (m_busy) {
        return;
    }
    m_scheduleTimer.stop();
    if (m_file.fileName().isEmpty()) {
        const QString path = chooseCsvFile();
        if (!path.isEmpty()) {
            slotFileDropped(path);
        }
        return;
    }

    const Ui::ZRCSVImportView& ui = *m_pUi;
    QChar delimiter = QLatin1Char(';');
    if (ui.radioButtonTabstop->isChecked()) {
        delimiter = QLatin1Char('\t');
    } else if (ui.radioButtonComma->isChecked()) {
        delimiter = QLatin1Char(',');
    } else if (ui.radioButtonCustomDelimiter->isChecked()) {
        const QString custom = ui.lineEditCustomDelimiter->text();
        if (custom.isEmpty()) {
            hideProgress();
            ZRInputDialog::showError(nullptr, ZRTextTable::text(kTextErrorTitle),
                                     ZRTextTable::text(kTextEmptyDelimiter),
                                     ZRTextTable::text(kTextOk));
            return;
        }
        delimiter = custom.at(0);
    }

    ZRCsvFileImporter importer(&m_file);
    connect(&importer, &ZRCsvFileImporter::signalImportComplete, this,
            &ZRCSVImportView::slotImportComplete);
    connect(&importer, &ZRCsvFileImporter::signalImportProgress, this,
            &ZRCSVImportView::slotImportProgress);
    importer.setDelimiter(delimiter);
    importer.setEncoding(ui.comboBoxEncoding->currentText());
    importer.setWithExplanations(ui.comboBoxYesNo->currentIndex() == 0);
    QFont font = ui.fontComboBox->currentFont();
    font.setPointSize(ui.comboBoxFontSize->currentText().toInt());
    importer.setFont(font);

    showProgress(ZRTextTable::text(kTextReading), true);
    QString title;
    QString message;
    try {
        // A completed import runs slotImportComplete, which closes the dialog.
        importer.importLesson(m_pCategory, ui.lineEditLessonName->text());
        return;
    } catch (const ZRException& e) {
        switch (e.errorCode()) {
        case ZRException::NoSeparator:
            title = ZRTextTable::text(kTextNoDelimiterTitle);
            message = ZRTextTable::text(kTextNoDelimiter);
            break;
        case ZRException::NotANumber:
            title = ZRTextTable::text(kTextBadCountTitle);
            message = ZRTextTable::text(kTextBadCount).arg(importer.recordCount());
            break;
        default:
            title = ZRTextTable::text(kTextErrorTitle);
            message =
                QStringLiteral("<br/>") +
                ZRTextTable::text(kTextImportFailed).arg(ZRApplicationIdentity::kApplicationName) +
                QStringLiteral("<br /><br />%1<br/><br/>").arg(QString::fromUtf8(e.what()));
            break;
        }
    } catch (const std::exception& e) {
        // Out of memory on a huge file, for instance: nothing was stored.
        ZRLogger::instance()->error(QStringLiteral("ZRCSVImportView: the import stopped: %1")
                                        .arg(QString::fromUtf8(e.what())));
        title = ZRTextTable::text(kTextErrorTitle);
        message = QStringLiteral("<br/>") +
                  ZRTextTable::text(kTextImportFailed).arg(ZRApplicationIdentity::kApplicationName);
    }
    hideProgress();
    ZRInputDialog::showError(nullptr, title, message, ZRTextTable::text(kTextOk));
    m_file.setFileName(QString());
    done(QDialog::Rejected);
}

void ZRCSVImportView::slotImportComplete(const ZRLesson* l, QStringList report)
{
    m_file.setFileName(QString());
    hideProgress();
    ZRCSVImportDoneDialog result;
    QString message;
    if (l) {
        message = ZRTextTable::text(kTextImported);
        if (!report.isEmpty()) {
            message += QStringLiteral("<br/><br/>") + ZRTextTable::text(kTextSomeFailed);
        }
        m_pImportedLesson = l;
        emit signalImportComplete(l);
    } else {
        message = ZRTextTable::text(kTextNothingImported);
    }
    result.setContent(ZRTextTable::text(kTextResultTitle), message, report);
    result.exec();
    accept();
}

void ZRCSVImportView::slotFileDropped(QString filename)
{
    if (m_busy) {
        return;
    }
    m_file.setFileName(filename);
    showProgress(ZRTextTable::text(kTextScheduled), false);
    m_scheduleTimer.start(m_scheduleDelay);
}

void ZRCSVImportView::on_lineEditLessonName_textEdited(QString text)
{
    if (text.isEmpty()) {
        m_pUi->lineEditLessonName->setText(m_lessonName);
    }
}

void ZRCSVImportView::on_lineEditCustomDelimiter_textEdited(QString text)
{
    m_pUi->lineEditCustomDelimiter->setText(text);
}

void ZRCSVImportView::slotSelfDelimiterToggled(bool checked)
{
    m_pUi->lineEditCustomDelimiter->setEnabled(checked);
}

void ZRCSVImportView::reject()
{
    if (m_busy) {
        return;
    }
    m_scheduleTimer.stop();
    ZRTranslucentDialog::reject();
}

void ZRCSVImportView::slotImportProgress(int recordsDone, int recordsTotal)
{
    m_pUi->labelImportProgress->setText(
        ZRTextTable::text(kTextProgress).arg(recordsDone).arg(recordsTotal));
    m_pUi->progressBarImport->setRange(0, std::max(recordsTotal, 1));
    m_pUi->progressBarImport->setValue(recordsDone);
    if (!m_sinceLastPaint.isValid() || m_sinceLastPaint.elapsed() >= kPaintIntervalMs) {
        paintNow();
    }
}

void ZRCSVImportView::showProgress(const QString& text, bool busy)
{
    Ui::ZRCSVImportView& ui = *m_pUi;
    m_busy = busy;
    ui.labelImportProgress->setText(text);
    ui.progressBarImport->setRange(0, 0);
    ui.widgetImportProgress->show();
    ui.pushButtonImport->setEnabled(false);
    ui.tabWidgetImportOptions->setEnabled(!busy);
    ui.pushButtonCancel->setEnabled(!busy);
    m_ui.close->setEnabled(!busy);
    if (busy) {
        paintNow();
    }
}

void ZRCSVImportView::hideProgress()
{
    Ui::ZRCSVImportView& ui = *m_pUi;
    m_busy = false;
    ui.widgetImportProgress->hide();
    ui.pushButtonImport->setEnabled(true);
    ui.tabWidgetImportOptions->setEnabled(true);
    ui.pushButtonCancel->setEnabled(true);
    m_ui.close->setEnabled(true);
}

void ZRCSVImportView::paintNow()
{
    // The window keeps painting; the learner's input, timers and network replies wait
    // until the import has ended, so nothing else reaches the user database while the
    // import holds its transaction.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    m_sinceLastPaint.restart();
}
