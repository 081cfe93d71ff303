#pragma once

#include "ZRGenericDao.h"

// The devices a user's database was used on, by hardware ID.
class ZRDeviceDao : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRDeviceDao(const QString& connectionName, QObject* parent);

    // Records the hardware ID as a device of this database, in a transaction guard of
    // its own; an ID already recorded keeps its one row and answers true. False when
    // the connection is not valid, the guard cannot begin or the statement fails
    // (logged, rolled back).
    bool storeHardwareID(const QString& hardware_id);
};
