#include "ZRUpdaterUi.h"

#include "ZRApplicationIdentity.h"
#include "ZRExternalLink.h"
#include "ZRInputDialog.h"
#include "ZRLogger.h"
#include "ZRTextTable.h"
#include "ZRUpdate.h"
#include "ui_ZRUpdaterUi.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>

namespace {

constexpr qint64 kTitleText = 8701;
constexpr qint64 kCancelText = 8702;
constexpr qint64 kDownloadText = 8703;
constexpr qint64 kDownloadingText = 8704;
constexpr qint64 kNoUpdateTitleText = 8705;
constexpr qint64 kNoUpdateText = 8706;
constexpr qint64 kDownloadErrorTitleText = 8707;
constexpr qint64 kDownloadErrorText = 8708;
constexpr qint64 kInstallTitleText = 8709;
constexpr qint64 kInstallQuestionText = 8710;
constexpr qint64 kInstallYesText = 8711;
constexpr qint64 kInstallNoText = 8712;

constexpr int kWidth = 525;
constexpr int kHeight = 315;

} // namespace

ZRUpdaterUi::ZRUpdaterUi()
    : ZRDialog(nullptr, Qt::black, Qt::FramelessWindowHint), m_pUi(new Ui::ZRUpdaterUi)
{
    m_pUi->setupUi(centralWidget());
    setFixedSize(kWidth, kHeight);

    const QString product = ZRApplicationIdentity::kApplicationName;
    const QString title = ZRTextTable::text(kTitleText).arg(product);
    setWindowTitle(title);
    m_pUi->headline->setText(title);
    m_pUi->pushButton->setText(ZRTextTable::text(kCancelText));
    m_pUi->pushButtonNotNow->setText(ZRTextTable::text(kCancelText));
    m_pUi->pushButtonDownload->setText(ZRTextTable::text(kDownloadText));
    m_pUi->label->setText(ZRTextTable::text(kDownloadingText));

    connect(&m_loader, &ZRUpdateLoader::signalDownloadingUpdateFeedStatusChanged, this,
            &ZRUpdaterUi::slotUpdateLoaderFeedretrievalStatusChanged);
    connect(&m_loader, &ZRUpdateLoader::signalDownloadingUpdatePackageStatusChanged, this,
            &ZRUpdaterUi::slotUpdateLoaderPackageStatusChanged);
    connect(&m_loader, &ZRUpdateLoader::signalProgressChanged, m_pUi->progressBar,
            &QProgressBar::setValue);
    connect(m_pUi->pushButton, &QPushButton::clicked, this, &ZRUpdaterUi::slotCancelNetworkAction);
    connect(m_pUi->pushButtonDownload, &QPushButton::clicked, this,
            &ZRUpdaterUi::slotStartDownloadAction);
    connect(m_pUi->pushButtonNotNow, &QPushButton::clicked, this, &ZRUpdaterUi::close);
    // Links of the release notes leave the program only through the checked hand-off.
    connect(m_pUi->textBrowser, &QTextBrowser::anchorClicked, this,
            &ZRUpdaterUi::slotReleaseNotesLinkClicked);
}

ZRUpdaterUi::~ZRUpdaterUi() = default;

void ZRUpdaterUi::enableDisableControls(bool downloadInProgress)
{
    m_pUi->pushButtonNotNow->setVisible(!downloadInProgress);
    m_pUi->widgetUpdateControlsContainer->setEnabled(!downloadInProgress);
    m_pUi->widgetUpdateControlsContainer->setVisible(!downloadInProgress);
    m_pUi->pushButtonDownload->setVisible(!downloadInProgress);
    m_pUi->widgetDownloadProgress->setVisible(downloadInProgress);
    m_pUi->widgetDownloadProgress->setEnabled(downloadInProgress);
    m_pUi->pushButton->setVisible(downloadInProgress);
}

void ZRUpdaterUi::slotStartLoaderLater()
{
    m_loader.loadUpdateFeed();
}

void ZRUpdaterUi::slotStartDownloadAction()
{
    m_pUi->progressBar->setValue(0);
    m_loader.loadUpdatePackage();
}

void ZRUpdaterUi::slotCancelNetworkAction()
{
    m_loader.cancel();
}

void ZRUpdaterUi::slotUpdateLoaderFeedretrievalStatusChanged(int status)
{
    enableDisableControls(status == ZRUpdateLoader::DownloadRunning);
    if (status != ZRUpdateLoader::Finished) {
        return;
    }
    if (m_loader.updates().isEmpty()) {
        ZRLogger::instance()->error(QStringLiteral(
            "Updater: No updates found at all. That may be the result of a network error."));
        return;
    }
    if (const ZRUpdate* update = m_loader.findNewerUpdate()) {
        m_pUi->pushButtonDownload->setEnabled(true);
        m_pUi->pushButton->setEnabled(true);
        m_pUi->labelVersionString->show();
        m_pUi->labelUpdateTitle->setText(update->title());
        m_pUi->labelVersionString->setText(update->versionString());
        m_pUi->textBrowser->setHtml(update->description());
        show();
        return;
    }
    ZRLogger::instance()->notice(QStringLiteral("Updater: No newer Version is found."));
    m_pUi->pushButtonDownload->setEnabled(false);
    m_pUi->pushButton->setEnabled(false);
    m_pUi->labelVersionString->hide();
    m_pUi->labelUpdateTitle->setText(ZRTextTable::text(kNoUpdateTitleText));
    m_pUi->textBrowser->setPlainText(ZRTextTable::text(kNoUpdateText));
}

void ZRUpdaterUi::slotUpdateLoaderPackageStatusChanged(int status)
{
    enableDisableControls(status == ZRUpdateLoader::DownloadRunning);
    if (status == ZRUpdateLoader::Failed) {
        QMessageBox::warning(this, ZRTextTable::text(kDownloadErrorTitleText),
                             ZRTextTable::text(kDownloadErrorText) + QStringLiteral(": ") +
                                 m_loader.errorText(),
                             QMessageBox::Ok);
    } else if (status == ZRUpdateLoader::Finished) {
        const bool install = ZRInputDialog::question(
            this, ZRTextTable::text(kInstallTitleText),
            ZRTextTable::text(kInstallQuestionText).arg(ZRApplicationIdentity::kApplicationName),
            ZRTextTable::text(kInstallYesText), ZRTextTable::text(kInstallNoText), false);
        if (install) {
            QCoreApplication::exit(kInstallExitCode);
        } else {
            // The package stays in the shared folder; the next start installs it.
            hide();
        }
    }
}

void ZRUpdaterUi::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    event->ignore();
}

void ZRUpdaterUi::slotReleaseNotesLinkClicked(const QUrl& url)
{
    ZRExternalLink::open(url);
}
