#pragma once

#include "ZRContentExchangeRunner.h"

#include <QPointer>

class ZRXMLImportDialog;

// The lessons page's import and export dialogs: ZRCSVImportView for a CSV file,
// ZRXMLImportDialog (one, kept between runs) and a ZRXMLExportDialog per export. The kept
// import dialog is deleted when the application quits, or with the runner. The program
// installs one for its run (ZRUpwardCalls).
class ZRExchangeDialogRunner : public ZRContentExchangeRunner
{
public:
    ZRExchangeDialogRunner();
    ~ZRExchangeDialogRunner() override;

    void importCsv(ZRCategory* category,
                   const std::function<void(const ZRLesson*)>& imported) override;
    Outcome runContentImport(const ImportTargets& targets) override;
    Outcome runExport(ZRCategory* category, ZRLesson* lesson) override;

    // The import dialog the next runContentImport shows (made when missing).
    ZRXMLImportDialog* importDialog();

private:
    QPointer<ZRXMLImportDialog> m_pImportDialog;
};
