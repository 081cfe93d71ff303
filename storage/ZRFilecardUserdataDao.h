#pragma once

#include "ZRCloudIdLookup.h"
#include "ZRGenericDao.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <functional>
#include <memory>

class ZRFileCard;
class ZRFilecardUserdata;
class ZRFilecardUserdataNote;
class ZRFilecardUserdataNoteDao;
class ZRRecordStore;

// The learner's own data of a card: the favourite mark and, through the note DAO,
// the notes. Every card whose user data is loaded has one row from then on.
class ZRFilecardUserdataDao : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRFilecardUserdataDao(const QString& connectionName, QObject* parent);

    void setNoteDao(ZRFilecardUserdataNoteDao* noteDao) { m_pNoteDao = noteDao; }
    ZRFilecardUserdataNoteDao* noteDao() const { return m_pNoteDao; }

    bool storeFilecardUserdata(ZRFilecardUserdata& data, qlonglong pi_filecardKey);
    bool storeFilecardUserdata(QList<ZRFilecardUserdata*>& data);
    bool loadFilecardUserdata(qlonglong pi_filecardKey, ZRFilecardUserdata& pio_result);
    // Gives each card the user data loadFilecardUserdata gives it alone (the first
    // row, created when missing, with all its notes), reading the rows of many cards
    // with a few statements. False when a read failed; the cards read by then keep
    // what they got.
    bool loadFilecardUserdataOfFilecards(const QList<ZRFileCard*>& cards);

    // The statements that read the user data of the cards of a lesson, prepared on
    // first use and used for every lesson of one load (a category's lesson tree). Lives
    // on the stack of the load.
    class LessonStatements
    {
    public:
        explicit LessonStatements(const QSqlDatabase& db);

    private:
        friend class ZRFilecardUserdataDao;
        QSqlQuery m_rows;
        QSqlQuery m_rowsWithNotes;
        bool m_rowsPrepared = false;
        bool m_rowsWithNotesPrepared = false;
    };
    // As loadFilecardUserdataOfFilecards, for cards just read from the rows of the lesson
    // with that key: their rows are read by the lesson.
    bool loadFilecardUserdataOfLessonCards(int lessonKey, const QList<ZRFileCard*>& cards,
                                           LessonStatements& statements);
    bool isFilecardFavourite(int filecardKey);
    bool loadFilecardUserdataByFilecardIDs(QMap<qlonglong, qlonglong>& fkKeyToChangedTS,
                                           QMap<qlonglong, qlonglong>& fkKeyToLocalDataID);
    // The row's columns; the card's cloud id through `cards` when given (a load of many
    // rows), else by a look-up of its own.
    void fillFilecardUserdataFromQuery(ZRFilecardUserdata* data, QSqlQuery& query,
                                       ZRCloudIdLookup* cards = nullptr);

private:
    // Runs the statement of the user-data rows of some cards, with or without their
    // notes; false when it fails (logged without notes).
    using RowSelect = std::function<bool(bool withNotes, QSqlQuery*& query)>;
    // The user data of the cards (at most a batch) from the rows select gives.
    bool loadUserdataOfBatch(const QList<ZRFileCard*>& batch, const RowSelect& select);
    // The user-data rows of query read into the user data of the first card of each key
    // (the first row of a card; found receives the keys), and withNotes also the notes
    // of those rows, by user-data key.
    static void readRowsIntoFilecards(QSqlQuery& query, bool withNotes,
                                      const QHash<int, ZRFileCard*>& firstOfKey, QSet<int>& found,
                                      QHash<int, QList<ZRFilecardUserdataNote*>>& notes);
    // Every field but the reference to the card's cloud id.
    static void fillUserdataColumns(ZRFilecardUserdata* data, QSqlQuery& query);
    ZRRecordStore recordStore();
    bool storeOne(ZRFilecardUserdata& data, qlonglong filecardKey, ZRRecordStore& store);

    ZRFilecardUserdataNoteDao* m_pNoteDao = nullptr;
};
