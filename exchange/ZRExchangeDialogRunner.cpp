#include "ZRExchangeDialogRunner.h"

#include "ZRCSVImportView.h"
#include "ZRCategory.h"
#include "ZRXMLExportDialog.h"
#include "ZRXMLImportDialog.h"

#include <QCoreApplication>
#include <QFileInfo>

ZRExchangeDialogRunner::ZRExchangeDialogRunner() = default;

ZRExchangeDialogRunner::~ZRExchangeDialogRunner()
{
    // A runner that outlives the application leaves the dialog to the system.
    if (QCoreApplication::instance()) {
        delete m_pImportDialog;
    }
}

void ZRExchangeDialogRunner::importCsv(ZRCategory* category,
                                       const std::function<void(const ZRLesson*)>& imported)
{
    const QString path = ZRCSVImportView::chooseCsvFile();
    if (path.isEmpty()) {
        return;
    }
    ZRCSVImportView view(category, QFileInfo(path).baseName(), path, nullptr);
    // The page reloads on the news, which replaces the category the dialog still holds:
    // the news waits until the dialog has closed.
    bool done = false;
    QPointer<const ZRLesson> lesson;
    QObject::connect(&view, &ZRCSVImportView::signalImportComplete, &view,
                     [&done, &lesson](const ZRLesson* importedLesson) {
                         done = true;
                         lesson = importedLesson;
                     });
    view.exec();
    if (done && imported) {
        imported(lesson.data());
    }
}

ZRXMLImportDialog* ZRExchangeDialogRunner::importDialog()
{
    if (!m_pImportDialog) {
        m_pImportDialog = new ZRXMLImportDialog(nullptr);
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         m_pImportDialog.data(), &QObject::deleteLater);
    }
    return m_pImportDialog;
}

ZRContentExchangeRunner::Outcome
ZRExchangeDialogRunner::runContentImport(const ImportTargets& targets)
{
    ZRXMLImportDialog* dialog = importDialog();
    dialog->setCategoryId(targets.categoryId);
    dialog->setLessonId(targets.lessonId);
    dialog->setCategoryCloudId(targets.categoryCloudId);
    dialog->setLessonCloudId(targets.lessonCloudId);
    Outcome outcome;
    outcome.result = dialog->exec();
    outcome.packageImport = dialog->isNewImport();
    outcome.errorMessage = dialog->errorMessage();
    // Ready for the next import: its texts again and empty file fields.
    dialog->retranslateUi();
    return outcome;
}

ZRContentExchangeRunner::Outcome ZRExchangeDialogRunner::runExport(ZRCategory* category,
                                                                   ZRLesson* lesson)
{
    ZRXMLExportDialog dialog(nullptr);
    dialog.setCategory(category);
    dialog.setLesson(lesson);
    Outcome outcome;
    outcome.result = dialog.exec();
    outcome.filePath = dialog.filePath();
    outcome.errorMessage = dialog.errorMessage();
    return outcome;
}
