#pragma once

#include "ZRGenericDao.h"

#include <QDate>
#include <QList>
#include <QString>

class QSqlQuery;
class ZRLearningHistory;
class ZRRecordStore;

// The learner's diligence: one row per day, learning method, device (hardware id) and
// exam (0 for none) with the learning time, the answer counts, the cards in each box and
// the success factor. The learning-history manager looks today's row up, adds to it and
// stores it again; the download of the synchronisation looks the local row of a
// downloaded day up and stores what it takes; the loading of changed objects reads rows
// with fillLearningHistoryFromQuery.
//
// Days. A day is a local calendar day: it runs from local 00:00 of its date up to, not
// including, local 00:00 of the next date (startOfDay() and endOfDay() below; a day with
// a change of daylight saving time is 23 or 25 hours long). A row belongs to the day its
// time stamp falls in. "Today" is the local date of the model clock's current time
// (today()). Every caller that asks whether a record is still today's, or which day a
// downloaded record belongs to, uses these same functions.
//
// Contracts:
// - Storing a record with id 0 inserts a row and gives the record the row's id; a record
//   with an id replaces its row. The row takes the user key and the hardware id given to
//   the store, not the record's device_ref (except in the list form without one).
// - The status REMOVED is stored as deleted, CREATED and ACTIVE as not deleted; the
//   changed flag and the change time are stored as the record holds them.
// - Reading a row gives the record its changed flag as stored (so storing a loaded record
//   again keeps a pending upload) and the status REMOVED for a deleted row, ACTIVE for any
//   other; the flag is set before the change time, so reading never re-stamps a record.
// - The day look-ups find only rows that are not deleted; when several match, the one
//   stored last (highest id). Without a row they answer false, log nothing and leave the
//   destination as it was.
// - The hardware id is bound, never part of a statement's text.
// - Stores run under a transaction guard of their own (joining a transaction already
//   open); a list under one guard that the first failure rolls back whole, which also
//   gives the list's new records back the id 0.
// - An invalid connection answers false and logs nothing; a statement that fails to
//   prepare for a store answers false without a log; every other failure is logged.
class ZRLearningHistoryDao : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRLearningHistoryDao(const QString& connectionName, QObject* parent);

    bool storeLearningHistory(ZRLearningHistory* lh, int userKey, QString hardwareID);
    // Every record with the same user key and hardware id.
    bool storeLearningHistory(QList<ZRLearningHistory*>& list, int userKey, QString hardwareID);
    // Every record with its own device_ref as hardware id, always in one transaction.
    bool storeLearningHistory(QList<ZRLearningHistory*>& list, int userKey);

    // Fills destination from today's row (today()).
    bool loadLearningHistoryForToday(ZRLearningHistory* destination, int learningMethodID,
                                     QString& hardwareID, qlonglong exam);
    // Fills destination from the row of the local day d.
    bool loadLearningHistoryForParticularDay(ZRLearningHistory* destination, int learningMethodID,
                                             QDate d, QString hardwareID, qlonglong exam);

    // Fills the record from the current row of a query over the whole history row (its
    // columns in table order).
    void fillLearningHistoryFromQuery(ZRLearningHistory* history, QSqlQuery& query);

    // The local calendar date of the model clock's current time.
    static QDate today();
    // The local day of a time stamp (milliseconds since the epoch).
    static QDate dayOfTimestamp(qint64 msecsSinceEpoch);
    // The first millisecond of the local day, and the first millisecond of the next day.
    static qint64 startOfDay(const QDate& day);
    static qint64 endOfDay(const QDate& day);

private:
    // Stores the record inside the guard the caller holds.
    bool storeOne(ZRLearningHistory& lh, int userKey, const QString& hardwareID,
                  ZRRecordStore& store);
};
