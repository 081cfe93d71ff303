#pragma once

#include "ZRBusinessLogicObjectList.h"
#include "ZREntityStore.h"
#include "ZRSyncIdMaps.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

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
class ZRInternalDatabaseController;
class ZROptionDao;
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
    // registration value; false when the file keeps its old key.
    bool storeRegistrationID(const QString& keyMaterial);

    bool storeServerURL(const QString& url);
    bool loadServerURL(QString& url);
    bool executeTestStatement(const QString& statement);

    ZRInternalDatabaseController* internalDatabaseController() const
    {
        return m_pInternalDatabaseController;
    }

public slots:
    // --- Categories, lessons and learn selections (content storage II) ---------------
    // Categories.
    bool refreshUserCategories(ZRUser* pi_parentUser, QList<ZRCategory*>& categories);
    bool storeCategory(ZRCategory* category, int userKey);
    bool storeCategory(QList<ZRCategory*> category, int userKey);
    bool deleteCategory(ZRCategory* category);
    bool loadCategory(ZRUser* parentUser, int id, ZRCategory& category);
    bool loadAllCategories(ZRUser* parentUser, ZRBusinessLogicObjectList<ZRCategory>& categoryList);
    bool loadAllCategories(ZRUser* parentUser, QList<ZRCategory*>& categoryList);
    bool loadCategoryRecursive(ZRUser& user, int categoryID, ZRCategory& cat);

    // Lessons.
    bool storeLesson(ZRLesson* lesson, int categoryKey, int parentLessonPrivateKey) override;
    bool storeLesson(ZRLesson* lesson, int categoryKey);
    bool storeLesson(QList<ZRLesson*> lesson, int categoryKey);
    bool storeLesson(QList<ZRLesson*> lesson);
    bool storeLessonSync(QList<ZRLesson*> lesson, ZRHashMapID& mapID,
                         ZRHashMapTimestamp& mapTimestamp);
    void updateExamIds();
    bool deleteLesson(ZRLesson* lesson);
    bool deleteLessonWithAllSubobjects(ZRLesson* lesson);
    bool loadSublessons(QList<ZRLesson*>& po_sublessonList, int pi_categoryKey,
                        int pi_parentlessonKey, bool pi_orderedByOrderID);
    bool loadSublessons(QList<ZRLesson*>& po_sublessonList, int pi_categoryKey,
                        int pi_parentlessonKey);
    bool loadSublessons(QList<ZRLesson*>& po_sublessonList, int pi_categoryKey);
    bool loadLesson(ZRCategory* parentCategory, int id, ZRLesson& lesson, bool deletedAlso);
    bool loadLesson(ZRCategory* parentCategory, int id, ZRLesson& lesson);
    bool loadAllLessonsForCategory(ZRCategory* parentCategory,
                                   ZRBusinessLogicObjectList<ZRLesson>& lessonList);
    bool orderLessonIds(int category, QList<int>& lessonIds);
    bool getPathOfFilecard(int lessonId, QString& path);
    bool loadLessonRecursive(ZRCategory& cat, int lessonID, ZRLesson& lesson);
    bool loadAllMediaForLessonAndSublesson(int categoryID, int lessonID, QList<ZRMedia*>& list);
    bool lessonCanBeRenamed(int lessonKey, QString title, int categoryKey, bool isMovingAction,
                            int parentLessonKey);
    bool lessonCanBeRenamed(int lessonKey, QString title, int categoryKey, bool isMovingAction);
    bool lessonCanBeRenamed(int lessonKey, QString title, int categoryKey);
    int getFilecardCountForLesson(int lessonPrivateKey);
    int getLessonCountForCategory(int categoryPrivateKey);
    bool disableExpiredLessons();

    // Learn selections.
    bool createEmptyLearnSelection(int& out_learnSelectionId, int categoryId, int learningMethodId);
    bool storeLearnSelection(QList<ZRLearnSelection*> learnSelection);
    bool storeLearnSelection(ZRLearnSelection* learnSelection);
    bool storeLearnSelection(ZRLearnSelection& learnSelection);
    bool getLearnSelectionId(int& out_learnSelectionId, int categoryId, int learningMethodId);
    bool loadAllLessonsOfALearnSelection(QList<int>& out_lessonIds, int in_learnSelectionId);
    bool addLessonToLearnSelection(int learnSelectionId, int lessonId);
    bool isLessonInLearnSelection(bool& out_lessonIsInLearnSelection, int in_learnSelectionId,
                                  int in_lessonId);
    bool removeLessonFromLearnSelection(int learnSelectionId, int lessonId);
    bool removeLessonFromAllLearnSelections(int lessonId);
    ZRLearnSelection* loadLearnSelectionByCategory(int categoryLocalID, int learnMethodID);
    bool reactivateDeletedLearnselectionOfActiveCategory(int localCatId);
    // --- end of categories, lessons and learn selections -----------------------------

    // Options.
    bool storeOption(ZRConfig* config);
    bool storeOption(QList<ZRConfig*> config);
    bool storeOption(QString option, QString value, QDateTime time, bool changed,
                     bool useTransaction);
    bool storeOption(QString option, QString value, QDateTime time, bool changed);
    bool loadOption(QString optionkey, QString& value);
    bool loadOption(ZRConfig* option, QString optionKey);

    // Cloud id look-ups.
    QString getUserCloudIDForLocalID(int id);
    qlonglong getCloudIDForLocalID(int id, QString tableName);
    int getLocalIDForCloudID(qlonglong id, QString tableName);

    // Connection and schema.
    void setOptimizationsEnabled(bool enabled);
    void initDatabaseConnection(QString userName);
    void initDatabaseConnectionPrivate(QString filePath, QString databaseEncryptionKey);
    void updateDatabase();
    bool createTables();
    bool closeDatabaseConnection();

private:
    QString m_connectionName;
    // --- Categories, lessons and learn selections (content storage II) ---------------
    ZRCategoryDao* m_pCategoryDao = nullptr;
    ZRLessonDao* m_pLessonDao = nullptr;
    ZRLearnSelectionDao* m_pLearnSelectionDao = nullptr;
    // --- end of categories, lessons and learn selections -----------------------------
    // Runs the generic id look-ups until the business-object DAO takes them over.
    ZRGenericDao* m_pLookupDao;
    ZROptionDao* m_pOptionDao;
    ZRInternalDatabaseController* m_pInternalDatabaseController;
    ZRServerURLDao* m_pServerURLDao;
    ZRTestDao* m_pTestDao;
};
