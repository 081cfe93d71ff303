#pragma once

#include "ZRGenericDao.h"

#include <QList>
#include <QUuid>
#include <QVariant>

#include <functional>

class QSqlQuery;
class ZRAnswerStatistics;

// Every single answer the learner gives: the card (local key and cloud id), right or
// wrong, learning method, box, device and the times the card was shown and answered.
// The rows are the upload queue of the answers: the learn controller stores one row per
// answer, the upload first refreshes the card cloud ids of all rows, loads the rows whose
// card has a cloud id, sends them and then deletes exactly those rows.
//
// Contracts:
// - An answer is identified by its uuid, stored as braced text; storing an answer with a
//   uuid that is stored already replaces its row. No row id, change time or flag is
//   written, and the record's own id stays as it was.
// - Times are milliseconds since the epoch; an invalid time is stored as 0. Loaded
//   records carry their times in UTC.
// - A right-answer column holding anything but 1 loads as a wrong answer.
// - Stores run under a transaction guard of their own (a list under one guard, rolled
//   back whole at the first failure); the guard joins a transaction that is already
//   open.
// - An invalid connection answers false and logs nothing; a statement that fails to
//   prepare for a store answers false without a log; every other failing statement is
//   logged.
class ZRAnswerStatisticsDao : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRAnswerStatisticsDao(const QString& connectionName, QObject* parent);

    // Inserts the answer as a row of the card fileCardKey.
    bool storeAnswerStatistics(ZRAnswerStatistics& fcs, int fileCardKey);
    // The same for a pointer; null answers false.
    bool storeAnswerStatistics(ZRAnswerStatistics* fcs, int fileCardKey);
    // Every answer of the list, in order, for the same card.
    bool storeAnswerStatistics(QList<ZRAnswerStatistics>& list, int fileCardKey);

    // Appends the rows of one card, oldest answer first; a card without rows leaves the
    // list as it was.
    bool loadAnswerStatisticsListForFileCard(int filecard_id, QList<ZRAnswerStatistics>& result);
    // Appends new records (no parent) of the rows to upload, those whose card has a cloud
    // id, oldest answer first. The caller owns and deletes them, also after a failure,
    // which leaves the records made before it in the list.
    bool loadAnswerStatisticsListForAllFileCards(QList<ZRAnswerStatistics*>& result);
    // Gives every row the current cloud id of its card (rows stored while the card had
    // none); rows of cards that no longer exist keep theirs.
    bool updateAnswerStatisticsFilecardCloudIDs();
    // Deletes the rows whose card has a cloud id: the rows the upload loaded, once the
    // server has accepted them.
    bool deleteAllAnswerStatisticsWithCloudId();
    // Deletes the rows of exactly these answers, in one transaction (joining an open
    // one): the upload's clean-up, which leaves answers stored while it ran for the next
    // synchronisation. An empty list deletes nothing and answers true.
    bool deleteAnswerStatisticsWithUuids(const QList<QUuid>& uuids);

private:
    // Inserts the records in order with one prepared statement, under one guard; false
    // at the first failure.
    bool storeRecords(const QList<ZRAnswerStatistics*>& records, int fileCardKey);
    bool storeOne(QSqlQuery& query, ZRAnswerStatistics& fcs, int fileCardKey);
    bool prepareInsert(QSqlQuery& query);
    bool loadRows(qint64 statement, const QVariant& bound,
                  const std::function<void(const QSqlQuery&)>& takeRow);
    static void fillFromRow(ZRAnswerStatistics& record, const QSqlQuery& query);
    bool runMaintenance(qint64 statement, bool bindZero);
};
