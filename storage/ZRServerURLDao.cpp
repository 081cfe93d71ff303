#include "ZRServerURLDao.h"

#include "ZRDatabaseTexts.h"
#include "ZRTextTable.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

ZRServerURLDao::ZRServerURLDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

ZRServerURLDao::~ZRServerURLDao() = default;

bool ZRServerURLDao::storeServerURL(const QString& url)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(ZRDatabaseTexts::StoreServerUrl));
    query.bindValue(0, 1);
    query.bindValue(1, url);
    return execInTransaction(query);
}

bool ZRServerURLDao::loadServerURL(QString& url)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(ZRDatabaseTexts::LoadServerUrl));
    query.bindValue(0, 1);
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    if (query.isSelect()) {
        if (query.driver()->hasFeature(QSqlDriver::QuerySize) && query.size() == 0) {
            return false;
        }
        if (!query.next()) {
            return false;
        }
        url = query.value(0).toString();
    }
    return true;
}
