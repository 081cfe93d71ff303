#include "ZRApplicationSettings.h"
#include "ZRCardHtmlConverter.h"
#include "ZRModelClock.h"
#include "ZRSyncLegalCheck.h"
#include "ZRSyncService.h"
#include "ZRSyncTexts.h"
#include "ZRSyncTimestampObject.h"
#include "ZRSyncUploadTestSupport.h"
#include "ZRTestLog.h"
#include "ZRTextTable.h"

#include <QPointer>
#include <QThread>
#include <QTimer>

#include <memory>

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
    void failureAtEachStep_data();
    void failureAtEachStep();
    void silentServerEndsTheSync_data();
    void silentServerEndsTheSync();
    void ownWorkNeverCountsAsTheServersSilence();
    void longMergeBesideAnsweredRequestsIsNoSilence();
    void cancelledAtAnyMoment_data();
    void cancelledAtAnyMoment();
    void destroyedWhileItsRequestRuns_data();
    void destroyedWhileItsRequestRuns();
    void malformedListFailsItsStep_data();
    void malformedListFailsItsStep();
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

void TestSyncService::failureAtEachStep_data()
{
    QTest::addColumn<QJsonObject>("fault");
    // What the failure message must say (besides nothing of "check your connection" when
    // the server answered), and how often signalSyncFinished came.
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<int>("finished");
    const auto head = [](qint64 id) {
        const QString text = ZRTextTable::text(id);
        return text.left(text.indexOf(QLatin1Char('%')));
    };
    const auto refused = [](int function) {
        return QJsonObject{
            {"kind", "error"}, {"key", "ENTITY_NOT_VALID"}, {"function", function}, {"count", 1}};
    };
    QTest::newRow("maintenance query dropped")
        << QJsonObject{{"kind", "drop"}, {"function", 51}, {"count", 6}}
        << QStringList{head(32313), ZRSyncTexts::stepName(51)} << 0;
    QTest::newRow("user id refused")
        << refused(3) << QStringList{ZRSyncTexts::stepName(3), "ENTITY_NOT_VALID"} << 0;
    QTest::newRow("account locked")
        << QJsonObject{{"kind", "error"}, {"key", "ACCOUNT_LOCKED"}, {"function", 3}, {"count", 1}}
        << QStringList{ZRTextTable::text(4908)} << 0;
    QTest::newRow("pre-sync refused") << refused(38) << QStringList{head(13600).left(20)} << 0;
    // Every download step, every upload step and its creation, every content.
    for (int function : {12, 15, 18, 21, 24, 27, 43, 45, 6, 47, 52}) {
        QTest::addRow("download %d refused", function)
            << refused(function) << QStringList{ZRSyncTexts::stepName(function), "ENTITY_NOT_VALID"}
            << 0;
    }
    for (int function : {14, 13, 17, 16, 20, 19, 23, 22, 26, 25, 29, 28, 44, 46, 48, 53}) {
        // An update that completes a creation answers for the creation.
        const int named =
            QList<int>{13, 16, 19, 22, 25, 28}.contains(function) ? function + 1 : function;
        QTest::addRow("upload %d refused", function)
            << refused(function) << QStringList{ZRSyncTexts::stepName(named), "ENTITY_NOT_VALID"}
            << 1;
    }
    QTest::newRow("media content answered 500")
        << QJsonObject{{"kind", "status"}, {"status", 500}, {"function", 31}, {"count", 1}}
        << QStringList{ZRSyncTexts::stepName(31), "HTTP 500"} << 1;
    QTest::newRow("card download no JSON")
        << QJsonObject{{"kind", "notjson"}, {"function", 18}, {"count", 1}}
        << QStringList{head(32315), ZRSyncTexts::stepName(18)} << 0;
    QTest::newRow("card update lost on its way back")
        << QJsonObject{{"kind", "lost"}, {"function", 19}, {"count", 8}}
        << QStringList{head(32313), ZRSyncTexts::stepName(20)} << 1;
}

