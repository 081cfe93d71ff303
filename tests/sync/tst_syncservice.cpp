#include "ZRApplicationSettings.h"
#include "ZRModelClock.h"
#include "ZRSyncLegalCheck.h"
#include "ZRSyncService.h"
#include "ZRSyncTexts.h"
#include "ZRSyncTimestampObject.h"
#include "ZRSyncUploadTestSupport.h"
#include "ZRTextTable.h"

// The whole synchronisation against the local test server: the chain of maintenance
// query, user id, pre-sync, download and upload; one synchronisation at a time; every
// failure ends in one failure signal with the previous sync time kept; the server's time
// becomes the next sync time only after success; the reminder asks at most once a day.
class TestSyncService : public ZRSyncUploadTestBase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void successStoresTheServerTime();
    void cannotStartTwice();
    void failureInEachPhase_data();
    void failureInEachPhase();
    void silentServerEndsTheSync();
    void reminder_data();
    void reminder();
    void legalCheckIsAskedOfTheInstalledOne();

private:
    struct Run
    {
        int succeeded = 0;
        int failed = 0;
        int finished = 0;
        int quota = 0;
        QString message;
    };
    Run sync(ZRSyncService& service)
    {
        Run run;
        connect(&service, &ZRSyncService::signalSyncSuccessful, this, [&]() { ++run.succeeded; });
        connect(&service, &ZRSyncService::signalSyncFailed, this, [&](QString text) {
            ++run.failed;
            run.message = text;
        });
        connect(&service, &ZRSyncService::signalQuotaExceeded, this,
                [&](QString text, ZRSynchronizerUpload::ZRQuotaExceedType) {
                    ++run.quota;
                    run.message = text;
                });
        connect(&service, &ZRSyncService::signalSyncFinished, this, [&]() { ++run.finished; });
        service.startSync();
        const bool ended = QTest::qWaitFor([&]() { return !service.isSyncRunning(); }, kWait);
        Q_UNUSED(ended)
        QTest::qWait(50);
        disconnect(&service, nullptr, this, nullptr);
        return run;
    }
    static QDateTime storedSyncTime()
    {
        QDateTime time;
        // False before the first sync: the time then stays invalid.
        static_cast<void>(ZRTestDatabase::database()->loadLastSyncTimestamp(time));
        return time;
    }
    static void storeSyncTime(const QDateTime& time)
    {
        ZRSyncTimestampObject row;
        row.setTimestamp(time);
        row.setDescription(QStringLiteral("earlier"));
        QVERIFY(ZRTestDatabase::database()->storeSync(row));
    }
};

class AnsweringLegalCheck : public ZRSyncLegalCheck
{
public:
    bool checkLegalDocuments() override
    {
        ++asked;
        return answer;
    }
    bool answer = true;
    int asked = 0;
};

void TestSyncService::initTestCase()
{
    QVERIFY(setUpOnce());
}

void TestSyncService::cleanupTestCase()
{
    ZRSyncLegalCheck::install(nullptr);
    ZRModelClock::setFixedUtc(QDateTime());
    tearDownOnce();
}

void TestSyncService::init()
{
    QVERIFY(setUpEach());
    ZRModelClock::setFixedUtc(QDateTime());
}

void TestSyncService::successStoresTheServerTime()
{
    writeLocalTree();
    const QDateTime earlier = QDateTime::fromMSecsSinceEpoch(kSeeded, Qt::UTC);
    storeSyncTime(earlier);
    ZRSyncService service;
    service.setDatabase(ZRTestDatabase::database());
    const qlonglong first = m_pServer->nextRequestSeq();
    const Run run = sync(service);
    QCOMPARE(run.succeeded, 1);
    QCOMPARE(run.failed, 0);
    QCOMPARE(run.finished, 1);
    // The server's time at the start is the next sync time.
    const qlonglong serverNow = static_cast<qlonglong>(
        m_pServer->control("GET", "/_control/time").object().value("now").toDouble());
    const QDateTime stored = storedSyncTime();
    QVERIFY(stored > earlier);
    QVERIFY(stored.toMSecsSinceEpoch() <= serverNow);
    // The chain in order: maintenance, user id, then the download from the earlier time.
    const QList<int> functions = functionsOf(m_pServer->requests(first));
    QVERIFY(functions.indexOf(51) < functions.indexOf(3));
    QVERIFY(functions.indexOf(3) < functions.indexOf(12));
    QVERIFY(functions.indexOf(12) < functions.indexOf(14));
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRFileCard WHERE changed = 1"), 0);
    QVERIFY(storedObjects("filecard").size() == 1);
}

