#pragma once

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QSqlQuery;
class ZRBusinessLogicObject;

// Base of every data access object of the user database. All DAOs work on one
// named Qt SQL connection; none keeps a QSqlDatabase or QSqlQuery between calls.
//
// Conventions every DAO follows:
// - isValid() first; an invalid connection gives false (or the documented "not
//   valid" value) and logs nothing;
// - statements are SYS texts of the text table; table names put in with arg()
//   are names of the text table or are checked with isKnownTableName();
// - a failed statement is logged with logSqlError() and gives false;
// - booleans bind as 0/1, times as milliseconds since the epoch (UTC, from
//   ZRModelClock), cloud ids as qlonglong; a new row's id comes from newRowId();
// - work of more than one statement that must land whole runs under a
//   ZRTransactionGuard, which joins a caller's transaction instead of ending it;
//   a store remembers each object it gives an id or clears the changed flag of
//   (rememberStored()) before it does, so a rollback gives the object its state back.
class ZRGenericDao : public QObject
{
    Q_OBJECT
public:
    ZRGenericDao(const QString& connectionName, QObject* parent);
    ~ZRGenericDao() override;

    const QString& connectionName() const { return m_connectionName; }
    // The named connection (Qt reopens it when it was closed).
    QSqlDatabase database() const;

    bool isValid() const;
    // The connection's own transaction, begun, committed and rolled back as it
    // stands: these neither nest nor join. Stores use ZRTransactionGuard instead.
    bool transaction();
    // Commits; a failed commit is logged and rolled back, so the connection never
    // stays inside a transaction.
    bool commit();
    void rollback();

    // Remembers the object with the innermost transaction guard of the connection, so
    // that a rollback of its share gives it back its id, changed flag and time.
    void rememberStored(ZRBusinessLogicObject& object) const;

    QString getUserCloudIDForLocalID(qlonglong localUserId);
    qlonglong getCloudIDForLocalID(int localId, const QString& tableName);
    int getLocalIDForCloudID(qlonglong cloudId, const QString& tableName);
    bool markAsDeleted(const QString& tableName, int id);
    void businessLogicObjectSecurityCheck(ZRBusinessLogicObject* object, qlonglong cloudId,
                                          const QString& typeName);
    void logSqlError(QSqlQuery& query);
    static QString joinIds(const QList<int>& ids);

    // Runs the shared statement for the id of the row inserted last on the query;
    // true and the id when it yields a row.
    static bool newRowId(QSqlQuery& query, int& id);

    // Executes a prepared statement under a transaction guard of its own (which joins
    // an open transaction): false when the guard cannot begin (logged); a failed
    // statement is logged and rolls the guard's share back; otherwise the result of
    // the guard's commit.
    bool execInTransaction(QSqlQuery& query);
    // Executes a prepared statement inside whatever transaction is open, for work that
    // holds a guard of its own already: false when it fails (logged).
    bool execStatement(QSqlQuery& query);
    // Executes a prepared look-up and gives column 0 of its first row: false when
    // the statement fails (logged) or yields no row.
    bool execFirstValue(QSqlQuery& query, QVariant& value);
    // The frame of a read: prepares the statement, binds the values in order from
    // position 0, runs it forward only and calls read with the query on each row, in
    // order. False when the statement fails (logged); read is then never called.
    bool selectRows(const QString& statement, const QVariantList& values,
                    const std::function<void(QSqlQuery&)>& read);
    // The frame of a one-row read: as selectRows, with read called on the first row
    // only. False when the statement fails (logged) or yields no row (not logged).
    bool selectFirstRow(const QString& statement, const QVariantList& values,
                        const std::function<void(QSqlQuery&)>& read);
    // The frame of a write: prepares the statement, binds the values in order from
    // position 0 and runs it inside whatever transaction is open. False when it fails
    // (logged); rowsAffected, when given, gets the number of rows it changed.
    bool execStatement(const QString& statement, const QVariantList& values,
                       int* rowsAffected = nullptr);
    // The frame of a record's row write: prepares the statement, binds the record's id at
    // position 0 (null for a new record, whose id is 0) and the columns from position 1,
    // and runs it inside whatever transaction is open; a new record then gets the id of its
    // row. False when it fails (logged). The caller remembers the record with its guard
    // first, so that a rollback gives it back its id.
    bool storeRecordRow(const QString& statement, ZRBusinessLogicObject& record,
                        const QVariantList& columns);
    // The frame of one write for many rows: under a transaction guard of its own (which
    // joins an open transaction) prepares the statement once and gives it to runs, which
    // binds and runs it row by row (through execStatement(query), which logs a failure) and
    // answers whether every row went in. False when the guard cannot begin or preparing
    // fails (both logged) or when runs answers false (the guard's share is then rolled
    // back); otherwise the result of the guard's commit.
    bool execForEachRow(const QString& statement, const std::function<bool(QSqlQuery&)>& runs);
    // Makes a title unique: the title itself when counter is 0, else "title counter",
    // then the following numbers, until the count statement finds no other row with
    // the candidate (bound at position 0; otherValues follow from position 1). The
    // title is taken as it stands, also when it holds "%1". False when the count fails
    // (logged); the title then stays.
    bool makeUniqueTitle(QString& title, int counter, const QString& countStatement,
                         const QVariantList& otherValues);

    // The table names of the schema; a table name that reaches SQL from a caller
    // must be one of them.
    static const QStringList& knownTableNames();
    static bool isKnownTableName(const QString& name);

    // The connection name of every DAO (a SYS text).
    static QString defaultConnectionName();

private:
    // Prepares the statement on query, binds the values in order from position 0 and
    // runs it: false when it fails (logged).
    bool runBound(QSqlQuery& query, const QString& statement, const QVariantList& values);

    QString m_connectionName;
};