void TestSyncService::failureAtEachStep()
{
    QFETCH(QJsonObject, fault);
    QFETCH(QStringList, says);
    QFETCH(int, finished);
    writeLocalTree();
    // Something deleted locally that the server knows, so the pre-sync sends a report.
    QVERIFY(ZRTestSql::exec(QStringLiteral("INSERT INTO ZRFileCard (id, fk_lesson_filecard, "
                                           "cloudID, object_changed_timestamp, changed, deleted) "
                                           "VALUES (50, 3, 4242, %1, 1, 1)")
                                .arg(kLocalEdit)));
    const QDateTime earlier = QDateTime::fromMSecsSinceEpoch(kSeeded, Qt::UTC);
    storeSyncTime(earlier);
    const qlonglong first = m_pServer->nextRequestSeq();
    m_pServer->addFault(fault);
    ZRSyncService service;
    service.setDatabase(ZRTestDatabase::database());
    const Run run = sync(service);
    QCOMPARE(run.failed, 1);
    QCOMPARE(run.succeeded, 0);
    QCOMPARE(run.finished, finished);
    // The fault was met: the step was reached and failed there.
    bool met = false;
    for (const QJsonValue& request : m_pServer->requests(first)) {
        met = met || !request.toObject().value("fault").toString().isEmpty();
    }
    QVERIFY(met);
    for (const QString& part : says) {
        QVERIFY2(!part.isEmpty() && run.message.contains(part),
                 qPrintable(run.message + QStringLiteral(" lacks ") + part));
    }
    QVERIFY(!service.isSyncRunning());
    // The next synchronisation asks from the same time again.
    QCOMPARE(storedSyncTime(), earlier);
    QVERIFY(!service.upload()->isRunning());
    QVERIFY(!service.download()->isRunning());
    QVERIFY(!service.watchdog().isRunning());
    // And the next one goes through.
    m_pServer->control("DELETE", "/_control/faults");
    const Run again = sync(service);
    QVERIFY2(again.succeeded == 1, qPrintable(again.message));
    QVERIFY(storedSyncTime() > earlier);
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRFileCard WHERE changed = 1 AND deleted = 0"),
             0);
}

void TestSyncService::silentServerEndsTheSync_data()
{
    // The request the server keeps waiting, and whether it began to answer it.
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<int>("function");
    QTest::addColumn<bool>("begun");
    for (int function : {51, 3, 12, 18, 20, 19, 31, 53}) {
        QTest::addRow("no answer to %d", function)
            << QJsonObject{{"kind", "hold"}, {"function", function}, {"count", 1}} << function
            << false;
    }
    QTest::newRow("the cards' answer stops half-way") << QJsonObject{{"kind", "chunks"},
                                                                     {"function", 18},
                                                                     {"sizes", QJsonArray{40}},
                                                                     {"pauseMs", 4000},
                                                                     {"count", 1}}
                                                      << 18 << true;
}

void TestSyncService::silentServerEndsTheSync()
{
    QFETCH(QJsonObject, fault);
    QFETCH(int, function);
    QFETCH(bool, begun);
    writeLocalTree();
    // A card on the server, so that its download has something to answer.
    seedTree(false);
    m_pServer->addFault(fault);
    ZRSyncService service;
    service.setDatabase(ZRTestDatabase::database());
    service.setWatchdogInterval(400);
    const Run run = sync(service);
    QCOMPARE(run.failed, 1);
    QCOMPARE(run.message, ZRSyncTexts::timeoutMessage(function, begun, 1));
    QVERIFY(!service.download()->isRunning());
    QVERIFY(!service.upload()->isRunning());
    // The held answer comes late and changes nothing.
    m_pServer->control("POST", "/_control/faults/release", QJsonObject());
    QTest::qWait(600);
    QCOMPARE(run.succeeded, 0);
    QCOMPARE(storedSyncTime().toMSecsSinceEpoch(), 1);
    m_pServer->control("DELETE", "/_control/faults");
    const Run again = sync(service);
    QCOMPARE(again.succeeded, 1);
}

void TestSyncService::ownWorkNeverCountsAsTheServersSilence()
{
    // The cards' texts take longer to convert than the watchdog waits for the server.
    class SlowConverter : public ZRCardHtmlConverter
    {
    public:
        void prepareTextsForStorage(const QVector<StorageText>& texts, const QObject* context,
                                    std::function<void(const QStringList&)> done) override
        {
            QStringList stored;
            for (const StorageText& text : texts) {
                stored << text.html;
            }
            const QPointer<const QObject> alive(context);
            QTimer::singleShot(1200, [alive, done, stored]() {
                if (alive) {
                    done(stored);
                }
            });
        }
    } converter;
    ZRCardHtmlConverter::install(&converter);
    writeLocalTree();
    ZRSyncService service;
    service.setDatabase(ZRTestDatabase::database());
    service.setWatchdogInterval(400);
    const Run run = sync(service);
    ZRCardHtmlConverter::install(nullptr);
    QCOMPARE(run.failed, 0);
    QCOMPARE(run.succeeded, 1);
}

