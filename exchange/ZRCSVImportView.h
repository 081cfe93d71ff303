#pragma once

#include "ZRCategory.h"
#include "ZRLesson.h"
#include "ZRTranslucentDialog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace Ui {
class ZRCSVImportView;
}

// The dialog in which the learner imports a delimited text file as a new lesson of a
// category: the first tab shows the destination and the lesson name (never empty: an
// emptied field shows the proposed name again), the font and size of the card texts and
// whether multiple-choice options carry explanations; the expert tab the delimiter
// (semicolon, tab stop, comma or one custom character) and the encoding.
//
// Import runs ZRCsvFileImporter on the file and shows its result in ZRCSVImportDoneDialog;
// signalImportComplete announces the new lesson before that. Without a file name Import
// lets the learner choose one and schedules the import (slotFileDropped). While the
// import runs the dialog shows its progress (records done of all), keeps painting and
// refuses to close; a scheduled import shows that it is about to begin and can still be
// cancelled. An empty custom delimiter is reported and leaves the dialog open; every other
// end closes it: accepted after a completed import, rejected after a failed one (with its
// message shown first).
//
// The choices are kept per local user (the signed-in user of ZRUserController) in the
// plain settings store under "Users/<group>/csvi_...": read when the dialog is built,
// written when it is destroyed. A value outside its list reads as absent; a user without
// a settings group gets the defaults and keeps nothing.
class ZRCSVImportView : public ZRTranslucentDialog
{
    Q_OBJECT
public:
    ZRCSVImportView(ZRCategory* category, const QString& lessonName, const QString& filePath,
                    QWidget* parent = nullptr);
    ~ZRCSVImportView() override;

    // The file chooser of the import; empty when the learner cancels.
    static QString chooseCsvFile();

    // The lesson of the last completed import, or null.
    const ZRLesson* importedLesson() const { return m_pImportedLesson; }
    bool isBusy() const { return m_busy; }
    // The wait before a scheduled import begins (1000 ms); tests shorten it.
    void setScheduleDelay(int milliseconds) { m_scheduleDelay = milliseconds; }

signals:
    void signalImportComplete(const ZRLesson* importedLesson);

public slots:
    void pushButtonStartConvert();
    void slotImportComplete(const ZRLesson* l, QStringList report);
    void slotFileDropped(QString filename);
    void on_lineEditLessonName_textEdited(QString text);
    void on_lineEditCustomDelimiter_textEdited(QString text);
    void slotSelfDelimiterToggled(bool checked);
    // Does nothing while an import runs.
    void reject() override;

private slots:
    void slotImportProgress(int recordsDone, int recordsTotal);

private:
    void setTexts();
    void readSettings();
    void writeSettings();
    // The settings group of the signed-in user; empty when there is none.
    static QString settingsGroup();
    // Shows the progress row with the text; a busy dialog refuses to close.
    void showProgress(const QString& text, bool busy);
    void hideProgress();
    void paintNow();

    std::unique_ptr<Ui::ZRCSVImportView> m_pUi;
    QPointer<ZRCategory> m_pCategory;
    QPointer<const ZRLesson> m_pImportedLesson;
    QFile m_file;
    QString m_lessonName;
    QString m_filePath;
    QTimer m_scheduleTimer;
    int m_scheduleDelay = 1000;
    QElapsedTimer m_sinceLastPaint;
    bool m_busy = false;
};
