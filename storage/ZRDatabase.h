#pragma once

#include "ZREntityStore.h"
// --- Categories, lessons and learn selections (content storage II) -------------------
#include "ZRBusinessLogicObjectList.h"
#include "ZRSyncIdMaps.h"
// --- end of categories, lessons and learn selections -------------------------------
// ---- Content storage I: cards, media, card user data and notes (begin) ----
#include "ZREnumMapping.h"
#include "ZRFilecardDao.h"
#include "ZRFilecardLearningMethodDao.h"
#include "ZRFilecardRepresentation.h"
#include "ZRFilecardStatisticsDao.h"
#include "ZRLearningMethod.h"
#include "ZRSyncIdMaps.h"

#include <QMap>
#include <QVector>
// ---- Content storage I (end) ----

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>

// --- Categories, lessons and learn selections (content storage II) -------------------
class ZRCategory;
class ZRCategoryDao;
class ZRLearnSelection;
class ZRLearnSelectionDao;
class ZRLesson;
class ZRLessonDao;
class ZRMedia;
class ZRUser;
// --- end of categories, lessons and learn selections -------------------------------
class ZRConfig;
class ZRGenericDao;
// ---- Change tracking, sync time and devices ----
class ZRBusinessLogicObject;
class ZRBusinessLogicObjectDao;
class ZRDeviceDao;
class ZRLearningMethodDao;
class ZRSyncTimestampObject;
class ZRSynchronizationDao;
// ---- Change tracking, sync time and devices (end) ----
// ---- Content storage I: cards, media, card user data and notes (begin) ----
class ZRFilecardDao;
class ZRFilecardLearningMethodDao;
class ZRFilecardStatisticsDao;
class ZRFilecardUserdataDao;
class ZRFilecardUserdataNote;
class ZRFilecardUserdataNoteDao;
class ZRMedia;
class ZRMediaDao;
// ---- Content storage I (end) ----
class ZRHousekeepingDAO;
class ZRHousekeepingProgress;
// ---- Progress: answer statistics, learning history and statistics queries ----
class ZRAnswerStatistics;
class ZRAnswerStatisticsDao;
class ZRLearningHistory;
class ZRLearningHistoryDao;
class ZRStatistic;
class ZRStatisticsDao;
// ---- End of progress ----
class ZRNews;
class ZRNewsDao;
class ZRUserDao;
class ZRInternalDatabaseController;
class ZRLocalUserInformation;
class ZRLocalUserInformationDao;
class ZROptionDao;
class ZRSelfRepairDao;
class ZRServerURLDao;
class ZRTestDao;

// The storage facade: every subsystem reaches the user database only through its
// slots, which forward to one DAO operation each and return its result
// unchanged. It owns one instance of each DAO, all on the same named connection,
// and installs itself as the model layer's entity store while it lives.
//
// The DAOs of content and progress storage are added here with their slots, each
// in a section of its own: a member created in the constructor in the order of
// the member list, the cross-wiring after all are created, and the slots.
class ZRDatabase : public QObject, public ZREntityStore
{
    Q_OBJECT
public:
    explicit ZRDatabase(QObject* parent = nullptr);
    ~ZRDatabase() override;

    const QString& connectionName() const { return m_connectionName; }

    // Re-keys the open file with the key material rebuilt from the user's new
    // registration value; false when the file keeps its old key. A change of a user's
    // registration id goes through changeRegistrationID instead, which also stores the
    // id; re-keying alone after storing an id locks the learner out if the process dies
    // in between.
    [[nodiscard]] bool storeRegistrationID(const QString& keyMaterial);

