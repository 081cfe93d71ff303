#include "ZRSynchronizerDownload.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZREnumMapping.h"
#include "ZRErrorService.h"
#include "ZRIODevice.h"
#include "ZRLocalUserInformation.h"
#include "ZRLogger.h"
#include "ZRModelClock.h"
#include "ZROpenSslAes.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRSyncKind.h"
#include "ZRSyncTexts.h"
#include "ZRWidePageCache.h"

#include <QFile>
#include <QTimer>

#include <utility>

namespace {

// Takes a request's error as the download's own: marks it handled, logs it, and answers
// the learner's message with whether the account's quota was exceeded.
std::pair<QString, bool> takeError(ErrorObject& error)
{
    error.setHandledBy(QStringLiteral("ZRSynchronizerDownload"), QStringLiteral("slotHandleError"),
                       true);
    ZRLogger::instance()->error(QStringLiteral("DL___ Download synchronization failed: ") +
                                error.toString());
    return {ZRSyncTexts::failureMessage(error),
            ZRErrorService::instance()->isServerError(ZRErrorService::QuotaExceeded)};
}

} // namespace

// The steps of the phase, in their order.
struct ZRSynchronizerDownload::StepInfo
{
    ZRObjectType progressKind;
    // The current kind while the step waits; -1 leaves it as it is.
    int currentKind;
    // The ZRSyncKind that asks for the complete list; -1 for none (always whole).
    int syncKind;
    int function;
    // The INFO line of the load step; null for none.
    const char* logLine;
    // Whether the load step announces the progress kind (the learn-selection merge
    // announces its own).
    bool announce;
    // Whether the request leaves only after the slot that starts it has returned.
    bool queued;
};

const ZRSynchronizerDownload::StepInfo& ZRSynchronizerDownload::stepInfo(Step step)
{
    static const StepInfo steps[static_cast<int>(Step::DownloadCount)] = {
        {ZRObjectTypeCategory, ZRObjectTypeNone, ZRSyncKindCategorySync,
         ZRFunctionDownloadCategories, "DL___ Loading modified categories...", true, false},
        {ZRObjectTypeLesson, ZRObjectTypeLesson, ZRSyncKindLessonSync, ZRFunctionDownloadLessons,
         "DL___ Loading modified lessons from server.", true, false},
        {ZRObjectTypeFilecard, ZRObjectTypeFilecard, ZRSyncKindFilecardSync,
         ZRFunctionDownloadFilecards, "DL___ Loading modified filecards from server.", true, false},
        {ZRObjectTypeFilecardUserdata, -1, ZRSyncKindFilecardUserdataSync,
         ZRFunctionDownloadUserdata, nullptr, true, false},
        {ZRObjectTypeFilecardUserdataNote, ZRObjectTypeFilecardUserdataNote,
         ZRSyncKindFilecardUserdataNoteSync, ZRFunctionDownloadNotes,
         "DL___ Loading modified filecardUserdataNotes from server.", true, false},
        {ZRObjectTypeMedia, ZRObjectTypeMedia, ZRSyncKindMediaSync, ZRFunctionDownloadMedia,
         "DL___ Loading modified media from server.", true, false},
        {ZRObjectTypeLearnSelection, ZRObjectTypeLearnSelection, ZRSyncKindLearnSelectionSync,
         ZRFunctionDownloadSelections, "DL___ Loading modified learn selection from server.", false,
         true},
        {ZRObjectTypeFilecardLearningMethod, ZRObjectTypeFilecardLearningMethod,
         ZRSyncKindFilecardLearningMethodSync, ZRFunctionDownloadMethodInfo,
         "DL___ Loading modified filecard learning methods from server.", true, true},
        {ZRObjectTypeLearningHistory, ZRObjectTypeLearningHistory, ZRSyncKindLearningHistorySync,
         ZRFunctionDownloadHistory, "DL___ Loading modified learning history from server.", true,
         true},
        {ZRObjectTypeFilecardStatistics, ZRObjectTypeFilecardStatistics,
         ZRSyncKindFilecardStatisticSync, ZRFunctionDownloadStatistics,
         "DL___ Loading modified filecard statistics from server.", true, true},
        {ZRObjectTypeOptions, ZRObjectTypeOptions, -1, ZRFunctionDownloadConfig,
         "DL___ Loading modified options from server.", true, true},
    };
    return steps[static_cast<int>(step)];
}

ZRSynchronizerDownload::ZRSynchronizerDownload(QObject* parent) : QObject(parent) {}

