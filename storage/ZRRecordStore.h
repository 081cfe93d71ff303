#pragma once

#include <QSqlQuery>
#include <QString>

#include <functional>

class ZRBusinessLogicObject;
class ZRGenericDao;

// How the content DAOs write a record row: a plain insert for a new record (id 0)
// and the replacing statement for a stored one, each prepared on first use and
// reused for every record of one store call; a statement or a whole list runs in a
// transaction of its own when asked; a new row's id comes back to the record.
class ZRRecordStore
{
public:
    // insertText and replaceText are SYS texts whose %1 is the table and %2, when
    // columns is given, the column list.
    ZRRecordStore(ZRGenericDao& dao, qint64 insertText, qint64 replaceText, qint64 tableText,
                  qint64 columnsText = 0);

    // The statement for a new or a stored record, prepared; nullptr when preparing
    // failed, which the stores answer with false and no log line.
    QSqlQuery* statementFor(bool isNew);

    // The statement for a record with this id (0: a new record), prepared, with the
    // id bound at position 0 for a stored record; nullptr when preparing failed.
    QSqlQuery* statementForRecord(int id);

    // Runs the statement bound for record (exec below) and gives a new record the id
    // of its row.
    bool store(QSqlQuery& query, bool useTransaction, ZRBusinessLogicObject& record);

    // Runs the bound statement, inside its own transaction when useTransaction; a
    // failure is logged and rolled back.
    bool exec(QSqlQuery& query, bool useTransaction) { return exec(m_dao, query, useTransaction); }
    static bool exec(ZRGenericDao& dao, QSqlQuery& query, bool useTransaction);

    // Runs work (which stores the records of a list) inside one transaction when
    // useTransaction: committed when work answers true, rolled back otherwise.
    bool inTransaction(bool useTransaction, const std::function<bool()>& work);

    // The id of the row the statement just inserted: the driver's last insert id, else
    // the shared statement; 0 when neither gives one.
    int newRowId(QSqlQuery& query);

private:
    ZRGenericDao& m_dao;
    QString m_insertStatement;
    QString m_replaceStatement;
    QSqlQuery m_insert;
    QSqlQuery m_replace;
    bool m_insertPrepared = false;
    bool m_replacePrepared = false;
};
