#include "ZRSyncService.h"

#include "ZRApplicationSettings.h"
#include "ZRCommunicationUserService.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRErrorService.h"
#include "ZRLearningHistory.h"
#include "ZRLearningMethod.h"
#include "ZRLogger.h"
#include "ZRMediaKeyChange.h"
#include "ZRModelClock.h"
#include "ZRPreSyncService.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceAccessor.h"
#include "ZRSyncLegalCheck.h"
#include "ZRSyncTexts.h"
#include "ZRSyncTimestampObject.h"
#include "ZRSynchronizerDownload.h"
#include "ZRSystemInformation.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"

namespace {

constexpr qint64 kMaintenance = 28594;
constexpr qint64 kLockedOrDeactivated = 4908;
constexpr qint64 kReauthentication = 12057;
constexpr qint64 kNetworkErrorLog = 24563;
constexpr qint64 kUserIdDownloaded = 11738;
constexpr qint64 kReminderTitle = 3439;
constexpr qint64 kReminderText = 24925;
constexpr qint64 kReminderYes = 13214;
constexpr qint64 kReminderNo = 15677;
// Network code of a request the server answered with "authentication required".
constexpr int kAuthenticationRequired = 204;
constexpr qint64 kDayMs = 86400000;
// How long a request may wait for a sign of the server before the synchronisation ends.
constexpr int kWatchdogMs = 5 * 60 * 1000;
constexpr int kMinuteMs = 60 * 1000;
// The sync kinds that ask for complete downloads.
constexpr int kFirstSyncKind = 0;
constexpr int kLastSyncKind = 11;

} // namespace

ZRSyncService* ZRSyncService::instance()
{
    static ZRSyncService service;
    return &service;
}

ZRSyncService::ZRSyncService(QObject* parent)
    : QObject(parent)
    , m_pDownload(std::make_unique<ZRSynchronizerDownload>())
    , m_pUpload(std::make_unique<ZRSynchronizerUpload>())
    , m_pPreSync(std::make_unique<ZRPreSyncService>())
{
    qRegisterMetaType<ZRObjectType>("ZRObjectType");
    m_watchdog.setInterval(kWatchdogMs);
    connect(&m_watchdog, &ZRSyncWatchdog::signalServerSilent, this, &ZRSyncService::serverSilent);
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    connect(rest, &ZRRestfulCommunicationService::signalExchangeStarted, &m_watchdog,
            &ZRSyncWatchdog::slotExchangeStarted);
    connect(rest, &ZRRestfulCommunicationService::signalExchangeProgressed, &m_watchdog,
            &ZRSyncWatchdog::slotExchangeProgressed);
    connect(rest, &ZRRestfulCommunicationService::signalExchangeEnded, &m_watchdog,
            &ZRSyncWatchdog::slotExchangeEnded);

    using Down = ZRSynchronizerDownload;
    using Up = ZRSynchronizerUpload;
    connect(m_pPreSync.get(), &ZRPreSyncService::signalObjectsDeleted, this,
            &ZRSyncService::slotSync, Qt::UniqueConnection);
    connect(m_pPreSync.get(), &ZRPreSyncService::signalPreSyncFailed, this,
            &ZRSyncService::slotDLSyncFailed);
    connect(m_pDownload.get(), &Down::signalDownloadSynchronizationSuccessful, this,
            &ZRSyncService::slotDLSyncFinishedSuccessfully);
    connect(m_pDownload.get(), &Down::signalDownloadSynchronizationFailed, this,
            &ZRSyncService::slotDLSyncFailed);
    connect(m_pUpload.get(), &Up::signalQuotaExceeded, this,
            &ZRSyncService::slotUploadSyncFailedQuotaExceeded);
    connect(m_pUpload.get(), &Up::signalUploadSynchronizationFailed, this,
            &ZRSyncService::slotUploadSyncFailed);
    connect(m_pUpload.get(), &Up::signalUploadSynchronizationSuccessful, this,
            &ZRSyncService::slotUploadSyncFinishedSuccessfully);
    connect(m_pUpload.get(), &Up::signalUploadSynchronizationSuccessful, this,
            &ZRSyncService::signalULSyncSuccessful);
    connect(m_pDownload.get(), &Down::signalItemProgressed, this,
            &ZRSyncService::signalItemProgressed);
    connect(m_pUpload.get(), &Up::signalItemProgressed, this, &ZRSyncService::signalItemProgressed);
    connect(m_pDownload.get(), &Down::signalObjectTypeProcessed, this,
            &ZRSyncService::signalObjectTypeProcessed);
    connect(m_pUpload.get(), &Up::signalObjectTypeProcessed, this,
            &ZRSyncService::signalObjectTypeProcessed);
    connect(m_pDownload.get(), &Down::signalCurrentObjectCount, this,
            &ZRSyncService::signalCurrentObjectCount);
    connect(m_pUpload.get(), &Up::signalCurrentObjectCount, this,
            &ZRSyncService::signalCurrentObjectCount);
    connect(m_pDownload.get(), &Down::signalProvingFCIntegrity, this,
            &ZRSyncService::signalProvingFCIntegrity);
}