    // Changes the registration id of the user whose database is open, and the file's key
    // with it, so that the database opens with the new id from now on, whatever point
    // the process dies at. Every step that takes over a registration id for a user whose
    // database exists (the login steps, the registration page) calls this, and never
    // stores "RegId" or re-keys the file by itself.
    //
    // Before the call: the user's database is open on this facade (initDatabaseConnection
    // with that user name) and reads with the key material of the user's current
    // registration id; registrationId is the new id, not empty.
    //
    // The steps, each on disk before the next begins:
    //  1. the current id is kept as the previous id ("Users/<group>/RegIdPrevious");
    //  2. the new id is stored ("Users/<group>/RegId");
    //  3. the file is re-keyed to the key material of the new id (one transaction, so a
    //     process that dies during it leaves the file with its old key);
    //  4. the enciphered media files that the database's media rows name are moved to the
    //     new key, one file at a time, each renamed whole into place (ZRMediaKeyChange);
    //  5. the previous id is removed.
    // Until step 5 the media file device reads a file that does not decipher under the new
    // key with the previous id's key, so no media file is unreadable at any point.
    // initDatabaseConnection completes a change that a dead process left: when the stored
    // id does not read the file it tries the previous id and re-keys the file to the stored
    // one, moves the media files that still have the previous key, and once both are done
    // it removes the previous one. So the next opening reads the file with all its rows
    // and every media file after a crash at any point. A change that finds an earlier one
    // unfinished completes that first and refuses when its media files cannot be moved.
    //
    // Answers true when the new id is stored and the file is keyed with it (at once when
    // the new id is the current one; a user without any id yet only has the id stored,
    // since no file was keyed for them). Answers false, with an ERROR line in the log that
    // never holds an id or key material:
    //  - for an empty id, an unknown user, a database that is not open with the user's
    //    current id, or a transaction open on it: nothing changes;
    //  - when the settings file takes neither the previous nor the new id: the current id
    //    stays;
    //  - when the re-key fails: the new id stays stored and the previous one kept; the open
    //    connection reads on with the old key and the next opening finishes the change.
    // When only moving media files fails (the disk is full), or is put off because the media
    // service is writing a media file that may have the previous key
    // (ZRMediaKeyChange::writesUnderWay), the answer is true: the id and the database have
    // changed, the previous id stays stored for the files left, and the next opening moves
    // them.
    // Never throws. Key material built afterwards (message bodies, media) follows the new id.
    [[nodiscard]] bool changeRegistrationID(const QString& userName, const QString& registrationId);

    [[nodiscard]] bool storeServerURL(const QString& url);
    [[nodiscard]] bool loadServerURL(QString& url);
    [[nodiscard]] bool executeTestStatement(const QString& statement);

    ZRInternalDatabaseController* internalDatabaseController() const
    {
        return m_pInternalDatabaseController;
    }

    // --- Categories, lessons and learn selections (content storage II) ---------------
    // The DAOs as the facade wired them, for the few callers that need one directly.
    ZRCategoryDao* categoryDao() const { return m_pCategoryDao; }
    ZRLessonDao* lessonDao() const { return m_pLessonDao; }
    ZRLearnSelectionDao* learnSelectionDao() const { return m_pLearnSelectionDao; }
    // --- end of categories, lessons and learn selections -----------------------------

public slots:
    // --- Categories, lessons and learn selections (content storage II) ---------------
    // Categories.
    [[nodiscard]] bool refreshUserCategories(ZRUser* pi_parentUser, QList<ZRCategory*>& categories);
    [[nodiscard]] bool storeCategory(ZRCategory* category, int userKey);
    [[nodiscard]] bool storeCategory(QList<ZRCategory*> category, int userKey);
    [[nodiscard]] bool deleteCategory(ZRCategory* category);
    [[nodiscard]] bool loadCategory(ZRUser* parentUser, int id, ZRCategory& category);
    [[nodiscard]] bool loadAllCategories(ZRUser* parentUser,
                                         ZRBusinessLogicObjectList<ZRCategory>& categoryList);
    [[nodiscard]] bool loadAllCategories(ZRUser* parentUser, QList<ZRCategory*>& categoryList);
    [[nodiscard]] bool loadCategoryRecursive(ZRUser& user, int categoryID, ZRCategory& cat);