// While the cards merge longer than the watchdog waits, the requests of the later steps
// are under way and the server answers them: those answers wait in the event queue until
// the merge returns, and they count as the server's signs, not as silence.
void TestSyncService::longMergeBesideAnsweredRequestsIsNoSilence()
{
    class SlowMerge : public ZRCardHtmlConverter
    {
    public:
        void convertFormulasForLocalUse(QString&, ZRFileCard*) override
        {
            if (!m_slept) {
                m_slept = true;
                QThread::msleep(900);
            }
        }
        bool m_slept = false;
    } converter;
    writeLocalTree();
    seedTree(false);
    ZRCardHtmlConverter::install(&converter);
    ZRSyncService service;
    service.setDatabase(ZRTestDatabase::database());
    service.setWatchdogInterval(300);
    service.download()->setLongAnswerSize(1);
    const Run run = sync(service);
    ZRCardHtmlConverter::install(nullptr);
    QVERIFY(converter.m_slept);
    QVERIFY2(run.failed == 0, qPrintable(run.message));
    QCOMPARE(run.succeeded, 1);
}

void TestSyncService::cancelledAtAnyMoment_data()
{
    // The sign of progress after which the learner closes the dialog, by its count.
    QTest::addColumn<int>("kindsAnnounced");
    for (int kinds : {0, 1, 3, 6, 11, 12, 14, 17}) {
        QTest::addRow("after %d kinds", kinds) << kinds;
    }
}

void TestSyncService::cancelledAtAnyMoment()
{
    QFETCH(int, kindsAnnounced);
    writeLocalTree();
    seedTree(false);
    ZRSyncService service;
    service.setDatabase(ZRTestDatabase::database());
    QSignalSpy cancelled(&service, &ZRSyncService::signalSyncCancelled);
    int announced = 0;
    connect(&service, &ZRSyncService::signalObjectTypeProcessed, this, [&]() {
        if (announced++ == kindsAnnounced) {
            service.cancelSync();
        }
    });
    if (kindsAnnounced == 0) {
        QTimer::singleShot(0, &service, &ZRSyncService::cancelSync);
    }
    const Run run = sync(service);
    disconnect(&service, nullptr, this, nullptr);
    QCOMPARE(cancelled.count(), 1);
    QCOMPARE(run.succeeded + run.failed, 0);
    QVERIFY(!service.isSyncRunning());
    QVERIFY(!service.upload()->isRunning());
    QVERIFY(!service.download()->isRunning());
    QVERIFY(!service.watchdog().isRunning());
    // Late answers of the cancelled synchronisation change nothing; the next one runs.
    QTest::qWait(300);
    QCOMPARE(cancelled.count(), 1);
    const Run again = sync(service);
    QCOMPARE(again.succeeded, 1);
    service.cancelSync();
    QCOMPARE(cancelled.count(), 1);
}

void TestSyncService::destroyedWhileItsRequestRuns_data()
{
    // The request the server holds when the synchronisation goes away: the maintenance
    // query, the user id, a download, a creation, an update, a media content and the
    // answer statistics.
    QTest::addColumn<int>("function");
    // The request whose reply it answers: an update that completes a creation continues
    // the creation's.
    QTest::addColumn<int>("asked");
    for (int function : {51, 3, 12, 18, 20, 31, 53}) {
        QTest::addRow("held at %d", function) << function << function;
    }
    QTest::newRow("held at 19, completing 20") << 19 << 20;
}

