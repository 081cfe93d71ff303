#pragma once

#include "ZRGenericDao.h"
#include "ZRSyncIdMaps.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSqlQuery>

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
    // The rows of several cards at once, by card key, each card's rows in the order of
    // the one-card load.
    bool loadFilecardStatisticsForFilecards(const QList<int>& fileCardKeys,
                                            QHash<int, QList<ZRFilecardStatistics>>& result);
    void loadFilecardStatisticsIdMaps(ZRHashMapID& byCard, ZRHashMapTimestamp& changeTimes);
    void fillFilecardStatisticsFromQuery(ZRFilecardStatistics& fcs, QSqlQuery& query);

private:
    // The statements of one store call, prepared on first use and reused for every
    // record of a list.
    struct Statements
    {
        explicit Statements(const QSqlDatabase& db) : insert(db), replace(db) {}
        QSqlQuery insert;
        QSqlQuery replace;
        bool insertPrepared = false;
        bool replacePrepared = false;
    };
    ZRFilecardStatistics recordOfCardRow(const QSqlQuery& query);
    QSqlQuery* statementFor(bool isNew, Statements& statements);
    bool storeOne(ZRFilecardStatistics& fcs, int fileCardKey, bool useTransaction,
                  Statements& statements);
};
