#include "ZRDatabase.h"

// --- Categories, lessons and learn selections (content storage II) -----------------
#include "ZRCategoryDao.h"
#include "ZRLearnSelectionDao.h"
#include "ZRLessonDao.h"
// --- end of categories, lessons and learn selections ---------------------------------

#include "ZRConfig.h"
// ---- Change tracking, sync time and devices ----
#include "ZRBusinessLogicObjectDao.h"
#include "ZRDeviceDao.h"
#include "ZRLearningMethodDao.h"
#include "ZRSynchronizationDao.h"
// ---- Change tracking, sync time and devices (end) ----
// ---- Content storage I: cards, media, card user data and notes (begin) ----
#include "ZRFilecardUserdataDao.h"
#include "ZRFilecardUserdataNoteDao.h"
#include "ZRMediaDao.h"
// ---- Content storage I (end) ----
#include "ZRGenericDao.h"
#include "ZRHousekeepingDAO.h"
#include "ZRInternalDatabaseController.h"
#include "ZRLocalUserInformationDao.h"
#include "ZRNewsDao.h"
#include "ZROptionDao.h"
#include "ZRSelfRepairDao.h"
#include "ZRServerURLDao.h"
#include "ZRTestDao.h"
// ---- Progress: answer statistics, learning history and statistics queries ----
#include "ZRAnswerStatisticsDao.h"
#include "ZRLearningHistoryDao.h"
#include "ZRStatisticsDao.h"
// ---- End of progress ----
#include "ZRUserDao.h"

ZRDatabase::ZRDatabase(QObject* parent)
    : QObject(parent), m_connectionName(ZRGenericDao::defaultConnectionName())
{
    // The DAOs, each a child of the facade on the one connection. None touches the
    // connection while it is built, so the order of creation does not matter; the
    // wiring follows once all exist.
    m_pBusinessLogicObjectDao = new ZRBusinessLogicObjectDao(m_connectionName, this);
    m_pOptionDao = new ZROptionDao(m_connectionName, this);
    m_pInternalDatabaseController = new ZRInternalDatabaseController(m_connectionName, this);
    m_pServerURLDao = new ZRServerURLDao(m_connectionName, this);
    m_pTestDao = new ZRTestDao(m_connectionName, this);
    createMaintenanceDaos();
    createProgressDaos();
    createSyncStateDaos();
    m_pHousekeepingDao = new ZRHousekeepingDAO(m_connectionName, this);
    // ---- The local user, legal documents and news ----
    m_pUserDao = new ZRUserDao(m_connectionName, this);
    m_pNewsDao = new ZRNewsDao(m_connectionName, this);
    // --- Categories, lessons and learn selections (content storage II) ---------------
    m_pCategoryDao = new ZRCategoryDao(m_connectionName, this);
    m_pLessonDao = new ZRLessonDao(m_connectionName, this);
    m_pLearnSelectionDao = new ZRLearnSelectionDao(m_connectionName, this);
    // --- end of categories, lessons and learn selections -----------------------------

    // ---- Content storage I: cards, media, card user data and notes (begin) ----
    // Created in the order of the member list (card, media, card learning method,
    // card statistics, card user data, card note), then wired: the card DAO holds
    // the learning-method, statistics, media and user-data DAOs, the user-data DAO
    // the note DAO. The media replacement starts off.
    m_pFilecardDao = new ZRFilecardDao(m_connectionName, this);
    m_pMediaDao = new ZRMediaDao(m_connectionName, this);
    m_pFilecardLearningMethodDao = new ZRFilecardLearningMethodDao(m_connectionName, this);
    m_pFilecardStatisticsDao = new ZRFilecardStatisticsDao(m_connectionName, this);
    m_pFilecardUserdataDao = new ZRFilecardUserdataDao(m_connectionName, this);
    m_pFilecardUserdataNoteDao = new ZRFilecardUserdataNoteDao(m_connectionName, this);
    m_pFilecardDao->setLearningMethodDao(m_pFilecardLearningMethodDao);
    m_pFilecardDao->setStatisticsDao(m_pFilecardStatisticsDao);
    m_pFilecardDao->setMediaDao(m_pMediaDao);
    m_pFilecardDao->setUserdataDao(m_pFilecardUserdataDao);
    m_pFilecardUserdataDao->setNoteDao(m_pFilecardUserdataNoteDao);
    disableMediaReplacement();
    // ---- Content storage I (end) ----

    // Cross-wiring of the DAOs that call each other.
    // --- Categories, lessons and learn selections (content storage II) ---------------
    m_pCategoryDao->setLearnSelectionDao(m_pLearnSelectionDao);
    m_pCategoryDao->setLessonDao(m_pLessonDao);
    m_pLessonDao->setMediaDao(m_pMediaDao);
    m_pLessonDao->setFilecardDao(m_pFilecardDao);
    // --- end of categories, lessons and learn selections -----------------------------
    wireBusinessLogicObjectDao();

    ZREntityStore::install(this);
}

ZRDatabase::~ZRDatabase()
{
    if (ZREntityStore::instance() == this) {
        ZREntityStore::install(nullptr);
    }
    closeDatabaseConnection();
}

bool ZRDatabase::storeRegistrationID(const QString& keyMaterial)
{
    return m_pInternalDatabaseController->storeRegistrationID(keyMaterial);
}

bool ZRDatabase::changeRegistrationID(const QString& userName, const QString& registrationId)
{
    return m_pInternalDatabaseController->changeRegistrationID(userName, registrationId);
}

bool ZRDatabase::storeServerURL(const QString& url)
{
    return m_pServerURLDao->storeServerURL(url);
}

bool ZRDatabase::loadServerURL(QString& url)
{
    return m_pServerURLDao->loadServerURL(url);
}

