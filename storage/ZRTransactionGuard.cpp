#include "ZRTransactionGuard.h"

#include "ZRBusinessLogicObject.h"
#include "ZRDatabaseTexts.h"
#include "ZRGenericDao.h"
#include "ZRLogger.h"
#include "ZRSqlCipherDriver.h"
#include "ZRTextTable.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Every active guard of every connection, in the order they began.
QVector<ZRTransactionGuard*>& activeGuards()
{
    static QVector<ZRTransactionGuard*> guards;
    return guards;
}

// Whether a transaction is open on the connection. Our driver asks SQLite, which also
// knows of transactions begun without a guard; any other driver is taken to be inside
// one exactly while a guard is active on it.
bool transactionOpen(const QSqlDatabase& db, bool guardActive)
{
    if (const auto* driver = qobject_cast<const ZRSqlCipherDriver*>(db.driver())) {
        return driver->isInTransaction();
    }
    return guardActive;
}

bool runSavepointStatement(const QSqlDatabase& db, qint64 textId, int depth, QSqlError* error)
{
    QSqlQuery query(db);
    if (query.exec(ZRTextTable::systemText(textId).arg(depth))) {
        return true;
    }
    if (error != nullptr) {
        *error = query.lastError();
    }
    return false;
}

} // namespace

ZRTransactionGuard::ZRTransactionGuard() : m_connectionName(ZRGenericDao::defaultConnectionName())
{
    begin();
}

ZRTransactionGuard::ZRTransactionGuard(const QString& connectionName)
    : m_connectionName(connectionName)
{
    begin();
}

ZRTransactionGuard::ZRTransactionGuard(const ZRGenericDao& dao)
    : m_connectionName(dao.connectionName())
{
    begin();
}

ZRTransactionGuard::~ZRTransactionGuard()
{
    rollback();
}

ZRTransactionGuard* ZRTransactionGuard::innermost(const QString& connectionName)
{
    const QVector<ZRTransactionGuard*>& guards = activeGuards();
    for (int i = guards.size() - 1; i >= 0; --i) {
        if (guards.at(i)->m_connectionName == connectionName) {
            return guards.at(i);
        }
    }
    return nullptr;
}

void ZRTransactionGuard::begin()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    if (!db.isValid()) {
        m_error = QSqlError(QStringLiteral("ZRTransactionGuard"),
                            QStringLiteral("no connection %1").arg(m_connectionName),
                            QSqlError::ConnectionError);
        return;
    }
    const ZRTransactionGuard* enclosing = innermost(m_connectionName);
    const bool open = transactionOpen(db, enclosing != nullptr);
    if (enclosing != nullptr && !open) {
        // SQLite rolled the enclosing transaction back: work begun now would land
        // outside it, so nothing begins until the enclosing guard has ended.
        m_error = QSqlError(QStringLiteral("ZRTransactionGuard"),
                            QStringLiteral("the enclosing transaction was rolled back"),
                            QSqlError::TransactionError);
        return;
    }
    if (!open) {
        if (!db.transaction()) {
            m_error = db.lastError();
            return;
        }
    } else {
        const int depth = enclosing != nullptr ? enclosing->m_depth + 1 : 1;
        if (!runSavepointStatement(db, ZRDatabaseTexts::Savepoint, depth, &m_error)) {
            return;
        }
        m_depth = depth;
    }
    m_active = true;
    activeGuards().append(this);
}

bool ZRTransactionGuard::commit()
{
    if (!m_active) {
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    bool kept = false;
    if (m_depth == 0) {
        kept = db.commit();
        if (!kept) {
            m_error = db.lastError();
            ZRLogger::instance()->error(
                QStringLiteral(
                    "ZRTransactionGuard::commit: the commit failed and is rolled back: %1")
                    .arg(m_error.text()));
            db.rollback();
        }
    } else if (!transactionOpen(db, true)) {
        m_error = QSqlError(QStringLiteral("ZRTransactionGuard"),
                            QStringLiteral("the enclosing transaction was rolled back"),
                            QSqlError::TransactionError);
    } else {
        kept = runSavepointStatement(db, ZRDatabaseTexts::ReleaseSavepoint, m_depth, &m_error);
        if (!kept) {
            runSavepointStatement(db, ZRDatabaseTexts::RollbackToSavepoint, m_depth, nullptr);
            runSavepointStatement(db, ZRDatabaseTexts::ReleaseSavepoint, m_depth, nullptr);
        }
    }
    finish(kept);
    return kept;
}

void ZRTransactionGuard::rollback()
{
    if (!m_active) {
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    if (m_depth == 0) {
        db.rollback();
    } else if (transactionOpen(db, true)) {
        // Back to the start of the share, then out of it; the enclosing transaction
        // goes on.
        runSavepointStatement(db, ZRDatabaseTexts::RollbackToSavepoint, m_depth, nullptr);
        runSavepointStatement(db, ZRDatabaseTexts::ReleaseSavepoint, m_depth, nullptr);
    }
    finish(false);
}

void ZRTransactionGuard::finish(bool kept)
{
    m_active = false;
    QVector<ZRTransactionGuard*>& guards = activeGuards();
    const int index = guards.lastIndexOf(this);
    if (index >= 0) {
        guards.remove(index);
    }
    if (kept) {
        // The enclosing guard may still undo this share.
        if (ZRTransactionGuard* enclosing = innermost(m_connectionName)) {
            enclosing->m_saved += m_saved;
        }
    } else {
        // Latest first, so an object stored twice ends with its state before the first.
        for (int i = m_saved.size() - 1; i >= 0; --i) {
            const Saved& saved = m_saved.at(i);
            if (saved.object.isNull()) {
                continue;
            }
            saved.object->setId(saved.id);
            saved.object->setChanged(saved.changed);
            saved.object->setLastModifiedDateTime(saved.lastModified);
        }
    }
    m_saved.clear();
}

void ZRTransactionGuard::remember(const QString& connectionName, ZRBusinessLogicObject& object)
{
    if (ZRTransactionGuard* guard = innermost(connectionName)) {
        guard->m_saved.append(
            {&object, object.id(), object.isChanged(), object.lastModifiedDateTime()});
    }
}
