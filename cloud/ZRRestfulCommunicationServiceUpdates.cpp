// The updates, creations and the pre-deletion of ZRRestfulCommunicationService: the
// upload of changed learning objects, the two exchanges that give new objects their
// cloud ids, and the report of locally deleted objects.

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDatabaseTexts.h"
#include "ZRJsonParser.h"
#include "ZRLogger.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceAccessor.h"
#include "ZRTextTable.h"

#include <QHash>
#include <QSet>

namespace {

const QString kParentRef = QStringLiteral("parent_ref");

// Gives a variable a value for the life of the guard.
template <typename T>
class ScopedValue
{
public:
    ScopedValue(T& slot, T value) : m_slot(slot), m_previous(slot) { m_slot = value; }
    ~ScopedValue() { m_slot = m_previous; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& m_slot;
    T m_previous;
};

// The body of a pre-deletion: {"<key>":[{"cloudID": <id>,"lastModified": <time>},...],...}
// with the keys in map order, one blank after the colon of each member inside an entry
// and no other blank; "{}" for an empty map.
QByteArray predeletionBody(const ZRDeletedSyncObjectsMap& map)
{
    if (map.isEmpty()) {
        return QByteArrayLiteral("{}");
    }
    QByteArray body;
    for (auto kind = map.constBegin(); kind != map.constEnd(); ++kind) {
        body += '"' + kind.key().toUtf8() + "\":[";
        for (const QList<qlonglong>& entry : kind.value()) {
            body += "{\"cloudID\": " + QByteArray::number(entry.value(0, 0)) +
                    ",\"lastModified\": " + QByteArray::number(entry.value(1, 0)) + "},";
        }
        if (!kind.value().isEmpty()) {
            body.chop(1);
        }
        body += "],";
    }
    body.chop(1);
    return '{' + body + '}';
}

} // namespace

void ZRRestfulCommunicationService::registerUpdateReplies()
{
    using S = ZRRestfulCommunicationService;
    registerReply(ZRAccessorPost, ZRFunctionUpdateHistory, {200}, &S::replyHistoriesUpdated);
    registerReply(ZRAccessorPost, ZRFunctionUpdateCategories, {200}, &S::replyCategoriesUpdated);
    registerReply(ZRAccessorPost, ZRFunctionUpdateLessons, {200}, &S::replyLessonsUpdated);
    registerReply(ZRAccessorPost, ZRFunctionUpdateFilecards, {200}, &S::replyFilecardsUpdated);
    registerReply(ZRAccessorPost, ZRFunctionUpdateUserdata, {200}, &S::replyUserdataUpdated);
    registerReply(ZRAccessorPost, ZRFunctionUpdateNotes, {200}, &S::replyNotesUpdated);
    registerReply(ZRAccessorPost, ZRFunctionUpdateMedia, {200}, &S::replyMediaUpdated);
    registerReply(ZRAccessorPost, ZRFunctionUpdateSelections, {200}, &S::replySelectionsUpdated);
    registerReply(ZRAccessorPost, ZRFunctionUpdateMethodInfo, {200}, &S::replyMethodInfoUpdated);
    registerReply(ZRAccessorPost, ZRFunctionUpdateStatistics, {200}, &S::replyStatisticsUpdated);
    registerReply(ZRAccessorPost, ZRFunctionUpdateAnswerStatistics, {200},
                  &S::replyAnswerStatisticsUpdated);
    registerReply(ZRAccessorPost, ZRFunctionUpdateConfig, {200}, &S::replyConfigUpdated);
    registerReply(ZRAccessorPost, ZRFunctionCreateCategories, {201}, &S::replyCategoriesCreated);
    registerReply(ZRAccessorPost, ZRFunctionCreateLessons, {201}, &S::replyLessonsCreated);
    registerReply(ZRAccessorPost, ZRFunctionCreateFilecards, {201}, &S::replyFilecardsCreated);
    registerReply(ZRAccessorPost, ZRFunctionCreateUserdata, {201}, &S::replyUserdataCreated);
    registerReply(ZRAccessorPost, ZRFunctionCreateNotes, {201}, &S::replyNotesCreated);
    registerReply(ZRAccessorPost, ZRFunctionCreateMedia, {201}, &S::replyMediaCreated);
    registerReply(ZRAccessorPost, ZRFunctionPreDelete, {200}, &S::replyPreDeleted);
}

// ---- Shared steps --------------------------------------------------------------------

template <typename T>
ZRCloudReply* ZRRestfulCommunicationService::sendUpdate(
    ZRFunctionType function, const QList<T*>& objects, const QStringList& ignoredProperties,
    ZRPendingObjectList<T>* pending, const std::function<QStringList(T*)>& ignoredFor)
{
    ZRJsonParser* parser = ZRJsonParser::getInstance();
    QByteArray body;
    for (T* object : objects) {
        if (object == nullptr) {
            continue;
        }
        QStringList names = ignoredProperties;
        if (ignoredFor) {
            for (const QString& name : ignoredFor(object)) {
                if (!names.contains(name)) {
                    names.append(name);
                }
            }
        }
        body += parser->convertObjectToJson(object, names);
        body += ',';
    }
    if (!body.isEmpty()) {
        body.chop(1);
    }
    body = '[' + body + ']';

    ZRServiceAccessor* accessor =
        startRequest(ZRAccessorPost, ZRServiceKindUser, function, {}, {}, body);
    if (accessor != nullptr && m_pContinuedCreation != nullptr) {
        accessor->continueRequest(m_pContinuedCreation->requestFunction,
                                  m_pContinuedCreation->requestSerial);
    }
    if (pending != nullptr && accessor != nullptr) {
        pending->add(serialOf(accessor), objects);
    }
    return replyTo(accessor);
}

template <typename T>
ZRCloudReply* ZRRestfulCommunicationService::sendCreation(ZRFunctionType function,
                                                          const QList<T*>& objects,
                                                          ZRPendingObjectList<T>& pending)
{
    QList<T*> sent;
    sent.reserve(objects.size());
    for (T* object : objects) {
        if (object != nullptr) {
            sent.append(object);
        }
    }
    ZRServiceAccessor* accessor =
        startRequest(ZRAccessorPost, ZRServiceKindUser, function,
                     {{QStringLiteral("number"), QString::number(sent.size())}}, {}, QByteArray());
    if (accessor != nullptr) {
        pending.add(serialOf(accessor), sent);
    }
    return replyTo(accessor);
}

template <typename T>
QList<T*> ZRRestfulCommunicationService::takeCreated(const Reply& reply,
                                                     ZRPendingObjectList<T>& pending,
                                                     qint64 tableText,
                                                     QMap<qlonglong, qlonglong>& localToCloud)
{
    const QList<qlonglong> ids = parseIdList(reply.bytes);
    QList<T*> created = pending.takeFirst(reply.requestSerial, ids.size());
    for (int i = 0; i < created.size(); ++i) {
        created.at(i)->setCloudID(ids.at(i));
        localToCloud.insert(created.at(i)->id(), ids.at(i));
    }
    // "[]" answers a creation of nothing: its one empty id matches nothing by design.
    const bool nothingAsked = created.isEmpty() && ids == QList<qlonglong>{0};
    if (ids.size() > created.size() && !nothingAsked) {
        ZRLogger::instance()->warn(
            QStringLiteral("ZRRestfulCommunicationService::handlePostResponse: %1 of the %2 ids "
                           "for %3 matched no object and were dropped")
                .arg(ids.size() - created.size())
                .arg(ids.size())
                .arg(ZRTextTable::systemText(tableText)));
    }
    if (pending.hasRequest(reply.requestSerial)) {
        ZRLogger::instance()->warn(
            QStringLiteral("ZRRestfulCommunicationService::handlePostResponse: the reply gave "
                           "%1 ids for more new objects of %2; the others stay without one")
                .arg(ids.size())
                .arg(ZRTextTable::systemText(tableText)));
    }
    return created;
}

bool ZRRestfulCommunicationService::storeCreatedIds(const Reply& reply, qint64 tableText,
                                                    const QMap<qlonglong, qlonglong>& localToCloud)
{
    const QString table = ZRTextTable::systemText(tableText);
    // Objects without a row of their own (created from the developer console) have
    // nothing to store.
    QMap<qlonglong, qlonglong> stored = localToCloud;
    stored.remove(0);
    if (stored.isEmpty() || getDatabase()->updateCloudIDsFor(table, stored)) {
        return true;
    }
    // Sent without their ids in the database, the objects would stand on the server
    // under ids this computer does not know, and the next synchronisation would create
    // them a second time. Unsent, the reserved ids lapse on the server.
    ZRLogger::instance()->error(
        QStringLiteral("ZRRestfulCommunicationService::handlePostResponse: the new cloud ids "
                       "of %1 could not be stored; the objects are not sent")
            .arg(table));
    reportReplyError(reply, new ZRErrorObj(500, QStringLiteral("CREATION_OF_OBJECTS_FAILED"),
                                           QString(), QString()));
    return false;
}

// ---- Update requests -----------------------------------------------------------------

ZRCloudReply*
ZRRestfulCommunicationService::updateLearningHistoryList(ZRLearningHistoryList l,
                                                         QStringList ignoredProperties)
{
    // The JSON mapping leaves out an exam_ref of 0 by itself.
    return sendUpdate<ZRLearningHistory>(ZRFunctionUpdateHistory, l, ignoredProperties,
                                         &m_learningHistoriesToUpdate);
}

ZRCloudReply* ZRRestfulCommunicationService::updateCategoryList(ZRCategoryList categories,
                                                                QStringList ignoredProperties)
{
    return sendUpdate<ZRCategory>(ZRFunctionUpdateCategories, categories, ignoredProperties,
                                  &m_categoriesToUpdate);
}

ZRCloudReply* ZRRestfulCommunicationService::updateLessonList(ZRLessonList lessons,
                                                              QStringList ignoredProperties)
{
    const QString lessonTable = ZRTextTable::systemText(ZRDatabaseTexts::LessonTable);
    for (ZRLesson* lesson : qAsConst(lessons)) {
        if (lesson != nullptr && lesson->parentKey() != 0 && lesson->parent_ref() <= 0) {
            lesson->setParent_ref(
                getDatabase()->getCloudIDForLocalID(lesson->parentKey(), lessonTable));
        }
    }
    return sendUpdate<ZRLesson>(ZRFunctionUpdateLessons, lessons, ignoredProperties,
                                &m_lessonsToUpdate, [](ZRLesson* lesson) {
                                    return lesson->parentKey() == 0 ? QStringList{kParentRef}
                                                                    : QStringList();
                                });
}

ZRCloudReply* ZRRestfulCommunicationService::updateFilecardList(ZRFilecardList filecards,
                                                                QStringList ignoredProperties)
{
    return sendUpdate<ZRFileCard>(ZRFunctionUpdateFilecards, filecards, ignoredProperties,
                                  &m_filecardsToUpdate);
}

ZRCloudReply*
ZRRestfulCommunicationService::updateFilecardUserdataList(ZRFilecardUserdataList list,
                                                          QStringList ignoredProperties)
{
    return sendUpdate<ZRFilecardUserdata>(ZRFunctionUpdateUserdata, list, ignoredProperties,
                                          &m_filecardUserdataToUpdate);
}

ZRCloudReply*
ZRRestfulCommunicationService::updateFilecardUserdataNoteList(ZRFilecardUserdataNoteList list,
                                                              QStringList ignoredProperties)
{
    return sendUpdate<ZRFilecardUserdataNote>(ZRFunctionUpdateNotes, list, ignoredProperties,
                                              &m_filecardUserdataNotesToUpdate);
}

ZRCloudReply* ZRRestfulCommunicationService::updateMediaList(ZRMediaList mediaEntities,
                                                             QStringList ignoredProperties)
{
    return sendUpdate<ZRMedia>(ZRFunctionUpdateMedia, mediaEntities, ignoredProperties,
                               &m_mediaToUpdate, [](ZRMedia* media) {
                                   if (media->fileCardKey() < 1) {
                                       return QStringList{QStringLiteral("card_ref")};
                                   }
                                   if (media->lessonKey() < 1) {
                                       return QStringList{QStringLiteral("lesson_ref")};
                                   }
                                   return QStringList();
                               });
}

ZRCloudReply* ZRRestfulCommunicationService::updateLearnselectionList(ZRLearnselectionList list,
                                                                      QStringList ignoredProperties)
{
    return sendUpdate<ZRLearnSelection>(ZRFunctionUpdateSelections, list, ignoredProperties,
                                        &m_learnSelectionsToUpdate);
}

ZRCloudReply*
ZRRestfulCommunicationService::updateFilecardLearningMethodList(ZRFilecardLearningMethodList list,
                                                                QStringList ignoredProperties)
{
    return sendUpdate<ZRFilecardLearningMethod>(ZRFunctionUpdateMethodInfo, list, ignoredProperties,
                                                &m_filecardLearningMethodsToUpdate);
}

ZRCloudReply* ZRRestfulCommunicationService::updateStatisticsList(ZRFilecardStatisticList list,
                                                                  QStringList ignoredProperties)
{
    return sendUpdate<ZRFilecardStatistics>(ZRFunctionUpdateStatistics, list, ignoredProperties,
                                            &m_filecardStatisticsToUpdate);
}

ZRCloudReply*
ZRRestfulCommunicationService::updateAllAnswerStatisticsList(ZRAnswerStatisticsList list,
                                                             QStringList ignoredProperties)
{
    return sendUpdate<ZRAnswerStatistics>(ZRFunctionUpdateAnswerStatistics, list, ignoredProperties,
                                          nullptr);
}

ZRCloudReply* ZRRestfulCommunicationService::updateConfigValuesOfKey(ZRConfigList list,
                                                                     QStringList ignoredProperties)
{
    return sendUpdate<ZRConfig>(ZRFunctionUpdateConfig, list, ignoredProperties,
                                &m_configsToUpdate);
}

// ---- Creation and pre-deletion requests ----------------------------------------------

ZRCloudReply* ZRRestfulCommunicationService::createCategories(ZRCategoryList categories)
{
    return sendCreation<ZRCategory>(ZRFunctionCreateCategories, categories, m_categoriesToCreate);
}

ZRCloudReply* ZRRestfulCommunicationService::createLessons(ZRLessonList lessons)
{
    return sendCreation<ZRLesson>(ZRFunctionCreateLessons, lessons, m_lessonsToCreate);
}

ZRCloudReply* ZRRestfulCommunicationService::createFilecards(ZRFilecardList filecards)
{
    return sendCreation<ZRFileCard>(ZRFunctionCreateFilecards, filecards, m_filecardsToCreate);
}

ZRCloudReply*
ZRRestfulCommunicationService::createFilecardUserdata(ZRFilecardUserdataList filecardUserdataList)
{
    return sendCreation<ZRFilecardUserdata>(ZRFunctionCreateUserdata, filecardUserdataList,
                                            m_filecardUserdataToCreate);
}

ZRCloudReply* ZRRestfulCommunicationService::createFilecardUserdataNotes(
    ZRFilecardUserdataNoteList filecardUserdataNoteList)
{
    return sendCreation<ZRFilecardUserdataNote>(ZRFunctionCreateNotes, filecardUserdataNoteList,
                                                m_filecardUserdataNotesToCreate);
}

ZRCloudReply* ZRRestfulCommunicationService::createMediaEntities(ZRMediaList mediaEntities)
{
    return sendCreation<ZRMedia>(ZRFunctionCreateMedia, mediaEntities, m_mediaToCreate);
}

ZRCloudReply* ZRRestfulCommunicationService::predeleteObjectsOnServer(ZRDeletedSyncObjectsMap& map)
{
    return replyTo(startRequest(ZRAccessorPost, ZRServiceKindUser, ZRFunctionPreDelete, {}, {},
                                predeletionBody(map)));
}

// ---- Update replies ------------------------------------------------------------------

void ZRRestfulCommunicationService::replyHistoriesUpdated(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalLearningHistoryListUpdated,
           m_learningHistoriesToUpdate.take(reply.requestSerial));
}

