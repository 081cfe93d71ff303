#pragma once

#include "ZRGenericDao.h"
#include "ZRSyncIdMaps.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSqlQuery>

class ZRFilecardStatistics;
class ZRRecordStore;

// A downloaded statistics record -> the local key of its card.
using ZRFilecardStatisticsMap = QMap<ZRFilecardStatistics*, int>;

// How often each card was answered right and wrong on each device.
class ZRFilecardStatisticsDao : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRFilecardStatisticsDao(const QString& connectionName, QObject* parent);

    bool storeFilecardStatistics(ZRFilecardStatistics& fcs, int fileCardKey, bool useTransaction);
    bool storeFilecardStatistics(ZRFilecardStatistics* fcs, int fileCardKey, bool useTransaction);
    bool storeFilecardStatistics(QList<ZRFilecardStatistics>& list, int fileCardKey,
                                 bool useTransaction);
    bool storeFilecardStatistics(ZRFilecardStatisticsMap& map);

    bool loadFilecardStatisticsForFilecard(int fileCardKey, QList<ZRFilecardStatistics>& result);
    // The rows of several cards at once, by card key, each card's rows in the order of
    // the one-card load.
    bool loadFilecardStatisticsForFilecards(const QList<int>& fileCardKeys,
                                            QHash<int, QList<ZRFilecardStatistics>>& result);
    void loadFilecardStatisticsIdMaps(ZRHashMapID& byCard, ZRHashMapTimestamp& changeTimes);
    void fillFilecardStatisticsFromQuery(ZRFilecardStatistics& fcs, QSqlQuery& query);

private:
    ZRRecordStore recordStore();
    ZRFilecardStatistics recordOfCardRow(const QSqlQuery& query);
    bool storeOne(ZRFilecardStatistics& fcs, int fileCardKey, bool useTransaction,
                  ZRRecordStore& store);
};
