#include "ZRSynchronizerUpload.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDatabaseTexts.h"
#include "ZREnumMapping.h"
#include "ZRErrorService.h"
#include "ZRLogger.h"
#include "ZRMediaKeyChange.h"
#include "ZRModelFolders.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRStoredFormBatch.h"
#include "ZRSyncTexts.h"
#include "ZRTextTable.h"

#include <QFile>

namespace T = ZRDatabaseTexts;

// The kinds of the phase, in their order.
struct ZRSynchronizerUpload::StepInfo
{
    ZRObjectType kind;
    // The text id of the table the kind is loaded from and registered under; 0 for the
    // answer statistics, which are loaded otherwise and not registered.
    qint64 table;
    // The INFO line of the load step.
    const char* logLine;
    // Whether objects without a cloud id are created; else every object is updated.
    bool creates;
    // Whether the creation is sent before the update.
    bool createFirst;
};

const ZRSynchronizerUpload::StepInfo& ZRSynchronizerUpload::stepInfo(Step step)
{
    static const StepInfo steps[static_cast<int>(Step::Count)] = {
        {ZRObjectTypeCategory, T::CategoryTable, "UL___ Uploading/Updating changed categories.",
         true, false},
        {ZRObjectTypeLesson, T::LessonTable, "UL___ Uploading/Updating changed lessons.", true,
         true},
        {ZRObjectTypeFilecard, T::CardTable, "UL___ Uploading/Updating changed filecards.", true,
         false},
        {ZRObjectTypeFilecardUserdata, T::UserdataTable,
         "UL___ slotFilecardsCreated::Uploading/Updating changed filecardUserdata.", true, true},
        {ZRObjectTypeFilecardUserdataNote, T::UserdataNoteTable,
         "UL___ slotFilecardUserdataNotesCreated: Uploading/Updating changed "
         "filecarduserdatanotes.",
         true, true},
        {ZRObjectTypeMedia, T::MediaTable, "UL___ Uploading/Updating changed media.", true, false},
        {ZRObjectTypeLearnSelection, T::LearnSelectionTable,
         "UL___ Uploading/Updating changed learn selection.", false, false},
        {ZRObjectTypeFilecardLearningMethod, T::CardLearningMethodTable,
         "UL___ Uploading/Updating changed filecard learning method.", false, false},
        {ZRObjectTypeLearningHistory, T::LearningHistoryTable,
         "UL___ Uploading/Updating changed learning history.", false, false},
        {ZRObjectTypeFilecardStatistics, T::CardStatisticsTable,
         "UL___ Uploading/Updating changed filecard statistics.", false, false},
        {ZRObjectTypeOptions, T::OptionTable, "UL___ Uploading/Updating changed options.", false,
         false},
        {ZRObjectTypeAnswerStatistics, 0, "UL___ Uploading answer statistics.", false, false},
    };
    return steps[static_cast<int>(step)];
}

namespace {

template <class Entity>
QList<Entity*> typed(const QList<ZRBusinessLogicObject*>& objects)
{
    QList<Entity*> list;
    list.reserve(objects.size());
    for (ZRBusinessLogicObject* object : objects) {
        if (auto* entity = qobject_cast<Entity*>(object)) {
            list.append(entity);
        }
    }
    return list;
}

qlonglong cloudIdOf(const ZRBusinessLogicObject* object)
{
    return object->property("cloudID").toLongLong();
}

bool removed(const ZRBusinessLogicObject* object)
{
    return object->statusValue() == REMOVED;
}

} // namespace

ZRSynchronizerUpload::ZRSynchronizerUpload(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<ZRSynchronizerUpload::ZRQuotaExceedType>(
        "ZRSynchronizerUpload::ZRQuotaExceedType");
    qRegisterMetaType<ZRObjectType>();
}

ZRSynchronizerUpload::~ZRSynchronizerUpload()
{
    reset();
}