ZRSyncService::~ZRSyncService()
{
    endMediaWrites();
}

ZRDatabase* ZRSyncService::database() const
{
    return m_pDatabase ? m_pDatabase : getDatabase();
}

bool ZRSyncService::checkLegalDocuments()
{
    return ZRSyncLegalCheck::instance()->checkLegalDocuments();
}

// ---- The chain ----------------------------------------------------------------------

void ZRSyncService::startSync()
{
    if (m_syncRunning) {
        ZRLogger::instance()->warn(QStringLiteral("A synchronisation is already running."));
        return;
    }
    m_syncRunning = true;
    m_succeeded = false;
    // The time of an earlier synchronisation that never came counts no more.
    abortReply(m_pPing);
    m_serverTime = QDateTime();
    m_watchdog.start();
    if (!askQuery(ZRRestfulCommunicationService::instance()->isServerInMaintenanceMode())) {
        slotDLSyncFailed(
            ZRSyncTexts::localFailureMessage(ZRSyncTexts::stepName(ZRFunctionMaintenance)));
    }
}

bool ZRSyncService::askQuery(ZRCloudReply* reply)
{
    abortReply(m_pQuery);
    if (reply == nullptr) {
        return false;
    }
    m_pQuery = reply;
    reply->setAsker(this);
    connect(reply, &ZRCloudReply::finished, this, [this](const QVariant& result) {
        if (sender() != m_pQuery) {
            return;
        }
        if (m_pQuery->function() == ZRFunctionMaintenance) {
            slotServerMaintenanceModeReceived(result.toBool());
        } else {
            slotUserIDDownloaded();
        }
    });
    connect(reply, &ZRCloudReply::failed, this, &ZRSyncService::slotHandleError);
    return true;
}

bool ZRSyncService::isQueryAnswer() const
{
    return m_pQuery && sender() == m_pQuery;
}

void ZRSyncService::abortReply(QPointer<ZRCloudReply>& reply)
{
    if (reply) {
        reply->abort();
    }
    reply = nullptr;
}

void ZRSyncService::cancelSync()
{
    if (cleanUpAfterFailure()) {
        ZRLogger::instance()->warn(
            QStringLiteral("The synchronisation was cancelled by the learner."));
        emit signalSyncCancelled();
    }
}

void ZRSyncService::serverSilent(int function, bool answerBegun)
{
    ZRLogger::instance()->error(
        QStringLiteral("The cloud service %1 the request of function %2 in time.")
            .arg(answerBegun ? QStringLiteral("began but did not finish its answer to")
                             : QStringLiteral("did not answer"))
            .arg(function));
    const int minutes = qMax(1, (m_watchdog.interval() + kMinuteMs / 2) / kMinuteMs);
    slotDLSyncFailed(ZRSyncTexts::timeoutMessage(function, answerBegun, minutes));
}

void ZRSyncService::slotServerMaintenanceModeReceived(bool is)
{
    if (!m_syncRunning || !isQueryAnswer()) {
        return;
    }
    m_pQuery = nullptr;
    if (is) {
        slotDLSyncFailed(ZRTextTable::text(kMaintenance).arg(ZRSyncTexts::productName()));
        return;
    }
    if (!askQuery(ZRRestfulCommunicationService::instance()->loadUserIDByName(
            ZRCommunicationUserService::instance()->getUsername()))) {
        slotDLSyncFailed(
            ZRSyncTexts::localFailureMessage(ZRSyncTexts::stepName(ZRFunctionUserIdByName)));
    }
}

