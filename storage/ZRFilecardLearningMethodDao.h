#pragma once

#include "ZRGenericDao.h"
#include "ZRSyncIdMaps.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSqlQuery>

class ZRFilecardLearningMethod;
class ZRRecordStore;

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

    bool storeFilecardLearningMethod(ZRFilecardLearningMethod& fclm, int fileCardKey,
                                     bool useTransaction);
    bool storeFilecardLearningMethod(ZRFilecardLearningMethod* fclm, int fileCardKey,
                                     bool useTransaction);
    bool storeFilecardLearningMethod(QList<ZRFilecardLearningMethod>& list, int fileCardKey,
                                     bool useTransaction);
    bool storeFilecardLearningMethod(QList<ZRFilecardLearningMethod*>& list);

    bool loadFilecardLearningMethodsForFilecard(int fileCardKey,
                                                QList<ZRFilecardLearningMethod>& result);
    // The rows of several cards at once, by card key, each card's rows in the order of
    // the one-card load.
    bool
    loadFilecardLearningMethodsForFilecards(const QList<int>& fileCardKeys,
                                            QHash<int, QList<ZRFilecardLearningMethod>>& result);
    void loadFilecardLearningMethodIdMaps(ZRFilecardLearningMethodIdMap& byCard,
                                          ZRHashMapTimestamp& changeTimes);
    void fillFilecardLearningMethodFromQuery(ZRFilecardLearningMethod& fclm, QSqlQuery& query);

    // The one text form of a last-learned time: ISO 8601 local time without a zone.
    static QVariant lastLearnedForBinding(const QDateTime& lastLearned);
    // Reads a stored last-learned text; a text without a zone is local time.
    static QDateTime lastLearnedFromText(const QString& text);

private:
    ZRRecordStore recordStore();
    ZRFilecardLearningMethod recordOfCardRow(const QSqlQuery& query,
                                             QHash<QString, QDateTime>* lastLearnedTimes = nullptr);
    bool storeOne(ZRFilecardLearningMethod& fclm, int fileCardKey, bool useTransaction,
                  ZRRecordStore& store);
};
