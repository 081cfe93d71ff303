#pragma once

#include "ZRGenericDao.h"

#include <QDateTime>

class ZRSyncTimestampObject;

// The times of the synchronisations, one row per stored time with a comment on why it
// was written. The latest row (the one stored last, not the largest time) is the time
// the next synchronisation asks the server for changes since.
class ZRSynchronizationDao : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRSynchronizationDao(const QString& connectionName, QObject* parent);

    // Stores the object's time (as the decimal text of its milliseconds) and
    // description under a transaction guard of its own (which joins a caller's
    // transaction). An object with id 0 adds a row and gets that row's id; one with a
    // greater id replaces the row of that id. False when the connection is not valid,
    // the guard cannot begin or the statement fails (logged, rolled back); a new row
    // whose id cannot be read back still counts as stored.
    bool storeSync(ZRSyncTimestampObject& timestampObject);
    // The time of the row stored last, in UTC: true when there is one. Once the
    // statement has run, time is set also when there is none, to one millisecond after
    // the epoch, so a first synchronisation asks for everything. False with time as it
    // was when the connection is not valid or the statement fails (logged).
    bool loadLastSyncTimestamp(QDateTime& time);
};
