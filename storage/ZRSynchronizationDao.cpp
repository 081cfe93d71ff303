#include "ZRSynchronizationDao.h"

#include "ZRDatabaseTexts.h"
#include "ZRSyncTimestampObject.h"
#include "ZRTextTable.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

namespace T = ZRDatabaseTexts;
namespace S = ZRDatabaseTexts::Synchronization;

QString text(qint64 id)
{
    return ZRTextTable::systemText(id);
}

} // namespace

ZRSynchronizationDao::ZRSynchronizationDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

bool ZRSynchronizationDao::storeSync(ZRSyncTimestampObject& timestampObject)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(text(S::StoreSync).arg(text(T::SyncTable), text(S::StoreColumns)));
    if (timestampObject.id() > 0) {
        query.bindValue(0, timestampObject.id());
    }
    query.bindValue(1, QString::number(timestampObject.timestamp().toMSecsSinceEpoch()));
    query.bindValue(2, timestampObject.description());
    if (!execInTransaction(query)) {
        return false;
    }
    int id = 0;
    if (timestampObject.id() == 0 && newRowId(query, id)) {
        timestampObject.setId(id);
    }
    return true;
}

bool ZRSynchronizationDao::loadLastSyncTimestamp(QDateTime& time)
{
    if (!isValid()) {
        return false;
    }
    QVariant last;
    if (!selectRows(text(S::LatestSyncLast).arg(text(T::SyncTable)), {},
                    [&](const QSqlQuery& row) { last = row.value(1); })) {
        return false;
    }
    time = QDateTime::fromMSecsSinceEpoch(1, Qt::UTC);
    if (!last.isValid()) {
        return false;
    }
    time = QDateTime::fromMSecsSinceEpoch(last.toLongLong(), Qt::UTC);
    return true;
}
