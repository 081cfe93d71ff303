#pragma once

#include "ZRGenericDao.h"

#include <QHash>
#include <QList>
#include <QMap>

class QSqlQuery;
class ZRFilecardUserdata;
class ZRFilecardUserdataNote;
class ZRRecordStore;

// The learner's notes on cards; each note belongs to a card's user-data row.
class ZRFilecardUserdataNoteDao : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRFilecardUserdataNoteDao(const QString& connectionName, QObject* parent);

    bool storeFilecardUserdataNote(ZRFilecardUserdataNote& note);
    bool storeFilecardUserdataNote(ZRFilecardUserdataNote* note);
    bool storeFilecardUserdataNote(QList<ZRFilecardUserdataNote*>& notes);
    bool loadNotesOfFilecardUserdata(ZRFilecardUserdata& userdata,
                                     QList<ZRFilecardUserdataNote*>& notes, bool activeOnly);
    // The notes of many user-data rows, deleted ones too, each row's in the order
    // loadNotesOfFilecardUserdata gives them. The notes have no parent; the caller owns them.
    bool loadNotesOfFilecardUserdataRows(const QList<int>& userdataKeys,
                                         QHash<int, QList<ZRFilecardUserdataNote*>>& notes);
    bool loadFilecardUserdataNote(qlonglong notePrivateKey, ZRFilecardUserdataNote& instance);
    bool loadFilecardUserdataNotesByFilecardUserdataIDs(
        QMap<qlonglong, qlonglong>& fkUserdataKeyToChangedTS,
        QMap<qlonglong, qlonglong>& fkUserdataKeyToLocalNoteID);
    bool deleteFilecardUserdataNote(qlonglong privateKey);
    void fillFilecardUserdataNoteFromQuery(QSqlQuery& query, ZRFilecardUserdataNote* note);
    // Every field but the reference to the user data's cloud id, from the note columns
    // that begin at position first.
    static void fillNoteColumns(QSqlQuery& query, ZRFilecardUserdataNote* note, int first = 0);

private:
    ZRRecordStore recordStore();
    bool storeOne(ZRFilecardUserdataNote& note, ZRRecordStore& store);
};
