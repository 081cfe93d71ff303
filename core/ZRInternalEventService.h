#pragma once

#include <QObject>
#include <QString>

class ZRInternalEventDialog;
class ZRInternalEventStore;

// One-time notices: explains a feature in a dialog until the user ticks "don't
// show again"; the dismissal is kept per user in the user's database.
class ZRInternalEventService : public QObject
{
    Q_OBJECT
public:
    // The process-wide service. Tests may build their own instances.
    static ZRInternalEventService* instance();
    explicit ZRInternalEventService(QObject* parent = nullptr);

    // The database side and the dialog side; neither is owned.
    void setEventStore(ZRInternalEventStore* store);
    void setEventDialog(ZRInternalEventDialog* dialog);
    ZRInternalEventStore* eventStore() const;
    ZRInternalEventDialog* eventDialog() const;

    // Shows the notice of an event (a ZRUserInformationEventType value) unless the
    // user dismissed it before; blocks while the dialog is open.
    void showEventNotice(int eventType, const QString& text);

    // The program's text for the favourite-filter reminders (events 27 to 31) in
    // the program language; empty for any other event.
    static QString noticeText(int eventType);

private:
    ZRInternalEventStore* m_pStore = nullptr;
    ZRInternalEventDialog* m_pDialog = nullptr;
};