ZRSynchronizerDownload::~ZRSynchronizerDownload()
{
    if (m_running) {
        cleanUp();
    }
}

QDateTime ZRSynchronizerDownload::modifiedSinceFor(int syncKind) const
{
    if (syncKind >= 0 && m_syncKinds.contains(syncKind)) {
        return QDateTime();
    }
    return m_lastSyncTime;
}

void ZRSynchronizerDownload::startDLSync()
{
    if (m_running) {
        ZRLogger::instance()->warn(
            QStringLiteral("DL___ A download synchronization is already running."));
        return;
    }
    if (!m_pDatabase) {
        m_pDatabase = getDatabase();
    }
    m_running = true;
    ++m_run;
    ZRLogger::instance()->info(
        QStringLiteral("DL___ Starting Download Synchronization with timestamp: ") +
        m_lastSyncTime.toString(Qt::TextDate));
    loadModifiedCategories();
}

// ---- The steps --------------------------------------------------------------------

void ZRSynchronizerDownload::startStep(Step step)
{
    if (!m_running) {
        return;
    }
    const StepInfo& info = stepInfo(step);
    if (info.announce) {
        emit signalObjectTypeProcessed(info.progressKind);
    }
    if (info.currentKind >= 0) {
        m_currentKind = info.currentKind;
    }
    if (info.logLine) {
        ZRLogger::instance()->info(QString::fromLatin1(info.logLine));
    }
    m_pendingStep = step;
    const auto ahead = m_ahead.find(static_cast<int>(step));
    if (ahead != m_ahead.end()) {
        // Sent ahead: its answer or error is taken when it comes, or at once from the
        // event loop, as an answer on the reply would be.
        if (ahead->state == Ahead::Waiting) {
            m_pRequest = ahead->reply;
            m_ahead.erase(ahead);
            return;
        }
        const quint64 run = m_run;
        QMetaObject::invokeMethod(
            this,
            [this, step, run]() {
                if (!m_running || run != m_run || m_pendingStep != step ||
                    !m_ahead.contains(static_cast<int>(step))) {
                    return;
                }
                const Ahead sent = m_ahead.take(static_cast<int>(step));
                if (sent.state == Ahead::Failed) {
                    requestFailed(sent.failure, sent.quotaExceeded);
                } else {
                    answerArrived(step, sent.state == Ahead::NotModified, sent.result);
                }
            },
            Qt::QueuedConnection);
        return;
    }
    if (info.queued) {
        const quint64 run = m_run;
        QTimer::singleShot(0, this, [this, step, run]() { sendStepRequest(step, run); });
    } else {
        sendStepRequest(step, m_run);
    }
}

ZRCloudReply* ZRSynchronizerDownload::sendRequestOf(Step step)
{
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    const QDateTime since = modifiedSinceFor(stepInfo(step).syncKind);
    ZRCloudReply* reply = nullptr;
    switch (step) {
    case Step::Categories:
        reply = rest->downloadCategoryListOnlyModified(since);
        break;
    case Step::Lessons:
        reply = rest->downloadLessonListOnlyModified(since);
        break;
    case Step::Filecards:
        reply = rest->downloadFilecardListOnlyModified(since);
        break;
    case Step::Userdata:
        reply = rest->downloadFilecardUserdataListOnlyModified(since);
        break;
    case Step::Notes:
        reply = rest->downloadFilecardUserdataNoteListOnlyModified(since);
        break;
    case Step::Media:
        reply = rest->downloadMediaListOnlyModified(since, false);
        break;
    case Step::LearnSelections:
        reply = rest->downloadLearnselectionListOnlyModified(since);
        break;
    case Step::LearningMethods:
        reply = rest->downloadFilecardLearningMethodsOnlyModified(since);
        break;
    case Step::Histories:
        reply = rest->downloadLearningHistoryListOnlyModified(since);
        break;
    case Step::Statistics:
        reply = rest->downloadStatisticsListOnlyModified(since);
        break;
    case Step::Options:
        reply = rest->downloadConfigList();
        break;
    case Step::Answers:
    case Step::Count:
        break;
    }
    if (reply == nullptr) {
        return nullptr;
    }
    reply->setAsker(this);
    connect(reply, &ZRCloudReply::finished, this,
            [this, step, reply](const QVariant& result) { replyFinished(step, reply, result); });
    connect(reply, &ZRCloudReply::failed, this,
            [this, step, reply](ErrorObject* error) { replyFailed(step, reply, error); });
    return reply;
}

