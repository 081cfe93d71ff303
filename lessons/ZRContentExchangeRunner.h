#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;
class ZRCategory;
class ZRLesson;

// The import and export dialogs the lessons page runs: the CSV import, the XML and
// package import and the XML and package export. The dialogs live in exchange/,
// above this folder: the program installs exchange's ZRExchangeDialogRunner at start-up;
// tests install their own. While none
// is installed the page's import and export commands only set the reload flag.
//
// Every run is modal and returns when its dialog is closed. GUI thread only.
class ZRContentExchangeRunner
{
public:
    // Where a content import puts what it reads (0: none).
    struct ImportTargets
    {
        int categoryId = 0;
        int lessonId = 0;
        qint64 categoryCloudId = 0;
        qint64 lessonCloudId = 0;
    };
    // What a dialog ended with.
    struct Outcome
    {
        // The dialog's result: 1 done, 0 cancelled or failed.
        int result = 0;
        // Import: the package import (through the cloud service) was chosen.
        bool packageImport = false;
        // Export: the file written.
        QString filePath;
        // Why it failed; empty after a cancel and after errors the dialog showed itself.
        QString errorMessage;
    };

    virtual ~ZRContentExchangeRunner();

    // Asks for a CSV file and runs the CSV import dialog into the category; after a
    // completed import, once the dialog has closed, imported receives the new lesson (null
    // when it is gone by then). Nothing happens when the learner cancels the file choice.
    virtual void importCsv(ZRCategory* category,
                           const std::function<void(const ZRLesson*)>& imported) = 0;
    // Runs the content import dialog with these targets. The dialog is kept between runs
    // (its import mode stays chosen); its texts and file fields are reset after each.
    virtual Outcome runContentImport(const ImportTargets& targets) = 0;
    // Runs a fresh export dialog for the lesson, or for the whole category when the lesson
    // is null (neither owned).
    virtual Outcome runExport(ZRCategory* category, ZRLesson* lesson) = 0;

    // Not owned; null removes the installed one.
    static void install(ZRContentExchangeRunner* runner);
    static ZRContentExchangeRunner* installed();
};
