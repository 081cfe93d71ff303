#pragma once

#include <QDateTime>
#include <QPointer>
#include <QSqlError>
#include <QString>
#include <QVector>

class ZRBusinessLogicObject;
class ZRGenericDao;

// One share of work on the user database that lands whole or not at all.
//
// On a connection without an open transaction the guard begins one; inside an open
// transaction (a caller's, or that of an enclosing guard) it joins it through a
// savepoint. commit() ends the guard's own share: the outermost guard commits the
// transaction, a joining guard releases its savepoint and leaves the rest to whoever
// holds the transaction. rollback() undoes the guard's own share only; an enclosing
// transaction stays open. A guard still active when it goes out of scope rolls back,
// so every early return of a store undoes what the store wrote.
//
// Guards nest to any depth. They live on the stack and end in the reverse order they
// began, on the thread of the connection (the GUI thread).
//
// A store that gives an object an id or clears its changed flag remembers the object
// first (remember()). When the share that stored it is rolled back (by its own guard,
// by an enclosing guard after the share was committed into it, or by a failed commit),
// the object gets back the id, changed flag and modification time it had before: a new
// object is new again, so a retry inserts it once more instead of replacing whatever
// row took over its old id. Objects a share stores inside a transaction that a caller
// began without a guard are restored only when that share itself rolls back.
class ZRTransactionGuard
{
public:
    // On the connection every DAO uses.
    ZRTransactionGuard();
    explicit ZRTransactionGuard(const QString& connectionName);
    explicit ZRTransactionGuard(const ZRGenericDao& dao);
    ~ZRTransactionGuard();

    ZRTransactionGuard(const ZRTransactionGuard&) = delete;
    ZRTransactionGuard& operator=(const ZRTransactionGuard&) = delete;

    // Began and not yet ended. False when the transaction or the savepoint could not
    // begin, also inside an enclosing guard whose transaction SQLite has rolled back
    // (lastError() says why); such a guard commits nothing and answers false.
    bool isActive() const { return m_active; }
    // Joined an open transaction through a savepoint.
    bool isNested() const { return m_depth > 0; }
    const QSqlError& lastError() const { return m_error; }

    // Ends the share and keeps it: the outermost guard commits the transaction (a
    // failed commit is logged and rolled back), a nested one releases its savepoint.
    // False when the guard was not active, when the commit failed, or when the
    // transaction it joined is gone (SQLite rolls a transaction back by itself after
    // some errors): then nothing of the share is kept and its objects are restored.
    bool commit();
    // Undoes the share and restores its objects; an enclosing transaction stays open.
    // Nothing happens when the guard is not active.
    void rollback();

    // Records the object's id, changed flag and modification time with the innermost
    // active guard of the connection, for a rollback of that share. Nothing happens
    // when no guard is active on the connection.
    static void remember(const QString& connectionName, ZRBusinessLogicObject& object);

private:
    struct Saved
    {
        QPointer<ZRBusinessLogicObject> object;
        int id;
        bool changed;
        QDateTime lastModified;
    };

    void begin();
    // Leaves the list of active guards; the share's objects go to the enclosing guard
    // when kept, or get their saved state back when not.
    void finish(bool kept);
    static ZRTransactionGuard* innermost(const QString& connectionName);

    QString m_connectionName;
    // 0 for the guard that began the transaction, else the depth of its savepoint.
    int m_depth = 0;
    bool m_active = false;
    QSqlError m_error;
    QVector<Saved> m_saved;
};
