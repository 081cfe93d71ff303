#pragma once

#include "ZRFilecardDao.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QVector>

#include <memory>

// The box counts of one learning method that a learning session books with every answer:
// the cards per box of the whole collection (exam 0) or of the lessons of one exam, and
// how many of them were last learned today, exactly as
// ZRDatabase::retrieveNumberOfFilecardsInBoxes counts them.
//
// Counting the collection takes a pass over every card; an answer moves one. So each set
// is counted in full once, on first use, and then kept up to date card by card:
// cardWillChange() reads where a card stands before an answer moves it, cardChanged()
// reads it again once the answer is written and moves it in every set counted so far.
// A set is counted in full again after forget(), when the local day changed since it was
// counted (its "learned today" would be another day's), and when a card's places could
// not be read.
//
// The card moves are followed only between cardWillChange() and cardChanged(); other
// changes of the collection during the session (an edit, a deletion, a download) show
// from the next full count. Everything runs on the GUI thread; days come from the model
// clock.
class ZRKeptBoxCounts
{
public:
    explicit ZRKeptBoxCounts(int methodId);

    // The counts of boxes 1 to 6 (and any other box a row holds) and the number of cards
    // of those last learned today, for exam 0 (the whole collection) or one exam; counted
    // in full when the set is not counted yet. False when counting failed: the outputs
    // are left as they were and the next call counts again.
    bool counts(qlonglong exam, QMap<int, int>& inBoxes, int& learnedToday);

    // Reads where the card stands; the first call of a session also counts the whole
    // collection, so that the answers after it never do.
    void cardWillChange(int cardId);
    // Reads the card of the last cardWillChange() again and moves it in every set counted;
    // nothing without such a call, or when it was followed already.
    void cardChanged();
    // Takes back the move of the last cardChanged(): the transaction that wrote the card
    // did not commit, so the database holds the card where it was before.
    void takeBackLastChange();
    // Every set is counted in full again at its next use.
    void forget();

private:
    using Places = QVector<ZRFilecardDao::BoxPlace>;
    struct Counted
    {
        QMap<int, int> inBoxes;
        int learnedToday = 0;
    };

    // The local day of the counts; a new day forgets them.
    void followDay();
    bool readPlaces(int cardId, Places& places);
    // Removes the places `from` and adds `to` in every set counted.
    void move(const Places& from, const Places& to);

    int m_method;
    QDate m_day;
    // The day's bounds in milliseconds since the epoch, so that most calls need no
    // conversion to local time.
    qint64 m_dayStart = 0;
    qint64 m_dayEnd = 0;
    // The places of the day's cards, read with a statement prepared once a day.
    std::unique_ptr<ZRFilecardDao::BoxPlaceReader> m_pReader;
    QHash<qlonglong, Counted> m_counted;
    // The card of cardWillChange() and its places then.
    int m_cardId = 0;
    Places m_before;
    // The move of the last cardChanged(), for takeBackLastChange().
    bool m_hasLastMove = false;
    Places m_lastFrom;
    Places m_lastTo;
};