qlonglong ZRSynchronizerUpload::contentBlockSize(const ZRMedia& media)
{
    switch (media.typeValue()) {
    case IMAGE:
    case FONT:
    case EPUB:
        return 0;
    default:
        return kMediaUnitSize;
    }
}

bool ZRSynchronizerUpload::checkMediaEntityExists(ZRMedia* media)
{
    if (!media) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRSynchronizerUpload::checkMediaEntityExists media object is NULL!"));
        return false;
    }
    switch (media->typeValue()) {
    case IMAGE:
    case FONT:
    case EPUB:
        return !media->data().isEmpty();
    case AUDIO:
    case VIDEO:
    case STREAMINGVIDEO:
    case ATTACHMENT: {
        const QString folder = ZRModelFolders::mediaDirectory();
        if (folder.isEmpty()) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRSynchronizerUpload::checkMediaEntityExists: Could not get the "
                               "default media directory path!"));
            return false;
        }
        return QFile::exists(QStringLiteral("%1/%2").arg(folder, media->mediaName()));
    }
    default:
        ZRLogger::instance()->error(
            QStringLiteral("ZRSynchronizerUpload::checkMediaEntityExists Unknown media type!"));
        return false;
    }
}

// ---- A run --------------------------------------------------------------------------

void ZRSynchronizerUpload::startUploadSync()
{
    if (m_running) {
        ZRLogger::instance()->warn(
            QStringLiteral("UL___ An upload synchronization is already running."));
        return;
    }
    ZRLogger::instance()->info(QStringLiteral("UL___ Starting upload synchronization..."));
    if (!m_pDatabase) {
        m_pDatabase = getDatabase();
    }
    m_running = true;
    m_currentKind = ZRObjectTypeNone;
    m_register.clear();
    m_keepFlagMedia.clear();
    startStep(Step::Categories);
}

bool ZRSynchronizerUpload::waitFor(ZRCloudReply* reply)
{
    m_pRequest = reply;
    if (reply == nullptr) {
        return false;
    }
    reply->setAsker(this);
    connect(reply, &ZRCloudReply::finished, this, &ZRSynchronizerUpload::slotAnswered);
    connect(reply, &ZRCloudReply::failed, this, &ZRSynchronizerUpload::slotHandleError);
    return true;
}

bool ZRSynchronizerUpload::isAnswerToPending() const
{
    return m_running && m_pRequest && sender() == m_pRequest;
}

void ZRSynchronizerUpload::slotAnswered(const QVariant& result)
{
    if (!isAnswerToPending()) {
        return;
    }
    if (m_step == Step::Media && m_mediaStage == MediaContents) {
        contentAnswered(result.value<ZRMedia*>());
        return;
    }
    if (m_step == Step::Media) {
        // The media update (a creation ends with one) answers the media the server
        // stored and those it did not.
        const QVariantList lists = result.toList();
        if (lists.size() == 2) {
            mediaUnconfirmed(lists.at(1).value<ZRMediaList>());
        }
    }
    requestAnswered();
}

