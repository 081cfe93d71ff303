#pragma once

#include <QMap>
#include <QString>

// How the one-time notices reach the user's database: the event names of the
// enumeration table and the local user-information events of the storage facade.
// The storage layer installs its implementation at start-up
// (ZRDatabaseInternalEventStore); tests may install their own.
class ZRInternalEventStore
{
public:
    virtual ~ZRInternalEventStore() = default;
    // The stored name of an event value; empty for a value without a name.
    virtual QString eventName(int eventType) const = 0;
    // Whether an event of this name is stored as processed; false on failure.
    virtual bool isUserInformationEventProcessed(const QString& name) = 0;
    // Records each named event (value to name) with the flag.
    virtual void storeUserInformationEvents(const QMap<int, QString>& events, bool processed) = 0;
};
