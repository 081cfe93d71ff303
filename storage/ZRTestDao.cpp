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
    if (!transaction()) {
        return false;
    }
    if (query.exec()) {
        return commit();
    }
    logSqlError(query);
    rollback();
    return false;
}
