#include "ZRInternalEventService.h"

#include "ZRInternalEventDialog.h"
#include "ZRInternalEventStore.h"
#include "ZRLogger.h"
#include "ZRTextTable.h"

#include <QMap>

ZRInternalEventService::ZRInternalEventService(QObject* parent) : QObject(parent) {}

ZRInternalEventService* ZRInternalEventService::instance()
{
    static ZRInternalEventService service;
    return &service;
}

void ZRInternalEventService::setEventStore(ZRInternalEventStore* store)
{
    m_pStore = store;
}

void ZRInternalEventService::setEventDialog(ZRInternalEventDialog* dialog)
{
    m_pDialog = dialog;
}

ZRInternalEventStore* ZRInternalEventService::eventStore() const
{
    return m_pStore;
}

ZRInternalEventDialog* ZRInternalEventService::eventDialog() const
{
    return m_pDialog;
}

void ZRInternalEventService::showEventNotice(int eventType, const QString& text)
{
    if (!m_pDialog) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRInternalEventService::showEventNotice: No notice dialog is "
                           "installed; the notice of event %1 is not shown.")
                .arg(eventType));
        return;
    }
    const QString name = m_pStore ? m_pStore->eventName(eventType) : QString();
    if (m_pStore && m_pStore->isUserInformationEventProcessed(name)) {
        return;
    }
    const bool doNotShowAgain = m_pDialog->showNotice(text);
    if (!doNotShowAgain) {
        return;
    }
    if (!m_pStore) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRInternalEventService::showEventNotice: No event store is "
                           "installed; the dismissal of event %1 is not kept.")
                .arg(eventType));
        return;
    }
    QMap<int, QString> events;
    events.insert(eventType, name);
    m_pStore->storeUserInformationEvents(events, true);
}

QString ZRInternalEventService::noticeText(int eventType)
{
    // Events 27 to 31 (the favourite-filter reminders) and their texts.
    constexpr int kFirstReminder = 27;
    constexpr int kLastReminder = 31;
    constexpr qint64 kFirstReminderText = 31219;
    if (eventType < kFirstReminder || eventType > kLastReminder) {
        return QString();
    }
    return ZRTextTable::text(kFirstReminderText + (eventType - kFirstReminder));
}