    // Lessons.
    [[nodiscard]] bool storeLesson(ZRLesson* lesson, int categoryKey,
                                   int parentLessonPrivateKey) override;
    [[nodiscard]] bool storeLesson(ZRLesson* lesson, int categoryKey);
    [[nodiscard]] bool storeLesson(QList<ZRLesson*> lesson, int categoryKey);
    [[nodiscard]] bool storeLesson(QList<ZRLesson*> lesson);
    [[nodiscard]] bool storeLessonSync(QList<ZRLesson*> lesson, ZRHashMapID& mapID,
                                       ZRHashMapTimestamp& mapTimestamp);
    void updateExamIds();
    [[nodiscard]] bool deleteLesson(ZRLesson* lesson);
    [[nodiscard]] bool deleteLessonWithAllSubobjects(ZRLesson* lesson);
    [[nodiscard]] bool loadSublessons(QList<ZRLesson*>& po_sublessonList, int pi_categoryKey,
                                      int pi_parentlessonKey, bool pi_orderedByOrderID);
    [[nodiscard]] bool loadSublessons(QList<ZRLesson*>& po_sublessonList, int pi_categoryKey,
                                      int pi_parentlessonKey);
    [[nodiscard]] bool loadSublessons(QList<ZRLesson*>& po_sublessonList, int pi_categoryKey);
    [[nodiscard]] bool loadLesson(ZRCategory* parentCategory, int id, ZRLesson& lesson,
                                  bool deletedAlso);
    [[nodiscard]] bool loadLesson(ZRCategory* parentCategory, int id, ZRLesson& lesson);
    [[nodiscard]] bool loadAllLessonsForCategory(ZRCategory* parentCategory,
                                                 ZRBusinessLogicObjectList<ZRLesson>& lessonList);
    [[nodiscard]] bool orderLessonIds(int category, QList<int>& lessonIds);
    [[nodiscard]] bool getPathOfFilecard(int lessonId, QString& path);
    [[nodiscard]] bool loadLessonRecursive(ZRCategory& cat, int lessonID, ZRLesson& lesson);
    [[nodiscard]] bool loadAllMediaForLessonAndSublesson(int categoryID, int lessonID,
                                                         QList<ZRMedia*>& list);
    [[nodiscard]] bool lessonCanBeRenamed(int lessonKey, QString title, int categoryKey,
                                          bool isMovingAction, int parentLessonKey);
    [[nodiscard]] bool lessonCanBeRenamed(int lessonKey, QString title, int categoryKey,
                                          bool isMovingAction);
    [[nodiscard]] bool lessonCanBeRenamed(int lessonKey, QString title, int categoryKey);
    int getFilecardCountForLesson(int lessonPrivateKey);
    int getLessonCountForCategory(int categoryPrivateKey);
    // Disables the lessons whose end date passed; `disabled` says whether there were any.
    [[nodiscard]] bool disableExpiredLessons(bool& disabled);

    // Learn selections.
    [[nodiscard]] bool createEmptyLearnSelection(int& out_learnSelectionId, int categoryId,
                                                 int learningMethodId);
    [[nodiscard]] bool storeLearnSelection(QList<ZRLearnSelection*> learnSelection);
    [[nodiscard]] bool storeLearnSelection(ZRLearnSelection* learnSelection);
    [[nodiscard]] bool storeLearnSelection(ZRLearnSelection& learnSelection);
    [[nodiscard]] bool getLearnSelectionId(int& out_learnSelectionId, int categoryId,
                                           int learningMethodId);
    [[nodiscard]] bool loadAllLessonsOfALearnSelection(QList<int>& out_lessonIds,
                                                       int in_learnSelectionId);
    [[nodiscard]] bool addLessonToLearnSelection(int learnSelectionId, int lessonId);
    [[nodiscard]] bool isLessonInLearnSelection(bool& out_lessonIsInLearnSelection,
                                                int in_learnSelectionId, int in_lessonId);
    [[nodiscard]] bool removeLessonFromLearnSelection(int learnSelectionId, int lessonId);
    [[nodiscard]] bool removeLessonFromAllLearnSelections(int lessonId);
    ZRLearnSelection* loadLearnSelectionByCategory(int categoryLocalID, int learnMethodID);
    [[nodiscard]] bool reactivateDeletedLearnselectionOfActiveCategory(int localCatId);
    // --- end of categories, lessons and learn selections -----------------------------

