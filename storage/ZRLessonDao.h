#pragma once

#include "ZRBusinessLogicObjectList.h"
#include "ZRFilecardDao.h"
#include "ZRGenericDao.h"
#include "ZRSyncIdMaps.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>

class QSqlQuery;
class ZRCategory;
class ZRFilecardDao;
class ZRLesson;
class ZRMedia;
class ZRMediaDao;

// The lesson rows of a user's database: lessons and sub-lessons of a category, stored
// one by one, as lists, from the synchronisation and as imported trees; loaded back
// as trees; deleted with everything they hold; expired.
class ZRLessonDao : public ZRGenericDao
{
    Q_OBJECT

public:
    ZRLessonDao(const QString& connectionName, QObject* parent);

    // The DAOs this one calls; set by the facade, not owned.
    void setMediaDao(ZRMediaDao* mediaDao) { m_pMediaDao = mediaDao; }
    void setFilecardDao(ZRFilecardDao* filecardDao) { m_pFilecardDao = filecardDao; }

    // Storing. The single store opens no transaction; the list and tree stores run
    // under one transaction guard.
    bool storeLesson(ZRLesson* lesson, int categoryKey, int parentLessonPrivateKey = 0);
    bool storeLesson(QList<ZRLesson*> lesson, int categoryKey);
    bool storeLesson(QList<ZRLesson*> lesson);
    bool storeLessonSync(QList<ZRLesson*> lesson, ZRHashMapID& mapID,
                         ZRHashMapTimestamp& mapTimestamp);
    // An imported tree: lessons, sub-lessons and cards, all or nothing under one
    // transaction guard (inside a caller's transaction the caller's commit decides);
    // media lessons are collected.
    bool storeLessonListRecursive(QList<ZRLesson*> lessons, int categoryKey,
                                  QList<ZRLesson*>& mediaLessons, int parentLessonKey);
    bool storeLessonByUserLessonID(ZRLesson* lesson, int categoryKey, int parentLessonKey);
    // The first free title among the siblings: the title, else "title 1", "title 2", ...
    void makeUniqueLessonTitle(QString& title, int categoryKey, int lessonKey, int parentLessonKey,
                               int counter = 0);
    void attachMediaToFirstFilecard(QList<ZRLesson*> mediaLessons, QSqlQuery& query);
    void updateExamIds();

    // Deletion, expiry, renaming checks, the lesson path and counts.
    bool deleteLesson(ZRLesson* lesson);
    // The lesson, its loaded sub-lessons (depth first) and everything they hold, in
    // one transaction: all or nothing.
    bool deleteLessonWithAllSubobjects(ZRLesson* lesson);
    // Runs only inside the transaction of deleteLessonWithAllSubobjects.
    bool deleteLessonWithAllSubobjectsRecursive(ZRLesson* lesson);
    // Disables the lessons whose end date passed; `disabled` says whether there were any.
    // False when the statement failed.
    bool disableExpiredLessons(bool& disabled);
    bool lessonCanBeRenamed(int lessonKey, const QString& title, int categoryKey,
                            bool isMovingAction = false, int parentLessonKey = 0);
    // "A / B / C" for a lesson C under B under A, prepended to path.
    bool getPathOfFilecard(int lessonId, QString& path);
    bool isLessonFlagSet(int lessonKey);
    int getFilecardCountForLesson(int lessonPrivateKey);
    int getLessonCountForCategory(int categoryPrivateKey);

    // Loading and tree order.
    bool loadLesson(ZRCategory* parentCategory, int id, ZRLesson& lesson, bool deletedAlso = false);
    bool loadLessonRecursive(ZRCategory& cat, int lessonID, ZRLesson& lesson);
    bool loadAllLessonsForCategory(ZRCategory* parentCategory,
                                   ZRBusinessLogicObjectList<ZRLesson>& lessonList);
    // Turns the list that loadAllLessonsForCategory filled for cat into the category's
    // lesson trees, as loadLessonRecursive loads them for each top-level lesson: the
    // sub-lessons move under their parents in the order loadSublessons reads them, and
    // every lesson gets its cards. One statement reads the parents of the whole category.
    // The lessons before index firstLoaded were in the list before that load.
    bool buildLessonTreesOfCategory(ZRCategory& cat, int firstLoaded);
    bool loadSublessons(QList<ZRLesson*>& po_sublessonList, int pi_categoryKey,
                        int pi_parentlessonKey = 0, bool pi_orderedByOrderID = false);
    bool loadAllMediaForLessonAndSublesson(int categoryID, int lessonID, QList<ZRMedia*>& list);
    bool loadMediaOfLesson(int lessonKey, QList<ZRMedia*>& list);
    // Puts the ids into the order of the lesson tree (depth first, siblings by order id).
    bool orderLessonIds(int category, QList<int>& lessonIds);
    void fillLessonFromQuery(ZRLesson* lesson, QSqlQuery& query, bool withCardCount);

private:
    using ChildGroups = QMap<int, QList<int>>;
    using CloudIdCache = QHash<QPair<QString, int>, qlonglong>;

    void fillLessonFromQuery(ZRLesson* lesson, QSqlQuery& query, bool withCardCount,
                             CloudIdCache* cloudIds);
    qlonglong cloudIdOf(int localId, const QString& tableName, CloudIdCache* cache);
    void attachLessonTree(ZRLesson& lesson, const QHash<qlonglong, QList<int>>& children,
                          QHash<int, ZRLesson*>& unplaced, QSet<int>& ancestors,
                          ZRFilecardDao::LessonLoad* cards);

    bool storeLessonTree(const QList<ZRLesson*>& lessons, int categoryKey,
                         QList<ZRLesson*>& mediaLessons, int parentLessonKey);
    bool storeLessonList(const QList<ZRLesson*>& lessons, bool useGivenCategory, int categoryKey,
                         ZRHashMapID* mapID, ZRHashMapTimestamp* mapTimestamp);
    // cards: the statements the card loads of the whole tree share (none without a card
    // DAO).
    bool loadLessonRecursive(ZRCategory& cat, int lessonID, ZRLesson& lesson, QSet<int>& ancestors,
                             ZRFilecardDao::LessonLoad* cards);
    // The cards of the lesson, appended; its card count stays the one read with its row.
    void loadCardsOfLesson(ZRLesson& lesson, ZRFilecardDao::LessonLoad* cards);
    // Sibling i of a loaded tree, or nullptr once it has been dropped from the list:
    // missing, not active, or its own ancestor (logged, the cycle is cut there).
    static ZRLesson* takeLoadableSublesson(ZRBusinessLogicObjectList<ZRLesson>& sublessons, int i,
                                           const QSet<int>& ancestors, int parentId,
                                           const char* caller);
    bool loadAllMediaForLessonAndSublesson(int categoryID, int lessonID, QList<ZRMedia*>& list,
                                           QSet<int>& ancestors);
    bool deleteLessonWithAllSubobjectsRecursive(ZRLesson* lesson, QSet<const ZRLesson*>& seen);
    bool runDeletionStatement(qint64 textId, const QString& cardIds, bool bindTime, int lessonId);
    void appendSublessonIds(int lessonId, const ChildGroups& groups, QList<int>& result,
                            QSet<int>& visited);
    QString lessonStatement(qint64 textId) const;

    ZRMediaDao* m_pMediaDao = nullptr;
    ZRFilecardDao* m_pFilecardDao = nullptr;
};
