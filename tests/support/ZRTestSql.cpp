#include "ZRTestSql.h"

#include "ZRGenericDao.h"
#include "ZRSqlCipherDriver.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace ZRTestSql {

namespace {
QSqlDatabase userDatabase()
{
    return QSqlDatabase::database(ZRGenericDao::defaultConnectionName());
}
} // namespace

bool exec(const QString& statement)
{
    return exec(userDatabase(), statement);
}

bool exec(const QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement)) {
        qWarning() << "statement failed:" << statement << query.lastError().text();
        return false;
    }
    return true;
}

QVariant value(const QString& statement)
{
    return value(userDatabase(), statement);
}

QVariant value(const QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement)) {
        qWarning() << "statement failed:" << statement << query.lastError().text();
        return QVariant();
    }
    return query.next() ? query.value(0) : QVariant();
}

QStringList dump(const QStringList& tables)
{
    QStringList rows;
    for (const QString& table : tables) {
        QSqlQuery query(userDatabase());
        if (!query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table))) {
            qWarning() << "statement failed:" << table << query.lastError().text();
            rows << QStringLiteral("unreadable %1").arg(table);
            continue;
        }
        while (query.next()) {
            QStringList columns{table};
            for (int i = 0; i < query.record().count(); ++i) {
                columns << query.value(i).toString();
            }
            rows << columns.join(QLatin1Char('|'));
        }
    }
    return rows;
}

int count(const QString& statement)
{
    return count(userDatabase(), statement);
}

int count(const QSqlDatabase& db, const QString& statement)
{
    const QVariant result = value(db, statement);
    return result.isValid() ? result.toInt() : -1;
}

bool inTransaction()
{
    const QSqlDatabase db = userDatabase();
    const auto* driver = qobject_cast<const ZRSqlCipherDriver*>(db.driver());
    return driver != nullptr && driver->isInTransaction();
}

} // namespace ZRTestSql