void ZRSynchronizerDownload::sendStepRequest(Step step, quint64 run)
{
    if (!m_running || run != m_run || m_pendingStep != step) {
        return;
    }
    ZRCloudReply* reply = sendRequestOf(step);
    if (reply == nullptr) {
        slotDownloadFailed(QStringLiteral("DL___ The request of function %1 could not be sent.")
                               .arg(stepInfo(step).function));
        return;
    }
    m_pRequest = reply;
}

void ZRSynchronizerDownload::sendAhead(Step answered, int answerSize)
{
    const int last = static_cast<int>(Step::DownloadCount) - 1;
    const int first = static_cast<int>(answered) + 1;
    const int until = answerSize >= m_longAnswerSize ? last : qMin(first, last);
    for (int next = first; next <= until; ++next) {
        if (m_ahead.contains(next)) {
            continue;
        }
        ZRCloudReply* reply = sendRequestOf(static_cast<Step>(next));
        if (reply == nullptr) {
            // Its step sends it again and fails there if it still cannot.
            return;
        }
        Ahead sent;
        sent.reply = reply;
        m_ahead.insert(next, sent);
    }
}

void ZRSynchronizerDownload::replyFinished(Step step, ZRCloudReply* reply, const QVariant& result)
{
    if (!m_running) {
        return;
    }
    if (reply == m_pRequest && step == m_pendingStep) {
        answerArrived(step, reply->isNotModified(), result);
        return;
    }
    const auto ahead = m_ahead.find(static_cast<int>(step));
    if (ahead == m_ahead.end() || ahead->reply != reply) {
        return;
    }
    ahead->state = reply->isNotModified() ? Ahead::NotModified : Ahead::Answered;
    ahead->result = result;
}

void ZRSynchronizerDownload::replyFailed(Step step, ZRCloudReply* reply, ErrorObject* error)
{
    if (!m_running || !error) {
        return;
    }
    const bool current = reply == m_pRequest && step == m_pendingStep;
    const auto ahead = m_ahead.find(static_cast<int>(step));
    if (!current && (ahead == m_ahead.end() || ahead->reply != reply)) {
        return;
    }
    const auto [message, quotaExceeded] = takeError(*error);
    if (current) {
        m_pRequest = nullptr;
        requestFailed(message, quotaExceeded);
        return;
    }
    // The run fails when the step's turn comes: the steps before it merge first.
    ahead->state = Ahead::Failed;
    ahead->failure = message;
    ahead->quotaExceeded = quotaExceeded;
}

void ZRSynchronizerDownload::answerArrived(Step step, bool notModified, const QVariant& result)
{
    sendAhead(step, notModified ? 0 : sizeOf(step, result));
    if (notModified) {
        contentNotModified(step);
    } else {
        deliver(step, result);
    }
}

int ZRSynchronizerDownload::sizeOf(Step step, const QVariant& list)
{
    switch (step) {
    case Step::Categories:
        return list.value<ZRCategoryList>().size();
    case Step::Lessons:
        return list.value<ZRLessonList>().size();
    case Step::Filecards:
        return list.value<ZRFilecardList>().size();
    case Step::Userdata:
        return list.value<ZRFilecardUserdataList>().size();
    case Step::Notes:
        return list.value<ZRFilecardUserdataNoteList>().size();
    case Step::Media:
        return list.value<ZRMediaList>().size();
    case Step::LearnSelections:
        return list.value<ZRLearnselectionList>().size();
    case Step::LearningMethods:
        return list.value<ZRFilecardLearningMethodList>().size();
    case Step::Histories:
        return list.value<ZRLearningHistoryList>().size();
    case Step::Statistics:
        return list.value<ZRFilecardStatisticList>().size();
    case Step::Options:
        return list.value<ZRConfigList>().size();
    case Step::Answers:
    case Step::Count:
        break;
    }
    return 0;
}

void ZRSynchronizerDownload::waitFor(ZRCloudReply* reply)
{
    m_pRequest = reply;
    reply->setAsker(this);
    connect(reply, &ZRCloudReply::failed, this, &ZRSynchronizerDownload::slotHandleError);
}