void TestSyncService::destroyedWhileItsRequestRuns()
{
    QFETCH(int, function);
    QFETCH(int, asked);
    writeLocalTree();
    seedTree(false);
    const int hold = m_pServer->addFault({{"kind", "hold"}, {"function", function}, {"count", 1}});
    auto service = std::make_unique<ZRSyncService>();
    service->setDatabase(ZRTestDatabase::database());
    int ended = 0;
    for (auto signal : {&ZRSyncService::signalSyncSuccessful, &ZRSyncService::signalSyncFinished,
                        &ZRSyncService::signalSyncCancelled}) {
        connect(service.get(), signal, this, [&ended]() { ++ended; });
    }
    connect(service.get(), &ZRSyncService::signalSyncFailed, this, [&ended]() { ++ended; });
    service->startSync();
    QTRY_COMPARE_WITH_TIMEOUT(m_pServer->heldRequests(hold), 1, kWait);
    const qint64 logStart = ZRTestLog::size();
    service.reset();
    // Its request is given up with it; what the server still answers reaches nobody.
    QVERIFY2(
        ZRTestLog::since(logStart).contains(QStringLiteral("of function %1 aborted").arg(asked)),
        qPrintable(ZRTestLog::since(logStart)));
    QVERIFY(m_pServer->releaseHeld(hold));
    QTest::qWait(300);
    QCOMPARE(ended, 0);
    QCOMPARE(storedSyncTime().toMSecsSinceEpoch(), 1);
    // The next synchronisation, of a new service, runs to its end.
    ZRSyncService again;
    again.setDatabase(ZRTestDatabase::database());
    QCOMPARE(sync(again).succeeded, 1);
}

void TestSyncService::malformedListFailsItsStep_data()
{
    // Each download step, by the function it asks, and a row of its table that the
    // other device's changes put there.
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("table");
    QTest::newRow("categories") << 12 << "ZRCategory";
    QTest::newRow("lessons") << 15 << "ZRLesson";
    QTest::newRow("cards") << 18 << "ZRFileCard";
    QTest::newRow("card user data") << 21 << "ZRFilecardUserdata";
    QTest::newRow("notes") << 24 << "ZRFilecardUserdataNote";
    QTest::newRow("media") << 27 << "ZRMedia";
    QTest::newRow("learn selections") << 43 << "ZRLearnSelection";
    QTest::newRow("learning methods") << 45 << "ZRFilecardLearningMethod";
    QTest::newRow("learning histories") << 6 << "ZRLearningHistory";
    QTest::newRow("card statistics") << 47 << "ZRFilecardStatistics";
    QTest::newRow("options") << 52 << "ZROption";
}

void TestSyncService::malformedListFailsItsStep()
{
    QFETCH(int, function);
    QFETCH(QString, table);
    // What the other device uploaded since this computer's last synchronisation.
    seedTree(false);
    const QDateTime earlier = QDateTime::fromMSecsSinceEpoch(kSeeded - 1000, Qt::UTC);
    storeSyncTime(earlier);
    // A readable reply that is no list: the HTML page of a proxy, enciphered as a reply.
    m_pServer->addFault({{"kind", "notjson"}, {"function", function}, {"count", 1}});
    ZRSyncService service;
    service.setDatabase(ZRTestDatabase::database());
    const qlonglong first = m_pServer->nextRequestSeq();
    const Run run = sync(service);
    QCOMPARE(run.failed, 1);
    QCOMPARE(run.succeeded, 0);
    QVERIFY(!run.message.isEmpty());
    QCOMPARE(storedSyncTime(), earlier);
    const QList<QJsonObject> failed = requestsOf(first, function);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().value("fault").toString(), QStringLiteral("notjson"));
    // Nothing after the failed step was asked for.
    QVERIFY(!functionsOf(m_pServer->requests(first)).contains(14));

    // The next synchronisation asks from the same time and takes everything.
    const qlonglong second = m_pServer->nextRequestSeq();
    const Run again = sync(service);
    QCOMPARE(again.succeeded, 1);
    QVERIFY(storedSyncTime() > earlier);
    const QList<QJsonObject> asked = requestsOf(second, function);
    QCOMPARE(asked.size(), 1);
    const auto sinceOf = [](const QJsonObject& request) {
        return ZRCloudTestServer::header(request, "If-Modified-Since");
    };
    QCOMPARE(sinceOf(asked.first()), sinceOf(failed.first()));
    if (function != 52) {
        QCOMPARE(sinceOf(asked.first()), QString::number(earlier.toMSecsSinceEpoch()));
    }
    QVERIFY2(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM %1").arg(table)) > 0,
             qPrintable(table));
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRFileCard WHERE cloudID > 0"), 1);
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
        [&](QWidget*, const QString& askedTitle, const QString&, const QString&, const QString&) {
            ++questions;
            title = askedTitle;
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

QTEST_GUILESS_MAIN(TestSyncService)
#include "tst_syncservice.moc"