    // Options.
    [[nodiscard]] bool storeOption(ZRConfig* config);
    [[nodiscard]] bool storeOption(QList<ZRConfig*> config);
    [[nodiscard]] bool storeOption(QString option, QString value, QDateTime time, bool changed);
    [[nodiscard]] bool loadOption(QString optionkey, QString& value);
    [[nodiscard]] bool loadOption(ZRConfig* option, QString optionKey);

    // Cloud id look-ups.
    QString getUserCloudIDForLocalID(int id);
    qlonglong getCloudIDForLocalID(int id, QString tableName);
    int getLocalIDForCloudID(qlonglong id, QString tableName);

    // Connection and schema.
    void setOptimizationsEnabled(bool enabled);
    void initDatabaseConnection(QString userName);
    void initDatabaseConnectionPrivate(QString filePath, QString databaseEncryptionKey);
    void updateDatabase();
    [[nodiscard]] bool createTables();
    // Closes whatever connection is open; false only when none was. Closing is always
    // safe, so callers may leave the answer aside.
    bool closeDatabaseConnection();

    // ---- Content storage I: cards, media, card user data and notes, card learning
    // methods and card statistics (begin) ----
public slots:
    [[nodiscard]] bool storeFilecard(ZRFileCard* filecard, int lessonKey,
                                     bool fileCardEntityOnly = false) override;
    [[nodiscard]] bool storeFilecard(QList<ZRFileCard*> fileCardList, int lessonForeignKey,
                                     bool fileCardEntityOnly = false);
    [[nodiscard]] bool storeFilecardSync(QList<ZRFileCard*>& fileCardList,
                                         ZRHashMapID& m_cloudIDToLocalID,
                                         ZRHashMapTimestamp& m_cloudIDToChangedTS);
    [[nodiscard]] bool storeFilecardList(QList<ZRFileCard*> fileCardList, int lessonForeignKey,
                                         bool fileCardEntityOnly = false,
                                         bool isCalledFromXMLImporter = false);
    [[nodiscard]] bool retrieveNumberOfFilecardsInBoxes(QMap<int, int>& mapWithBoxesAndFilecards,
                                                        int fclmId, QDateTime learnedOnDayUTC,
                                                        qlonglong exam);
    [[nodiscard]] bool deleteFilecard(ZRFileCard* filecard) override;
    [[nodiscard]] bool deleteFilecard(QList<ZRFileCard*> filecard);
    [[nodiscard]] bool loadFilecard(int filecardId, ZRFileCard& filecard);
    [[nodiscard]] bool loadFilecard(ZRLesson* parentLesson, int id, ZRFileCard& filecard);
    [[nodiscard]] bool loadAllFilecardsForLesson(ZRLesson* parentLesson,
                                                 bool loadRelatedObjects = true,
                                                 bool deletedAlso = false);
    [[nodiscard]] bool loadFilecardsBySearch(QString pi_searchFor, QList<ZRFileCard*>* po_fileCards,
                                             SearchFilters pi_searchFilter);
    [[nodiscard]] bool loadFilecardRepresentationsBySelection(
        QList<int> pi_lectionIds, QVector<ZRFilecardRepresentation>& po_result,
        ZRLearningMethod learningMethodType, ZRSpecialFilecardFilter currentMode);
    [[nodiscard]] bool
    loadFilecardRepresentationsByLesson(int lectionId, QVector<ZRFilecardRepresentation>& po_result,
                                        ZRLearningMethod learningMethodType,
                                        ZRSpecialFilecardFilter currentMode);
    [[nodiscard]] bool moveFilecardsToBox(QList<int> filecardKeys, int learningMethodID,
                                          int boxNumber);
    [[nodiscard]] bool getFilecardPrivateKeysForLesson(int lessonPrivateKey,
                                                       QList<int>& pio_fkKeys);
    [[nodiscard]] bool changedFilecardsGreaterThan(int maximum);
    [[nodiscard]] bool deactivateFilecardsFirstBox(QList<int> filecardKeys, int learningMethodID,
                                                   int boxNumber);
    // Disables the cards whose end date passed; `disabled` says whether there were any.
    [[nodiscard]] bool disableExpiredFilecards(bool& disabled);

