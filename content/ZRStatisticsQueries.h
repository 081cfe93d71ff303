#pragma once

#include <QDate>
#include <QList>
#include <QMap>

class ZRCategory;
class ZRStatistic;

// The figures of the statistics page, read through the storage facade (getDatabase())
// on the GUI thread. They keep no state. Days are the learning history's local days
// (ZRLearningHistoryDao::today and dayOfTimestamp); a learning method is an id of
// ZRLearningMethod (0 random, 1 long-time, 2 sequence). A ZRStatistic returned is new,
// without parent, and the caller's.

// The cards of the lessons in each box of the method (box1 .. box6), the cards never
// seen (not part of the total) and the total of the six boxes. An empty lesson list
// counts nothing. False when a count failed; the out-parameters are then left as they
// were.
bool loadOverviewData(int learningMethod, const QList<int>& lessonIds, int& box1, int& box2,
                      int& box3, int& box4, int& box5, int& box6, int& neverSeen, int& total);

// The learning minutes (seconds / 60, not rounded) of the history since the start of a
// statistic of the period kind, added to the buckets of their local days. A failed read
// leaves the buckets at 0.
ZRStatistic* loadEffortData(int periodKind);

// Sets the days today .. today + 6 of the map to 0 and counts onto them the cards of the
// lessons due on each day by the long-time intervals (so each card counts once): overdue
// cards count for today, cards due after the seventh day are not counted. The lesson
// ids are the lessons themselves, sub-lessons included (-1 entries are left out); an
// empty list counts no card. A failed read leaves the days at 0.
void loadLookoutData(QMap<QDate, int>& dueCardsPerDay, QList<int> lessonIds);

// Copies of the categories of the signed-in user (ZRUserController), in storage order;
// empty when none could be loaded.
QList<ZRCategory> loadCategoriesOfCurrentUser();

// The two halves of a method's success factor, each from 0 to 1.
struct ZRSuccessFactorParts
{
    // How far the cards of the whole collection have moved up the boxes: boxes 1 .. 6
    // weighted 0.0, 0.2, .. 1.0, divided by all cards with a record of the method.
    double boxFactor = 0.0;
    // The share of right answers of the method's whole history (exam 0).
    double rightShare = 0.0;
    double successFactor() const { return 0.5 * boxFactor + 0.5 * rightShare; }
};

// The success factor of the method (calculateFactorOfSuccess) and the right and wrong
// answers of the method's history since the start of a statistic of the period kind,
// in the buckets of their local days. A failed read leaves the buckets empty. The
// factor's halves go into parts when it is given.
ZRStatistic* loadSuccessData(int learningMethod, double& successFactor, int periodKind,
                             ZRSuccessFactorParts* parts = nullptr);

// The halves of the method's success factor. A failed read counts 0; a collection
// without cards gives a box factor of 0.
ZRSuccessFactorParts successFactorParts(int learningMethod);

// The success factor of the method over the whole collection and the whole history: half
// the box factor and half the share of right answers (successFactorParts).
void calculateFactorOfSuccess(double& successFactor, int learningMethod);
