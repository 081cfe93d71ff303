#pragma once

#include "ZRInternalEventStore.h"

// The notice service's memory: event names from the enumeration table, events in
// the local user-information table of the signed-in user's database.
class ZRDatabaseInternalEventStore : public ZRInternalEventStore
{
public:
    QString eventName(int eventType) const override;
    bool isUserInformationEventProcessed(const QString& name) override;
    void storeUserInformationEvents(const QMap<int, QString>& events, bool processed) override;

    // Installs one process-wide instance on ZRInternalEventService::instance();
    // start-up calls it.
    static void install();
};