void ZRSynchronizerDownload::deliver(Step step, const QVariant& list)
{
    switch (step) {
    case Step::Categories:
        slotModifiedCategoriesLoaded(list.value<ZRCategoryList>());
        break;
    case Step::Lessons:
        slotModifiedLessonsLoaded(list.value<ZRLessonList>());
        break;
    case Step::Filecards:
        slotModifiedFilecardsLoaded(list.value<ZRFilecardList>());
        break;
    case Step::Userdata:
        slotModifiedFilecardUserdataLoaded(list.value<ZRFilecardUserdataList>());
        break;
    case Step::Notes:
        slotModifiedFilecardUserdataNotesLoaded(list.value<ZRFilecardUserdataNoteList>());
        break;
    case Step::Media:
        slotModifiedMediaLoaded(list.value<ZRMediaList>());
        break;
    case Step::LearnSelections:
        slotModifiedLearnselectionLoaded(list.value<ZRLearnselectionList>());
        break;
    case Step::LearningMethods:
        slotModifiedFilecardLearningMethodsLoaded(list.value<ZRFilecardLearningMethodList>());
        break;
    case Step::Histories:
        slotModifiedLearningHistoriesLoaded(list.value<ZRLearningHistoryList>());
        break;
    case Step::Statistics:
        slotModifiedFilecardStatisticsLoaded(list.value<ZRFilecardStatisticList>());
        break;
    case Step::Options:
        slotModifiedOptionsLoaded(list.value<ZRConfigList>());
        break;
    case Step::Answers:
    case Step::Count:
        break;
    }
}

bool ZRSynchronizerDownload::isOwnAnswer() const
{
    // Lists and blocks come from the reply of the request under way; a direct call (no
    // sender) is taken as well.
    const QObject* from = sender();
    return from == nullptr || (m_pRequest && from == m_pRequest);
}

void ZRSynchronizerDownload::runNextStep(Step after)
{
    switch (after) {
    case Step::Categories:
        loadModifiedLessons();
        break;
    case Step::Lessons:
        loadModifiedFilecards();
        break;
    case Step::Filecards:
        loadModifiedFilecardUserdata();
        break;
    case Step::Userdata:
        loadModifiedFilecardUserdataNotes();
        break;
    case Step::Notes:
        loadModifiedMedia();
        break;
    case Step::Media:
        loadModifiedLearnSelection();
        break;
    case Step::LearnSelections:
        loadModifiedFilecardLearningMethod();
        break;
    case Step::LearningMethods:
        loadModifiedLearningHistories();
        break;
    case Step::Histories:
        loadModifiedFilecardStatistics();
        break;
    case Step::Statistics:
        loadModifiedOptions();
        break;
    case Step::Options:
        downloadSuccessful();
        break;
    case Step::Answers:
    case Step::Count:
        break;
    }
}

bool ZRSynchronizerDownload::takeAnswer(Step step)
{
    if (!m_running || m_pendingStep != step || !isOwnAnswer()) {
        return false;
    }
    m_pendingStep = Step::Count;
    m_pRequest = nullptr;
    return true;
}

void ZRSynchronizerDownload::loadModifiedCategories()
{
    m_ids.clear();
    m_times.clear();
    m_receivedCardKeys.clear();
    if (m_pDatabase) {
        m_pDatabase->loadCloudIdMaps(m_ids, m_times);
    }
    startStep(Step::Categories);
}

void ZRSynchronizerDownload::loadModifiedLessons()
{
    startStep(Step::Lessons);
}

void ZRSynchronizerDownload::loadModifiedFilecards()
{
    startStep(Step::Filecards);
}

void ZRSynchronizerDownload::loadModifiedFilecardUserdata()
{
    startStep(Step::Userdata);
}

void ZRSynchronizerDownload::loadModifiedFilecardUserdataNotes()
{
    startStep(Step::Notes);
}

void ZRSynchronizerDownload::loadModifiedMedia()
{
    startStep(Step::Media);
}

void ZRSynchronizerDownload::loadModifiedLearnSelection()
{
    startStep(Step::LearnSelections);
}

void ZRSynchronizerDownload::loadModifiedFilecardLearningMethod()
{
    startStep(Step::LearningMethods);
}

void ZRSynchronizerDownload::loadModifiedLearningHistories()
{
    startStep(Step::Histories);
}

void ZRSynchronizerDownload::loadModifiedFilecardStatistics()
{
    startStep(Step::Statistics);
}

void ZRSynchronizerDownload::loadModifiedOptions()
{
    startStep(Step::Options);
}

void ZRSynchronizerDownload::contentNotModified(Step step)
{
    if (!m_running || m_pendingStep != step) {
        return;
    }
    m_pendingStep = Step::Count;
    m_pRequest = nullptr;
    runNextStep(step);
}

