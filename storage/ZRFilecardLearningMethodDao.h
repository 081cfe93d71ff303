#pragma once

#include "ZRCloudIdLookup.h"
#include "ZRGenericDao.h"
#include "ZRRecordStore.h"
#include "ZRSyncIdMaps.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSqlQuery>

class ZRFileCard;
class ZRFilecardLearningMethod;

// Learning method -> local row id, one entry per row of a card.
using ZRFilecardLearningMethodIdList = QList<QMap<int, int>>;
// Card cloud id -> the rows of that card.
using ZRFilecardLearningMethodIdMap = QHash<qlonglong, ZRFilecardLearningMethodIdList>;

// The learning state of every card in every learning method: box, last-learned time
// and activation, one row per card and method.
class ZRFilecardLearningMethodDao : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRFilecardLearningMethodDao(const QString& connectionName, QObject* parent);

    // The statements of one store call, prepared once and used for every record the
    // call stores, and the text of the last-learned time of the record before, which the
    // next record with the same time takes as it is. The card store keeps one for a
    // whole list of cards. Lives on the stack of the call, on a valid connection.
    class ListStore
    {
    public:
        explicit ListStore(ZRFilecardLearningMethodDao& dao);
        ListStore(const ListStore&) = delete;
        ListStore& operator=(const ListStore&) = delete;

        // Stores the record as a row of the card, as storeFilecardLearningMethod does,
        // inside the guard the caller holds.
        bool store(ZRFilecardLearningMethod& fclm, int fileCardKey);
        // Every record of the list for the card, without a guard of its own; false at
        // the first record that fails.
        bool store(QList<ZRFilecardLearningMethod>& list, int fileCardKey);

    private:
        QVariant lastLearnedText(const QDateTime& lastLearned);

        ZRRecordStore m_store;
        bool m_hasText = false;
        QDateTime m_textTime;
        QVariant m_text;
    };

    // Each store runs under one transaction guard (joining an open transaction); a
    // list is rolled back whole at the first record that fails.
    bool storeFilecardLearningMethod(ZRFilecardLearningMethod& fclm, int fileCardKey);
    bool storeFilecardLearningMethod(ZRFilecardLearningMethod* fclm, int fileCardKey);
    bool storeFilecardLearningMethod(QList<ZRFilecardLearningMethod>& list, int fileCardKey);
    bool storeFilecardLearningMethod(QList<ZRFilecardLearningMethod*>& list);

    bool loadFilecardLearningMethodsForFilecard(int fileCardKey,
                                                QList<ZRFilecardLearningMethod>& result);
    void loadFilecardLearningMethodIdMaps(ZRFilecardLearningMethodIdMap& byCard,
                                          ZRHashMapTimestamp& changeTimes);
    // The row's columns; the card's cloud id through `cards` when given (a load of many
    // rows), else by a look-up of its own.
    void fillFilecardLearningMethodFromQuery(ZRFilecardLearningMethod& fclm, QSqlQuery& query,
                                             ZRCloudIdLookup* cards = nullptr);

    // The one text form of a last-learned time: ISO 8601 local time without a zone.
    static QVariant lastLearnedForBinding(const QDateTime& lastLearned);
    // Reads a stored last-learned text; a text without a zone is local time.
    static QDateTime lastLearnedFromText(const QString& text);

    // Reads a row of the rows-of-cards statements (RowsOfCard, RowsOfCards) into a
    // record: every field the one-card load sets, the card key and card_ref at their
    // defaults and no parent, so a record the card held before ends equal to a new one.
    // With lastLearnedTimes, a last-learned text read before is taken from there.
    static void fillRecordOfCardRow(ZRFilecardLearningMethod& fclm, const QSqlQuery& query,
                                    QHash<QString, QDateTime>* lastLearnedTimes = nullptr);
    // Gives each card the records loadFilecardLearningMethodsForFilecard gives it (none
    // for a card without rows) with one statement for all of them, filling the records
    // the cards hold before it adds new ones. The keys go into the statement text: the
    // caller passes a few thousand cards at a time. False (logged) when it fails; the
    // cards then keep their records.
    bool loadFilecardLearningMethodsIntoFilecards(const QList<ZRFileCard*>& cards);

private:
    ZRFilecardLearningMethod recordOfCardRow(const QSqlQuery& query);
};
