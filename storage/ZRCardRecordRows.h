#pragma once

#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRGenericDao.h"
#include "ZRRecordStore.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>

// The rows of a card's record table (learning methods, statistics): read straight into the
// record lists the cards hold, and written through a record store.
namespace ZRCardRecordRows {

// The keys of cards, in order, for the statement that reads their rows.
inline QList<int> keysOf(const QList<ZRFileCard*>& cards)
{
    QList<int> keys;
    keys.reserve(cards.size());
    for (const ZRFileCard* card : cards) {
        keys.append(card->id());
    }
    return keys;
}

// Runs through the rows of query (executed, the card key in column 1) and gives each card
// its rows as records, in row order: the list listOf(card) of the first card with a key
// keeps its records and has them filled by fillRecord (a copy of a default record is
// added where the list is shorter), and loses the records beyond its rows; a card without
// rows ends with an empty list, and a further card with the same key (a lesson loaded
// twice) gets a copy of the first card's list. So every card ends as if its list had been
// replaced by new records read from its rows.
template <typename Record, typename ListOf, typename Fill>
void fillRecordLists(QSqlQuery& query, const QList<ZRFileCard*>& cards, ListOf listOf,
                     Fill fillRecord)
{
    QHash<int, ZRFileCard*> firstOfKey;
    firstOfKey.reserve(cards.size());
    for (ZRFileCard* card : cards) {
        if (!firstOfKey.contains(card->id())) {
            firstOfKey.insert(card->id(), card);
        }
    }
    // How many records of each card are filled so far.
    QHash<ZRFileCard*, int> filled;
    filled.reserve(cards.size());
    const Record blank;
    int lastKey = 0;
    ZRFileCard* lastCard = nullptr;
    while (query.next()) {
        const int key = query.value(1).toInt();
        if (lastCard == nullptr || key != lastKey) {
            lastKey = key;
            lastCard = firstOfKey.value(key, nullptr);
            if (lastCard == nullptr) {
                continue;
            }
        }
        int& count = filled[lastCard];
        QList<Record>& list = listOf(lastCard);
        if (count == list.size()) {
            list.append(blank);
        }
        fillRecord(list[count], query);
        ++count;
    }
    for (ZRFileCard* card : cards) {
        ZRFileCard* first = firstOfKey.value(card->id());
        if (first != card) {
            listOf(card) = listOf(first);
            continue;
        }
        QList<Record>& list = listOf(card);
        const int count = filled.value(card, 0);
        if (count == 0) {
            list.clear();
        } else {
            list.erase(list.begin() + count, list.end());
        }
    }
}

// Reads the rows of the cards' records into their lists, as fillRecordLists does: statement
// takes the cards' keys (a list of ids) at its last open argument. False on an invalid
// connection or when the statement fails (logged); true at once for no cards.
template <typename Record, typename ListOf, typename Fill>
bool loadRecordLists(ZRGenericDao& dao, const QString& statement, const QList<ZRFileCard*>& cards,
                     ListOf listOf, Fill fillRecord)
{
    if (!dao.isValid()) {
        return false;
    }
    if (cards.isEmpty()) {
        return true;
    }
    QSqlQuery query(dao.database());
    query.setForwardOnly(true);
    if (!query.exec(statement.arg(ZRGenericDao::joinIds(keysOf(cards))))) {
        dao.logSqlError(query);
        return false;
    }
    fillRecordLists<Record>(query, cards, listOf, fillRecord);
    return true;
}

// Writes a record of a card through store, inside the guard the caller holds: the record's
// id (a stored record) at 0, the card key at 1, the record's own columns from 2 through
// bindOwn(query), then the deleted flag at flagsAt and the changed flag after it. Only a
// removed record is deleted; a created one is stored as active, as the server keeps it.
template <typename BindOwn>
bool storeRecord(ZRRecordStore& store, ZRBusinessLogicObject& record, int fileCardKey, int flagsAt,
                 BindOwn bindOwn)
{
    QSqlQuery* query = store.statementForRecord(record.id());
    if (query == nullptr) {
        return false;
    }
    query->bindValue(1, fileCardKey);
    bindOwn(*query);
    query->bindValue(flagsAt, record.statusValue() == REMOVED ? 1 : 0);
    query->bindValue(flagsAt + 1, record.isChanged() ? 1 : 0);
    return store.store(*query, record);
}

// Every record of the list for the card through a DAO's Store (store(record, key)), without
// a guard of its own; false at the first record that fails.
template <typename Store, typename Record>
bool storeEach(Store& store, QList<Record>& list, int fileCardKey)
{
    for (Record& record : list) {
        if (!store.store(record, fileCardKey)) {
            return false;
        }
    }
    return true;
}

// Records of several cards through one Store of the DAO under one guard: entryAt(it) gives
// the record (a pointer; a null one fails the store) and its card key at each position
// from begin to end. False on an invalid connection; rolled back whole at the first record
// that fails.
template <typename Store, typename Dao, typename Iterator, typename EntryAt>
bool storeOfCards(Dao& dao, Iterator begin, Iterator end, EntryAt entryAt)
{
    if (!dao.isValid()) {
        return false;
    }
    Store store(dao);
    return ZRRecordStore::inTransaction(dao, [&]() {
        for (Iterator it = begin; it != end; ++it) {
            const auto entry = entryAt(it);
            if (entry.first == nullptr || !store.store(*entry.first, entry.second)) {
                return false;
            }
        }
        return true;
    });
}

} // namespace ZRCardRecordRows