    [[nodiscard]] bool loadAllFontMedia(QList<ZRMedia*>& fontMediaList);
    [[nodiscard]] bool storeMedia(ZRMedia* media) override;
    [[nodiscard]] bool storeMedia(ZRMedia& media);
    [[nodiscard]] bool storeMedia(QList<ZRMedia*>& media);
    [[nodiscard]] bool deleteMedia(int id);
    [[nodiscard]] bool deleteMediaFromFilecard(int id);
    [[nodiscard]] bool deleteFormulasFromFilecard(int id) override;
    [[nodiscard]] bool loadMediaByMediaNameAndFilecard(ZRMedia& media, QString mediaName,
                                                       int filecardID);
    [[nodiscard]] bool loadMediaByPrefixAndFilecard(QList<ZRMedia*>& mediaList, QString prefix,
                                                    int id);
    [[nodiscard]] bool loadMediaByID(ZRMedia& media, qlonglong mediaID, qlonglong filecardID);
    [[nodiscard]] bool loadMediaByMediaName(ZRMedia& media, QString mediaName,
                                            bool deletedAlso = false);
    [[nodiscard]] bool isLessonEpub(qlonglong lessonCloudID);
    [[nodiscard]] bool loadAllMediaForFilecard(QMap<int, ZRMedia*>& medialist,
                                               ZRFileCard& filecard);
    [[nodiscard]] bool loadAllMediaForFilecard(QMap<QString, ZRMedia*>& medialist,
                                               ZRFileCard& filecard) override;
    [[nodiscard]] bool loadAllMediaForCategory(int categoryID, QList<ZRMedia*>& list);

    [[nodiscard]] bool storeFilecardLearningMethod(ZRFilecardLearningMethod* fclm, int fileCardKey);
    [[nodiscard]] bool storeFilecardLearningMethod(ZRFilecardLearningMethod& fclm, int fileCardKey);
    [[nodiscard]] bool storeFilecardLearningMethod(QList<ZRFilecardLearningMethod>& list,
                                                   int fileCardKey);
    [[nodiscard]] bool storeFilecardLearningMethod(QList<ZRFilecardLearningMethod*>& list);

    [[nodiscard]] bool storeFilecardStatistics(ZRFilecardStatistics* fcs, int fileCardKey);
    [[nodiscard]] bool storeFilecardStatistics(ZRFilecardStatistics& fcs, int fileCardKey);
    [[nodiscard]] bool storeFilecardStatistics(QList<ZRFilecardStatistics>& list, int fileCardKey);
    [[nodiscard]] bool storeFilecardStatistics(ZRFilecardStatisticsMap& map);

    [[nodiscard]] bool deleteFilecardUserdataNote(qlonglong privateKey);
    [[nodiscard]] bool storeFilecardUserdataNote(ZRFilecardUserdataNote* note);
    [[nodiscard]] bool storeFilecardUserdataNote(QList<ZRFilecardUserdataNote*>& notes);
    [[nodiscard]] bool loadFilecardUserdataNotesByFilecardUserdataIDs(
        QMap<qlonglong, qlonglong>& fkUserdataKeyToChangedTS,
        QMap<qlonglong, qlonglong>& fkUserdataKeyToLocalNoteID);
    [[nodiscard]] bool loadFilecardUserdataNote(qlonglong notePrivateKey,
                                                ZRFilecardUserdataNote& instance);

