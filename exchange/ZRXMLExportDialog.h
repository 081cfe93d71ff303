#pragma once

#include "ZRCloudReply.h"
#include "ZRErrorObj.h"
#include "ZRTranslucentDialog.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <memory>

class ZRBusinessLogicObject;
class ZRCategory;
class ZRIODevice;
class ZRLesson;
class ZRMedia;
namespace Ui {
class ZRXMLExportDialog;
}

// The dialog that exports the selected category or lesson, in one of two ways:
// - the local export (radioButtonOld): the category or lesson is loaded with everything
//   below it and written by ZRXMLWriter as an XML exchange document with its media files
//   beside it. A file that does not exist yet goes into a new folder "XML Export - "
//   + its name without ".xml" beside the chosen path (an existing folder is reused);
//   an existing file is overwritten in place. filePath() then names the written file.
//   The document has no element for vocabulary cards: before anything is written the
//   dialog tells how many of them the export leaves out and asks whether to go on (a
//   "no" ends it as a cancel, with nothing written);
//   While the cards are written the dialog shows how many of all are done and keeps
//   painting;
// - the cloud export (radioButtonNew, the default): the cloud service sends a package of
//   the lesson (or, without a lesson cloud id, of its category) as the cloud account
//   holds it, and its bytes go unchanged into exactly the chosen file. It needs a
//   database without unsynchronised changes and content the account holds (a cloud
//   id); without either it ends at once. The dialog hears only its own request's
//   blocks, answer and errors, on its reply; an error of its request removes the partial
//   file, and a dialog closed first gives the request up.
//
// The creator makes one dialog per export, sets the category and lesson (not owned;
// either may be null), runs exec() (1 after a successful export, 0 after a cancel or a
// failure, whose reason errorMessage() names) and reads filePath(). The first OK starts
// the export; while it runs the dialog is disabled, the wait cursor shows and a second
// OK, Escape or Cancel does nothing. GUI thread only.
class ZRXMLExportDialog : public ZRTranslucentDialog
{
    Q_OBJECT
public:
    explicit ZRXMLExportDialog(QWidget* parent = nullptr);
    ~ZRXMLExportDialog() override;

    void setCategory(ZRCategory* category) { m_pCategory = category; }
    void setLesson(ZRLesson* lesson) { m_pLesson = lesson; }

    int exec() override;
    QString filePath() const { return m_filePath; }
    QString errorMessage() const { return m_resultText; }
    // Set by the first OK and kept: the dialog serves one export.
    bool isBusy() const { return m_busy; }
    // Between the first OK and the export's end.
    bool isRunning() const { return m_running; }
    bool isNewExport() const { return m_newExport; }

    // The number of card texts the local export hands to its hidden page at once.
    void setBatchSize(int texts) { m_batchSize = texts; }

    // The name of the folder a local export to a new file makes beside it.
    static QString exportFolderName(const QString& fileName);

    // The block size of a package download.
    static constexpr qint64 kBlockSize = 16384;

public slots:
    void accept() override;
    void reject() override;
    void retranslateUi();
    void slotFileChooserClicked();
    void slotOldExportToggled();
    void slotNewExportToggled();
    void slotCloudExportPartDownloaded(QByteArray bytes);
    void slotCloudExportProgress(qlonglong current);
    void slotCloudExportDone();
    void slotHandleError(ErrorObject* error);

private:
    void exportLocally();
    // The vocabulary cards in a loaded lesson or category, sublessons included.
    static int vocabularyCards(const ZRBusinessLogicObject* object);
    // Tells that the export leaves that many vocabulary cards out; true to go on.
    bool confirmLeavingOut(int vocabularyCards);
    void exportFromCloud();
    void failExport(const QString& text);
    void endCloudExport(bool removeFile);
    void finish(int result);
    void restoreCursor();
    // Shows the text and lets the window paint (at once, or when it has not for a while).
    void showProgress(const QString& text, bool now = false);

    std::unique_ptr<Ui::ZRXMLExportDialog> m_pUi;
    bool m_newExport = true;
    QPointer<ZRCategory> m_pCategory;
    QPointer<ZRLesson> m_pLesson;
    QString m_resultText;
    QString m_filePath;
    bool m_busy = false;
    bool m_running = false;
    bool m_waitCursor = false;
    QPointer<ZRIODevice> m_pDevice;
    int m_batchSize = 200;
    // The cloud export under way: its function number and request serial (0: none).
    // The package export under way; null when none.
    QPointer<ZRCloudReply> m_pExport;
    QElapsedTimer m_sinceLastPaint;
};
