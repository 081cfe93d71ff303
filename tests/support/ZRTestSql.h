#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// The statements a storage test runs itself, on the connection every DAO uses unless
// another is given. A statement that fails warns with the statement and the error, so
// a failing check says what went wrong.
namespace ZRTestSql {

// Runs a statement; false when it fails.
bool exec(const QString& statement);
bool exec(const QSqlDatabase& db, const QString& statement);
// Column 0 of the first row; an invalid value when the statement fails or yields no
// row.
QVariant value(const QString& statement);
QVariant value(const QSqlDatabase& db, const QString& statement);
// value() as a number (a count, a flag, an id); -1 when there is no value.
int count(const QString& statement);
int count(const QSqlDatabase& db, const QString& statement);
// Whether a transaction is open on the connection, however it began.
bool inTransaction();
// Every row of the tables, one line a row with its columns joined by "|", in row-id
// order: two dumps compare equal exactly when no row changed.
QStringList dump(const QStringList& tables);

} // namespace ZRTestSql