void TestSyncService::cannotStartTwice()
{
    ZRSyncService service;
    service.setDatabase(ZRTestDatabase::database());
    const qlonglong first = m_pServer->nextRequestSeq();
    QSignalSpy succeeded(&service, &ZRSyncService::signalSyncSuccessful);
    service.startSync();
    QVERIFY(service.isSyncRunning());
    service.startSync();
    QVERIFY(QTest::qWaitFor([&]() { return !service.isSyncRunning(); }, kWait));
    QTest::qWait(50);
    QCOMPARE(succeeded.count(), 1);
    QCOMPARE(functionsOf(m_pServer->requests(first)).count(51), 1);
    QCOMPARE(functionsOf(m_pServer->requests(first)).count(12), 1);
}

void TestSyncService::failureInEachPhase_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("finished");
    const QString product = ZRSyncTexts::productName();
    QTest::newRow("maintenance query dropped")
        << QJsonObject{{"kind", "drop"}, {"function", 51}, {"count", 6}}
        << ZRTextTable::text(14674).arg(product) << 0;
    QTest::newRow("user id refused") << QJsonObject{{"kind", "error"},
                                                    {"key", "ENTITY_NOT_VALID"},
                                                    {"function", 3},
                                                    {"count", 1}}
                                     << ZRSyncTexts::kindMessage(ZRObjectTypeNone) << 0;
    QTest::newRow("account locked")
        << QJsonObject{{"kind", "error"}, {"key", "ACCOUNT_LOCKED"}, {"function", 3}, {"count", 1}}
        << ZRTextTable::text(4908) << 0;
    QTest::newRow("pre-sync refused") << QJsonObject{{"kind", "error"},
                                                     {"key", "ENTITY_NOT_VALID"},
                                                     {"function", 38},
                                                     {"count", 1}}
                                      << QString() << 0;
    QTest::newRow("download refused") << QJsonObject{{"kind", "error"},
                                                     {"key", "ENTITY_NOT_VALID"},
                                                     {"function", 15},
                                                     {"count", 1}}
                                      << ZRSyncTexts::kindMessage(ZRObjectTypeLesson) << 0;
    QTest::newRow("upload refused") << QJsonObject{{"kind", "error"},
                                                   {"key", "ENTITY_NOT_VALID"},
                                                   {"function", 20},
                                                   {"count", 1}}
                                    << ZRSyncTexts::kindMessage(ZRObjectTypeFilecard) << 1;
}

void TestSyncService::failureInEachPhase()
{
    QFETCH(QJsonObject, fault);
    QFETCH(QString, message);
    QFETCH(int, finished);
    writeLocalTree();
    // Something deleted locally that the server knows, so the pre-sync sends a report.
    QVERIFY(ZRTestSql::exec(QStringLiteral("INSERT INTO ZRFileCard (id, fk_lesson_filecard, "
                                           "cloudID, object_changed_timestamp, changed, deleted) "
                                           "VALUES (50, 3, 4242, %1, 1, 1)")
                                .arg(kLocalEdit)));
    const QDateTime earlier = QDateTime::fromMSecsSinceEpoch(kSeeded, Qt::UTC);
    storeSyncTime(earlier);
    m_pServer->addFault(fault);
    ZRSyncService service;
    service.setDatabase(ZRTestDatabase::database());
    const Run run = sync(service);
    QCOMPARE(run.failed, 1);
    QCOMPARE(run.succeeded, 0);
    QCOMPARE(run.finished, finished);
    QVERIFY(!run.message.isEmpty());
    if (!message.isEmpty()) {
        QCOMPARE(run.message, message);
    }
    QVERIFY(!service.isSyncRunning());
    // The next synchronisation asks from the same time again.
    QCOMPARE(storedSyncTime(), earlier);
    QVERIFY(!service.upload()->isRunning());
    QVERIFY(!service.download()->isRunning());
    // And the next one goes through.
    const Run again = sync(service);
    QCOMPARE(again.succeeded, 1);
    QVERIFY(storedSyncTime() > earlier);
}

