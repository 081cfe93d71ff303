#pragma once

#include <QPointer>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVector>

#include "ZRSqlCipherDriver.h"

struct sqlite3_stmt;

// One statement on a ZRSqlCipherDriver connection. The statement is prepared once and
// reused by every exec of the same QSqlQuery. A forward-only query reads each row straight
// from SQLite; a scrollable one keeps the rows it has fetched so far.
class ZRSqlCipherResult : public QSqlResult
{
public:
    explicit ZRSqlCipherResult(ZRSqlCipherDriver* pDriver);
    ~ZRSqlCipherResult() override;

    QVariant handle() const override;

protected:
    QVariant data(int index) override;
    bool isNull(int index) override;
    bool reset(const QString& query) override;
    bool prepare(const QString& query) override;
    bool exec() override;
    bool fetch(int index) override;
    bool fetchFirst() override;
    bool fetchLast() override;
    bool fetchNext() override;
    int size() override;
    int numRowsAffected() override;
    QVariant lastInsertId() const override;
    QSqlRecord record() const override;
    void detachFromResultSet() override;

private:
    friend class ZRSqlCipherDriver;

    void finalizeStatement();
    void clearRows();
    bool bindValues();
    bool bindValue(int parameter, const QVariant& value);
    // Moves the statement to its next row: SQLITE_ROW, SQLITE_DONE or an error code (then
    // the error is set).
    int step();
    void finishStatement();
    QVariant columnValue(int column) const;
    void copyRow(QVariant* pTarget) const;
    int cachedRows() const;
    bool fillCacheTo(int index);
    void setStatementError(const QString& driverText, int code);

    QPointer<ZRSqlCipherDriver> m_pDriver;
    sqlite3_stmt* m_pStmt = nullptr;
    QSqlError m_prepareError;
    QSqlRecord m_record;
    QVector<QVariant::Type> m_nullTypes;
    int m_columns = 0;
    ZRSqlCipherDriver::StatementInfo m_info;
    // Per parameter of the statement: Qt's name of the value bound to it, or empty when it
    // takes the value at its position.
    QVector<QString> m_parameterNames;
    // A row that exec already stepped to and no fetch has taken yet.
    bool m_pendingRow = false;
    // The statement has delivered all its rows (and was reset).
    bool m_done = true;
    // Scrollable rows, or the one current row of a forward-only query once the statement
    // has moved past it.
    QVector<QVariant> m_rows;
    bool m_currentRowCopied = false;
    int m_rowsAffected = -1;
    QVariant m_lastInsertId;
};
