#pragma once

#include "ZRLearnEngineRandom.h"

#include <QDate>
#include <QDateTime>

// The long-time learning method: six boxes, each with an interval in days after which
// a card in it is due again. A session takes the cards due on its day, at most the daily
// quota ("filecards_per_day_longterm"; negative: all), draws them by the weighted box
// choice of the random method and hands each out once: an answered card leaves the
// boxes. A right answer moves a card up by one box, a wrong one down by one.
//
// - The session day is the local calendar date at construction and stays for the whole
//   session, also past midnight.
// - A card is due when the local date it was last learned plus its box's interval is on
//   or before the session day; a card never learned (the epoch) is due.
// - Cards are examined in the loader's order; the quota takes the first due ones.
// - A card stored in a box outside 1 to 6 is taken as in the nearest box (logged).
// - getNextFileCard() throws ZRException code 38 once every card taken is answered.
// - The counts are the random method's: numberOfFileCards() the due cards not answered
//   yet, fileCardsPerBox() per box the due cards still in it plus those answered into it.
// - An answer for any card but the one drawn last answers false and stores nothing.
class ZRLearnEngineLongTime : public ZRLearnEngineRandom
{
    Q_OBJECT
public:
    // Throws ZRException code 37 when the probabilities do not add up to 100.
    ZRLearnEngineLongTime(const QVector<int>& boxProbabilities, const QVector<int>& boxDays);
    ~ZRLearnEngineLongTime() override;

    // A random card of the box the probabilities choose (an empty box passes the choice
    // on to the next one); no activation buffer, no second draw for the card before.
    ZRFileCard* getNextFileCard() override;
    // Empties the session and takes the due cards of the lessons; false when the cards
    // could not be read.
    bool loadFileCards(QList<int> lessonIds) override;

    QDate sessionDay() const;
    const QVector<int>& boxDays() const { return m_boxDays; }

protected:
    // The engine's answer without the random method's search of the boxes.
    bool answer(ZRFileCard* card, bool right) override;
    int nextBox(int box, bool right, const ZRFileCard& card) const override;
    bool takeAnswer(ZRFileCard& card, int oldBox, int newBox, bool right) override;
    void recordMissing(const ZRFileCard& card, bool statistics, bool right) override;

private:
    QVector<int> m_boxDays;
    QDateTime m_sessionStart;
};
