#pragma once

#include "ZRGenericDao.h"
#include "ZRSyncIdMaps.h"

#include <QList>
#include <QMap>
#include <QString>

#include <initializer_list>

class QSqlQuery;
class ZRBusinessLogicObject;
class ZRCategoryDao;
class ZRFilecardDao;
class ZRFilecardLearningMethodDao;
class ZRFilecardStatisticsDao;
class ZRFilecardUserdataDao;
class ZRFilecardUserdataNoteDao;
class ZRLearnSelectionDao;
class ZRLearningHistoryDao;
class ZRLessonDao;
class ZRMediaDao;
class ZROptionDao;

// The change tracking across the synchronised tables: what awaits upload, the cloud
// ids the server hands out, the changed flags and change times after a
// synchronisation, and the local deletions the pre-sync reports.
//
// Every synchronised table keeps the same columns: cloudID (0 until the server gave
// one), object_changed_timestamp (milliseconds since the epoch, UTC), changed (1 while
// the row awaits upload) and deleted (1 for a row the user removed). The tables are
// named as the text table names them, compared exactly and case-sensitively; each
// operation works on its own fixed list of them and refuses every other name before
// any SQL runs, so no caller's or server's text reaches a statement. Every value is
// bound.
//
// The facade creates this DAO first among its DAOs and hands it its sibling DAOs right
// after; the operations that build objects need them and answer false or null until
// they are set. All operations run on the GUI thread; the DAO keeps no state between
// calls beyond its connection name and the siblings.
class ZRBusinessLogicObjectDao : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRBusinessLogicObjectDao(const QString& connectionName, QObject* parent);

    // The sibling DAOs, not owned; set by the facade in this order.
    void setCategoryDao(ZRCategoryDao* dao) { m_pCategoryDao = dao; }
    void setLessonDao(ZRLessonDao* dao) { m_pLessonDao = dao; }
    void setFilecardDao(ZRFilecardDao* dao) { m_pFilecardDao = dao; }
    void setMediaDao(ZRMediaDao* dao) { m_pMediaDao = dao; }
    void setFilecardLearningMethodDao(ZRFilecardLearningMethodDao* dao)
    {
        m_pFilecardLearningMethodDao = dao;
    }
    void setFilecardStatisticsDao(ZRFilecardStatisticsDao* dao) { m_pFilecardStatisticsDao = dao; }
    void setFilecardUserdataDao(ZRFilecardUserdataDao* dao) { m_pFilecardUserdataDao = dao; }
    void setFilecardUserdataNoteDao(ZRFilecardUserdataNoteDao* dao)
    {
        m_pFilecardUserdataNoteDao = dao;
    }
    void setLearningHistoryDao(ZRLearningHistoryDao* dao) { m_pLearningHistoryDao = dao; }
    void setLearnSelectionDao(ZRLearnSelectionDao* dao) { m_pLearnSelectionDao = dao; }
    void setOptionDao(ZROptionDao* dao) { m_pOptionDao = dao; }

    ZRCategoryDao* categoryDao() const { return m_pCategoryDao; }
    ZRLessonDao* lessonDao() const { return m_pLessonDao; }
    ZRFilecardDao* filecardDao() const { return m_pFilecardDao; }
    ZRMediaDao* mediaDao() const { return m_pMediaDao; }
    ZRFilecardLearningMethodDao* filecardLearningMethodDao() const
    {
        return m_pFilecardLearningMethodDao;
    }
    ZRFilecardStatisticsDao* filecardStatisticsDao() const { return m_pFilecardStatisticsDao; }
    ZRFilecardUserdataDao* filecardUserdataDao() const { return m_pFilecardUserdataDao; }
    ZRFilecardUserdataNoteDao* filecardUserdataNoteDao() const
    {
        return m_pFilecardUserdataNoteDao;
    }
    ZRLearningHistoryDao* learningHistoryDao() const { return m_pLearningHistoryDao; }
    ZRLearnSelectionDao* learnSelectionDao() const { return m_pLearnSelectionDao; }
    ZROptionDao* optionDao() const { return m_pOptionDao; }

    // The number of rows that await upload: the changed rows, deleted ones included, of
    // the eleven synchronised tables (category, lesson, card, card user data, note,
    // media, learn selection, card learning method, learning history, card statistics,
    // option), counted on their changed-flag indexes. False (out as it was) when the
    // connection is not valid or the statement fails (logged).
    bool changedObjectsCount(int& out);

    // Writes the cloud id of one row of a table that keeps cloud ids (category, lesson,
    // card, card user data, note, media, learn selection, card learning method, learning
    // history). Opens no transaction, so it joins one the caller holds. The row's change
    // time and changed flag stay as they are. False for another table name or a
    // failing statement (logged); a local id no row has writes nothing and answers true.
    bool updateCloudIDFor(const QString& tablename, int localID, qlonglong cloudID);
    // Writes the cloud ids of many rows of one such table (key local id, value cloud id),
    // in ascending local id, all or nothing under one transaction guard (which joins a
    // caller's transaction). An empty map answers true and writes nothing. Change times
    // and changed flags stay as they are.
    bool updateCloudIDsFor(const QString& tablename,
                           const QMap<qlonglong, qlonglong>& localToCloudIDs);
    // Adds the rows of category, lesson, card, media, card user data and note that have
    // a cloud id, in that order: cloud id -> local id into ids, cloud id -> change time
    // into times. The maps are not emptied first; an equal cloud id read later replaces
    // the earlier entry. A table whose statement fails adds nothing; nothing is reported.
    void loadCloudIdMaps(ZRHashMapID& ids, ZRHashMapTimestamp& times);
    // A new object without parent (the caller owns it) built from the first row of the
    // table with that cloud id: ZRUser (local user table), ZRCategory, ZRLesson (with its
    // card count), ZRFileCard (without options and input items), ZRFilecardUserdata or
    // ZRMedia. Null for another table name (no SQL runs), a cloud id no row has, or a
    // failing statement (logged).
    ZRBusinessLogicObject* loadObjectByCloudID(qlonglong cloudID, const QString& tableName);
    // Whether the row is not marked deleted, for the tables with a deleted flag (those of
    // updateCloudIDFor and card statistics). True with pio_isActive set when the row
    // exists; false (pio_isActive as it was) for a missing row, another table name or a
    // failing statement (logged).
    bool isObjectActive(int localID, const QString& tablename, bool& pio_isActive);

    // Clears the changed flags of the listed rows of category, lesson, card, media,
    // learn selection, card learning method, learning history, card statistics, option,
    // card user data and note, in that order; names of other tables are ignored. A row
    // is cleared only while its change time is still the one listed: a row changed
    // again after it was read keeps its flag for the next synchronisation. Each table
    // runs under a transaction guard of its own (joining a caller's transaction): a
    // failing row rolls back that table's rows, the tables before it stay cleared, the
    // later ones are not tried, and false is answered (logged). True when every listed
    // row was tried. A row listed twice counts with the change time listed last. The
    // listed ids and times pass through a temporary table of the connection, so one
    // statement clears a whole table.
    bool disableChangedFlag(ParameterizedMultiMap toDisable);
    // Moves the change time of the changed rows of category, lesson, card, media and
    // card user data forward, to the current time or one millisecond later than it
    // was, whichever is later. A failing table is logged and the next one is tried;
    // nothing is reported. Does nothing while the connection is not valid.
    void incrementModifiedDateOfChangedObjects();

    // Reports the rows of category, lesson, card and media that are changed and deleted:
    // doDeletion becomes true when there is any; each one with a cloud id is listed
    // under "categories", "lessons", "filecards" or "medias" as [cloud id, change time]
    // and added to clientMap under its table name with its local id and change time,
    // so that clientMap handed to disableChangedFlag clears exactly these rows. Each
    // key is replaced in the map, by an empty list when the kind has none. doDeletion
    // is never set to false here. False at the first failing table (logged); what was
    // added before stays.
    bool loadChangedAndDeletedObjects(ZRDeletedSyncObjectsMap& map,
                                      ParameterizedMultiMap& clientMap, bool& doDeletion);
    // Takes back the deletion of the deleted row with that cloud id, in a table of
    // updateCloudIDFor: the row becomes active and changed, stamped with the current
    // time. Cloud id 0 (never uploaded) matches no row. False for another table name
    // (logged) or a failing statement (not logged).
    bool revokeDeletion(const QString& tablename, qlonglong cloudID);
    // Marks deleted and changed, stamped with the current time, every active row of the
    // child table whose parent row is deleted. The one relation it knows: the note
    // table's column "fk_filecardUserdata_note" to the card user data table. Any other
    // column or table is refused before any SQL runs; a refusal or a failing statement
    // is logged and answers false.
    bool setActiveChildsOfDeletedParentAlsoDeleted(const QString& foreignKeyColumn,
                                                   const QString& childTable,
                                                   const QString& parentTable);

    // The objects of one synchronised table whose changed flag is set, for the upload:
    // one new object per row, without parent, appended to objectList in the order of
    // their ids; the caller owns and deletes them. The tables, compared exactly and
    // case-sensitively: category (ZRCategory), lesson (ZRLesson, with its card count),
    // card (ZRFileCard: a multiple-choice card with its options, a cloze card with its
    // input items), card user data, note, media, learn selection (ZRLearnSelection with
    // the cloud ids of its lessons), card learning method, learning history, card
    // statistics and option (ZRConfig). Each object is filled by the row reader of the
    // store that owns the table and carries the row's changed flag and its change time
    // exactly as stored (lastModified), so ParameterizedMultiMap::insert(table, object)
    // lists the row as disableChangedFlag expects it. Deleted rows that await upload
    // come too, with the status REMOVED. Any other table name answers false before any
    // statement runs (logged). False, with the objects read so far left in the list,
    // when a statement fails (logged) or the sibling DAOs are not set.
    bool loadChangedObjectsOfType(const QString& tableName,
                                  QList<ZRBusinessLogicObject*>& objectList);

    // Stores a list of imported objects (the XML import's flat list) in one call: the
    // categories with their lesson trees and cards for the user, the lessons with their
    // sub-lessons and cards into the category (under the lesson lessonID when it is not
    // 0), the loose cards into lessonID or, when that is 0, into a new lesson of the
    // category titled "Imported cards" (text 16684 in the program's language, made
    // unique among the category's top lessons); then every ZRImportedMedia takes the
    // local id of its owner card as its card key (one without owner keeps its key and
    // is noted in the debug output with "card of media is null"), all media are stored,
    // and each stored media lesson's media is tied to the lesson's first card. Each
    // object goes by the first of ZRCategory, ZRLesson, ZRFileCard, ZRMedia it is an
    // instance of; other objects are skipped. The objects stay the caller's; the stores
    // give them their local ids.
    //
    // All or nothing: the whole store runs under one transaction guard (joining a
    // transaction the caller holds), and the stores it calls join it. When any step
    // fails, nothing of the list stays stored and every object the attempt gave an id
    // gets its id and changed flag back, so a retry stores the tree exactly once.
    bool storeBusinessLogicListRecursive(QList<ZRBusinessLogicObject*>& list, int userID,
                                         int categoryID, int lessonID = 0);

