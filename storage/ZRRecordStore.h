#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>

class ZRBusinessLogicObject;
class ZRGenericDao;

// How the content DAOs write a record row: a plain insert for a new record (id 0)
// and the replacing statement for a stored one (or, when asked, an update of the row in
// place, which needs no statement journal, falling back to the replacing statement when
// no row has the id), each prepared on first use and
// reused for every record of one store call; the DAO runs a record or a whole list
// under one transaction guard (joining an open transaction); a new row's id comes
// back to the record, which a rollback of the share takes back.
class ZRRecordStore
{
public:
    // insertText and replaceText are SYS texts whose %1 is the table and %2, when
    // columns is given, the column list.
    ZRRecordStore(ZRGenericDao& dao, qint64 insertText, qint64 replaceText, qint64 tableText,
                  qint64 columnsText = 0);

    // Makes a stored record's row be updated in place. Only for a store whose column
    // list begins with id and whose values are bound by position in that order.
    void updateStoredInPlace();

    // The statement for a new or a stored record, prepared; nullptr when preparing
    // failed, which the stores answer with false and no log line.
    QSqlQuery* statementFor(bool isNew);

    // The statement for a record with this id (0: a new record), prepared, with the
    // id bound at position 0 for a stored record; nullptr when preparing failed.
    QSqlQuery* statementForRecord(int id);

    // Runs the statement bound for record inside the transaction that is open (the
    // caller's guard, see inTransaction) and gives a new record the id of its row. The
    // record is remembered with the innermost guard first, so a rollback makes it new
    // again. A failure is logged.
    bool store(QSqlQuery& query, ZRBusinessLogicObject& record);

    // Runs work (which stores one record or the records of a list) under one guard:
    // kept when work answers true, rolled back otherwise.
    bool inTransaction(const std::function<bool()>& work);
    // The same on the DAO's connection, for work that stores through stores of its own.
    static bool inTransaction(ZRGenericDao& dao, const std::function<bool()>& work);

    // Stores one record or a list of a card through a Store of the DAO (its statements of
    // one store call, built on the DAO, with store(records, fileCardKey)) under one
    // guard; false on an invalid connection.
    template <class Store, class Dao, class Records>
    static bool storeOfCard(Dao& dao, Records& records, int fileCardKey)
    {
        if (!dao.isValid()) {
            return false;
        }
        Store store(dao);
        return inTransaction(dao, [&]() { return store.store(records, fileCardKey); });
    }

    // The id of the row the statement just inserted: the driver's last insert id, else
    // the shared statement; 0 when neither gives one.
    int newRowId(QSqlQuery& query);

private:
    bool runReplacing(const QSqlQuery& update);

    ZRGenericDao& m_dao;
    QString m_insertStatement;
    QString m_replaceStatement;
    QString m_updateStatement;
    QSqlQuery m_insert;
    QSqlQuery m_replace;
    QSqlQuery m_update;
    bool m_insertPrepared = false;
    bool m_replacePrepared = false;
    bool m_updatePrepared = false;
    bool m_updateInPlace = false;
    QStringList m_columns;
};