void ZRRestfulCommunicationService::replyCategoriesUpdated(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalCategoriesCreatedOrUpdated,
           m_categoriesToUpdate.take(reply.requestSerial));
}

void ZRRestfulCommunicationService::replyLessonsUpdated(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalLessonsCreatedOrUpdated,
           m_lessonsToUpdate.take(reply.requestSerial));
}

void ZRRestfulCommunicationService::replyFilecardsUpdated(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalFilecardsCreatedOrUpdated,
           m_filecardsToUpdate.take(reply.requestSerial));
}

void ZRRestfulCommunicationService::replyUserdataUpdated(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalFilecardUserdataCreatedOrUpdated,
           m_filecardUserdataToUpdate.take(reply.requestSerial));
}

void ZRRestfulCommunicationService::replyNotesUpdated(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalFilecardUserdataNoteCreatedOrUpdated,
           m_filecardUserdataNotesToUpdate.take(reply.requestSerial));
}

void ZRRestfulCommunicationService::replyMediaUpdated(const Reply& reply)
{
    // The reply lists, as text, the cloud ids of the media the server stored.
    const QStringList parts = parseIdListParts(reply.bytes);
    const QSet<QString> stored(parts.cbegin(), parts.cend());
    ZRMediaList confirmed;
    ZRMediaList unconfirmed;
    for (ZRMedia* media : m_mediaToUpdate.take(reply.requestSerial)) {
        (stored.contains(QString::number(media->cloudID())) ? confirmed : unconfirmed)
            .append(media);
    }
    if (!unconfirmed.isEmpty()) {
        ZRLogger::instance()->warn(
            QStringLiteral("ZRRestfulCommunicationService::handlePostResponse: the server did "
                           "not store %1 of %2 media; they go back to their owner")
                .arg(unconfirmed.size())
                .arg(confirmed.size() + unconfirmed.size()));
    }
    finishReply(reply,
                QVariantList{QVariant::fromValue(confirmed), QVariant::fromValue(unconfirmed)});
    if (!unconfirmed.isEmpty()) {
        emit signalMediaUpdateUnconfirmed(unconfirmed);
    }
    emit signalMediaUpdatedOrCreated(confirmed);
}

