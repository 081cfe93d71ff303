#pragma once

#include "ZRCloudReply.h"
#include "ZRErrorObj.h"
#include "ZRTranslucentDialog.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <memory>

namespace Ui {
class ZRXMLImportDialog;
}

// The dialog through which the learner brings content into the selected category or
// lesson, in one of two ways:
// - the local import (radioButtonOld): an XML exchange document, optionally transformed
//   by an XSL stylesheet first (ZRXMLFile), valid against one of our three DTD files
//   beside the program (the first that accepts it is logged as "DTD_1_<n>"), read and
//   stored whole or not at all (ZRXMLImporter: one transaction, and the media files the
//   reading copied are removed again when the store fails). The file is only read, so a
//   read-only file imports. While the cards are read the dialog shows how many of all
//   are done and keeps painting;
// - the cloud import (radioButtonNew, the default): the chosen package file goes
//   unchanged to the cloud service (root import, optionally as a re-import that may
//   delete what it did not update, or into the target lesson or category by cloud id).
//   It needs a database without unsynchronised changes. The dialog waits for its own
//   request only: answers and errors of other requests stay with their receivers.
//
// The creator sets the four targets before each exec() (0 for none); exec() answers 1
// after a successful import and 0 after a cancel or a failure, whose reason
// errorMessage() names (empty after a cancel and after a cloud error the dialog showed
// itself). While an import runs the dialog is disabled and a second OK, Escape or Cancel
// does nothing. GUI thread only.
class ZRXMLImportDialog : public ZRTranslucentDialog
{
    Q_OBJECT
public:
    explicit ZRXMLImportDialog(QWidget* parent = nullptr);
    ~ZRXMLImportDialog() override;

    void setCategoryId(int id) { m_categoryId = id; }
    void setLessonId(int id) { m_lessonId = id; }
    void setCategoryCloudId(qint64 id) { m_categoryCloudId = id; }
    void setLessonCloudId(qint64 id) { m_lessonCloudId = id; }
    qint64 categoryCloudId() const { return m_categoryCloudId; }
    qint64 lessonCloudId() const { return m_lessonCloudId; }

    int exec() override;
    bool isNewImport() const { return m_newImport; }
    QString errorMessage() const { return m_resultText; }
    bool isBusy() const { return m_busy; }

    // The number of card texts the local import hands to its hidden page at once.
    void setBatchSize(int texts) { m_batchSize = texts; }

    // The block size of a package upload.
    static constexpr qint64 kBlockSize = 16384;

public slots:
    void accept() override;
    void reject() override;
    void retranslateUi();
    void slotXMLButtonClicked();
    void slotXSLButtonClicked();
    void slotExtendButtonToggled();
    void slotCloudImportProgress(qlonglong current, qlonglong total);
    void slotXMLCloudImportDone(bool success);
    void slotHandleError(ErrorObject* error);
    void slotNewImportToggled();
    void slotOldImportToggled();
    void slotReimportStateChanged(int state);

private:
    void importLocally(const QString& xmlPath, const QString& xslPath);
    void importToCloud(const QString& filePath);
    void failImport(const QString& text);
    void endCloudImport();
    void handleCloudError(ErrorObject* error);
    void finish(int result);
    // Shows the text and lets the window paint (at once, or when it has not for a while).
    void showLocalProgress(const QString& text, bool now = false);
    QString chooseFile(const QString& filter);

    std::unique_ptr<Ui::ZRXMLImportDialog> m_pUi;
    bool m_busy = false;
    bool m_newImport = true;
    int m_categoryId = 0;
    int m_lessonId = 0;
    qint64 m_categoryCloudId = 0;
    qint64 m_lessonCloudId = 0;
    QString m_resultText;
    int m_batchSize = 200;
    // The cloud import under way: its function number and request serial (0: none).
    // The package import under way; null when none.
    QPointer<ZRCloudReply> m_pImport;
    QElapsedTimer m_sinceLastPaint;
};
