#include "ZRFilecardLearningMethodDao.h"
#include "ZREnumMapping.h"

#include "ZRCardRecordRows.h"
#include "ZRDatabaseTexts.h"
#include "ZRFileCard.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRLearningMethod.h"
#include "ZRRecordStore.h"
#include "ZRTextTable.h"

#include <QSqlQuery>
#include <QVariant>

#include <utility>

using namespace ZRDatabaseTexts;

ZRFilecardLearningMethodDao::ZRFilecardLearningMethodDao(const QString& connectionName,
                                                         QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

QVariant ZRFilecardLearningMethodDao::lastLearnedForBinding(const QDateTime& lastLearned)
{
    if (!lastLearned.isValid()) {
        return QVariant(QVariant::String);
    }
    // Day windows and the box move compare this column as local ISO text, so every
    // writer stores the same form, whatever zone the record carries in memory.
    return lastLearned.toLocalTime().toString(Qt::ISODateWithMs);
}

QDateTime ZRFilecardLearningMethodDao::lastLearnedFromText(const QString& text)
{
    if (text.isEmpty()) {
        return QDateTime();
    }
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) {
        time = QDateTime::fromString(text, Qt::ISODate);
    }
    if (!time.isValid()) {
        return QDateTime();
    }
    return time.toLocalTime();
}

ZRFilecardLearningMethodDao::ListStore::ListStore(ZRFilecardLearningMethodDao& dao)
    : m_store(dao, CardLearningMethods::InsertTemplate, CardLearningMethods::StoreTemplate,
              CardLearningMethodTable, CardLearningMethods::StoreColumns)
{
    // A stored record (the sync's download replaces the records the integrity check
    // made) is written in place: a replacing insert costs a statement journal per row.
    m_store.updateStoredInPlace();
}

QVariant ZRFilecardLearningMethodDao::ListStore::lastLearnedText(const QDateTime& lastLearned)
{
    // Equal instants have one local text; a new card's records all hold the epoch.
    if (!m_hasText || lastLearned != m_textTime) {
        m_text = lastLearnedForBinding(lastLearned);
        m_textTime = lastLearned;
        m_hasText = true;
    }
    return m_text;
}

bool ZRFilecardLearningMethodDao::ListStore::store(ZRFilecardLearningMethod& fclm, int fileCardKey)
{
    return ZRCardRecordRows::storeRecord(m_store, fclm, fileCardKey, 8, [&](QSqlQuery& query) {
        query.bindValue(2, fclm.currentBox());
        query.bindValue(3, lastLearnedText(fclm.lastLearnedDateTime()));
        query.bindValue(4, fclm.method_ref());
        query.bindValue(5, fclm.activated() ? 1 : 0);
        query.bindValue(6, fclm.cloudID());
        query.bindValue(7, fclm.lastModified());
    });
}

bool ZRFilecardLearningMethodDao::ListStore::store(QList<ZRFilecardLearningMethod>& list,
                                                   int fileCardKey)
{
    return ZRCardRecordRows::storeEach(*this, list, fileCardKey);
}

bool ZRFilecardLearningMethodDao::storeFilecardLearningMethod(ZRFilecardLearningMethod& fclm,
                                                              int fileCardKey)
{
    return ZRRecordStore::storeOfCard<ListStore>(*this, fclm, fileCardKey);
}

bool ZRFilecardLearningMethodDao::storeFilecardLearningMethod(ZRFilecardLearningMethod* fclm,
                                                              int fileCardKey)
{
    return fclm != nullptr && storeFilecardLearningMethod(*fclm, fileCardKey);
}

bool ZRFilecardLearningMethodDao::storeFilecardLearningMethod(QList<ZRFilecardLearningMethod>& list,
                                                              int fileCardKey)
{
    return ZRRecordStore::storeOfCard<ListStore>(*this, list, fileCardKey);
}

bool ZRFilecardLearningMethodDao::storeFilecardLearningMethod(
    QList<ZRFilecardLearningMethod*>& list)
{
    return ZRCardRecordRows::storeOfCards<ListStore>(*this, list.begin(), list.end(), [](auto it) {
        ZRFilecardLearningMethod* fclm = *it;
        return std::make_pair(fclm, fclm != nullptr ? fclm->filecardKey() : 0);
    });
}

bool ZRFilecardLearningMethodDao::loadFilecardLearningMethodsForFilecard(
    int fileCardKey, QList<ZRFilecardLearningMethod>& result)
{
    if (!isValid()) {
        return false;
    }
    return selectRows(ZRTextTable::systemText(CardLearningMethods::RowsOfCard)
                          .arg(ZRTextTable::systemText(CardLearningMethods::StoreColumns)),
                      {fileCardKey},
                      [&](const QSqlQuery& row) { result.append(recordOfCardRow(row)); });
}

