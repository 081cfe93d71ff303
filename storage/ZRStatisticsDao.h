#pragma once

#include "ZRGenericDao.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QVariant>
#include <QVector>

class QSqlQuery;
class ZRStatistic;

// The read-only questions of the statistics page and of the home page's to-do list:
// the cards in each box, the cards never seen, the success factor, the right and wrong
// answers and the learning time since a time, and the cards due on the coming days. It
// reads the card learning-method rows, the learning history and the cards; it writes
// nothing.
//
// Contracts:
// - Only cards that are not deleted count, and only history rows that are not deleted.
// - A card was never learned in a method when its learning-method row has no last-learned
//   text or one before the day after the epoch ("1970-01-02"), whatever zone wrote it.
// - Days are local calendar days (the learning history's days); "today" is the local
//   date of the model clock's current time, taken once per call.
// - Due day of a card in box b (1 to 6) with the interval d of b (the long-time option
//   "box_<b>_days"; read in box order up to the first missing one, the rest count 0
//   days), whatever the learning method: the day it was last learned (the date written
//   in its last-learned text) plus d when that lies after today; today plus d when it was
//   never learned and b is above 1; else today. A row in a box outside 1 to 6 counts on
//   no day; the call logs how many it skipped.
// - An invalid connection answers false and logs nothing (an empty lesson list answers
//   the box and never-seen questions without the database). Failing statements are
//   logged, except those of the answer and learning-time queries, which answer false
//   silently, as they do without a row.
class ZRStatisticsDao : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRStatisticsDao(const QString& connectionName, QObject* parent);

    // Adds the number of cards of the lessons in each box of the method to the map
    // entry of the box (the map is not cleared first). An empty lesson list clears the
    // map and answers true.
    bool countCardsInBoxes(QMap<int, int>& out_numberOfCardsPerBox, int in_learningMethodId,
                           QList<int> in_lessonIds);
    // The number of cards of the lessons never learned in the method; 0 for an empty
    // lesson list.
    bool countCardsNeverSeen(int& out_numberOfCardsNeverSeen, int in_learningMethodId,
                             QList<int> in_lessonIds);
    // Right answers divided by all answers of the method's history rows of that exam
    // (0 for none) since the time; 0 when there are no answers.
    bool getFactorOfSuccessBasedOnRightWrong(double& factorOfSuccess, int learningMethodID,
                                             qlonglong sinceInMs, qlonglong exam);
    // Adds the right and wrong answers of every history row since the time, of all
    // methods (-1) or of one, to the statistic's bucket of the row's local day. False
    // when there is no such row.
    bool getRightWrongAnswerCountSince(qlonglong sinceInMs, ZRStatistic& stat,
                                       int learningMethodId);
    // Adds the learning seconds of every history row since the time to the map entry of
    // its time stamp (milliseconds); rows whose time stamp or seconds are no number are
    // skipped. False when there is no such row.
    bool getLearndurationPerDaySince(qlonglong sinceInMs, QMap<qlonglong, qlonglong>& stat);
    // The home page's to-do list: adds the number of cards due in the long-time method
    // today and on each of the following days up to kHomePageDays in all to the map entry
    // of that day, inserting days that are missing (a day without cards stays absent);
    // overdue cards are due today. The rows are counted as the outlook
    // (countCardsLearnedPerDayAndBox) counts them for the long-time method, so both give
    // the same answer.
    bool countCardsLearnedPerDay(QMap<QDate, int>& out);
    // The statistics page's outlook: adds the number of cards of the lessons (none, or a
    // first id -1: all lessons) due in the learning method (-1: all methods) on each day
    // to the map entry of that day, only for days the map already holds.
    bool countCardsLearnedPerDayAndBox(QMap<QDate, int>& out, QList<int> lessonIds,
                                       int learningMethodId);

    // The last-learned text below which a card was never learned, as bound.
    static QVariant neverLearnedBefore();
    // The days the home page's to-do list counts, today first.
    static constexpr int kHomePageDays = 7;

private:
    // Runs the statement and counts its due-card rows (last-learned text, box) into the
    // days out holds; a row due on another day is not counted. False when the statement
    // fails (logged).
    bool countDueCards(const QString& statement, const QVariantList& values, QMap<QDate, int>& out,
                       const char* caller);
    // The six box intervals in days, index 1 to 6 (index 0 unused).
    QVector<int> boxDays();
};
