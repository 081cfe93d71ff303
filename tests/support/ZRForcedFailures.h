#pragma once

#include "ZRTestSql.h"

#include <QString>
#include <QStringList>

// Failures a test forces on the real enciphered user database, on the connection every
// DAO uses: a write that a trigger aborts, or a commit that a deferred foreign key
// refuses. Every trigger and table made here is named "forced_...", so that clear()
// finds them all. Header-only.
namespace ZRForcedFailures {

// Lets every write of the kinds ("INSERT", "UPDATE", "DELETE", or several joined by
// ",") on the table fail, or only those for which the condition (over NEW or OLD) holds.
inline bool failWrites(const QString& table, const QString& kinds,
                       const QString& condition = QString())
{
    static int number = 0;
    const QString when = condition.isEmpty() ? QString() : QStringLiteral("WHEN ") + condition;
    for (const QString& kind : kinds.split(QLatin1Char(','))) {
        const QString trigger =
            QStringLiteral("CREATE TRIGGER forced_write_%1 BEFORE %2 ON %3 %4 BEGIN "
                           "SELECT RAISE(ABORT, 'forced failure'); END")
                .arg(++number)
                .arg(kind.trimmed(), table, when);
        if (!ZRTestSql::exec(trigger)) {
            return false;
        }
    }
    return true;
}

// Lets the commit of a transaction that inserts or updates a row of the table fail: the
// write adds a row that a deferred foreign key refuses when the transaction commits.
inline bool failCommitAfterWritesTo(const QString& table)
{
    if (!ZRTestSql::exec(QStringLiteral("PRAGMA foreign_keys = ON")) ||
        !ZRTestSql::exec(QStringLiteral("CREATE TABLE IF NOT EXISTS forced_parent "
                                        "(id INTEGER PRIMARY KEY)")) ||
        !ZRTestSql::exec(QStringLiteral("CREATE TABLE IF NOT EXISTS forced_child (p INTEGER "
                                        "REFERENCES forced_parent(id) DEFERRABLE INITIALLY "
                                        "DEFERRED)"))) {
        return false;
    }
    for (const char* kind : {"INSERT", "UPDATE"}) {
        if (!ZRTestSql::exec(QStringLiteral("CREATE TRIGGER forced_commit_%1_%2 AFTER %1 ON %2 "
                                            "BEGIN INSERT INTO forced_child VALUES (7); END")
                                 .arg(QLatin1String(kind), table))) {
            return false;
        }
    }
    return true;
}

// Takes every forced failure away again; outside a transaction.
inline bool clear()
{
    QStringList names;
    const QVariant listed = ZRTestSql::value(
        QStringLiteral("SELECT group_concat(name, ' ') FROM sqlite_master WHERE type = "
                       "'trigger' AND name LIKE 'forced%'"));
    if (!listed.isNull()) {
        names = listed.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    for (const QString& name : qAsConst(names)) {
        if (!ZRTestSql::exec(QStringLiteral("DROP TRIGGER %1").arg(name))) {
            return false;
        }
    }
    return ZRTestSql::exec(QStringLiteral("DROP TABLE IF EXISTS forced_child")) &&
           ZRTestSql::exec(QStringLiteral("DROP TABLE IF EXISTS forced_parent")) &&
           ZRTestSql::exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
}

} // namespace ZRForcedFailures