bool ZRDatabase::executeTestStatement(const QString& statement)
{
    return m_pTestDao->executeStatement(statement);
}

// Options.

bool ZRDatabase::storeOption(ZRConfig* config)
{
    return m_pOptionDao->storeOption(config->key(), config->value(), config->lastModifiedDateTime(),
                                     config->isChanged());
}

bool ZRDatabase::storeOption(QList<ZRConfig*> config)
{
    return m_pOptionDao->storeOption(config);
}

bool ZRDatabase::storeOption(QString option, QString value, QDateTime time, bool changed)
{
    return m_pOptionDao->storeOption(option, value, time, changed);
}

bool ZRDatabase::loadOption(QString optionkey, QString& value)
{
    return m_pOptionDao->loadOption(optionkey, value);
}

bool ZRDatabase::loadOption(ZRConfig* option, QString optionKey)
{
    return m_pOptionDao->loadOption(option, optionKey);
}

// Cloud id look-ups.

QString ZRDatabase::getUserCloudIDForLocalID(int id)
{
    return m_pBusinessLogicObjectDao->getUserCloudIDForLocalID(static_cast<qlonglong>(id));
}

qlonglong ZRDatabase::getCloudIDForLocalID(int id, QString tableName)
{
    return m_pBusinessLogicObjectDao->getCloudIDForLocalID(id, tableName);
}

int ZRDatabase::getLocalIDForCloudID(qlonglong id, QString tableName)
{
    return m_pBusinessLogicObjectDao->getLocalIDForCloudID(id, tableName);
}

// Connection and schema.

void ZRDatabase::setOptimizationsEnabled(bool enabled)
{
    m_pInternalDatabaseController->setOptimizationsEnabled(enabled);
}

void ZRDatabase::initDatabaseConnection(QString userName)
{
    m_pInternalDatabaseController->initDatabaseConnection(userName);
}

void ZRDatabase::initDatabaseConnectionPrivate(QString filePath, QString databaseEncryptionKey)
{
    m_pInternalDatabaseController->initDatabaseConnectionPrivate(filePath, databaseEncryptionKey,
                                                                 QString());
}

void ZRDatabase::updateDatabase()
{
    m_pInternalDatabaseController->updateDatabase();
}

bool ZRDatabase::createTables()
{
    return m_pInternalDatabaseController->createTables();
}

bool ZRDatabase::closeDatabaseConnection()
{
    return m_pInternalDatabaseController->closeDatabaseConnection();
}

// ---- Change tracking, sync time and devices ----------------------------------------

void ZRDatabase::createSyncStateDaos()
{
    qRegisterMetaType<ParameterizedMultiMap>("ParameterizedMultiMap");
    qRegisterMetaType<ZRDeletedSyncObjectsMap>("ZRDeletedSyncObjectsMap");
    m_pLearningMethodDao = new ZRLearningMethodDao(m_connectionName, this);
    m_pDeviceDao = new ZRDeviceDao(m_connectionName, this);
    m_pSynchronizationDao = new ZRSynchronizationDao(m_connectionName, this);
}

void ZRDatabase::wireBusinessLogicObjectDao()
{
    ZRBusinessLogicObjectDao* dao = m_pBusinessLogicObjectDao;
    dao->setCategoryDao(m_pCategoryDao);
    dao->setLessonDao(m_pLessonDao);
    dao->setFilecardDao(m_pFilecardDao);
    dao->setMediaDao(m_pMediaDao);
    dao->setFilecardLearningMethodDao(m_pFilecardLearningMethodDao);
    dao->setFilecardStatisticsDao(m_pFilecardStatisticsDao);
    dao->setFilecardUserdataDao(m_pFilecardUserdataDao);
    dao->setFilecardUserdataNoteDao(m_pFilecardUserdataNoteDao);
    dao->setLearningHistoryDao(m_pLearningHistoryDao);
    dao->setLearnSelectionDao(m_pLearnSelectionDao);
    dao->setOptionDao(m_pOptionDao);
}

bool ZRDatabase::changedObjectsCount(int& out)
{
    return m_pBusinessLogicObjectDao->changedObjectsCount(out);
}

bool ZRDatabase::updateCloudIDFor(QString tablename, int localID, qlonglong cloudID)
{
    return m_pBusinessLogicObjectDao->updateCloudIDFor(tablename, localID, cloudID);
}

bool ZRDatabase::updateCloudIDsFor(QString tablename, QMap<qlonglong, qlonglong> localToCloudIDs)
{
    return m_pBusinessLogicObjectDao->updateCloudIDsFor(tablename, localToCloudIDs);
}

ZRBusinessLogicObject* ZRDatabase::loadObjectByCloudID(qlonglong cloudID, QString tableName)
{
    return m_pBusinessLogicObjectDao->loadObjectByCloudID(cloudID, tableName);
}

bool ZRDatabase::isObjectActive(int localID, QString& tablename, bool& pio_isActive)
{
    return m_pBusinessLogicObjectDao->isObjectActive(localID, tablename, pio_isActive);
}

bool ZRDatabase::disableChangedFlag(ParameterizedMultiMap toDisable)
{
    return m_pBusinessLogicObjectDao->disableChangedFlag(toDisable);
}

void ZRDatabase::incrementModifiedDateOfChangedObjects()
{
    m_pBusinessLogicObjectDao->incrementModifiedDateOfChangedObjects();
}

bool ZRDatabase::loadChangedAndDeletedObjects(ZRDeletedSyncObjectsMap& map,
                                              ParameterizedMultiMap& clientMap, bool& doDeletion)
{
    return m_pBusinessLogicObjectDao->loadChangedAndDeletedObjects(map, clientMap, doDeletion);
}

bool ZRDatabase::revokeDeletion(QString tablename, qlonglong cloudID)
{
    return m_pBusinessLogicObjectDao->revokeDeletion(tablename, cloudID);
}