void ZRRestfulCommunicationService::replySelectionsUpdated(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalLearnselectionListUpdated,
           m_learnSelectionsToUpdate.take(reply.requestSerial));
}

void ZRRestfulCommunicationService::replyMethodInfoUpdated(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalFilecardLearningMethodListUpdated,
           m_filecardLearningMethodsToUpdate.take(reply.requestSerial));
}

void ZRRestfulCommunicationService::replyStatisticsUpdated(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalStatisticListUpdated,
           m_filecardStatisticsToUpdate.take(reply.requestSerial));
}

void ZRRestfulCommunicationService::replyAnswerStatisticsUpdated(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalAnswerStatisticsListUpdated,
           ZRAnswerStatisticsList());
}

void ZRRestfulCommunicationService::replyConfigUpdated(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalConfigValuesOfKeyUpdated,
           m_configsToUpdate.take(reply.requestSerial));
}

void ZRRestfulCommunicationService::replyPreDeleted(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalObjectsSuccessfullyPreDeleted);
}

// ---- Creation replies ----------------------------------------------------------------

void ZRRestfulCommunicationService::replyCategoriesCreated(const Reply& reply)
{
    QMap<qlonglong, qlonglong> ids;
    const ZRCategoryList created =
        takeCreated(reply, m_categoriesToCreate, ZRDatabaseTexts::CategoryTable, ids);
    if (!storeCreatedIds(reply, ZRDatabaseTexts::CategoryTable, ids)) {
        return;
    }
    const ScopedValue<const Reply*> continued(m_pContinuedCreation, &reply);
    updateCategoryList(created, {QStringLiteral("objectName")});
}

