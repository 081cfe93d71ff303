#include "ZRInternalEventDialog.h"
#include "ZRInternalEventService.h"
#include "ZRInternalEventStore.h"

#include <QtTest>

namespace {

// Keeps events in memory the way the user database keeps them: by name.
class MemoryEventStore : public ZRInternalEventStore
{
public:
    QString eventName(int eventType) const override { return names.value(eventType); }
    bool isUserInformationEventProcessed(const QString& name) override
    {
        ++lookUps;
        return !failLookUps && processed.value(name, false);
    }
    void storeUserInformationEvents(const QMap<int, QString>& events, bool flag) override
    {
        stored.append(events);
        for (const QString& name : events) {
            processed[name] = flag;
        }
    }
    QMap<int, QString> names = {{27, "UserRemindedAboutSpecialFilecardFilterLearnselection"},
                                {30, "UserRemindedAboutSpecialFilecardFilterLearnview"}};
    QMap<QString, bool> processed;
    QList<QMap<int, QString>> stored;
    int lookUps = 0;
    bool failLookUps = false;
};

// Answers every notice with the next queued tick state.
class ScriptedDialog : public ZRInternalEventDialog
{
public:
    bool showNotice(const QString& text) override
    {
        shown.append(text);
        return ticks.isEmpty() ? false : ticks.takeFirst();
    }
    QList<bool> ticks;
    QStringList shown;
};

// A service wired to an in-memory store and a scripted dialog.
struct Wired
{
    Wired()
    {
        service.setEventStore(&store);
        service.setEventDialog(&dialog);
    }
    MemoryEventStore store;
    ScriptedDialog dialog;
    ZRInternalEventService service;
};

} // namespace

class tst_InternalEventService : public QObject
{
    Q_OBJECT
private slots:
    void tickedNoticeIsStoredAndNotShownAgain()
    {
        Wired wired;
        auto& [store, dialog, service] = wired;
        dialog.ticks = {true};
        service.showEventNotice(30, QStringLiteral("Favourites"));
        QCOMPARE(dialog.shown, QStringList({"Favourites"}));
        QCOMPARE(store.stored.size(), 1);
        QCOMPARE(store.stored.first(),
                 (QMap<int, QString>{{30, "UserRemindedAboutSpecialFilecardFilterLearnview"}}));
        service.showEventNotice(30, QStringLiteral("Favourites"));
        QCOMPARE(dialog.shown.size(), 1);
        QCOMPARE(store.stored.size(), 1);
        // Another notice is remembered on its own.
        service.showEventNotice(27, QStringLiteral("Selection"));
        QCOMPARE(dialog.shown.size(), 2);
    }

    void untickedNoticeComesAgain()
    {
        Wired wired;
        auto& [store, dialog, service] = wired;
        dialog.ticks = {false, false};
        service.showEventNotice(27, QStringLiteral("Selection"));
        service.showEventNotice(27, QStringLiteral("Selection"));
        QCOMPARE(dialog.shown.size(), 2);
        QVERIFY(store.stored.isEmpty());
    }

    void failingLookUpShowsTheNotice()
    {
        Wired wired;
        auto& [store, dialog, service] = wired;
        store.processed.insert("UserRemindedAboutSpecialFilecardFilterLearnview", true);
        store.failLookUps = true;
        service.showEventNotice(30, QStringLiteral("Favourites"));
        QCOMPARE(dialog.shown.size(), 1);
    }

    void withoutDialogNothingBlocks()
    {
        MemoryEventStore store;
        ZRInternalEventService service;
        service.setEventStore(&store);
        service.showEventNotice(30, QStringLiteral("Favourites"));
        QVERIFY(store.stored.isEmpty());
    }

    void remindersHaveTextsOfTheirOwn()
    {
        QSet<QString> texts;
        for (int event = 27; event <= 31; ++event) {
            const QString text = ZRInternalEventService::noticeText(event);
            QVERIFY2(text.contains(QStringLiteral("Favorit")), qPrintable(text));
            texts.insert(text);
        }
        QCOMPARE(texts.size(), 5);
        QVERIFY(ZRInternalEventService::noticeText(26).isEmpty());
        QVERIFY(ZRInternalEventService::noticeText(32).isEmpty());
        QVERIFY(ZRInternalEventService::noticeText(0).isEmpty());
    }

    void instanceIsShared()
    {
        QCOMPARE(ZRInternalEventService::instance(), ZRInternalEventService::instance());
    }
};

QTEST_GUILESS_MAIN(tst_InternalEventService)
#include "tst_internaleventservice.moc"