bool ZRDatabase::setActiveChildsOfDeletedParentAlsoDeleted(QString& foreignKeyColumn,
                                                           QString& childTable,
                                                           QString& parentTable)
{
    return m_pBusinessLogicObjectDao->setActiveChildsOfDeletedParentAlsoDeleted(
        foreignKeyColumn, childTable, parentTable);
}

void ZRDatabase::loadCloudIdMaps(ZRHashMapID& ids, ZRHashMapTimestamp& times)
{
    m_pBusinessLogicObjectDao->loadCloudIdMaps(ids, times);
}

bool ZRDatabase::storeSync(ZRSyncTimestampObject& timestampObject)
{
    return m_pSynchronizationDao->storeSync(timestampObject);
}

bool ZRDatabase::loadLastSyncTimestamp(QDateTime& time)
{
    return m_pSynchronizationDao->loadLastSyncTimestamp(time);
}

bool ZRDatabase::storeHardwareID(QString hardware_id)
{
    return m_pDeviceDao->storeHardwareID(hardware_id);
}

// ---- Change tracking, sync time and devices (end) ----------------------------------

// ---- Self-repair and local user-information events -------------------------------

void ZRDatabase::createMaintenanceDaos()
{
    m_pLocalUserInformationDao = new ZRLocalUserInformationDao(m_connectionName, this);
    m_pSelfRepairDao = new ZRSelfRepairDao(m_connectionName, this);
}

bool ZRDatabase::loadAllNonProcessedUserInformationEvents(QList<ZRLocalUserInformation>& events)
{
    return m_pLocalUserInformationDao->loadAllNonProcessedUserInformationEvents(events);
}

bool ZRDatabase::setUserInformationEventsProcessed(ZRLocalUserInformation& event)
{
    return m_pLocalUserInformationDao->setUserInformationEventsProcessed(event);
}

bool ZRDatabase::repairDatabase()
{
    return m_pSelfRepairDao->repairDatabase();
}

bool ZRDatabase::loadAllUserInformationEvents(QList<ZRLocalUserInformation>& events)
{
    return m_pLocalUserInformationDao->loadAllUserInformationEvents(events);
}

bool ZRDatabase::storeUserInformationEvent(ZRLocalUserInformation& event)
{
    return m_pLocalUserInformationDao->storeUserInformationEvent(event);
}

bool ZRDatabase::isUserInformationEventProcessed(QString name)
{
    return m_pLocalUserInformationDao->isUserInformationEventProcessed(name);
}

void ZRDatabase::storeUserInformationEvents(QMap<int, QString> events, bool processed)
{
    m_pLocalUserInformationDao->storeUserInformationEvents(events, processed);
}

// ---- End of self-repair and local user-information events ------------------------

// ---- Housekeeping of stored card HTML -------------------------------------------

bool ZRDatabase::runHousekeeping(ZRHousekeepingProgress* progress)
{
    m_pHousekeepingDao->setProgressDialog(progress);
    if (!m_pHousekeepingDao->cleanCards()) {
        return false;
    }
    return m_pHousekeepingDao->cleanOptions();
}

// ---- End of housekeeping of stored card HTML ------------------------------------
// --- Categories, lessons and learn selections (content storage II) -------------------

// Categories.

bool ZRDatabase::refreshUserCategories(ZRUser* pi_parentUser, QList<ZRCategory*>& categories)
{
    return m_pCategoryDao->refreshUserCategories(pi_parentUser, categories);
}

bool ZRDatabase::storeCategory(ZRCategory* category, int userKey)
{
    return m_pCategoryDao->storeCategory(category, userKey);
}

bool ZRDatabase::storeCategory(QList<ZRCategory*> category, int userKey)
{
    return m_pCategoryDao->storeCategory(category, userKey);
}

bool ZRDatabase::deleteCategory(ZRCategory* category)
{
    return m_pCategoryDao->deleteCategory(category);
}

bool ZRDatabase::loadCategory(ZRUser* parentUser, int id, ZRCategory& category)
{
    return m_pCategoryDao->loadCategory(parentUser, id, category);
}

bool ZRDatabase::loadAllCategories(ZRUser* parentUser,
                                   ZRBusinessLogicObjectList<ZRCategory>& categoryList)
{
    return m_pCategoryDao->loadAllCategories(parentUser, categoryList);
}

bool ZRDatabase::loadAllCategories(ZRUser* parentUser, QList<ZRCategory*>& categoryList)
{
    return m_pCategoryDao->loadAllCategories(parentUser, categoryList);
}

bool ZRDatabase::loadCategoryRecursive(ZRUser& user, int categoryID, ZRCategory& cat)
{
    return m_pCategoryDao->loadCategoryRecursive(user, categoryID, cat);
}

// Lessons.

bool ZRDatabase::storeLesson(ZRLesson* lesson, int categoryKey, int parentLessonPrivateKey)
{
    return m_pLessonDao->storeLesson(lesson, categoryKey, parentLessonPrivateKey);
}

bool ZRDatabase::storeLesson(ZRLesson* lesson, int categoryKey)
{
    return m_pLessonDao->storeLesson(lesson, categoryKey, 0);
}

bool ZRDatabase::storeLesson(QList<ZRLesson*> lesson, int categoryKey)
{
    return m_pLessonDao->storeLesson(lesson, categoryKey);
}

bool ZRDatabase::storeLesson(QList<ZRLesson*> lesson)
{
    return m_pLessonDao->storeLesson(lesson);
}

bool ZRDatabase::storeLessonSync(QList<ZRLesson*> lesson, ZRHashMapID& mapID,
                                 ZRHashMapTimestamp& mapTimestamp)
{
    return m_pLessonDao->storeLessonSync(lesson, mapID, mapTimestamp);
}

