#pragma once

#include "ZRInternalDatabaseController.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

// Blocks writes to an enciphered database file for as long as it lives: a second
// connection that holds the file's write lock (an open write transaction), so a re-key
// or any other write of the program's own connection fails as busy.
// Header-only: tests that use it link the storage library.
class ZRTestWriteLock
{
public:
    ZRTestWriteLock(const QString& filePath, const QString& keyMaterial)
    {
        QSqlDatabase lock =
            QSqlDatabase::addDatabase(ZRInternalDatabaseController::registerDriver(), kName);
        lock.setDatabaseName(filePath);
        if (!lock.open()) {
            qWarning() << "the write lock could not open the file";
            return;
        }
        QSqlQuery q(lock);
        m_locked = q.exec(QStringLiteral("PRAGMA key = '%1'").arg(keyMaterial)) &&
                   q.exec(QStringLiteral("BEGIN IMMEDIATE")) &&
                   q.exec(QStringLiteral("INSERT INTO ZROption (option_key, option_value) VALUES "
                                         "('lock', 'held')"));
        if (!m_locked) {
            qWarning() << "the write lock could not be taken:" << q.lastError().text();
        }
    }
    ~ZRTestWriteLock()
    {
        {
            QSqlDatabase lock = QSqlDatabase::database(kName, false);
            QSqlQuery(lock).exec(QStringLiteral("ROLLBACK"));
            lock.close();
        }
        QSqlDatabase::removeDatabase(kName);
    }
    ZRTestWriteLock(const ZRTestWriteLock&) = delete;
    ZRTestWriteLock& operator=(const ZRTestWriteLock&) = delete;

    bool locked() const { return m_locked; }

private:
    inline static const QString kName = QStringLiteral("write-lock");
    bool m_locked = false;
};
