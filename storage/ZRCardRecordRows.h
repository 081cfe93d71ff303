#pragma once

#include "ZRFileCard.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>

// Reading rows of a card's record table (learning methods, statistics) straight into the
// record lists the cards hold.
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

} // namespace ZRCardRecordRows
