#include "ZRFilecardStatisticsDao.h"
#include "ZREnumMapping.h"

#include "ZRCardRecordRows.h"
#include "ZRDatabaseTexts.h"
#include "ZRFileCard.h"
#include "ZRFilecardStatistics.h"
#include "ZRRecordStore.h"
#include "ZRTextTable.h"

#include <QSqlQuery>
#include <QVariant>

#include <utility>

using namespace ZRDatabaseTexts;

ZRFilecardStatisticsDao::ZRFilecardStatisticsDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

ZRFilecardStatisticsDao::ListStore::ListStore(ZRFilecardStatisticsDao& dao)
    : m_store(dao, CardStatistics::InsertTemplate, CardStatistics::StoreTemplate,
              CardStatisticsTable, CardStatistics::StoreColumns)
{
    // A stored record (the sync's download replaces the records the integrity check
    // made) is written in place: a replacing insert costs a statement journal per row.
    m_store.updateStoredInPlace();
}

bool ZRFilecardStatisticsDao::ListStore::store(ZRFilecardStatistics& fcs, int fileCardKey)
{
    return ZRCardRecordRows::storeRecord(m_store, fcs, fileCardKey, 7, [&](QSqlQuery& query) {
        query.bindValue(2, fcs.rightAnswerCount());
        query.bindValue(3, fcs.wrongAnswerCount());
        query.bindValue(4, fcs.device().hardwareID());
        query.bindValue(5, fcs.card_ref());
        query.bindValue(6, fcs.lastModified());
    });
}

bool ZRFilecardStatisticsDao::ListStore::store(QList<ZRFilecardStatistics>& list, int fileCardKey)
{
    return ZRCardRecordRows::storeEach(*this, list, fileCardKey);
}

bool ZRFilecardStatisticsDao::storeFilecardStatistics(ZRFilecardStatistics& fcs, int fileCardKey)
{
    return ZRRecordStore::storeOfCard<ListStore>(*this, fcs, fileCardKey);
}

bool ZRFilecardStatisticsDao::storeFilecardStatistics(ZRFilecardStatistics* fcs, int fileCardKey)
{
    return fcs != nullptr && storeFilecardStatistics(*fcs, fileCardKey);
}

bool ZRFilecardStatisticsDao::storeFilecardStatistics(QList<ZRFilecardStatistics>& list,
                                                      int fileCardKey)
{
    return ZRRecordStore::storeOfCard<ListStore>(*this, list, fileCardKey);
}

bool ZRFilecardStatisticsDao::storeFilecardStatistics(ZRFilecardStatisticsMap& map)
{
    return ZRCardRecordRows::storeOfCards<ListStore>(*this, map.begin(), map.end(), [](auto it) {
        return std::make_pair(it.key(), it.value());
    });
}

bool ZRFilecardStatisticsDao::loadFilecardStatisticsForFilecard(int fileCardKey,
                                                                QList<ZRFilecardStatistics>& result)
{
    if (!isValid()) {
        return false;
    }
    return selectRows(ZRTextTable::systemText(CardStatistics::RowsOfCard), {fileCardKey},
                      [&](const QSqlQuery& row) { result.append(recordOfCardRow(row)); });
}

ZRFilecardStatistics ZRFilecardStatisticsDao::recordOfCardRow(const QSqlQuery& query)
{
    ZRFilecardStatistics fcs(nullptr);
    fillRecordOfCardRow(fcs, query);
    return fcs;
}

void ZRFilecardStatisticsDao::fillRecordOfCardRow(ZRFilecardStatistics& fcs, const QSqlQuery& query)
{
    if (fcs.parent() != nullptr) {
        fcs.setParent(nullptr);
    }
    fcs.setFilecardKey(0);
    fcs.setCloudID(0);
    fcs.setRightAnswerCount(query.value(2).toInt());
    fcs.setWrongAnswerCount(query.value(3).toInt());
    fcs.setId(query.value(0).toInt());
    fcs.setChanged(query.value(8).toInt() != 0);
    fcs.setLastModified(query.value(6).toLongLong());
    fcs.setCard_ref(query.value(5).toLongLong());
    fcs.setStatusValue(query.value(7).toInt() == 1 ? REMOVED : ACTIVE);
    // A device of its own: the hardware ID of the row, every other field as a new one has.
    ZRDeviceEntity& device = fcs.device();
    device.setTypeValue(0);
    device.setId(0);
    device.setHardwareID(query.value(4).toString());
    device.setName(QString());
    device.setEnabled(false);
    device.setLastUsedDateTime(QDateTime());
    device.setLastDeactivatedDateTime(QDateTime());
}

bool ZRFilecardStatisticsDao::loadFilecardStatisticsIntoFilecards(const QList<ZRFileCard*>& cards)
{
    return ZRCardRecordRows::loadRecordLists<ZRFilecardStatistics>(
        *this, ZRTextTable::systemText(CardStatistics::RowsOfCards), cards,
        [](ZRFileCard* card) -> QList<ZRFilecardStatistics>& { return card->statistics(); },
        [](ZRFilecardStatistics& fcs, const QSqlQuery& row) { fillRecordOfCardRow(fcs, row); });
}

void ZRFilecardStatisticsDao::loadFilecardStatisticsIdMaps(ZRHashMapID& byCard,
                                                           ZRHashMapTimestamp& changeTimes)
{
    // A failed read (logged) leaves the maps without the rows.
    selectRows(ZRTextTable::systemText(CardStatistics::IdMaps), {}, [&](const QSqlQuery& row) {
        const int localId = row.value(0).toInt();
        const int cardKey = row.value(1).toInt();
        byCard.insert(static_cast<qlonglong>(cardKey), localId);
        changeTimes.insert(static_cast<qlonglong>(localId), row.value(2).toLongLong());
    });
}

void ZRFilecardStatisticsDao::fillFilecardStatisticsFromQuery(ZRFilecardStatistics& fcs,
                                                              QSqlQuery& query,
                                                              ZRCloudIdLookup* cards)
{
    fcs.setId(query.value(0).toInt());
    fcs.setRightAnswerCount(query.value(2).toInt());
    fcs.setWrongAnswerCount(query.value(3).toInt());
    const int card = query.value(1).toInt();
    fcs.setCard_ref(cards != nullptr
                        ? cards->cloudIdOf(card)
                        : getCloudIDForLocalID(card, ZRTextTable::systemText(CardTable)));
    fcs.setStatusValue(query.value(7).toInt() == 1 ? REMOVED : ACTIVE);
    fcs.setChanged(query.value(8).toInt() == 1);
    fcs.setLastModified(query.value(6).toLongLong());
    fcs.device().setHardwareID(query.value(4).toString());
}
