#include "ZRLocalUserInformationDao.h"

#include "ZRDatabaseTexts.h"
#include "ZREnumMapping.h"
#include "ZRModelClock.h"
#include "ZRTextTable.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

using namespace ZRDatabaseTexts;

ZRLocalUserInformationDao::ZRLocalUserInformationDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

bool ZRLocalUserInformationDao::storeUserInformationEvent(ZRLocalUserInformation& event)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(QSqlDatabase::database(connectionName()));
    query.prepare(ZRTextTable::systemText(UserInformation::InsertOrReplaceEvent));
    const bool isNew = event.id() == 0;
    if (!isNew) {
        query.bindValue(0, event.id());
    }
    query.bindValue(1, event.eventName());
    query.bindValue(2, event.eventTime());
    query.bindValue(3, event.processed() ? 1 : 0);
    // Inside a caller's transaction the store joins it; the caller's guard, if it
    // rolls back, gives the event its id back.
    rememberStored(event);
    if (!execInTransaction(query)) {
        return false;
    }
    if (isNew && query.exec(ZRTextTable::systemText(UserInformation::LastInsertedId)) &&
        query.next()) {
        event.setId(query.value(0).toInt());
    }
    return true;
}

void ZRLocalUserInformationDao::storeUserInformationEvents(const QMap<int, QString>& events,
                                                           bool processed)
{
    if (!isValid()) {
        return;
    }
    const QSqlDatabase database = QSqlDatabase::database(connectionName());
    QSqlQuery lookUp(database);
    lookUp.prepare(ZRTextTable::systemText(UserInformation::EventOfName));
    QSqlQuery update(database);
    update.prepare(ZRTextTable::systemText(UserInformation::UpdateFlag));
    for (const QString& name : events) {
        lookUp.bindValue(0, name);
        if (lookUp.exec() && lookUp.next()) {
            if (lookUp.value(3).toBool() != processed) {
                update.bindValue(0, processed ? 1 : 0);
                update.bindValue(1, lookUp.value(0).toInt());
                update.bindValue(2, name);
                update.exec();
            }
            lookUp.finish();
            continue;
        }
        lookUp.finish();
        ZRLocalUserInformation event;
        event.setEventName(name);
        event.setEventTime(ZRModelClock::currentUtc());
        event.setEventKind(events.key(name, 0));
        event.setProcessed(processed);
        storeUserInformationEvent(event);
    }
}

bool ZRLocalUserInformationDao::setUserInformationEventsProcessed(ZRLocalUserInformation& event)
{
    if (!isValid()) {
        return false;
    }
    return execStatement(ZRTextTable::systemText(UserInformation::UpdateTimeAndFlagById)
                             .arg(ZRTextTable::systemText(UserInformationTable)),
                         {event.eventTime(), event.processed() ? 1 : 0, event.id()});
}

bool ZRLocalUserInformationDao::loadAllUserInformationEvents(QList<ZRLocalUserInformation>& events)
{
    return loadEvents(ZRTextTable::systemText(UserInformation::AllEvents), events);
}

bool ZRLocalUserInformationDao::loadAllNonProcessedUserInformationEvents(
    QList<ZRLocalUserInformation>& events)
{
    return loadEvents(ZRTextTable::systemText(UserInformation::AllNonProcessedEvents)
                          .arg(ZRTextTable::systemText(UserInformationTable)),
                      events);
}

bool ZRLocalUserInformationDao::loadEvents(const QString& statement,
                                           QList<ZRLocalUserInformation>& events)
{
    if (!isValid()) {
        return false;
    }
    return selectRows(statement, {}, [&](const QSqlQuery& row) {
        ZRLocalUserInformation event;
        event.setId(row.value(0).toInt());
        event.setEventName(row.value(1).toString());
        event.setEventTime(row.value(2).toDateTime());
        event.setProcessed(row.value(3).toBool());
        event.setEventKind(ZREnumMapping::instance().eventTypeValue(event.eventName()));
        events.append(event);
    });
}

bool ZRLocalUserInformationDao::isUserInformationEventProcessed(const QString& name)
{
    if (!isValid()) {
        return false;
    }
    bool processed = false;
    selectFirstRow(ZRTextTable::systemText(UserInformation::ProcessedFlagOfName), {name},
                   [&processed](const QSqlQuery& row) { processed = row.value(0).toBool(); });
    return processed;
}
