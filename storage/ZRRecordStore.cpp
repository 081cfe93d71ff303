#include "ZRRecordStore.h"

#include "ZRBusinessLogicObject.h"
#include "ZRGenericDao.h"
#include "ZRTextTable.h"

#include <QVariant>

ZRRecordStore::ZRRecordStore(ZRGenericDao& dao, qint64 insertText, qint64 replaceText,
                             qint64 tableText, qint64 columnsText)
    : m_dao(dao), m_insert(dao.database()), m_replace(dao.database())
{
    const QString table = ZRTextTable::systemText(tableText);
    if (columnsText != 0) {
        const QString columns = ZRTextTable::systemText(columnsText);
        m_insertStatement = ZRTextTable::systemText(insertText).arg(table, columns);
        m_replaceStatement = ZRTextTable::systemText(replaceText).arg(table, columns);
    } else {
        m_insertStatement = ZRTextTable::systemText(insertText).arg(table);
        m_replaceStatement = ZRTextTable::systemText(replaceText).arg(table);
    }
}

QSqlQuery* ZRRecordStore::statementFor(bool isNew)
{
    QSqlQuery& query = isNew ? m_insert : m_replace;
    bool& prepared = isNew ? m_insertPrepared : m_replacePrepared;
    if (!prepared) {
        prepared = query.prepare(isNew ? m_insertStatement : m_replaceStatement);
    }
    return prepared ? &query : nullptr;
}

QSqlQuery* ZRRecordStore::statementForRecord(int id)
{
    QSqlQuery* query = statementFor(id == 0);
    if (query != nullptr && id != 0) {
        query->bindValue(0, id);
    }
    return query;
}

bool ZRRecordStore::store(QSqlQuery& query, bool useTransaction, ZRBusinessLogicObject& record)
{
    const bool isNew = record.id() == 0;
    if (!exec(query, useTransaction)) {
        return false;
    }
    if (isNew) {
        record.setId(newRowId(query));
    }
    return true;
}

bool ZRRecordStore::exec(ZRGenericDao& dao, QSqlQuery& query, bool useTransaction)
{
    if (useTransaction && !dao.transaction()) {
        return false;
    }
    if (!query.exec()) {
        dao.logSqlError(query);
        if (useTransaction) {
            dao.rollback();
        }
        return false;
    }
    // The base's commit rolls a failed transaction back.
    return !useTransaction || dao.commit();
}

bool ZRRecordStore::inTransaction(bool useTransaction, const std::function<bool()>& work)
{
    if (useTransaction && !m_dao.transaction()) {
        return false;
    }
    if (!work()) {
        if (useTransaction) {
            m_dao.rollback();
        }
        return false;
    }
    return !useTransaction || m_dao.commit();
}

int ZRRecordStore::newRowId(QSqlQuery& query)
{
    const QVariant id = query.lastInsertId();
    if (id.isValid()) {
        return id.toInt();
    }
    QSqlQuery idQuery(m_dao.database());
    int newId = 0;
    ZRGenericDao::newRowId(idQuery, newId);
    return newId;
}