    [[nodiscard]] bool storeFilecardUserdata(ZRFilecardUserdata& data,
                                             qlonglong pi_filecardKey) override;
    [[nodiscard]] bool storeFilecardUserdata(QList<ZRFilecardUserdata*>& data);
    [[nodiscard]] bool loadFilecardUserdata(qlonglong pi_filecardKey,
                                            ZRFilecardUserdata& pio_result);
    [[nodiscard]] bool
    loadFilecardUserdataByFilecardIDs(QMap<qlonglong, qlonglong>& fkKeyToChangedTS,
                                      QMap<qlonglong, qlonglong>& fkKeyToLocalDataID);

public:
    void loadFilecardLearningMethodIdMaps(ZRFilecardLearningMethodIdMap& byCard,
                                          ZRHashMapTimestamp& changeTimes);
    void loadFilecardStatisticsIdMaps(ZRHashMapID& byCard, ZRHashMapTimestamp& changeTimes);
    [[nodiscard]] bool prooveFCLMandStatistics(QList<int> filecardIds);
    // See ZRFilecardDao: the box counts with and without a day in one pass (the places of
    // single cards in them come from a ZRFilecardDao::BoxPlaceReader on filecardDao()).
    [[nodiscard]] bool countFilecardsInBoxesAndLearnedOnDay(QMap<int, int>& inBoxes,
                                                            QMap<int, int>& learnedOnDay,
                                                            int fclmId, const QDate& day,
                                                            qlonglong exam);
    void enableMediaReplacement();
    void disableMediaReplacement();
    ZRFilecardDao* filecardDao() const { return m_pFilecardDao; }
    ZRMediaDao* mediaDao() const { return m_pMediaDao; }

private:
    ZRFilecardDao* m_pFilecardDao = nullptr;
    ZRMediaDao* m_pMediaDao = nullptr;
    ZRFilecardLearningMethodDao* m_pFilecardLearningMethodDao = nullptr;
    ZRFilecardStatisticsDao* m_pFilecardStatisticsDao = nullptr;
    ZRFilecardUserdataDao* m_pFilecardUserdataDao = nullptr;
    ZRFilecardUserdataNoteDao* m_pFilecardUserdataNoteDao = nullptr;
    // ---- Content storage I (end) ----

private:
    QString m_connectionName;
    // --- Categories, lessons and learn selections (content storage II) ---------------
    ZRCategoryDao* m_pCategoryDao = nullptr;
    ZRLessonDao* m_pLessonDao = nullptr;
    ZRLearnSelectionDao* m_pLearnSelectionDao = nullptr;
    // --- end of categories, lessons and learn selections -----------------------------
    // Created first of all DAOs; also runs the generic cloud-id look-ups.
    ZRBusinessLogicObjectDao* m_pBusinessLogicObjectDao;
    ZROptionDao* m_pOptionDao;
    ZRInternalDatabaseController* m_pInternalDatabaseController;
    ZRServerURLDao* m_pServerURLDao;
    ZRTestDao* m_pTestDao;

    // ---- Change tracking, sync time and devices ------------------------------------
public slots:
    // Change tracking across the synchronised tables (ZRBusinessLogicObjectDao).
    [[nodiscard]] bool changedObjectsCount(int& out);
    [[nodiscard]] bool updateCloudIDFor(QString tablename, int localID, qlonglong cloudID);
    [[nodiscard]] bool updateCloudIDsFor(QString tablename,
                                         QMap<qlonglong, qlonglong> localToCloudIDs);
    // A new object the caller owns, or null.
    ZRBusinessLogicObject* loadObjectByCloudID(qlonglong cloudID, QString tableName);
    [[nodiscard]] bool isObjectActive(int localID, QString& tablename, bool& pio_isActive);
    [[nodiscard]] bool disableChangedFlag(ParameterizedMultiMap toDisable);
    void incrementModifiedDateOfChangedObjects();
    [[nodiscard]] bool loadChangedAndDeletedObjects(ZRDeletedSyncObjectsMap& map,
                                                    ParameterizedMultiMap& clientMap,
                                                    bool& doDeletion);
    [[nodiscard]] bool revokeDeletion(QString tablename, qlonglong cloudID);
    [[nodiscard]] bool setActiveChildsOfDeletedParentAlsoDeleted(QString& foreignKeyColumn,
                                                                 QString& childTable,
                                                                 QString& parentTable);

    // Sync time (ZRSynchronizationDao).
    [[nodiscard]] bool storeSync(ZRSyncTimestampObject& timestampObject);
    [[nodiscard]] bool loadLastSyncTimestamp(QDateTime& time);

    // Device (ZRDeviceDao).
    [[nodiscard]] bool storeHardwareID(QString hardware_id);

public:
    void loadCloudIdMaps(ZRHashMapID& ids, ZRHashMapTimestamp& times);
    ZRBusinessLogicObjectDao* businessLogicObjectDao() const { return m_pBusinessLogicObjectDao; }

private:
    // The DAOs of this section besides the business-object DAO, and the wiring of the
    // business-object DAO's siblings once all DAOs exist.
    void createSyncStateDaos();
    void wireBusinessLogicObjectDao();
    ZRLearningMethodDao* m_pLearningMethodDao = nullptr;
    ZRDeviceDao* m_pDeviceDao = nullptr;
    ZRSynchronizationDao* m_pSynchronizationDao = nullptr;
    // ---- Change tracking, sync time and devices (end) ------------------------------