void ZRSyncService::slotUserIDDownloaded()
{
    if (!m_syncRunning || !isQueryAnswer()) {
        return;
    }
    m_pQuery = nullptr;
    if (m_reauthenticationPending) {
        m_reauthenticationPending = false;
        ZRCommunicationUserService* users = ZRCommunicationUserService::instance();
        if (!ZRUserController::instance()->changeLocalPassword(users->getPassword())) {
            ZRLogger::instance()->error(
                QStringLiteral(
                    "Password of user %1 could not be changed after reauth-dialog while syncing.")
                    .arg(users->getUsername()));
        }
    }
    ZRLogger::instance()->debug(ZRTextTable::text(kUserIdDownloaded));
    m_pPreSync->setDatabase(database());
    m_pPreSync->start();
}

void ZRSyncService::slotSync()
{
    if (!m_syncRunning) {
        return;
    }
    ZRDatabase* db = database();
    if (m_fullSyncRequested) {
        m_lastSyncTime = QDateTime();
    } else {
        QDateTime time;
        if (!db->loadLastSyncTimestamp(time)) {
            // Before the first sync, or unreadable: everything is downloaded, which loses
            // nothing.
            time = QDateTime();
        }
        m_lastSyncTime = time;
    }
    m_pendingEvents.clear();
    QList<ZRLocalUserInformation> events;
    if (!db->loadAllNonProcessedUserInformationEvents(events)) {
        // They stay unprocessed in the database and are read again at the next sync.
        ZRLogger::instance()->warn(
            QStringLiteral("The pending sync events could not be read; they wait for the next "
                           "sync"));
    }
    QList<int> kinds;
    for (const ZRLocalUserInformation& event : qAsConst(events)) {
        if (event.eventKind() >= kFirstSyncKind && event.eventKind() <= kLastSyncKind) {
            m_pendingEvents.append(event);
            kinds.append(event.eventKind());
        }
    }
    if (kinds.contains(kFirstSyncKind)) {
        m_lastSyncTime = QDateTime();
    }
    m_pDownload->setLastSyncTime(m_lastSyncTime);
    m_pDownload->setSyncKinds(kinds);

    if (!m_mediaWritesCounted) {
        ZRMediaKeyChange::beginWrite();
        m_mediaWritesCounted = true;
    }
    m_pDownload->setDatabase(db);

    // The server's time is taken before the first list: whatever changes on the server
    // after it (another computer's upload while this one downloads) has a later change
    // time and comes with the next synchronisation. Taken after a list, it would leave
    // out for good what changed between that list and the time. Without an answer
    // (a failed ping) the download runs all the same and no time is stored.
    abortReply(m_pPing);
    m_pPing = ZRRestfulCommunicationService::instance()->ping();
    if (!m_pPing) {
        startDownload();
        return;
    }
    m_downloadAwaitsTime = true;
    m_pPing->setAsker(this);
    connect(m_pPing, &ZRCloudReply::finished, this,
            [this](const QVariant& result) { slotServerTimeUTCReceived(result.toDateTime()); });
    connect(m_pPing, &ZRCloudReply::failed, this, [this](ErrorObject* error) {
        if (!m_pPing || sender() != m_pPing) {
            return;
        }
        m_pPing = nullptr;
        if (error) {
            error->setHandledBy(QStringLiteral("ZRSyncService"), QStringLiteral("ping"), true);
        }
        ZRLogger::instance()->warn(
            QStringLiteral("The server time could not be asked for; this synchronisation stores "
                           "no sync time"));
        startDownload();
    });
}

void ZRSyncService::startDownload()
{
    m_downloadAwaitsTime = false;
    if (m_syncRunning) {
        m_pDownload->startDLSync();
    }
}

void ZRSyncService::slotServerTimeUTCReceived(QDateTime time)
{
    if (!m_pPing || sender() != m_pPing) {
        return;
    }
    m_pPing = nullptr;
    m_serverTime = time;
    if (m_downloadAwaitsTime) {
        startDownload();
    } else if (m_succeeded) {
        storeServerTime();
    }
}