void ZRDatabase::updateExamIds()
{
    m_pLessonDao->updateExamIds();
}

bool ZRDatabase::deleteLesson(ZRLesson* lesson)
{
    return m_pLessonDao->deleteLesson(lesson);
}

bool ZRDatabase::deleteLessonWithAllSubobjects(ZRLesson* lesson)
{
    return m_pLessonDao->deleteLessonWithAllSubobjects(lesson);
}

bool ZRDatabase::loadSublessons(QList<ZRLesson*>& po_sublessonList, int pi_categoryKey,
                                int pi_parentlessonKey, bool pi_orderedByOrderID)
{
    return m_pLessonDao->loadSublessons(po_sublessonList, pi_categoryKey, pi_parentlessonKey,
                                        pi_orderedByOrderID);
}

bool ZRDatabase::loadSublessons(QList<ZRLesson*>& po_sublessonList, int pi_categoryKey,
                                int pi_parentlessonKey)
{
    return m_pLessonDao->loadSublessons(po_sublessonList, pi_categoryKey, pi_parentlessonKey,
                                        false);
}

bool ZRDatabase::loadSublessons(QList<ZRLesson*>& po_sublessonList, int pi_categoryKey)
{
    return m_pLessonDao->loadSublessons(po_sublessonList, pi_categoryKey, 0, false);
}

bool ZRDatabase::loadLesson(ZRCategory* parentCategory, int id, ZRLesson& lesson, bool deletedAlso)
{
    return m_pLessonDao->loadLesson(parentCategory, id, lesson, deletedAlso);
}

bool ZRDatabase::loadLesson(ZRCategory* parentCategory, int id, ZRLesson& lesson)
{
    return m_pLessonDao->loadLesson(parentCategory, id, lesson, false);
}

bool ZRDatabase::loadAllLessonsForCategory(ZRCategory* parentCategory,
                                           ZRBusinessLogicObjectList<ZRLesson>& lessonList)
{
    return m_pLessonDao->loadAllLessonsForCategory(parentCategory, lessonList);
}

bool ZRDatabase::orderLessonIds(int category, QList<int>& lessonIds)
{
    return m_pLessonDao->orderLessonIds(category, lessonIds);
}

bool ZRDatabase::getPathOfFilecard(int lessonId, QString& path)
{
    return m_pLessonDao->getPathOfFilecard(lessonId, path);
}

bool ZRDatabase::loadLessonRecursive(ZRCategory& cat, int lessonID, ZRLesson& lesson)
{
    return m_pLessonDao->loadLessonRecursive(cat, lessonID, lesson);
}

bool ZRDatabase::loadAllMediaForLessonAndSublesson(int categoryID, int lessonID,
                                                   QList<ZRMedia*>& list)
{
    return m_pLessonDao->loadAllMediaForLessonAndSublesson(categoryID, lessonID, list);
}

bool ZRDatabase::lessonCanBeRenamed(int lessonKey, QString title, int categoryKey,
                                    bool isMovingAction, int parentLessonKey)
{
    return m_pLessonDao->lessonCanBeRenamed(lessonKey, title, categoryKey, isMovingAction,
                                            parentLessonKey);
}

bool ZRDatabase::lessonCanBeRenamed(int lessonKey, QString title, int categoryKey,
                                    bool isMovingAction)
{
    return m_pLessonDao->lessonCanBeRenamed(lessonKey, title, categoryKey, isMovingAction, 0);
}

bool ZRDatabase::lessonCanBeRenamed(int lessonKey, QString title, int categoryKey)
{
    return m_pLessonDao->lessonCanBeRenamed(lessonKey, title, categoryKey, false, 0);
}

int ZRDatabase::getFilecardCountForLesson(int lessonPrivateKey)
{
    return m_pLessonDao->getFilecardCountForLesson(lessonPrivateKey);
}

int ZRDatabase::getLessonCountForCategory(int categoryPrivateKey)
{
    return m_pLessonDao->getLessonCountForCategory(categoryPrivateKey);
}

bool ZRDatabase::disableExpiredLessons(bool& disabled)
{
    return m_pLessonDao->disableExpiredLessons(disabled);
}

// Learn selections.

bool ZRDatabase::createEmptyLearnSelection(int& out_learnSelectionId, int categoryId,
                                           int learningMethodId)
{
    return m_pLearnSelectionDao->createEmptyLearnSelection(out_learnSelectionId, categoryId,
                                                           learningMethodId);
}

bool ZRDatabase::storeLearnSelection(QList<ZRLearnSelection*> learnSelection)
{
    return m_pLearnSelectionDao->storeLearnSelection(learnSelection);
}

bool ZRDatabase::storeLearnSelection(ZRLearnSelection* learnSelection)
{
    if (!learnSelection) {
        return false;
    }
    return m_pLearnSelectionDao->storeLearnSelection(*learnSelection);
}

bool ZRDatabase::storeLearnSelection(ZRLearnSelection& learnSelection)
{
    return m_pLearnSelectionDao->storeLearnSelection(learnSelection);
}

bool ZRDatabase::getLearnSelectionId(int& out_learnSelectionId, int categoryId,
                                     int learningMethodId)
{
    return m_pLearnSelectionDao->getLearnSelectionId(out_learnSelectionId, categoryId,
                                                     learningMethodId);
}

bool ZRDatabase::loadAllLessonsOfALearnSelection(QList<int>& out_lessonIds, int in_learnSelectionId)
{
    return m_pLearnSelectionDao->loadAllLessonsOfALearnSelection(out_lessonIds,
                                                                 in_learnSelectionId);
}

bool ZRDatabase::addLessonToLearnSelection(int learnSelectionId, int lessonId)
{
    return m_pLearnSelectionDao->addLessonToLearnSelection(learnSelectionId, lessonId);
}

