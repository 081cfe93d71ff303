#pragma once

#include "ZRGenericDao.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <memory>

class QSqlQuery;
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
    bool isFilecardFavourite(int filecardKey);
    bool loadFilecardUserdataByFilecardIDs(QMap<qlonglong, qlonglong>& fkKeyToChangedTS,
                                           QMap<qlonglong, qlonglong>& fkKeyToLocalDataID);
    void fillFilecardUserdataFromQuery(ZRFilecardUserdata* data, QSqlQuery& query);

private:
    // The user-data rows of the listed cards, by card key (the first row of a card),
    // and withNotes also the notes of those rows, by user-data key.
    bool readRowsOfFilecards(const QString& cardKeys, bool withNotes,
                             QHash<int, std::shared_ptr<ZRFilecardUserdata>>& rows,
                             QHash<int, QList<ZRFilecardUserdataNote*>>& notes);
    // Every field but the reference to the card's cloud id.
    static void fillUserdataColumns(ZRFilecardUserdata* data, QSqlQuery& query);
    ZRRecordStore recordStore();
    bool storeOne(ZRFilecardUserdata& data, qlonglong filecardKey, ZRRecordStore& store);

    ZRFilecardUserdataNoteDao* m_pNoteDao = nullptr;
};
