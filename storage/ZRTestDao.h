#pragma once

#include "ZRGenericDao.h"

// Runs one statement of the program's own in a transaction. Nothing in the
// program calls it, and it must never be given text from outside the program.
class ZRTestDao : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRTestDao(const QString& connectionName, QObject* parent);
    ~ZRTestDao() override;

    bool executeStatement(const QString& statement);
};