bool ZRDatabase::isLessonInLearnSelection(bool& out_lessonIsInLearnSelection,
                                          int in_learnSelectionId, int in_lessonId)
{
    return m_pLearnSelectionDao->isLessonInLearnSelection(out_lessonIsInLearnSelection,
                                                          in_learnSelectionId, in_lessonId);
}

bool ZRDatabase::removeLessonFromLearnSelection(int learnSelectionId, int lessonId)
{
    return m_pLearnSelectionDao->removeLessonFromLearnSelection(learnSelectionId, lessonId);
}

bool ZRDatabase::removeLessonFromAllLearnSelections(int lessonId)
{
    return m_pLearnSelectionDao->removeLessonFromAllLearnSelections(lessonId);
}

ZRLearnSelection* ZRDatabase::loadLearnSelectionByCategory(int categoryLocalID, int learnMethodID)
{
    return m_pLearnSelectionDao->loadLearnSelectionByCategory(categoryLocalID, learnMethodID);
}

bool ZRDatabase::reactivateDeletedLearnselectionOfActiveCategory(int localCatId)
{
    return m_pLearnSelectionDao->reactivateDeletedLearnselectionOfActiveCategory(localCatId);
}

// --- end of categories, lessons and learn selections ---------------------------------
// ---- Content storage I: cards, media, card user data and notes (begin) ----

bool ZRDatabase::storeFilecard(ZRFileCard* filecard, int lessonKey, bool fileCardEntityOnly)
{
    return m_pFilecardDao->storeFilecard(filecard, lessonKey, fileCardEntityOnly, false);
}

bool ZRDatabase::storeFilecard(QList<ZRFileCard*> fileCardList, int lessonForeignKey,
                               bool fileCardEntityOnly)
{
    return m_pFilecardDao->storeFilecard(fileCardList, lessonForeignKey, fileCardEntityOnly, false);
}

bool ZRDatabase::storeFilecardSync(QList<ZRFileCard*>& fileCardList,
                                   ZRHashMapID& m_cloudIDToLocalID,
                                   ZRHashMapTimestamp& m_cloudIDToChangedTS)
{
    return m_pFilecardDao->storeFilecardSync(fileCardList, m_cloudIDToLocalID,
                                             m_cloudIDToChangedTS);
}

bool ZRDatabase::storeFilecardList(QList<ZRFileCard*> fileCardList, int lessonForeignKey,
                                   bool fileCardEntityOnly, bool isCalledFromXMLImporter)
{
    return m_pFilecardDao->storeFilecardList(fileCardList, lessonForeignKey, fileCardEntityOnly,
                                             isCalledFromXMLImporter);
}

bool ZRDatabase::retrieveNumberOfFilecardsInBoxes(QMap<int, int>& mapWithBoxesAndFilecards,
                                                  int fclmId, QDateTime learnedOnDayUTC,
                                                  qlonglong exam)
{
    return m_pFilecardDao->retrieveNumberOfFilecardsInBoxes(mapWithBoxesAndFilecards, fclmId,
                                                            learnedOnDayUTC, exam);
}

bool ZRDatabase::countFilecardsInBoxesAndLearnedOnDay(QMap<int, int>& inBoxes,
                                                      QMap<int, int>& learnedOnDay, int fclmId,
                                                      const QDate& day, qlonglong exam)
{
    return m_pFilecardDao->countFilecardsInBoxesAndLearnedOnDay(inBoxes, learnedOnDay, fclmId, day,
                                                                exam);
}

bool ZRDatabase::deleteFilecard(ZRFileCard* filecard)
{
    return m_pFilecardDao->deleteFilecard(filecard);
}

bool ZRDatabase::deleteFilecard(QList<ZRFileCard*> filecard)
{
    return m_pFilecardDao->deleteFilecard(filecard);
}

bool ZRDatabase::loadFilecard(int filecardId, ZRFileCard& filecard)
{
    return m_pFilecardDao->loadFilecard(filecardId, filecard);
}

bool ZRDatabase::loadFilecard(ZRLesson* parentLesson, int id, ZRFileCard& filecard)
{
    return m_pFilecardDao->loadFilecard(parentLesson, id, filecard);
}

bool ZRDatabase::loadAllFilecardsForLesson(ZRLesson* parentLesson, bool loadRelatedObjects,
                                           bool deletedAlso)
{
    return m_pFilecardDao->loadAllFilecardsForLesson(parentLesson, loadRelatedObjects, deletedAlso);
}

bool ZRDatabase::loadFilecardsBySearch(QString pi_searchFor, QList<ZRFileCard*>* po_fileCards,
                                       SearchFilters pi_searchFilter)
{
    return m_pFilecardDao->loadFilecardsBySearch(pi_searchFor, po_fileCards, pi_searchFilter);
}

bool ZRDatabase::loadFilecardRepresentationsBySelection(
    QList<int> pi_lectionIds, QVector<ZRFilecardRepresentation>& po_result,
    ZRLearningMethod learningMethodType, ZRSpecialFilecardFilter currentMode)
{
    return m_pFilecardDao->loadFilecardRepresentationsBySelection(
        pi_lectionIds, po_result, learningMethodType.id(), static_cast<int>(currentMode));
}

bool ZRDatabase::loadFilecardRepresentationsByLesson(int lectionId,
                                                     QVector<ZRFilecardRepresentation>& po_result,
                                                     ZRLearningMethod learningMethodType,
                                                     ZRSpecialFilecardFilter currentMode)
{
    return m_pFilecardDao->loadFilecardRepresentationsByLesson(
        lectionId, po_result, learningMethodType.id(), static_cast<int>(currentMode));
}

