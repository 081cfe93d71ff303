#include "ZRFilecardUserdataNoteDao.h"
#include "ZREnumMapping.h"

#include "ZRDatabaseTexts.h"
#include "ZRFilecardUserdata.h"
#include "ZRFilecardUserdataNote.h"
#include "ZRRecordStore.h"
#include "ZRTextTable.h"

#include <QSqlQuery>
#include <QVariant>

using namespace ZRDatabaseTexts;

namespace {

QString tableName()
{
    return ZRTextTable::systemText(UserdataNoteTable);
}
} // namespace

ZRFilecardUserdataNoteDao::ZRFilecardUserdataNoteDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

bool ZRFilecardUserdataNoteDao::storeFilecardUserdataNote(ZRFilecardUserdataNote& note)
{
    if (!isValid()) {
        return false;
    }
    ZRRecordStore store = recordStore();
    return storeOne(note, store);
}

ZRRecordStore ZRFilecardUserdataNoteDao::recordStore()
{
    return ZRRecordStore(*this, Notes::Insert, Notes::Store, UserdataNoteTable);
}

bool ZRFilecardUserdataNoteDao::storeOne(ZRFilecardUserdataNote& note, ZRRecordStore& store)
{
    QSqlQuery* query = store.statementForRecord(note.id());
    if (query == nullptr) {
        return false;
    }
    query->bindValue(1, note.cloudID());
    query->bindValue(2, note.lastModified());
    query->bindValue(3, note.statusValue() == REMOVED ? 1 : 0);
    query->bindValue(4, note.isChanged() ? 1 : 0);
    query->bindValue(5, note.text());
    query->bindValue(6, note.orderID());
    query->bindValue(7, note.userdataKey());
    if (!store.store(*query, note)) {
        return false;
    }
    note.setChanged(false);
    return true;
}

bool ZRFilecardUserdataNoteDao::storeFilecardUserdataNote(ZRFilecardUserdataNote* note)
{
    if (note == nullptr) {
        return false;
    }
    return storeFilecardUserdataNote(*note);
}

bool ZRFilecardUserdataNoteDao::storeFilecardUserdataNote(QList<ZRFilecardUserdataNote*>& notes)
{
    if (!isValid()) {
        return false;
    }
    ZRRecordStore store = recordStore();
    return store.inTransaction([&]() {
        for (ZRFilecardUserdataNote* note : notes) {
            if (note == nullptr || !storeOne(*note, store)) {
                return false;
            }
        }
        return true;
    });
}

bool ZRFilecardUserdataNoteDao::loadNotesOfFilecardUserdata(ZRFilecardUserdata& userdata,
                                                            QList<ZRFilecardUserdataNote*>& notes,
                                                            bool activeOnly)
{
    if (!isValid()) {
        return false;
    }
    QString statement = ZRTextTable::systemText(Notes::OfUserdata).arg(tableName());
    if (activeOnly) {
        statement += QLatin1Char(' ') + ZRTextTable::systemText(Notes::ActiveOnly);
    }
    return selectRows(statement, {userdata.id()}, [&](QSqlQuery& row) {
        ZRFilecardUserdataNote* note = new ZRFilecardUserdataNote(&userdata);
        fillFilecardUserdataNoteFromQuery(row, note);
        notes.append(note);
    });
}

bool ZRFilecardUserdataNoteDao::loadNotesOfFilecardUserdataRows(
    const QList<int>& userdataKeys, QHash<int, QList<ZRFilecardUserdataNote*>>& notes)
{
    if (!isValid()) {
        return false;
    }
    // The keys go into the statement text; batches keep it far below the length limit.
    const int batchSize = 10000;
    for (int start = 0; start < userdataKeys.size(); start += batchSize) {
        const QString statement = ZRTextTable::systemText(Notes::OfUserdataRows)
                                      .arg(tableName(), ZRTextTable::systemText(UserdataTable),
                                           joinIds(userdataKeys.mid(start, batchSize)));
        const bool read = selectRows(statement, {}, [&](QSqlQuery& row) {
            ZRFilecardUserdataNote* note = new ZRFilecardUserdataNote(nullptr);
            fillNoteColumns(row, note);
            note->setUserdata_ref(row.value(8).toLongLong());
            notes[static_cast<int>(note->userdataKey())].append(note);
        });
        if (!read) {
            return false;
        }
    }
    return true;
}

bool ZRFilecardUserdataNoteDao::loadFilecardUserdataNote(qlonglong notePrivateKey,
                                                         ZRFilecardUserdataNote& instance)
{
    if (!isValid()) {
        return false;
    }
    return selectFirstRow(
        ZRTextTable::systemText(Notes::One).arg(tableName()), {notePrivateKey},
        [&](QSqlQuery& row) { fillFilecardUserdataNoteFromQuery(row, &instance); });
}

bool ZRFilecardUserdataNoteDao::loadFilecardUserdataNotesByFilecardUserdataIDs(
    QMap<qlonglong, qlonglong>& fkUserdataKeyToChangedTS,
    QMap<qlonglong, qlonglong>& fkUserdataKeyToLocalNoteID)
{
    if (!isValid()) {
        return false;
    }
    return selectRows(ZRTextTable::systemText(Notes::Listing).arg(tableName()), {},
                      [&](const QSqlQuery& row) {
                          const qlonglong userdataKey = row.value(2).toLongLong();
                          fkUserdataKeyToChangedTS.insert(userdataKey, row.value(1).toLongLong());
                          fkUserdataKeyToLocalNoteID.insert(userdataKey, row.value(0).toLongLong());
                      });
}

bool ZRFilecardUserdataNoteDao::deleteFilecardUserdataNote(qlonglong privateKey)
{
    return markAsDeleted(tableName(), static_cast<int>(privateKey));
}

void ZRFilecardUserdataNoteDao::fillFilecardUserdataNoteFromQuery(QSqlQuery& query,
                                                                  ZRFilecardUserdataNote* note)
{
    fillNoteColumns(query, note);
    note->setUserdata_ref(getCloudIDForLocalID(static_cast<int>(note->userdataKey()),
                                               ZRTextTable::systemText(UserdataTable)));
}

void ZRFilecardUserdataNoteDao::fillNoteColumns(QSqlQuery& query, ZRFilecardUserdataNote* note,
                                                int first)
{
    note->setId(query.value(first).toInt());
    note->setCloudID(query.value(first + 1).toLongLong());
    note->setStatusValue(query.value(first + 3).toInt() == 1 ? REMOVED : ACTIVE);
    note->setChanged(query.value(first + 4).toInt() == 1);
    note->setLastModified(query.value(first + 2).toLongLong());
    note->setText(query.value(first + 5).toString());
    note->setOrderID(query.value(first + 6).toInt());
    const qlonglong userdataKey = query.value(first + 7).toLongLong();
    note->setUserdataKey(static_cast<int>(userdataKey));
}