    // ---- Self-repair and local user-information events ---------------------------
public slots:
    [[nodiscard]] bool
    loadAllNonProcessedUserInformationEvents(QList<ZRLocalUserInformation>& events);
    [[nodiscard]] bool setUserInformationEventsProcessed(ZRLocalUserInformation& event);
    // Runs the self-repairs in their fixed order; false when any of them failed.
    [[nodiscard]] bool repairDatabase();

public:
    [[nodiscard]] bool loadAllUserInformationEvents(QList<ZRLocalUserInformation>& events);
    [[nodiscard]] bool storeUserInformationEvent(ZRLocalUserInformation& event);
    [[nodiscard]] bool isUserInformationEventProcessed(QString name);
    // Records each named event (kind to name) with the flag; reports nothing.
    void storeUserInformationEvents(QMap<int, QString> events, bool processed);
    ZRSelfRepairDao* selfRepairDao() const { return m_pSelfRepairDao; }

private:
    void createMaintenanceDaos();
    ZRLocalUserInformationDao* m_pLocalUserInformationDao = nullptr;
    ZRSelfRepairDao* m_pSelfRepairDao = nullptr;
    // ---- End of self-repair and local user-information events -------------------

    // ---- Progress: answer statistics, learning history and statistics queries ----
    // Each slot forwards to the DAO of its name (see ZRAnswerStatisticsDao,
    // ZRLearningHistoryDao and ZRStatisticsDao for the contracts).
public slots:
    [[nodiscard]] bool storeAnswerStatistics(ZRAnswerStatistics& fcs, int fileCardKey);
    [[nodiscard]] bool storeAnswerStatistics(QList<ZRAnswerStatistics>& list, int fileCardKey);
    [[nodiscard]] bool storeAnswerStatistics(ZRAnswerStatistics* fcs, int fileCardKey);
    [[nodiscard]] bool loadAnswerStatisticsListForFileCard(int filecard_id,
                                                           QList<ZRAnswerStatistics>& result);
    [[nodiscard]] bool loadAnswerStatisticsListForAllFileCards(QList<ZRAnswerStatistics*>& result);
    [[nodiscard]] bool deleteAllAnswerStatisticsWithCloudId();
    [[nodiscard]] bool deleteAnswerStatisticsWithUuids(const QList<QUuid>& uuids);
    [[nodiscard]] bool updateAnswerStatisticsFilecardCloudIDs();

    [[nodiscard]] bool storeLearningHistory(ZRLearningHistory* lh, int userKey, QString hardwareID);
    [[nodiscard]] bool storeLearningHistory(QList<ZRLearningHistory*>& list, int userKey,
                                            QString hardwareID);
    [[nodiscard]] bool storeLearningHistory(QList<ZRLearningHistory*>& list, int userKey);
    [[nodiscard]] bool loadLearningHistoryForToday(ZRLearningHistory* destination,
                                                   int learningMethodID, QString& hardwareID,
                                                   qlonglong exam = 0);
    [[nodiscard]] bool loadLearningHistoryForParticularDay(ZRLearningHistory* destination,
                                                           int learningMethodID, QDate d,
                                                           QString hardwareID, qlonglong exam = 0);

