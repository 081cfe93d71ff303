#include "ZRFilecardUserdataDao.h"
#include "ZREnumMapping.h"

#include "ZRFilecardUserdata.h"
#include "ZRFilecardUserdataNote.h"
#include "ZRFilecardUserdataNoteDao.h"
#include "ZRTextTable.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
const qint64 kTableName = 28510;
const qint64 kCardTableName = 28840;
const qint64 kStore = 30860;
const qint64 kOfCard = 30861;
const qint64 kListing = 30862;

QString tableName()
{
    return ZRTextTable::systemText(kTableName);
}
} // namespace

ZRFilecardUserdataDao::ZRFilecardUserdataDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

bool ZRFilecardUserdataDao::storeFilecardUserdata(ZRFilecardUserdata& data,
                                                  qlonglong pi_filecardKey)
{
    if (!isValid()) {
        return false;
    }
    data.setFilecardKey(pi_filecardKey);
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(kStore).arg(tableName()));
    const bool isNew = data.id() == 0;
    if (!isNew) {
        query.bindValue(0, data.id());
    }
    query.bindValue(1, data.cloudID());
    query.bindValue(2, data.lastModified());
    query.bindValue(3, data.statusValue() == REMOVED ? 1 : 0);
    query.bindValue(4, data.isChanged() ? 1 : 0);
    query.bindValue(5, data.is_favourite() ? 1 : 0);
    query.bindValue(6, data.filecardKey());
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    if (isNew) {
        data.setId(query.lastInsertId().toInt());
    }
    data.setChanged(false);
    return true;
}

bool ZRFilecardUserdataDao::storeFilecardUserdata(QList<ZRFilecardUserdata*>& data)
{
    if (!isValid() || !transaction()) {
        return false;
    }
    for (ZRFilecardUserdata* element : data) {
        if (element == nullptr || !storeFilecardUserdata(*element, element->filecardKey())) {
            rollback();
            return false;
        }
    }
    return commit();
}

bool ZRFilecardUserdataDao::loadFilecardUserdata(qlonglong pi_filecardKey,
                                                 ZRFilecardUserdata& pio_result)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(kOfCard).arg(tableName()));
    query.bindValue(0, pi_filecardKey);
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    pio_result.setFilecardKey(pi_filecardKey);
    if (query.next()) {
        fillFilecardUserdataFromQuery(&pio_result, query);
    } else {
        storeFilecardUserdata(pio_result, pi_filecardKey);
    }
    if (m_pNoteDao != nullptr) {
        QList<ZRFilecardUserdataNote*> notes;
        if (m_pNoteDao->loadNotesOfFilecardUserdata(pio_result, notes, false)) {
            // The loaded notes replace the held ones, which the user data owns.
            const QList<ZRFilecardUserdataNote*> old = pio_result.notes();
            pio_result.setNotes(notes);
            qDeleteAll(old);
        } else {
            qDeleteAll(notes);
        }
    }
    return true;
}

bool ZRFilecardUserdataDao::isFilecardFavourite(int filecardKey)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(kOfCard).arg(tableName()));
    query.bindValue(0, static_cast<qlonglong>(filecardKey));
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    return query.next() && query.value(5).toInt() != 0;
}

bool ZRFilecardUserdataDao::loadFilecardUserdataByFilecardIDs(
    QMap<qlonglong, qlonglong>& fkKeyToChangedTS, QMap<qlonglong, qlonglong>& fkKeyToLocalDataID)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(kListing).arg(tableName()));
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    while (query.next()) {
        const qlonglong cardKey = query.value(2).toLongLong();
        fkKeyToChangedTS.insert(cardKey, query.value(1).toLongLong());
        fkKeyToLocalDataID.insert(cardKey, query.value(0).toLongLong());
    }
    return true;
}

void ZRFilecardUserdataDao::fillFilecardUserdataFromQuery(ZRFilecardUserdata* data,
                                                          QSqlQuery& query)
{
    data->setId(static_cast<int>(query.value(0).toLongLong()));
    data->setCloudID(query.value(1).toLongLong());
    data->setChanged(query.value(4).toInt() == 1);
    data->setLastModified(query.value(2).toLongLong());
    data->setStatusValue(query.value(3).toInt() == 1 ? REMOVED : ACTIVE);
    data->setIs_favourite(query.value(5).toInt() != 0);
    const qlonglong cardKey = query.value(6).toLongLong();
    data->setFilecardKey(cardKey);
    data->setCard_ref(
        getCloudIDForLocalID(static_cast<int>(cardKey), ZRTextTable::systemText(kCardTableName)));
}