void ZRSynchronizerUpload::startStep(Step step)
{
    const StepInfo& info = stepInfo(step);
    m_step = step;
    emit signalObjectTypeProcessed(info.kind);
    ZRLogger::instance()->info(QString::fromLatin1(info.logLine));
    m_currentKind = info.kind;
    if (step == Step::Media) {
        startMediaStep();
        return;
    }
    if (step == Step::Answers) {
        startAnswerStatistics();
        return;
    }
    const QString table = ZRTextTable::systemText(info.table);
    ZRLogger::instance()->info(QStringLiteral("UL___ Loading changed objects of type ") + table +
                               QStringLiteral(" from database."));
    if (!m_pDatabase->loadChangedObjectsOfType(table, m_loaded)) {
        // What could not be read is not known to be unchanged: sending the rest and
        // clearing the flags would leave these objects off the server for good.
        failRun(QStringLiteral("UL___ The changed objects of type ") + table +
                QStringLiteral(" could not be loaded."));
        return;
    }
    int remaining = m_loaded.size();
    for (ZRBusinessLogicObject* object : qAsConst(m_loaded)) {
        // The count before each object: every 50th and then every one below 50.
        if (remaining % 50 == 0 || remaining < 50) {
            emit signalCurrentObjectCount(info.kind, remaining);
        }
        --remaining;
        m_register.insert(table, *object);
        if (info.creates && cloudIdOf(object) == 0) {
            m_createList.append(object);
        } else {
            m_updateList.append(object);
        }
    }
    m_purposes.clear();
    if (!info.creates) {
        m_purposes = {Update};
    } else if (info.createFirst) {
        m_purposes = {Create, Update};
    } else {
        m_purposes = {Update, Create};
    }
    m_nextPurpose = 0;
    m_purposeUnderWay = -1;
    m_partStart = m_partEnd = 0;
    if (step == Step::Filecards && !m_loaded.isEmpty()) {
        // Every text of every card is converted before the first request reads them.
        m_pStoredForms = std::make_unique<ZRStoredFormBatch>();
        for (const ZRFileCard* card : typed<ZRFileCard>(m_loaded)) {
            m_pStoredForms->add(*card);
        }
        ZRLogger::instance()->info(QStringLiteral("UL___ Converting %1 card texts for the upload.")
                                       .arg(m_pStoredForms->pending()));
        m_pStoredForms->run([this]() { storedFormsReady(); });
        return;
    }
    sendNext();
}

void ZRSynchronizerUpload::storedFormsReady()
{
    if (m_running && m_step == Step::Filecards) {
        sendNext();
    }
}

void ZRSynchronizerUpload::sendNext()
{
    while (m_running) {
        if (m_purposeUnderWay >= 0) {
            const Purpose purpose = m_purposes.at(m_purposeUnderWay);
            const QList<ZRBusinessLogicObject*>& list = listOf(purpose);
            if (m_partEnd < list.size()) {
                m_partStart = m_partEnd;
                m_partEnd = qMin(list.size(), m_partStart + m_partSize);
                if (purpose == Create) {
                    ZRLogger::instance()->info(
                        QStringLiteral("UL___ Creating new objects on server (%1 to %2 of %3).")
                            .arg(m_partStart + 1)
                            .arg(m_partEnd)
                            .arg(list.size()));
                }
                if (m_partStart > 0) {
                    // A kind sent in parts counts down what is still to go.
                    emit signalCurrentObjectCount(stepInfo(m_step).kind, list.size() - m_partStart);
                }
                if (!waitFor(sendRequest(m_step, purpose,
                                         list.mid(m_partStart, m_partEnd - m_partStart)))) {
                    failRun(QStringLiteral("UL___ The request could not be sent."));
                }
                return;
            }
            m_purposeUnderWay = -1;
        }
        if (m_nextPurpose >= m_purposes.size()) {
            break;
        }
        m_purposeUnderWay = m_nextPurpose++;
        m_partStart = m_partEnd = 0;
    }
    if (m_running) {
        finishStep();
    }
}

void ZRSynchronizerUpload::confirmPart()
{
    if (m_purposeUnderWay < 0 || m_step == Step::Media || m_step == Step::Answers) {
        return;
    }
    const QString table = ZRTextTable::systemText(stepInfo(m_step).table);
    const QList<ZRBusinessLogicObject*>& list = listOf(m_purposes.at(m_purposeUnderWay));
    ParameterizedMultiMap part;
    for (int i = m_partStart; i < m_partEnd && i < list.size(); ++i) {
        part.insert(table, *list.at(i));
    }
    if (!m_pDatabase->disableChangedFlag(part)) {
        ZRLogger::instance()->error(
            QStringLiteral("UL___ The changed flags of an uploaded part could not be cleared; its "
                           "objects are uploaded again next time."));
    }
}

