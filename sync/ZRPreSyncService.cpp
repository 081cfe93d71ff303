#include "ZRPreSyncService.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRErrorService.h"
#include "ZRLogger.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceTypes.h"
#include "ZRSyncTexts.h"
#include "ZRTextTable.h"

namespace {

constexpr qint64 kReportFailed = 13600;

} // namespace

ZRPreSyncService::ZRPreSyncService(QObject* parent) : QObject(parent) {}

ZRPreSyncService::~ZRPreSyncService() = default;

ZRDatabase* ZRPreSyncService::database() const
{
    return m_pDatabase ? m_pDatabase : getDatabase();
}

void ZRPreSyncService::start()
{
    if (m_waiting) {
        ZRLogger::instance()->warn(QStringLiteral(
            "ZRPreSyncService::start: the report of the last run is still under way"));
        return;
    }
    m_report.clear();
    m_register.clear();
    bool somethingToReport = false;
    ZRDatabase* db = database();
    if (!db || !db->loadChangedAndDeletedObjects(m_report, m_register, somethingToReport)) {
        m_register.clear();
        fail(QStringLiteral("ZRPreSyncService::start: the deleted objects could not be read"));
        return;
    }
    // Rows deleted before they ever reached the server are not reported; only the
    // registered rows (those with a cloud id) are.
    if (!somethingToReport || m_register.isEmpty()) {
        slotObjectsPreDeleted();
        return;
    }
    stopWaiting();
    m_pRequest = ZRRestfulCommunicationService::instance()->predeleteObjectsOnServer(m_report);
    if (!m_pRequest) {
        fail(QStringLiteral("ZRPreSyncService::start: the report could not be sent"));
        return;
    }
    m_waiting = true;
    m_pRequest->setAsker(this);
    connect(m_pRequest, &ZRCloudReply::finished, this, &ZRPreSyncService::slotReportTaken);
    connect(m_pRequest, &ZRCloudReply::failed, this, &ZRPreSyncService::slotHandleError);
}

void ZRPreSyncService::slotReportTaken()
{
    if (!m_waiting) {
        return;
    }
    m_pRequest = nullptr;
    stopWaiting();
    slotObjectsPreDeleted();
}

void ZRPreSyncService::slotObjectsPreDeleted()
{
    if (!m_register.isEmpty()) {
        ZRDatabase* db = database();
        if (!db || !db->disableChangedFlag(m_register)) {
            // The server has the report; rows whose flag stays set are reported again by
            // the next run, which the server takes as well.
            ZRLogger::instance()->error(QStringLiteral(
                "ZRPreSyncService: the changed flags of the reported deletions could not "
                "all be cleared"));
        }
        m_register.clear();
    }
    emit signalObjectsDeleted();
}

void ZRPreSyncService::slotHandleError(ErrorObject* error)
{
    if (!m_waiting || !error) {
        return;
    }
    m_pRequest = nullptr;
    error->setHandledBy(QStringLiteral("ZRPreSyncService"), QStringLiteral("slotHandleError"),
                        true);
    fail(QStringLiteral("ZRPreSyncService: the server did not take the report: ") +
         error->toString());
}

void ZRPreSyncService::fail(const QString& logLine)
{
    stopWaiting();
    m_register.clear();
    ZRLogger::instance()->error(logLine);
    emit signalPreSyncFailed(ZRTextTable::text(kReportFailed).arg(ZRSyncTexts::productName()));
}

void ZRPreSyncService::stopWaiting()
{
    m_waiting = false;
    // A report still under way is given up: its answer reaches nobody.
    if (m_pRequest) {
        m_pRequest->abort();
    }
    m_pRequest = nullptr;
}
