#pragma once

#include "ZRDialog.h"
#include "ZRUpdateLoader.h"

#include <memory>

class QKeyEvent;
namespace Ui {
class ZRUpdaterUi;
}

// The small frameless window that offers a newer program version: its title, number
// and release notes, the download with a progress bar, and the question whether to
// install it now. Installing ends the application's event loop with
// kInstallExitCode; the program then starts the installer.
//
// slotStartLoaderLater() checks the update feed; the window shows itself only when
// the feed names a newer version. A caller that shows it before the check sees the
// "no update" texts when there is none.
class ZRUpdaterUi : public ZRDialog
{
    Q_OBJECT
public:
    static constexpr int kInstallExitCode = 998;

    ZRUpdaterUi();
    ~ZRUpdaterUi() override;

    ZRUpdateLoader* loader() { return &m_loader; }

    // Shows the progress part while a download runs, else the offering part.
    void enableDisableControls(bool downloadInProgress);

public slots:
    // Starts the feed download at once; the answer comes through the event loop.
    void slotStartLoaderLater();
    void slotStartDownloadAction();
    // Aborts the running download; the window stays open.
    void slotCancelNetworkAction();
    void slotUpdateLoaderFeedretrievalStatusChanged(int status);
    void slotUpdateLoaderPackageStatusChanged(int status);

protected:
    // Escape closes the window, in every state; other keys are not passed on.
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void slotReleaseNotesLinkClicked(const QUrl& url);

private:
    std::unique_ptr<Ui::ZRUpdaterUi> m_pUi;
    ZRUpdateLoader m_loader;
};