private:
    // True when the name is that of one of the tables (text ids); else logs the refusal.
    bool acceptTable(const char* operation, const QString& name,
                     std::initializer_list<qint64> tables) const;
    // Clears the flags of the table's rows whose change time is the listed one, inside
    // the caller's transaction guard; false at a failing statement (logged).
    bool clearChangedFlags(const QString& table, const QVector<ZRChangedRow>& rows, int& cleared);

    // The readers of loadChangedObjectsOfType for the tables that need more than one
    // row reader: cards with their options and input items, learn selections with the
    // cloud ids of their lessons. statement selects the changed rows (flag bound at 0).
    bool readChangedCards(const QString& statement, QList<ZRBusinessLogicObject*>& objectList);
    bool readChangedLearnSelections(const QString& statement,
                                    QList<ZRBusinessLogicObject*>& objectList);
    // Whether the facade has handed over the sibling DAOs (not null); else logs for the
    // operation.
    bool siblingsSet(const char* operation, std::initializer_list<const QObject*> daos) const;
    bool storeImportedList(QList<ZRBusinessLogicObject*>& list, int userID, int categoryID,
                           int lessonID);

    ZRCategoryDao* m_pCategoryDao = nullptr;
    ZRLessonDao* m_pLessonDao = nullptr;
    ZRFilecardDao* m_pFilecardDao = nullptr;
    ZRMediaDao* m_pMediaDao = nullptr;
    ZRFilecardLearningMethodDao* m_pFilecardLearningMethodDao = nullptr;
    ZRFilecardStatisticsDao* m_pFilecardStatisticsDao = nullptr;
    ZRFilecardUserdataDao* m_pFilecardUserdataDao = nullptr;
    ZRFilecardUserdataNoteDao* m_pFilecardUserdataNoteDao = nullptr;
    ZRLearningHistoryDao* m_pLearningHistoryDao = nullptr;
    ZRLearnSelectionDao* m_pLearnSelectionDao = nullptr;
    ZROptionDao* m_pOptionDao = nullptr;
};