ZRCloudReply* ZRSynchronizerUpload::sendRequest(Step step, Purpose purpose,
                                                const QList<ZRBusinessLogicObject*>& list)
{
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    const bool create = purpose == Create;
    switch (step) {
    case Step::Categories:
        return create ? rest->createCategories(typed<ZRCategory>(list))
                      : rest->updateCategoryList(typed<ZRCategory>(list));
    case Step::Lessons:
        return create ? rest->createLessons(typed<ZRLesson>(list))
                      : rest->updateLessonList(typed<ZRLesson>(list));
    case Step::Filecards:
        return create ? rest->createFilecards(typed<ZRFileCard>(list))
                      : rest->updateFilecardList(typed<ZRFileCard>(list));
    case Step::Userdata:
        return create ? rest->createFilecardUserdata(typed<ZRFilecardUserdata>(list))
                      : rest->updateFilecardUserdataList(typed<ZRFilecardUserdata>(list));
    case Step::Notes:
        return create ? rest->createFilecardUserdataNotes(typed<ZRFilecardUserdataNote>(list))
                      : rest->updateFilecardUserdataNoteList(typed<ZRFilecardUserdataNote>(list));
    case Step::Media:
        return create ? rest->createMediaEntities(typed<ZRMedia>(list))
                      : rest->updateMediaList(typed<ZRMedia>(list));
    case Step::LearnSelections:
        return rest->updateLearnselectionList(typed<ZRLearnSelection>(list));
    case Step::LearningMethods:
        return rest->updateFilecardLearningMethodList(typed<ZRFilecardLearningMethod>(list));
    case Step::Histories:
        return rest->updateLearningHistoryList(typed<ZRLearningHistory>(list));
    case Step::Statistics:
        return rest->updateStatisticsList(typed<ZRFilecardStatistics>(list));
    case Step::Options:
        return rest->updateConfigValuesOfKey(typed<ZRConfig>(list));
    case Step::Answers:
    case Step::Count:
        break;
    }
    return nullptr;
}

void ZRSynchronizerUpload::requestAnswered()
{
    m_pRequest = nullptr;
    switch (m_step) {
    case Step::Media:
        mediaAnswered();
        return;
    case Step::Answers:
        if (m_pDatabase && !m_pDatabase->deleteAnswerStatisticsWithUuids(m_answerUuids)) {
            ZRLogger::instance()->error(
                QStringLiteral("UL___ The uploaded answer statistics could not be deleted."));
        }
        finishUpload();
        return;
    default:
        confirmPart();
        sendNext();
        return;
    }
}

void ZRSynchronizerUpload::finishStep()
{
    releaseLoaded();
    const int next = static_cast<int>(m_step) + 1;
    if (next < static_cast<int>(Step::Count)) {
        startStep(static_cast<Step>(next));
    }
}

void ZRSynchronizerUpload::releaseLoaded()
{
    // First, so that no conversion still under way writes into the cards released below.
    m_pStoredForms.reset();
    m_createList.clear();
    m_updateList.clear();
    m_contentQueue.clear();
    m_reuploadList.clear();
    m_pContentUnderWay = nullptr;
    m_mediaStage = MediaIdle;
    qDeleteAll(m_loaded);
    m_loaded.clear();
    qDeleteAll(m_answers);
    m_answers.clear();
    m_answerUuids.clear();
    endMediaWrites();
}

void ZRSynchronizerUpload::reset()
{
    // A request still under way is given up: its late answer reaches nobody.
    if (m_pRequest) {
        m_pRequest->abort();
    }
    m_pRequest = nullptr;
    releaseLoaded();
    m_register.clear();
    m_keepFlagMedia.clear();
    m_purposes.clear();
    m_nextPurpose = 0;
    m_purposeUnderWay = -1;
    m_partStart = m_partEnd = 0;
    m_step = Step::Count;
    m_running = false;
}

