#include "ZRRecordStore.h"

#include "ZRBusinessLogicObject.h"
#include "ZRDatabaseTexts.h"
#include "ZRGenericDao.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

#include <QVariant>

ZRRecordStore::ZRRecordStore(ZRGenericDao& dao, qint64 insertText, qint64 replaceText,
                             qint64 tableText, qint64 columnsText)
    : m_dao(dao), m_insert(dao.database()), m_replace(dao.database()), m_update(dao.database())
{
    const QString table = ZRTextTable::systemText(tableText);
    if (columnsText != 0) {
        const QString columns = ZRTextTable::systemText(columnsText);
        m_insertStatement = ZRTextTable::systemText(insertText).arg(table, columns);
        m_replaceStatement = ZRTextTable::systemText(replaceText).arg(table, columns);
        for (const QString& column : columns.split(QLatin1Char(','))) {
            m_columns.append(column.trimmed());
        }
        QStringList assignments;
        for (int i = 1; i < m_columns.size(); ++i) {
            assignments.append(m_columns.at(i) + QStringLiteral(" = ?"));
        }
        m_updateStatement = ZRTextTable::systemText(ZRDatabaseTexts::UpdateRowInPlace)
                                .arg(table, assignments.join(QStringLiteral(", ")));
    } else {
        m_insertStatement = ZRTextTable::systemText(insertText).arg(table);
        m_replaceStatement = ZRTextTable::systemText(replaceText).arg(table);
    }
}

void ZRRecordStore::updateStoredInPlace()
{
    Q_ASSERT(m_columns.value(0) == QLatin1String("id"));
    m_updateInPlace = m_columns.value(0) == QLatin1String("id");
}

QSqlQuery* ZRRecordStore::statementFor(bool isNew)
{
    if (!isNew && m_updateInPlace) {
        if (!m_updatePrepared) {
            m_updatePrepared = m_update.prepare(m_updateStatement);
        }
        return m_updatePrepared ? &m_update : nullptr;
    }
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

bool ZRRecordStore::store(QSqlQuery& query, ZRBusinessLogicObject& record)
{
    m_dao.rememberStored(record);
    const bool isNew = record.id() == 0;
    if (!query.exec()) {
        m_dao.logSqlError(query);
        return false;
    }
    // No row had the id: the replacing statement writes it, as it would have at once.
    if (&query == &m_update && query.numRowsAffected() == 0 && !runReplacing(query)) {
        return false;
    }
    if (isNew) {
        record.setId(newRowId(query));
    }
    return true;
}

bool ZRRecordStore::runReplacing(const QSqlQuery& update)
{
    if (!m_replacePrepared) {
        m_replacePrepared = m_replace.prepare(m_replaceStatement);
        if (!m_replacePrepared) {
            m_dao.logSqlError(m_replace);
            return false;
        }
    }
    for (int i = 0; i < m_columns.size(); ++i) {
        m_replace.bindValue(i, update.boundValue(i));
    }
    if (!m_replace.exec()) {
        m_dao.logSqlError(m_replace);
        return false;
    }
    return true;
}

bool ZRRecordStore::inTransaction(const std::function<bool()>& work)
{
    return inTransaction(m_dao, work);
}

bool ZRRecordStore::inTransaction(ZRGenericDao& dao, const std::function<bool()>& work)
{
    ZRTransactionGuard guard(dao);
    return guard.isActive() && work() && guard.commit();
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