bool ZRDatabase::moveFilecardsToBox(QList<int> filecardKeys, int learningMethodID, int boxNumber)
{
    return m_pFilecardDao->moveFilecardsToBox(filecardKeys, learningMethodID, boxNumber);
}

bool ZRDatabase::getFilecardPrivateKeysForLesson(int lessonPrivateKey, QList<int>& pio_fkKeys)
{
    return m_pFilecardDao->getFilecardPrivateKeysForLesson(lessonPrivateKey, pio_fkKeys);
}

bool ZRDatabase::changedFilecardsGreaterThan(int maximum)
{
    return m_pFilecardDao->changedFilecardsGreaterThan(maximum);
}

bool ZRDatabase::deactivateFilecardsFirstBox(QList<int> filecardKeys, int learningMethodID,
                                             int boxNumber)
{
    return m_pFilecardDao->deactivateFilecardsFirstBox(filecardKeys, learningMethodID, boxNumber);
}

bool ZRDatabase::disableExpiredFilecards(bool& disabled)
{
    return m_pFilecardDao->disableExpiredFilecards(disabled);
}

bool ZRDatabase::loadAllFontMedia(QList<ZRMedia*>& fontMediaList)
{
    return m_pMediaDao->loadAllFontMedia(fontMediaList);
}

bool ZRDatabase::storeMedia(ZRMedia* media)
{
    return m_pMediaDao->storeMedia(media);
}

bool ZRDatabase::storeMedia(ZRMedia& media)
{
    return m_pMediaDao->storeMedia(media);
}

bool ZRDatabase::storeMedia(QList<ZRMedia*>& media)
{
    return m_pMediaDao->storeMedia(media);
}

bool ZRDatabase::deleteMedia(int id)
{
    return m_pMediaDao->deleteMedia(id);
}

bool ZRDatabase::deleteMediaFromFilecard(int id)
{
    return m_pMediaDao->deleteMediaFromFilecard(id);
}

bool ZRDatabase::deleteFormulasFromFilecard(int id)
{
    return m_pMediaDao->deleteFormulasFromFilecard(id);
}

bool ZRDatabase::loadMediaByMediaNameAndFilecard(ZRMedia& media, QString mediaName, int filecardID)
{
    return m_pMediaDao->loadMediaByMediaNameAndFilecard(media, mediaName, filecardID);
}

bool ZRDatabase::loadMediaByPrefixAndFilecard(QList<ZRMedia*>& mediaList, QString prefix, int id)
{
    return m_pMediaDao->loadMediaByPrefixAndFilecard(mediaList, prefix, id);
}

bool ZRDatabase::loadMediaByID(ZRMedia& media, qlonglong mediaID, qlonglong filecardID)
{
    return m_pMediaDao->loadMediaByID(media, mediaID, filecardID);
}

bool ZRDatabase::loadMediaByMediaName(ZRMedia& media, QString mediaName, bool deletedAlso)
{
    return m_pMediaDao->loadMediaByMediaName(media, mediaName, deletedAlso);
}

bool ZRDatabase::isLessonEpub(qlonglong lessonCloudID)
{
    return m_pMediaDao->isLessonEpub(lessonCloudID);
}

bool ZRDatabase::loadAllMediaForFilecard(QMap<int, ZRMedia*>& medialist, ZRFileCard& filecard)
{
    return m_pMediaDao->loadAllMediaForFilecard(medialist, filecard);
}

bool ZRDatabase::loadAllMediaForFilecard(QMap<QString, ZRMedia*>& medialist, ZRFileCard& filecard)
{
    return m_pMediaDao->loadAllMediaForFilecard(medialist, filecard);
}

bool ZRDatabase::loadAllMediaForCategory(int categoryID, QList<ZRMedia*>& list)
{
    return m_pMediaDao->loadAllMediaForCategory(categoryID, list);
}

bool ZRDatabase::storeFilecardLearningMethod(ZRFilecardLearningMethod* fclm, int fileCardKey)
{
    return fclm != nullptr &&
           m_pFilecardLearningMethodDao->storeFilecardLearningMethod(*fclm, fileCardKey);
}

bool ZRDatabase::storeFilecardLearningMethod(ZRFilecardLearningMethod& fclm, int fileCardKey)
{
    return m_pFilecardLearningMethodDao->storeFilecardLearningMethod(fclm, fileCardKey);
}

bool ZRDatabase::storeFilecardLearningMethod(QList<ZRFilecardLearningMethod>& list, int fileCardKey)
{
    return m_pFilecardLearningMethodDao->storeFilecardLearningMethod(list, fileCardKey);
}

bool ZRDatabase::storeFilecardLearningMethod(QList<ZRFilecardLearningMethod*>& list)
{
    return m_pFilecardLearningMethodDao->storeFilecardLearningMethod(list);
}

bool ZRDatabase::storeFilecardStatistics(ZRFilecardStatistics* fcs, int fileCardKey)
{
    return m_pFilecardStatisticsDao->storeFilecardStatistics(fcs, fileCardKey);
}

bool ZRDatabase::storeFilecardStatistics(ZRFilecardStatistics& fcs, int fileCardKey)
{
    return m_pFilecardStatisticsDao->storeFilecardStatistics(fcs, fileCardKey);
}

bool ZRDatabase::storeFilecardStatistics(QList<ZRFilecardStatistics>& list, int fileCardKey)
{
    return m_pFilecardStatisticsDao->storeFilecardStatistics(list, fileCardKey);
}

bool ZRDatabase::storeFilecardStatistics(ZRFilecardStatisticsMap& map)
{
    return m_pFilecardStatisticsDao->storeFilecardStatistics(map);
}

bool ZRDatabase::deleteFilecardUserdataNote(qlonglong privateKey)
{
    return m_pFilecardUserdataNoteDao->deleteFilecardUserdataNote(privateKey);
}