void ZRSynchronizerUpload::finishUpload()
{
    // What the server confirmed: the register without the media that keep their flags.
    ParameterizedMultiMap confirmed;
    const QString mediaTable = ZRTextTable::systemText(T::MediaTable);
    for (const QString& table : m_register.keys()) {
        for (const ZRChangedRow& row : m_register.rows(table)) {
            if (table == mediaTable && m_keepFlagMedia.contains(row.localId)) {
                continue;
            }
            confirmed.insert(table, row.localId, row.changeTime);
        }
    }
    if (!m_pDatabase->disableChangedFlag(confirmed)) {
        ZRLogger::instance()->error(
            QStringLiteral("UL___ The changed flags of the uploaded objects could not all be "
                           "cleared; they are uploaded again next time."));
    }
    reset();
    ZRLogger::instance()->info(QStringLiteral("UL___ Upload synchronization finished."));
    emit signalUploadSynchronizationSuccessful();
}

void ZRSynchronizerUpload::releaseRefusedIds()
{
    QList<ZRBusinessLogicObject*> created;
    if (m_step == Step::Media) {
        if (m_mediaStage == MediaCreating) {
            created = m_createList;
        }
    } else if (m_purposeUnderWay >= 0 && m_purposes.at(m_purposeUnderWay) == Create) {
        created = m_createList.mid(m_partStart, m_partEnd - m_partStart);
    }
    QMap<qlonglong, qlonglong> released;
    for (const ZRBusinessLogicObject* object : qAsConst(created)) {
        if (cloudIdOf(object) > 0 && object->id() > 0) {
            released.insert(object->id(), 0);
        }
    }
    if (released.isEmpty()) {
        return;
    }
    // The server refused the update that was to store the new objects under the ids it
    // had just reserved; it stored none of them, and it gives reserved ids back after a
    // day. Kept, the ids would be sent as updates of objects the server never got (404
    // ENTITY_DOES_NOT_EXIST once they have lapsed): the objects are created anew instead.
    const QString table = ZRTextTable::systemText(stepInfo(m_step).table);
    if (!m_pDatabase->updateCloudIDsFor(table, released)) {
        ZRLogger::instance()->error(
            QStringLiteral("UL___ The reserved cloud ids of %1 refused objects of %2 could not be "
                           "given up.")
                .arg(released.size())
                .arg(table));
    }
}

void ZRSynchronizerUpload::stopUpload()
{
    reset();
    ZRRestfulCommunicationService::instance()->clearAllLists();
}

void ZRSynchronizerUpload::failRun(const QString& logLine)
{
    ZRLogger::instance()->error(logLine);
    const int kind = m_currentKind;
    stopUpload();
    // A request that could not be sent fails on this computer.
    emit signalUploadSynchronizationFailed(
        ZRSyncTexts::localFailureMessage(ZRSyncTexts::kindStepName(kind, true)));
}

void ZRSynchronizerUpload::slotHandleError(ErrorObject* error_obj)
{
    if (!error_obj || !isAnswerToPending()) {
        return;
    }
    m_pRequest = nullptr;
    error_obj->setHandledBy(QStringLiteral("ZRSynchronizerUpload"),
                            QStringLiteral("slotHandleError"), true);
    ZRLogger::instance()->error(QStringLiteral("UL___ Upload synchronization failed: ") +
                                error_obj->toString());
    ZRErrorService* errors = ZRErrorService::instance();
    const QString message = ZRSyncTexts::failureMessage(*error_obj);
    ZRDatabase* database = m_pDatabase;
    if (error_obj->getSource() == ZRErrorObj::SourceServer && !error_obj->getTicket().isEmpty()) {
        releaseRefusedIds();
    }
    if (errors->isServerError(ZRErrorService::QuotaExceeded)) {
        stopUpload();
        database->incrementModifiedDateOfChangedObjects();
        emit signalQuotaExceeded(ZRSyncTexts::quotaExceededMessage(), DATA_EXCEEDED);
    } else if (errors->isServerError(ZRErrorService::FilecardsExceeded)) {
        stopUpload();
        emit signalQuotaExceeded(ZRSyncTexts::filecardsExceededMessage(), FILECARDS_EXCEEDED);
    } else {
        stopUpload();
        emit signalUploadSynchronizationFailed(message);
    }
}

