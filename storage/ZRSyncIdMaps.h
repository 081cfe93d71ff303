#pragma once

#include "ZRBusinessLogicObject.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

// Maps the synchronisation fills and reads: a 64-bit id (usually a cloud id) to the
// local id, and to the modification time in milliseconds. Inserting replaces the
// entry of an equal key.
using ZRHashMapID = QHash<qlonglong, int>;
using ZRHashMapTimestamp = QHash<qlonglong, qlonglong>;

// The local deletions the pre-delete request sends: the object-kind key
// ("categories", "lessons", "filecards", "medias") to its entries, each exactly two
// numbers, the cloud id first and the change time in milliseconds second.
using ZRDeletedSyncObjectsMap = QMap<QString, QList<QList<qlonglong>>>;

// One row as the synchronisation read it: its local id and the change time it had
// then (milliseconds since the epoch, UTC).
struct ZRChangedRow
{
    int localId = 0;
    qlonglong changeTime = 0;

    bool operator==(const ZRChangedRow& other) const
    {
        return localId == other.localId && changeTime == other.changeTime;
    }
};

// The rows whose changed flags may be cleared once the server has what was read of
// them: table name to the rows of that table, several per name, each with the change
// time it had when it was read. Clearing (ZRBusinessLogicObjectDao::disableChangedFlag)
// leaves the flag of a row whose change time has moved since, so an edit made while
// an upload ran is uploaded by the next synchronisation instead of being lost.
//
// Fill it as the rows are read: the upload inserts each object it sends right after
// loading it, before anything changes the object (setting its changed flag re-stamps
// its time); loadChangedAndDeletedObjects inserts the deleted rows it reports.
class ParameterizedMultiMap
{
public:
    void insert(const QString& tableName, int localId, qlonglong changeTime)
    {
        m_rows[tableName].append(ZRChangedRow{localId, changeTime});
    }
    // The object's local id with its modification time as it stands.
    void insert(const QString& tableName, const ZRBusinessLogicObject& object)
    {
        insert(tableName, object.id(), object.lastModified());
    }

    // The rows listed under the name, in the order they were inserted.
    QVector<ZRChangedRow> rows(const QString& tableName) const { return m_rows.value(tableName); }
    // Their local ids, in the same order.
    QList<int> values(const QString& tableName) const
    {
        QList<int> ids;
        for (const ZRChangedRow& row : m_rows.value(tableName)) {
            ids.append(row.localId);
        }
        return ids;
    }
    bool contains(const QString& tableName) const { return m_rows.contains(tableName); }
    QStringList keys() const { return m_rows.keys(); }
    // The number of rows under all names.
    int size() const
    {
        int count = 0;
        for (const QVector<ZRChangedRow>& rows : m_rows) {
            count += rows.size();
        }
        return count;
    }
    bool isEmpty() const { return m_rows.isEmpty(); }
    void clear() { m_rows.clear(); }

    bool operator==(const ParameterizedMultiMap& other) const { return m_rows == other.m_rows; }
    bool operator!=(const ParameterizedMultiMap& other) const { return !(*this == other); }

private:
    QMap<QString, QVector<ZRChangedRow>> m_rows;
};

Q_DECLARE_METATYPE(ParameterizedMultiMap)
