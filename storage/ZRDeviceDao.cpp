#include "ZRDeviceDao.h"

#include "ZRDatabaseTexts.h"
#include "ZRTextTable.h"

#include <QSqlQuery>
#include <QVariant>

ZRDeviceDao::ZRDeviceDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

bool ZRDeviceDao::storeHardwareID(const QString& hardware_id)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(ZRDatabaseTexts::Devices::StoreHardwareId));
    query.bindValue(0, hardware_id);
    return execInTransaction(query);
}