// ---- The media step -------------------------------------------------------------------

void ZRSynchronizerUpload::startMediaStep()
{
    const QString table = ZRTextTable::systemText(T::MediaTable);
    ZRLogger::instance()->info(QStringLiteral("UL___ Loading changed objects of type ") + table +
                               QStringLiteral(" from database."));
    if (!m_pDatabase->loadChangedObjectsOfType(table, m_loaded)) {
        failRun(QStringLiteral("UL___ The changed objects of type ") + table +
                QStringLiteral(" could not be loaded."));
        return;
    }
    emit signalCurrentObjectCount(ZRObjectTypeMedia, m_loaded.size());
    for (ZRBusinessLogicObject* object : qAsConst(m_loaded)) {
        auto* media = qobject_cast<ZRMedia*>(object);
        if (!media) {
            continue;
        }
        m_register.insert(table, *media);
        if (media->cloudID() == 0) {
            // Removed media and web formulas the server never knew are not sent.
            if (!removed(media) && !media->isWebFormula()) {
                m_createList.append(media);
            }
            continue;
        }
        if (media->contentState() == 0 && !removed(media)) {
            if (checkMediaEntityExists(media)) {
                m_reuploadList.append(media);
            } else {
                ZRLogger::instance()->warn(
                    QStringLiteral("ZRSynchronizerUpload::slotFilecardUserdataNotesUpdated: No "
                                   "Media Data for uploading exists - maybe synced media!"));
                media->setSyncState(3);
                media->setChanged(false);
                storeMedium(media, "ZRSynchronizerUpload::slotFilecardUserdataNotesUpdated Error "
                                   "storing current media object");
            }
        }
        m_updateList.append(media);
    }
    if (m_updateList.isEmpty()) {
        mediaMetadataAnswered();
        return;
    }
    m_mediaStage = MediaUpdating;
    if (!waitFor(sendRequest(Step::Media, Update, m_updateList))) {
        failRun(QStringLiteral("UL___ The media update could not be sent."));
    }
}

void ZRSynchronizerUpload::mediaAnswered()
{
    switch (m_mediaStage) {
    case MediaUpdating:
        mediaMetadataAnswered();
        return;
    case MediaCreating:
        mediaCreated();
        return;
    case MediaContents:
    case MediaIdle:
        return;
    }
}

void ZRSynchronizerUpload::mediaUnconfirmed(const ZRMediaList& media)
{
    // The server did not store these: they keep their flags and none of their contents
    // go out in this run.
    for (ZRMedia* medium : media) {
        if (!medium) {
            continue;
        }
        m_keepFlagMedia.insert(medium->id());
        m_createList.removeAll(medium);
        m_contentQueue.removeAll(medium);
        m_reuploadList.removeAll(medium);
        ZRLogger::instance()->warn(
            QStringLiteral("UL___ The server did not confirm the media %1; it is uploaded again "
                           "next time.")
                .arg(medium->mediaName()));
    }
}

void ZRSynchronizerUpload::mediaMetadataAnswered()
{
    ZRLogger::instance()->info(QStringLiteral("UL___ Creating new media on server."));
    if (!m_createList.isEmpty()) {
        m_mediaStage = MediaCreating;
        if (!waitFor(sendRequest(Step::Media, Create, m_createList))) {
            failRun(QStringLiteral("UL___ The media creation could not be sent."));
        }
        return;
    }
    if (m_reuploadList.isEmpty()) {
        finishStep();
        return;
    }
    ZRLogger::instance()->info(QStringLiteral("UL___ Uploading again content of media on server."));
    m_mediaStage = MediaContents;
    contentAnswered(nullptr);
}

void ZRSynchronizerUpload::mediaCreated()
{
    // The media now carry their cloud ids and content state 0; their contents go first.
    ZRLogger::instance()->info(
        QStringLiteral("UL___ Media created, updating these media entities as octet."));
    for (ZRBusinessLogicObject* object : qAsConst(m_createList)) {
        auto* media = static_cast<ZRMedia*>(object);
        storeMedium(media,
                    "ZRSynchronizerUpload::slotMediaCreated Error storing current media object");
        m_contentQueue.append(media);
    }
    m_mediaStage = MediaContents;
    contentAnswered(nullptr);
}

