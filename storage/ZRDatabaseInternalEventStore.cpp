#include "ZRDatabaseInternalEventStore.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZREnumMapping.h"
#include "ZRInternalEventService.h"

QString ZRDatabaseInternalEventStore::eventName(int eventType) const
{
    return ZREnumMapping::instance().eventTypeName(eventType);
}

bool ZRDatabaseInternalEventStore::isUserInformationEventProcessed(const QString& name)
{
    return getDatabase()->isUserInformationEventProcessed(name);
}

void ZRDatabaseInternalEventStore::storeUserInformationEvents(const QMap<int, QString>& events,
                                                              bool processed)
{
    getDatabase()->storeUserInformationEvents(events, processed);
}

void ZRDatabaseInternalEventStore::install()
{
    static ZRDatabaseInternalEventStore store;
    ZRInternalEventService::instance()->setEventStore(&store);
}