void ZRSyncService::storeServerTime()
{
    if (!m_serverTime.isValid()) {
        return;
    }
    ZRSyncTimestampObject row;
    row.setTimestamp(m_serverTime.toUTC());
    row.setDescription(QStringLiteral("Client was successfully updated on %1")
                           .arg(m_serverTime.toString(Qt::TextDate)));
    if (!database()->storeSync(row)) {
        // The next sync then asks for the changes since the earlier time again.
        ZRLogger::instance()->error(
            QStringLiteral("The time of this sync could not be stored; the next sync downloads "
                           "from the one before"));
    }
    m_serverTime = QDateTime();
}

void ZRSyncService::slotDLSyncFinishedSuccessfully()
{
    if (!m_syncRunning) {
        return;
    }
    emit signalDLSyncSuccessful();
    m_pUpload->setDatabase(database());
    m_pUpload->startUploadSync();
}

void ZRSyncService::slotUploadSyncFinishedSuccessfully()
{
    if (!m_syncRunning) {
        return;
    }
    m_watchdog.stop();
    endMediaWrites();
    m_syncRunning = false;
    m_succeeded = true;
    ZRRestfulCommunicationService::instance()->clearAllLists();
    storeServerTime();
    ZRDatabase* db = database();
    for (ZRLocalUserInformation& event : m_pendingEvents) {
        event.setProcessed(true);
        event.setEventTime(ZRModelClock::currentUtc());
        if (!db->setUserInformationEventsProcessed(event)) {
            ZRLogger::instance()->warn(
                QStringLiteral("Sync event %1 could not be marked as processed; the next sync "
                               "handles it again")
                    .arg(event.eventKind()));
        }
    }
    m_pendingEvents.clear();
    refreshTodaysLearningHistories();
    emit signalSyncSuccessful();
    emit signalSyncFinished();
}

void ZRSyncService::refreshTodaysLearningHistories()
{
    ZRDatabase* db = database();
    QString hardwareId = ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString();
    for (const ZRLearningMethod& method : ZRLearningMethod::allLearningMethods()) {
        ZRLearningHistory history;
        if (!db->loadLearningHistoryForToday(&history, method.id(), hardwareId, 0)) {
            continue;
        }
        ZRLogger::instance()->info(
            QStringLiteral("Updating Learning Method \"%1\"").arg(method.name()));
        QMap<int, int> boxes;
        if (!db->retrieveNumberOfFilecardsInBoxes(boxes, method.id(), QDateTime(), 0)) {
            ZRLogger::instance()->error(
                QStringLiteral("Could not retrieve number of filecards in boxes in "
                               "ZRLearningMethod::getAllLearningMethods()"));
            continue;
        }
        // Stamped changed only when a count really moved: an unchanged history would
        // otherwise be uploaded after every synchronisation.
        bool moved = false;
        for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
            moved = moved || history.cardsInBox(it.key()) != it.value();
            history.setCardsInBox(it.key(), it.value());
        }
        if (!moved) {
            continue;
        }
        history.setChanged(true);
        if (!db->storeLearningHistory(&history, 1, hardwareId)) {
            ZRLogger::instance()->error(
                QStringLiteral("Could not store an updated learning history in "
                               "ZRLearningMethod::getAllLearningMethods()"));
        }
    }
}

// ---- Failures ------------------------------------------------------------------------

bool ZRSyncService::cleanUpAfterFailure()
{
    if (!m_syncRunning) {
        return false;
    }
    // First, so that the phases stopped below end nothing a second time.
    m_syncRunning = false;
    m_watchdog.stop();
    abortReply(m_pQuery);
    // The previous sync time stays the last one stored: the next synchronisation asks
    // for the same changes again.
    m_serverTime = QDateTime();
    abortReply(m_pPing);
    m_downloadAwaitsTime = false;
    m_pUpload->reset();
    if (m_pDownload->isRunning()) {
        m_pDownload->slotDownloadFailed(QStringLiteral("The synchronisation was stopped."));
    }
    ZRRestfulCommunicationService::instance()->clearAllLists();
    endMediaWrites();
    return true;
}

void ZRSyncService::slotDLSyncFailed(QString errorObject)
{
    if (cleanUpAfterFailure()) {
        emit signalSyncFailed(errorObject);
    }
}

void ZRSyncService::slotUploadSyncFailed(QString errorObject)
{
    if (cleanUpAfterFailure()) {
        emit signalSyncFailed(errorObject);
        emit signalSyncFinished();
    }
}