bool ZRDatabase::storeFilecardUserdataNote(ZRFilecardUserdataNote* note)
{
    return m_pFilecardUserdataNoteDao->storeFilecardUserdataNote(note);
}

bool ZRDatabase::storeFilecardUserdataNote(QList<ZRFilecardUserdataNote*>& notes)
{
    return m_pFilecardUserdataNoteDao->storeFilecardUserdataNote(notes);
}

bool ZRDatabase::loadFilecardUserdataNotesByFilecardUserdataIDs(
    QMap<qlonglong, qlonglong>& fkUserdataKeyToChangedTS,
    QMap<qlonglong, qlonglong>& fkUserdataKeyToLocalNoteID)
{
    return m_pFilecardUserdataNoteDao->loadFilecardUserdataNotesByFilecardUserdataIDs(
        fkUserdataKeyToChangedTS, fkUserdataKeyToLocalNoteID);
}

bool ZRDatabase::loadFilecardUserdataNote(qlonglong notePrivateKey,
                                          ZRFilecardUserdataNote& instance)
{
    return m_pFilecardUserdataNoteDao->loadFilecardUserdataNote(notePrivateKey, instance);
}

bool ZRDatabase::storeFilecardUserdata(ZRFilecardUserdata& data, qlonglong pi_filecardKey)
{
    return m_pFilecardUserdataDao->storeFilecardUserdata(data, pi_filecardKey);
}

bool ZRDatabase::storeFilecardUserdata(QList<ZRFilecardUserdata*>& data)
{
    return m_pFilecardUserdataDao->storeFilecardUserdata(data);
}

bool ZRDatabase::loadFilecardUserdata(qlonglong pi_filecardKey, ZRFilecardUserdata& pio_result)
{
    return m_pFilecardUserdataDao->loadFilecardUserdata(pi_filecardKey, pio_result);
}

bool ZRDatabase::loadFilecardUserdataByFilecardIDs(QMap<qlonglong, qlonglong>& fkKeyToChangedTS,
                                                   QMap<qlonglong, qlonglong>& fkKeyToLocalDataID)
{
    return m_pFilecardUserdataDao->loadFilecardUserdataByFilecardIDs(fkKeyToChangedTS,
                                                                     fkKeyToLocalDataID);
}

void ZRDatabase::loadFilecardLearningMethodIdMaps(ZRFilecardLearningMethodIdMap& byCard,
                                                  ZRHashMapTimestamp& changeTimes)
{
    m_pFilecardLearningMethodDao->loadFilecardLearningMethodIdMaps(byCard, changeTimes);
}

void ZRDatabase::loadFilecardStatisticsIdMaps(ZRHashMapID& byCard, ZRHashMapTimestamp& changeTimes)
{
    m_pFilecardStatisticsDao->loadFilecardStatisticsIdMaps(byCard, changeTimes);
}

bool ZRDatabase::prooveFCLMandStatistics(QList<int> filecardIds)
{
    return m_pFilecardDao->prooveFCLMandStatistics(filecardIds);
}

void ZRDatabase::enableMediaReplacement()
{
    m_pFilecardDao->enableMediaReplacement();
}

void ZRDatabase::disableMediaReplacement()
{
    m_pFilecardDao->disableMediaReplacement();
}

// ---- Content storage I (end) ----

// ---- Progress: answer statistics, learning history and statistics queries ----------

void ZRDatabase::createProgressDaos()
{
    m_pLearningHistoryDao = new ZRLearningHistoryDao(m_connectionName, this);
    m_pStatisticsDao = new ZRStatisticsDao(m_connectionName, this);
    m_pAnswerStatisticsDao = new ZRAnswerStatisticsDao(m_connectionName, this);
}

bool ZRDatabase::storeAnswerStatistics(ZRAnswerStatistics& fcs, int fileCardKey)
{
    return m_pAnswerStatisticsDao->storeAnswerStatistics(fcs, fileCardKey);
}

bool ZRDatabase::storeAnswerStatistics(QList<ZRAnswerStatistics>& list, int fileCardKey)
{
    return m_pAnswerStatisticsDao->storeAnswerStatistics(list, fileCardKey);
}

bool ZRDatabase::storeAnswerStatistics(ZRAnswerStatistics* fcs, int fileCardKey)
{
    return m_pAnswerStatisticsDao->storeAnswerStatistics(fcs, fileCardKey);
}

bool ZRDatabase::loadAnswerStatisticsListForFileCard(int filecard_id,
                                                     QList<ZRAnswerStatistics>& result)
{
    return m_pAnswerStatisticsDao->loadAnswerStatisticsListForFileCard(filecard_id, result);
}

bool ZRDatabase::loadAnswerStatisticsListForAllFileCards(QList<ZRAnswerStatistics*>& result)
{
    return m_pAnswerStatisticsDao->loadAnswerStatisticsListForAllFileCards(result);
}

bool ZRDatabase::deleteAllAnswerStatisticsWithCloudId()
{
    return m_pAnswerStatisticsDao->deleteAllAnswerStatisticsWithCloudId();
}

bool ZRDatabase::deleteAnswerStatisticsWithUuids(const QList<QUuid>& uuids)
{
    return m_pAnswerStatisticsDao->deleteAnswerStatisticsWithUuids(uuids);
}

bool ZRDatabase::updateAnswerStatisticsFilecardCloudIDs()
{
    return m_pAnswerStatisticsDao->updateAnswerStatisticsFilecardCloudIDs();
}

bool ZRDatabase::storeLearningHistory(ZRLearningHistory* lh, int userKey, QString hardwareID)
{
    return m_pLearningHistoryDao->storeLearningHistory(lh, userKey, hardwareID);
}

