#include "ZRServerURLDao.h"

#include "ZRDatabaseTexts.h"
#include "ZRTextTable.h"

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
    return selectFirstRow(ZRTextTable::systemText(ZRDatabaseTexts::LoadServerUrl), {1},
                          [&url](const QSqlQuery& row) { url = row.value(0).toString(); });
}