void ZRSynchronizerUpload::contentAnswered(ZRMedia* media)
{
    m_pRequest = nullptr;
    emit signalCurrentObjectCount(ZRObjectTypeMedia, m_contentQueue.size());
    ZRLogger::instance()->info(QStringLiteral("UL___ Single Media was updated after creation!"));
    if (media && media == m_pContentUnderWay) {
        if (media->contentState() <= 0) {
            media->setSyncState(1);
        }
        storeMedium(media, "ZRSynchronizerUpload::slotSingleDataUpdatedAfterCreate Error "
                           "storing current media object, after upload");
    }
    m_pContentUnderWay = nullptr;
    uploadNextMediaContent();
}

void ZRSynchronizerUpload::uploadNextMediaContent()
{
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    for (;;) {
        if (m_contentQueue.isEmpty()) {
            if (m_reuploadList.isEmpty()) {
                finishStep();
                return;
            }
            m_contentQueue = m_reuploadList;
            m_reuploadList.clear();
            ZRLogger::instance()->info(
                QStringLiteral("UL___ Uploading again content of media on server."));
            emit signalCurrentObjectCount(ZRObjectTypeMedia, m_contentQueue.size());
        }
        if (!m_mediaWritesCounted) {
            // A file sent in its stored form must not change its key meanwhile.
            ZRMediaKeyChange::beginWrite();
            m_mediaWritesCounted = true;
        }
        ZRLogger::instance()->info(
            QStringLiteral("UL___ Uploading next content of media on server."));
        ZRMedia* media = m_contentQueue.takeFirst();
        m_pContentUnderWay = media;
        if (waitFor(rest->updateMediaEntityAsOctet(media, contentBlockSize(*media)))) {
            return;
        }
        // Nothing could be sent for it: it keeps its flag and content state 0, and the
        // next synchronisation tries again.
        ZRLogger::instance()->warn(QStringLiteral("UL___ The content of the media %1 could not "
                                                  "be sent; it is uploaded again next time.")
                                       .arg(media->mediaName()));
        m_keepFlagMedia.insert(media->id());
        m_pContentUnderWay = nullptr;
    }
}

void ZRSynchronizerUpload::storeMedium(ZRMedia* media, const char* failureLine)
{
    if (!m_pDatabase->storeMedia(*media)) {
        ZRLogger::instance()->error(QString::fromLatin1(failureLine));
    }
}

void ZRSynchronizerUpload::endMediaWrites()
{
    if (m_mediaWritesCounted) {
        m_mediaWritesCounted = false;
        ZRMediaKeyChange::endWrite();
    }
}

// ---- Answer statistics ------------------------------------------------------------------

void ZRSynchronizerUpload::startAnswerStatistics()
{
    if (!m_pDatabase->updateAnswerStatisticsFilecardCloudIDs() ||
        !m_pDatabase->loadAnswerStatisticsListForAllFileCards(m_answers)) {
        // Sent without their cards' cloud ids, or not at all while reported as sent, the
        // answers would be lost to the server.
        failRun(QStringLiteral("UL___ The answer statistics could not be read."));
        return;
    }
    emit signalCurrentObjectCount(ZRObjectTypeAnswerStatistics, m_answers.size());
    for (const ZRAnswerStatistics* answer : qAsConst(m_answers)) {
        m_answerUuids.append(answer->uuid());
    }
    if (m_answers.isEmpty()) {
        finishUpload();
        return;
    }
    if (!waitFor(ZRRestfulCommunicationService::instance()->updateAllAnswerStatisticsList(
            ZRAnswerStatisticsList(m_answers)))) {
        failRun(QStringLiteral("UL___ The answer statistics could not be sent."));
    }
}