void ZRSyncService::slotUploadSyncFailedQuotaExceeded(QString errorObject,
                                                      ZRSynchronizerUpload::ZRQuotaExceedType type)
{
    if (cleanUpAfterFailure()) {
        emit signalQuotaExceeded(errorObject, type);
        emit signalSyncFinished();
    }
}

void ZRSyncService::slotDatabaseVersionInvalid()
{
    if (cleanUpAfterFailure()) {
        emit signalDatabaseVersionInvalid();
    }
}

void ZRSyncService::slotProgressUpdated(qlonglong done, qlonglong total)
{
    emit signalDownloadProgress(done, total);
}

void ZRSyncService::slotHandleError(ErrorObject* error_obj)
{
    if (!m_syncRunning || !error_obj || !isQueryAnswer()) {
        return;
    }
    m_pQuery = nullptr;
    error_obj->setHandledBy(QStringLiteral("ZRSyncService"), QStringLiteral("slotHandleError"),
                            true);
    ZRErrorService* errors = ZRErrorService::instance();
    ZRLogger* log = ZRLogger::instance();
    if (errors->isServerError(ZRErrorService::AccountLocked) ||
        errors->isServerError(ZRErrorService::UserDeactivated)) {
        log->error(QStringLiteral("sync process: User is deactivated or locked"));
        slotDLSyncFailed(ZRTextTable::text(kLockedOrDeactivated));
    } else if (errors->isServerError(ZRErrorService::DbVersionIncompatible)) {
        slotDatabaseVersionInvalid();
    } else if (errors->isServerError(ZRErrorService::BadCredentials) ||
               errors->isNetworkError(kAuthenticationRequired)) {
        log->warn(ZRTextTable::text(kReauthentication));
        cleanUpAfterFailure();
        m_reauthenticationPending = true;
        emit signalSyncRequiresReauthentication();
    } else if (error_obj->getSource() == ZRErrorObj::SourceNetwork ||
               errors->isNetworkError(error_obj->getCode())) {
        log->error(ZRTextTable::text(kNetworkErrorLog));
        slotDLSyncFailed(ZRSyncTexts::failureMessage(*error_obj));
    } else {
        // No row of its own: the synchronisation still ends, so the dialog can close.
        log->error(QStringLiteral("ZRSyncService::slotHandleError - Error is not handled!"));
        slotDLSyncFailed(ZRSyncTexts::failureMessage(*error_obj));
    }
}

void ZRSyncService::endMediaWrites()
{
    if (m_mediaWritesCounted) {
        m_mediaWritesCounted = false;
        ZRMediaKeyChange::endWrite();
    }
}

// ---- The reminder ----------------------------------------------------------------------

bool ZRSyncService::remindToSyncIfDue(QWidget* parent)
{
    if (m_syncRunning) {
        return false;
    }
    ZRDatabase* db = database();
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    // False when the profile holds no user row yet: the reminder then goes by the user
    // in memory.
    static_cast<void>(db->loadUser(1, *user));
    const qlonglong limit = ZRApplicationSettings::instance()->getMaximumChangedCards();
    if (!db->changedFilecardsGreaterThan(static_cast<int>(limit))) {
        return false;
    }
    const qint64 now = ZRModelClock::currentMSecsSinceEpoch();
    const QDateTime last = user->lastSyncReminder();
    if (last.isValid() && now - last.toMSecsSinceEpoch() < kDayMs) {
        return false;
    }
    if (!m_question) {
        // Without a window to ask in, the reminder stays due.
        ZRLogger::instance()->info(
            QStringLiteral("The sync reminder is due, but nothing can ask it."));
        return false;
    }
    const QString product = ZRSyncTexts::productName();
    const bool yes = m_question(parent, ZRTextTable::text(kReminderTitle).arg(product),
                                ZRTextTable::text(kReminderText).arg(product),
                                ZRTextTable::text(kReminderYes), ZRTextTable::text(kReminderNo));
    user->setLastSyncReminder(ZRModelClock::currentUtc());
    if (!db->storeUser(user)) {
        ZRLogger::instance()->warn(QStringLiteral(
            "The time of the sync reminder could not be stored; it may come again today"));
    }
    return yes;
}
