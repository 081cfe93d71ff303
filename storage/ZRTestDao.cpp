#include "ZRTestDao.h"

#include <QSqlQuery>

ZRTestDao::ZRTestDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

ZRTestDao::~ZRTestDao() = default;

bool ZRTestDao::executeStatement(const QString& statement)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(statement);
    return execInTransaction(query);
}