ZRFilecardLearningMethod ZRFilecardLearningMethodDao::recordOfCardRow(const QSqlQuery& query)
{
    ZRFilecardLearningMethod fclm(nullptr);
    fillRecordOfCardRow(fclm, query);
    return fclm;
}

void ZRFilecardLearningMethodDao::fillRecordOfCardRow(ZRFilecardLearningMethod& fclm,
                                                      const QSqlQuery& query,
                                                      QHash<QString, QDateTime>* lastLearnedTimes)
{
    if (fclm.parent() != nullptr) {
        fclm.setParent(nullptr);
    }
    fclm.setFilecardKey(0);
    fclm.setCard_ref(0);
    fclm.setId(query.value(0).toInt());
    fclm.setCurrentBox(query.value(2).toInt());
    const QString lastLearned = query.value(3).toString();
    if (lastLearnedTimes == nullptr) {
        fclm.setLastLearnedDateTime(lastLearnedFromText(lastLearned));
    } else {
        auto known = lastLearnedTimes->constFind(lastLearned);
        if (known == lastLearnedTimes->constEnd()) {
            known = lastLearnedTimes->insert(lastLearned, lastLearnedFromText(lastLearned));
        }
        fclm.setLastLearnedDateTime(*known);
    }
    fclm.setMethod_ref(query.value(4).toInt());
    fclm.setActivated(query.value(5).toInt() != 0);
    fclm.setCloudID(query.value(6).toLongLong());
    fclm.setStatusValue(query.value(8).toInt() == 1 ? REMOVED : ACTIVE);
    fclm.setChanged(query.value(9).toInt() == 1);
    fclm.setLastModified(query.value(7).toLongLong());
}

bool ZRFilecardLearningMethodDao::loadFilecardLearningMethodsIntoFilecards(
    const QList<ZRFileCard*>& cards)
{
    QHash<QString, QDateTime> lastLearnedTimes;
    return ZRCardRecordRows::loadRecordLists<ZRFilecardLearningMethod>(
        *this,
        ZRTextTable::systemText(CardLearningMethods::RowsOfCards)
            .arg(ZRTextTable::systemText(CardLearningMethods::StoreColumns)),
        cards,
        [](ZRFileCard* card) -> QList<ZRFilecardLearningMethod>& {
            return card->learningMethods();
        },
        [&](ZRFilecardLearningMethod& fclm, const QSqlQuery& row) {
            fillRecordOfCardRow(fclm, row, &lastLearnedTimes);
        });
}

void ZRFilecardLearningMethodDao::loadFilecardLearningMethodIdMaps(
    ZRFilecardLearningMethodIdMap& byCard, ZRHashMapTimestamp& changeTimes)
{
    // A failed read (logged) leaves the maps without the rows.
    selectRows(ZRTextTable::systemText(CardLearningMethods::IdMaps), {}, [&](const QSqlQuery& row) {
        const int localId = row.value(0).toInt();
        const qlonglong cardCloudId = row.value(1).toLongLong();
        const int method = row.value(2).toInt();
        const qlonglong changed = row.value(3).toLongLong();
        QMap<int, int> entry;
        entry.insert(method, localId);
        byCard[cardCloudId].append(entry);
        changeTimes.insert(static_cast<qlonglong>(localId), changed);
    });
}

void ZRFilecardLearningMethodDao::fillFilecardLearningMethodFromQuery(
    ZRFilecardLearningMethod& fclm, QSqlQuery& query, ZRCloudIdLookup* cards)
{
    fclm.setId(query.value(0).toInt());
    const int cardKey = query.value(1).toInt();
    fclm.setFilecardKey(cardKey);
    fclm.setCard_ref(cards != nullptr
                         ? cards->cloudIdOf(cardKey)
                         : getCloudIDForLocalID(cardKey, ZRTextTable::systemText(CardTable)));
    fclm.setCurrentBox(query.value(2).toInt());
    fclm.setActivated(query.value(5).toInt() != 0);
    fclm.setCloudID(query.value(6).toLongLong());
    fclm.setStatusValue(query.value(8).toInt() == 1 ? REMOVED : ACTIVE);
    fclm.setChanged(query.value(9).toInt() == 1);
    fclm.setLastModified(query.value(7).toLongLong());
    fclm.setLastLearnedDateTime(lastLearnedFromText(query.value(3).toString()));
    fclm.setMethod_ref(query.value(4).toInt());
}
