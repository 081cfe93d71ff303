#pragma once

#include "ZRGenericDao.h"
#include "ZRLocalUserInformation.h"

#include <QList>
#include <QMap>
#include <QString>

// The user's local events: one-time notices the learner dismissed and
// synchronisation requests, each with a time and a processed flag.
class ZRLocalUserInformationDao : public ZRGenericDao
{
    Q_OBJECT
public:
    explicit ZRLocalUserInformationDao(const QString& connectionName, QObject* parent = nullptr);

    // Inserts or replaces one event in its own transaction; a new event gets its id.
    bool storeUserInformationEvent(ZRLocalUserInformation& event);
    // Records each named event (kind to name) with the flag: a name without a row
    // becomes a new event, a stored one gets the flag when it differs.
    void storeUserInformationEvents(const QMap<int, QString>& events, bool processed);
    // Writes the event's time and processed flag to its row.
    bool setUserInformationEventsProcessed(ZRLocalUserInformation& event);
    // Append every event, resp. the events not yet processed, to the list.
    bool loadAllUserInformationEvents(QList<ZRLocalUserInformation>& events);
    bool loadAllNonProcessedUserInformationEvents(QList<ZRLocalUserInformation>& events);
    // True when an event of this name is stored as processed.
    bool isUserInformationEventProcessed(const QString& name);

private:
    bool loadEvents(const QString& statement, QList<ZRLocalUserInformation>& events);
};
