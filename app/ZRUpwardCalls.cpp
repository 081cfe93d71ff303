#include "ZRUpwardCalls.h"

#include "ZRCardHtmlConverter.h"
#include "ZRContentExchangeRunner.h"
#include "ZRDatabaseFontMediaSource.h"
#include "ZRDatabaseInternalEventStore.h"
#include "ZRDefaultOptionsWriter.h"
#include "ZRErrorDialog.h"
#include "ZRExchangeDialogRunner.h"
#include "ZRExplanationDialog.h"
#include "ZRExplanationDialogUpgradeNotice.h"
#include "ZRExplanationNoticeDialog.h"
#include "ZRFontService.h"
#include "ZRHousekeepingProgressDialog.h"
#include "ZRHtmlProcessor.h"
#include "ZRInputDialog.h"
#include "ZRInputDialogErrorDialog.h"
#include "ZRInternalEventService.h"
#include "ZRLearningOptions.h"
#include "ZRLegalsSyncCheck.h"
#include "ZRMediaImportIndicator.h"
#include "ZRProxyDialogRunner.h"
#include "ZRRegistrationIdSource.h"
#include "ZRSetUpProxyRunner.h"
#include "ZRShopDialogHandler.h"
#include "ZRSyncLegalCheck.h"
#include "ZRSyncService.h"
#include "ZRUpgradeNotice.h"
#include "ZRUserService.h"

ZRUpwardCalls::ZRUpwardCalls()
    : m_pUpgradeNotice(std::make_unique<ZRExplanationDialogUpgradeNotice>())
    , m_pDefaultOptionsWriter(std::make_unique<ZRLearningDefaultOptionsWriter>())
    , m_pExchangeRunner(std::make_unique<ZRExchangeDialogRunner>())
{
    ZRUpgradeNotice::install(m_pUpgradeNotice.get());
    ZRDefaultOptionsWriter::install(m_pDefaultOptionsWriter.get());
    ZRDatabaseFontMediaSource::install();
    ZRDatabaseInternalEventStore::install();
    ZRExplanationNoticeDialog::install();
    ZRCardHtmlConverter::install(ZRHtmlProcessor::instance());
    ZRHousekeepingProgressDialog::install();
    ZRUserService::installRegistrationIdSource();
    ZRInputDialogErrorDialog::install();
    ZRSetUpProxyRunner::installForLogin();
    ZRLegalsSyncCheck::installForSync();
    ZRSyncService::instance()->setQuestion([](QWidget* parent, const QString& title,
                                              const QString& text, const QString& yes,
                                              const QString& no) {
        return ZRInputDialog::question(parent, title, text, yes, no, true);
    });
    ZRContentExchangeRunner::install(m_pExchangeRunner.get());
    ZRMediaImportIndicator::install(ZRShopDialogHandler::instance());
}

ZRUpwardCalls::~ZRUpwardCalls()
{
    ZRMediaImportIndicator::install(nullptr);
    ZRContentExchangeRunner::install(nullptr);
    ZRSyncService::instance()->setQuestion(nullptr);
    ZRSyncLegalCheck::install(nullptr);
    ZRProxyDialogRunner::install(nullptr);
    ZRErrorDialog::install(nullptr);
    ZRRegistrationIdSource::install(nullptr);
    ZRHousekeepingProgressDialog::uninstall();
    ZRCardHtmlConverter::install(nullptr);
    ZRInternalEventService::instance()->setEventDialog(nullptr);
    ZRInternalEventService::instance()->setEventStore(nullptr);
    ZRFontService::instance()->setFontMediaSource(nullptr);
    ZRDefaultOptionsWriter::install(nullptr);
    ZRUpgradeNotice::install(nullptr);
}