void TestSyncService::silentServerEndsTheSync()
{
    m_pServer->addFault({{"kind", "delay"}, {"ms", 3000}, {"function", 12}, {"count", 1}});
    ZRSyncService service;
    service.setDatabase(ZRTestDatabase::database());
    service.setWatchdogInterval(300);
    const Run run = sync(service);
    QCOMPARE(run.failed, 1);
    QCOMPARE(run.message, ZRSyncTexts::kindMessage(ZRObjectTypeNone));
    QVERIFY(!service.download()->isRunning());
    // The late answer changes nothing.
    QTest::qWait(3200);
    QCOMPARE(run.succeeded, 0);
    QCOMPARE(storedSyncTime().toMSecsSinceEpoch(), 1);
}

void TestSyncService::reminder_data()
{
    // Changed cards above the setting maximum_changed_cards.
    QTest::addColumn<int>("changedCards");
    QTest::addColumn<qlonglong>("sinceLastReminder");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    const qlonglong day = 86400000;
    QTest::newRow("due, yes") << 1 << day << true << true;
    QTest::newRow("due, no") << 1 << day + 1 << false << true;
    QTest::newRow("asked within the day") << 1 << day - 1 << true << false;
    QTest::newRow("not above the limit") << 0 << 10 * day << true << false;
}

void TestSyncService::reminder()
{
    QFETCH(int, changedCards);
    QFETCH(qlonglong, sinceLastReminder);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    const int limit = int(ZRApplicationSettings::instance()->getMaximumChangedCards());
    QVERIFY(ZRTestDatabase::addLesson(2, 1, 0));
    QVERIFY(addCards(100, limit + changedCards, 2));
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(kLater, Qt::UTC);
    ZRModelClock::setFixedUtc(now);
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    user->setLastSyncReminder(now.addMSecs(-sinceLastReminder));
    QVERIFY(ZRTestDatabase::database()->storeUser(user));
    ZRSyncService service;
    service.setDatabase(ZRTestDatabase::database());
    int questions = 0;
    QString title;
    service.setQuestion(
        [&](QWidget*, const QString& asked, const QString&, const QString&, const QString&) {
            ++questions;
            title = asked;
            return answer;
        });
    QCOMPARE(service.remindToSyncIfDue(nullptr), asked && answer);
    QCOMPARE(questions, asked ? 1 : 0);
    QVERIFY(!asked || title.contains(ZRSyncTexts::productName()));
    // Asked or not, the next reminder of the same moment asks nothing.
    QVERIFY(!service.remindToSyncIfDue(nullptr) || !asked);
    QCOMPARE(questions, asked ? 1 : 0);
    ZRUser reloaded;
    QVERIFY(ZRTestDatabase::database()->loadUser(user->id(), reloaded));
    if (asked) {
        QCOMPARE(reloaded.lastSyncReminder().toMSecsSinceEpoch(), now.toMSecsSinceEpoch());
    }
}

void TestSyncService::legalCheckIsAskedOfTheInstalledOne()
{
    ZRSyncService service;
    // None installed: no synchronisation starts.
    ZRSyncLegalCheck::install(nullptr);
    QVERIFY(!service.checkLegalDocuments());
    AnsweringLegalCheck check;
    ZRSyncLegalCheck::install(&check);
    QVERIFY(service.checkLegalDocuments());
    check.answer = false;
    QVERIFY(!service.checkLegalDocuments());
    QCOMPARE(check.asked, 2);
    ZRSyncLegalCheck::install(nullptr);
}

QTEST_MAIN(TestSyncService)
#include "tst_syncservice.moc"
