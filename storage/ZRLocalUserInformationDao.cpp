#include "ZRLocalUserInformationDao.h"

#include "ZRDatabaseTexts.h"
#include "ZREnumMapping.h"
#include "ZRLogger.h"
#include "ZRModelClock.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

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
    ZRTransactionGuard guard(*this);
    if (!guard.isActive()) {
        ZRLogger::instance()->error(guard.lastError().text());
        return false;
    }
    // Remembered with the guard, which joins a caller's transaction: a rollback of either
    // gives the event its id back.
    rememberStored(event);
    return storeRecordRow(ZRTextTable::systemText(UserInformation::InsertOrReplaceEvent), event,
                          {event.eventName(), event.eventTime(), event.processed() ? 1 : 0}) &&
           guard.commit();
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