void ZRRestfulCommunicationService::replyLessonsCreated(const Reply& reply)
{
    QMap<qlonglong, qlonglong> ids;
    const ZRLessonList created =
        takeCreated(reply, m_lessonsToCreate, ZRDatabaseTexts::LessonTable, ids);

    // A sub-lesson created together with its parent takes the parent's new id; any
    // other takes its parent's from the database. A parent without a cloud id would
    // make the sub-lesson a top-level lesson on the server: the creation fails instead.
    QHash<int, qlonglong> createdIds;
    for (const ZRLesson* lesson : created) {
        if (!createdIds.contains(lesson->id())) {
            createdIds.insert(lesson->id(), lesson->cloudID());
        }
    }
    const QString lessonTable = ZRTextTable::systemText(ZRDatabaseTexts::LessonTable);
    for (ZRLesson* lesson : created) {
        if (lesson->parentKey() == 0 || lesson->parent_ref() > 0) {
            continue;
        }
        const auto sibling = createdIds.constFind(lesson->parentKey());
        const qlonglong parentId =
            sibling != createdIds.constEnd()
                ? sibling.value()
                : getDatabase()->getCloudIDForLocalID(lesson->parentKey(), lessonTable);
        if (parentId <= 0) {
            ZRLogger::instance()->error(QStringLiteral("Parent Lesson Cloud ID NOT SET!"));
            reportReplyError(reply,
                             new ZRErrorObj(500, QStringLiteral("CREATION_OF_OBJECTS_FAILED"),
                                            QString(), QString()));
            return;
        }
        lesson->setParent_ref(parentId);
    }

    if (!storeCreatedIds(reply, ZRDatabaseTexts::LessonTable, ids)) {
        return;
    }
    const ScopedValue<const Reply*> continued(m_pContinuedCreation, &reply);
    updateLessonList(created,
                     {QStringLiteral("xmlUniqueMediaName"), QStringLiteral("originalMediaName")});
}

