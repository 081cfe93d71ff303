#pragma once

#include "ZRCloudIdLookup.h"
#include "ZRGenericDao.h"
#include "ZRRecordStore.h"
#include "ZRSyncIdMaps.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSqlQuery>

class ZRFileCard;
class ZRFilecardStatistics;

// A downloaded statistics record -> the local key of its card.
using ZRFilecardStatisticsMap = QMap<ZRFilecardStatistics*, int>;

// How often each card was answered right and wrong on each device.
class ZRFilecardStatisticsDao : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRFilecardStatisticsDao(const QString& connectionName, QObject* parent);

    // The statements of one store call, prepared once and used for every record the call
    // stores; the card store keeps one for a whole list of cards. Lives on the stack of
    // the call, on a valid connection.
    class ListStore
    {
    public:
        explicit ListStore(ZRFilecardStatisticsDao& dao);
        ListStore(const ListStore&) = delete;
        ListStore& operator=(const ListStore&) = delete;

        // Stores the record as a row of the card, as storeFilecardStatistics does,
        // inside the guard the caller holds.
        bool store(ZRFilecardStatistics& fcs, int fileCardKey);
        // Every record of the list for the card, without a guard of its own; false at the
        // first record that fails.
        bool store(QList<ZRFilecardStatistics>& list, int fileCardKey);

    private:
        ZRRecordStore m_store;
    };

    // Each store runs under one transaction guard (joining an open transaction); a
    // list is rolled back whole at the first record that fails.
    bool storeFilecardStatistics(ZRFilecardStatistics& fcs, int fileCardKey);
    bool storeFilecardStatistics(ZRFilecardStatistics* fcs, int fileCardKey);
    bool storeFilecardStatistics(QList<ZRFilecardStatistics>& list, int fileCardKey);
    bool storeFilecardStatistics(ZRFilecardStatisticsMap& map);

    bool loadFilecardStatisticsForFilecard(int fileCardKey, QList<ZRFilecardStatistics>& result);
    void loadFilecardStatisticsIdMaps(ZRHashMapID& byCard, ZRHashMapTimestamp& changeTimes);
    // The row's columns; the card's cloud id through `cards` when given (a load of many
    // rows), else by a look-up of its own.
    void fillFilecardStatisticsFromQuery(ZRFilecardStatistics& fcs, QSqlQuery& query,
                                         ZRCloudIdLookup* cards = nullptr);

    // Reads a row of the rows-of-cards statements (RowsOfCard, RowsOfCards) into a
    // record: every field the one-card load sets, the others (card key, cloud id, the
    // device's fields but the hardware ID) at their defaults and no parent, so a record the
    // card held before ends equal to a new one.
    static void fillRecordOfCardRow(ZRFilecardStatistics& fcs, const QSqlQuery& query);
    // Gives each card the records loadFilecardStatisticsForFilecard gives it (none for a
    // card without rows) with one statement for all of them, filling the records the
    // cards hold before it adds new ones. The keys go into the statement text: the caller
    // passes a few thousand cards at a time. False (logged) when it fails; the cards then
    // keep their records.
    bool loadFilecardStatisticsIntoFilecards(const QList<ZRFileCard*>& cards);

private:
    ZRFilecardStatistics recordOfCardRow(const QSqlQuery& query);
};