    [[nodiscard]] bool countCardsInBoxes(QMap<int, int>& out_numberOfCardsPerBox,
                                         int in_learningMethodId, QList<int> in_lessonIds);
    [[nodiscard]] bool countCardsNeverSeen(int& out_numberOfCardsNeverSeen, int in_learningMethodId,
                                           QList<int> in_lessonIds);
    [[nodiscard]] bool getFactorOfSuccessBasedOnRightWrong(double& factorOfSuccess,
                                                           int learningMethodID,
                                                           qlonglong sinceInMs = 0,
                                                           qlonglong exam = 0);
    [[nodiscard]] bool getRightWrongAnswerCountSince(qlonglong sinceInMs, ZRStatistic& stat,
                                                     int learningMethodId = -1);
    [[nodiscard]] bool getLearndurationPerDaySince(qlonglong sinceInMs,
                                                   QMap<qlonglong, qlonglong>& stat);

public:
    // The home page's to-do list: cards due per day (ZRStatisticsDao).
    [[nodiscard]] bool countCardsLearnedPerDay(QMap<QDate, int>& out);
    // The statistics page's outlook: cards of the lessons (empty or a first id -1: all)
    // due in the learning method (-1: all) per day, for the days the map holds.
    [[nodiscard]] bool countCardsLearnedPerDayAndBox(QMap<QDate, int>& out, QList<int> lessonIds,
                                                     int learningMethodId);
    ZRAnswerStatisticsDao* answerStatisticsDao() const { return m_pAnswerStatisticsDao; }
    ZRLearningHistoryDao* learningHistoryDao() const { return m_pLearningHistoryDao; }
    ZRStatisticsDao* statisticsDao() const { return m_pStatisticsDao; }

private:
    void createProgressDaos();
    ZRAnswerStatisticsDao* m_pAnswerStatisticsDao = nullptr;
    ZRLearningHistoryDao* m_pLearningHistoryDao = nullptr;
    ZRStatisticsDao* m_pStatisticsDao = nullptr;
    // ---- End of progress ----------------------------------------------------------

    // ---- Housekeeping of stored card HTML -----------------------------------------
public slots:
    // Cleans every stored card text and then every option text (ZRHousekeepingDAO),
    // reporting to the progress (may be null); false when the card pass or the
    // option pass failed.
    [[nodiscard]] bool runHousekeeping(ZRHousekeepingProgress* progress);

public:
    ZRHousekeepingDAO* housekeepingDao() const { return m_pHousekeepingDao; }

private:
    ZRHousekeepingDAO* m_pHousekeepingDao = nullptr;
    // ---- End of housekeeping of stored card HTML ----------------------------------

    // ---- The local user, legal documents, news, changed objects and imported trees ----
public slots:
    [[nodiscard]] bool storeUser(ZRUser* user);
    [[nodiscard]] bool loadUser(int id, ZRUser& user);
    [[nodiscard]] bool setUserConfirmed(bool confirmed);
    [[nodiscard]] bool updateCloudIDForUser(QString cloudID);
    [[nodiscard]] bool checkUserCloudIDExistence(QString cloudID);

    [[nodiscard]] bool updateAllNewsItems(QList<ZRNews>& newsItems);
    [[nodiscard]] bool loadAllNewsItems(QList<ZRNews>& newsItems, QString languageShort);

    // Changed objects for the upload and imported object trees (ZRBusinessLogicObjectDao).
    // The objects loaded belong to the caller; the imported ones stay the caller's.
    [[nodiscard]] bool loadChangedObjectsOfType(QString tableName,
                                                QList<ZRBusinessLogicObject*>& objectList);
    [[nodiscard]] bool storeBusinessLogicListRecursive(QList<ZRBusinessLogicObject*>& list,
                                                       int userID, int categoryID, int lessonID);
    [[nodiscard]] bool storeBusinessLogicListRecursive(QList<ZRBusinessLogicObject*>& list,
                                                       int userID, int categoryID);

public:
    [[nodiscard]] bool storeLegalConfirmation(int legalVersion, QString userUuid, bool confirmed);
    [[nodiscard]] bool storeLegalDocument(int language, int kind, QString text);
    [[nodiscard]] bool loadLegalVersion(int& version);
    [[nodiscard]] bool loadLegalDocumentText(int language, int kind, QString& text);
    [[nodiscard]] bool deleteAllLegalDocuments();
    ZRUserDao* userDao() const { return m_pUserDao; }
    ZRNewsDao* newsDao() const { return m_pNewsDao; }

private:
    ZRUserDao* m_pUserDao = nullptr;
    ZRNewsDao* m_pNewsDao = nullptr;
    // ---- End of the local user, news, changed objects and imported trees ------------
};