void ZRRestfulCommunicationService::replyFilecardsCreated(const Reply& reply)
{
    QMap<qlonglong, qlonglong> ids;
    const ZRFilecardList created =
        takeCreated(reply, m_filecardsToCreate, ZRDatabaseTexts::CardTable, ids);
    if (!storeCreatedIds(reply, ZRDatabaseTexts::CardTable, ids)) {
        return;
    }
    const ScopedValue<const Reply*> continued(m_pContinuedCreation, &reply);
    updateFilecardList(created, {QStringLiteral("objectName")});
}

void ZRRestfulCommunicationService::replyUserdataCreated(const Reply& reply)
{
    QMap<qlonglong, qlonglong> ids;
    const ZRFilecardUserdataList created =
        takeCreated(reply, m_filecardUserdataToCreate, ZRDatabaseTexts::UserdataTable, ids);
    if (!storeCreatedIds(reply, ZRDatabaseTexts::UserdataTable, ids)) {
        return;
    }
    const ScopedValue<const Reply*> continued(m_pContinuedCreation, &reply);
    updateFilecardUserdataList(created, {QStringLiteral("objectName")});
}

void ZRRestfulCommunicationService::replyNotesCreated(const Reply& reply)
{
    QMap<qlonglong, qlonglong> ids;
    const ZRFilecardUserdataNoteList created = takeCreated(reply, m_filecardUserdataNotesToCreate,
                                                           ZRDatabaseTexts::UserdataNoteTable, ids);
    if (!storeCreatedIds(reply, ZRDatabaseTexts::UserdataNoteTable, ids)) {
        return;
    }
    const ScopedValue<const Reply*> continued(m_pContinuedCreation, &reply);
    updateFilecardUserdataNoteList(created, {QStringLiteral("objectName")});
}

void ZRRestfulCommunicationService::replyMediaCreated(const Reply& reply)
{
    QMap<qlonglong, qlonglong> ids;
    const ZRMediaList created =
        takeCreated(reply, m_mediaToCreate, ZRDatabaseTexts::MediaTable, ids);
    for (ZRMedia* media : created) {
        // The record exists on the server now; its content does not yet.
        media->setSyncState(0);
    }
    if (!storeCreatedIds(reply, ZRDatabaseTexts::MediaTable, ids)) {
        return;
    }
    const ScopedValue<const Reply*> continued(m_pContinuedCreation, &reply);
    updateMediaList(created, {QStringLiteral("objectName")});
}
