#pragma once

#include "ZRGenericDao.h"
#include "ZRSyncIdMaps.h"

#include <QList>
#include <QMap>

class QSqlQuery;
class ZRFilecardStatistics;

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
    void loadFilecardStatisticsIdMaps(ZRHashMapID& byCard, ZRHashMapTimestamp& changeTimes);
    void fillFilecardStatisticsFromQuery(ZRFilecardStatistics& fcs, QSqlQuery& query);

private:
    bool storeOne(ZRFilecardStatistics& fcs, int fileCardKey, bool useTransaction);
};