bool ZRDatabase::storeLearningHistory(QList<ZRLearningHistory*>& list, int userKey,
                                      QString hardwareID)
{
    return m_pLearningHistoryDao->storeLearningHistory(list, userKey, hardwareID);
}

bool ZRDatabase::storeLearningHistory(QList<ZRLearningHistory*>& list, int userKey)
{
    return m_pLearningHistoryDao->storeLearningHistory(list, userKey);
}

bool ZRDatabase::loadLearningHistoryForToday(ZRLearningHistory* destination, int learningMethodID,
                                             QString& hardwareID, qlonglong exam)
{
    return m_pLearningHistoryDao->loadLearningHistoryForToday(destination, learningMethodID,
                                                              hardwareID, exam);
}

bool ZRDatabase::loadLearningHistoryForParticularDay(ZRLearningHistory* destination,
                                                     int learningMethodID, QDate d,
                                                     QString hardwareID, qlonglong exam)
{
    return m_pLearningHistoryDao->loadLearningHistoryForParticularDay(destination, learningMethodID,
                                                                      d, hardwareID, exam);
}

bool ZRDatabase::countCardsInBoxes(QMap<int, int>& out_numberOfCardsPerBox, int in_learningMethodId,
                                   QList<int> in_lessonIds)
{
    return m_pStatisticsDao->countCardsInBoxes(out_numberOfCardsPerBox, in_learningMethodId,
                                               in_lessonIds);
}

bool ZRDatabase::countCardsNeverSeen(int& out_numberOfCardsNeverSeen, int in_learningMethodId,
                                     QList<int> in_lessonIds)
{
    return m_pStatisticsDao->countCardsNeverSeen(out_numberOfCardsNeverSeen, in_learningMethodId,
                                                 in_lessonIds);
}

bool ZRDatabase::getFactorOfSuccessBasedOnRightWrong(double& factorOfSuccess, int learningMethodID,
                                                     qlonglong sinceInMs, qlonglong exam)
{
    return m_pStatisticsDao->getFactorOfSuccessBasedOnRightWrong(factorOfSuccess, learningMethodID,
                                                                 sinceInMs, exam);
}

bool ZRDatabase::getRightWrongAnswerCountSince(qlonglong sinceInMs, ZRStatistic& stat,
                                               int learningMethodId)
{
    return m_pStatisticsDao->getRightWrongAnswerCountSince(sinceInMs, stat, learningMethodId);
}

bool ZRDatabase::getLearndurationPerDaySince(qlonglong sinceInMs, QMap<qlonglong, qlonglong>& stat)
{
    return m_pStatisticsDao->getLearndurationPerDaySince(sinceInMs, stat);
}

bool ZRDatabase::countCardsLearnedPerDay(QMap<QDate, int>& out)
{
    return m_pStatisticsDao->countCardsLearnedPerDay(out);
}

bool ZRDatabase::countCardsLearnedPerDayAndBox(QMap<QDate, int>& out, QList<int> lessonIds,
                                               int learningMethodId)
{
    return m_pStatisticsDao->countCardsLearnedPerDayAndBox(out, lessonIds, learningMethodId);
}

// ---- The local user, legal documents and news ---------------------------------------

bool ZRDatabase::storeUser(ZRUser* user)
{
    return m_pUserDao->storeUser(user);
}

bool ZRDatabase::loadUser(int id, ZRUser& user)
{
    return m_pUserDao->loadUser(id, user);
}

bool ZRDatabase::setUserConfirmed(bool confirmed)
{
    return m_pUserDao->setUserConfirmed(confirmed);
}

bool ZRDatabase::updateCloudIDForUser(QString cloudID)
{
    return m_pUserDao->updateCloudIDForUser(cloudID);
}

bool ZRDatabase::checkUserCloudIDExistence(QString cloudID)
{
    return m_pUserDao->checkUserCloudIDExistence(cloudID);
}

bool ZRDatabase::storeLegalConfirmation(int legalVersion, QString userUuid, bool confirmed)
{
    return m_pUserDao->storeLegalConfirmation(legalVersion, userUuid, confirmed);
}

bool ZRDatabase::storeLegalDocument(int language, int kind, QString text)
{
    return m_pUserDao->storeLegalDocument(language, kind, text);
}

bool ZRDatabase::loadLegalVersion(int& version)
{
    return m_pUserDao->loadLegalVersion(version);
}

bool ZRDatabase::loadLegalDocumentText(int language, int kind, QString& text)
{
    return m_pUserDao->loadLegalDocumentText(language, kind, text);
}

bool ZRDatabase::deleteAllLegalDocuments()
{
    return m_pUserDao->deleteAllLegalDocuments();
}

bool ZRDatabase::updateAllNewsItems(QList<ZRNews>& newsItems)
{
    return m_pNewsDao->updateAllNewsItems(newsItems);
}

bool ZRDatabase::loadAllNewsItems(QList<ZRNews>& newsItems, QString languageShort)
{
    return m_pNewsDao->loadAllNewsItems(newsItems, languageShort);
}

bool ZRDatabase::loadChangedObjectsOfType(QString tableName,
                                          QList<ZRBusinessLogicObject*>& objectList)
{
    return m_pBusinessLogicObjectDao->loadChangedObjectsOfType(tableName, objectList);
}

bool ZRDatabase::storeBusinessLogicListRecursive(QList<ZRBusinessLogicObject*>& list, int userID,
                                                 int categoryID, int lessonID)
{
    return m_pBusinessLogicObjectDao->storeBusinessLogicListRecursive(list, userID, categoryID,
                                                                      lessonID);
}

bool ZRDatabase::storeBusinessLogicListRecursive(QList<ZRBusinessLogicObject*>& list, int userID,
                                                 int categoryID)
{
    return m_pBusinessLogicObjectDao->storeBusinessLogicListRecursive(list, userID, categoryID, 0);
}