void ZRSynchronizerDownload::downloadSuccessful()
{
    if (!m_running) {
        return;
    }
    {
        // The learning records and the self-repair pass over the card table several
        // times: it is deciphered once.
        std::unique_ptr<ZRWidePageCache> wideCache;
        if (m_pDatabase) {
            wideCache = std::make_unique<ZRWidePageCache>(
                QSqlDatabase::database(m_pDatabase->connectionName(), false));
        }
        if (!completeLearningRecords()) {
            return;
        }
        if (m_pDatabase && m_pDatabase->repairDatabase()) {
            ZRLogger::instance()->info(
                QStringLiteral("SELF-REPAIR SUCCESS: All repair functions executed sucessfully"));
        } else {
            ZRLogger::instance()->error(
                QStringLiteral("SELF-REPAIR FAIL: Some repair functions not executed sucessfully"));
        }
    }
    cleanUp();
    emit signalDownloadSynchronizationSuccessful();
}

// ---- Bookkeeping and failures -------------------------------------------------------

void ZRSynchronizerDownload::enter(qlonglong cloudId, int localId, qlonglong lastModified)
{
    m_ids.insert(cloudId, localId);
    m_times.insert(cloudId, lastModified);
}

void ZRSynchronizerDownload::failStore(const QString& what)
{
    slotDownloadFailed(QStringLiteral("DL___ Storing %1 failed; the download ends so that the "
                                      "changes are asked for again by the next synchronization.")
                           .arg(what));
}

void ZRSynchronizerDownload::askAgainCompletely(int parentSyncKind, int syncKind)
{
    for (int kind : {parentSyncKind, syncKind}) {
        if (m_askedAgain.contains(kind) || !m_pDatabase) {
            continue;
        }
        m_askedAgain.insert(kind);
        ZRLocalUserInformation event(ZREnumMapping::instance().eventTypeName(kind), kind,
                                     ZRModelClock::currentUtc(), false);
        if (!m_pDatabase->storeUserInformationEvent(event)) {
            ZRLogger::instance()->error(
                QStringLiteral("DL___ The complete download of sync kind %1 could not be asked "
                               "for; skipped objects wait until they change again.")
                    .arg(kind));
        }
    }
}

void ZRSynchronizerDownload::cleanUp()
{
    m_running = false;
    // A request still on its way is given up: its late answer is dropped unread and
    // reaches nobody.
    if (m_pRequest) {
        m_pRequest->abort();
    }
    m_pRequest = nullptr;
    m_pendingStep = Step::Count;
    // The requests sent ahead are given up the same way; the answers that waited for
    // their step are deleted.
    const QHash<int, Ahead> ahead = std::exchange(m_ahead, {});
    for (auto sent = ahead.cbegin(); sent != ahead.cend(); ++sent) {
        if (sent->reply) {
            sent->reply->abort();
        }
        if (sent->state == Ahead::Answered) {
            deliver(static_cast<Step>(sent.key()), sent->result);
        }
    }
    m_ids.clear();
    m_times.clear();
    m_receivedCardKeys.clear();
    m_askedAgain.clear();
    discardContent();
    qDeleteAll(m_mediaList);
    m_mediaList.clear();
    m_processedMediaCount = 0;
}

void ZRSynchronizerDownload::slotDownloadFailed(QString text)
{
    slotDownloadFailed(ZRServiceAccessCodeNoNetwork, text);
}

void ZRSynchronizerDownload::slotDownloadFailed(ZRServiceAccessCode code, QString text)
{
    Q_UNUSED(code)
    if (!m_running) {
        return;
    }
    ZRLogger::instance()->error(text);
    cleanUp();
    ZRRestfulCommunicationService::instance()->clearAllLists();
    // What fails here fails on this computer: a store, a file, a request not sent.
    emit signalDownloadSynchronizationFailed(
        ZRSyncTexts::localFailureMessage(ZRSyncTexts::kindStepName(m_currentKind, false)));
}

void ZRSynchronizerDownload::slotHandleError(ErrorObject* error_obj)
{
    if (!m_running || !error_obj || !m_pRequest || sender() != m_pRequest) {
        return;
    }
    m_pRequest = nullptr;
    const auto [message, quotaExceeded] = takeError(*error_obj);
    requestFailed(message, quotaExceeded);
}

void ZRSynchronizerDownload::requestFailed(const QString& message, bool quotaExceeded)
{
    if (!m_running) {
        return;
    }
    cleanUp();
    ZRRestfulCommunicationService::instance()->clearAllLists();
    if (quotaExceeded) {
        if (m_pDatabase) {
            m_pDatabase->incrementModifiedDateOfChangedObjects();
        }
        emit signalDownloadSynchronizationFailed(ZRSyncTexts::quotaExceededMessage());
    } else {
        emit signalDownloadSynchronizationFailed(message);
    }
}
