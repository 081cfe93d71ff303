#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCard.h"
#include "ZRLearningFixture.h"
#include "ZRLearningHistory.h"
#include "ZRLearningHistoryDao.h"
#include "ZRLearningHistoryManager.h"
#include "ZRLogger.h"
#include "ZRTestClock.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"
#include "ZRTestTimeZone.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using F = ZRLearningFixture;

namespace {

// Long enough that the manager's own timer never fires while a test runs: the tests
// call timerTick() themselves, second by second of the test clock.
constexpr int kNoRealTicks = 3600 * 1000;

QDateTime utc(const QString& isoText)
{
    QDateTime time = QDateTime::fromString(isoText, Qt::ISODate);
    time.setTimeSpec(Qt::UTC);
    return time;
}

// The stored history row of a method, device and exam: the column, -1 without a row.
int stored(const QString& column, qlonglong exam = 0, int method = 0)
{
    return ZRTestSql::count(QStringLiteral("SELECT %1 FROM ZRLearningHistory WHERE "
                                           "fk_learning_method_id = %2 AND exam = %3 ORDER BY "
                                           "id DESC LIMIT 1")
                                .arg(column)
                                .arg(method)
                                .arg(exam));
}

} // namespace

// The learning-history manager on a real enciphered user database, driven by a fixed
// clock: the tests tick it themselves and send it input events.
class tst_LearningHistory : public QObject
{
    Q_OBJECT
private:
    ZRLearningFixture m_fixture;
    std::unique_ptr<ZRTestClock> m_pClock;
    std::unique_ptr<ZRLearningHistoryManager> m_pManager;
    QObject m_target;

    qint64 now() const { return m_pClock->msecs(); }
    void setNow(qint64 ms) { m_pClock->set(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)); }
    void advance(qint64 ms) { setNow(now() + ms); }

    void startManager(int idleLimit = ZRLearningHistoryManager::kDefaultIdleLimitSeconds)
    {
        m_pManager = std::make_unique<ZRLearningHistoryManager>(ZRLearningMethod::random(), nullptr,
                                                                idleLimit, kNoRealTicks);
    }

    void press()
    {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(&m_target, &event);
    }

    // The learner works for that many seconds: a key press and a tick every second.
    void work(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            advance(1000);
            press();
            m_pManager->timerTick();
        }
    }

    // Ticks without input.
    void idle(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            advance(1000);
            m_pManager->timerTick();
        }
    }

    ZRLearningHistory* day() { return m_pManager->currentLearningHistoryObjectReference(); }

    // Counts every row the history store writes from now on.
    static bool countStores()
    {
        return ZRTestSql::exec(
                   QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS history_writes (n INTEGER)")) &&
               ZRTestSql::exec(QStringLiteral("DELETE FROM history_writes")) &&
               ZRTestSql::exec(QStringLiteral(
                   "CREATE TEMP TRIGGER IF NOT EXISTS history_inserted AFTER INSERT ON "
                   "main.ZRLearningHistory BEGIN INSERT INTO history_writes VALUES (1); END")) &&
               ZRTestSql::exec(QStringLiteral(
                   "CREATE TEMP TRIGGER IF NOT EXISTS history_updated AFTER UPDATE ON "
                   "main.ZRLearningHistory BEGIN INSERT INTO history_writes VALUES (1); END"));
    }
    static int stores()
    {
        return ZRTestSql::count(QStringLiteral("SELECT count(*) FROM history_writes"));
    }

    static std::unique_ptr<ZRFileCard> loadCard(int id)
    {
        auto card = std::make_unique<ZRFileCard>();
        if (!getDatabase()->loadFilecard(id, *card)) {
            return nullptr;
        }
        return card;
    }

private slots:
    void initTestCase()
    {
        // The manager logs at info level.
        ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
        QVERIFY(m_fixture.open());
    }

    void cleanupTestCase() { m_fixture.close(); }

    void init()
    {
        QVERIFY(m_fixture.reset());
        QVERIFY(F::addLesson(1));
        QVERIFY(F::addCard(10, 1, 2));
        QVERIFY(F::addCard(11, 1, 4));
        m_pClock = std::make_unique<ZRTestClock>(utc(QStringLiteral("2026-03-10T09:00:00")));
    }

    void cleanup()
    {
        m_pManager.reset();
        m_pClock.reset();
    }

    void continuousWork()
    {
        startManager();
        QVERIFY(m_pManager->isTimerRunning());
        QSignalSpy ticks(m_pManager.get(), &ZRLearningHistoryManager::learningHistoryTimerTick);
        work(600);
        QCOMPARE(ticks.count(), 600);
        for (int i = 0; i < ticks.count(); ++i) {
            QCOMPARE(ticks.at(i).at(0).toInt(), i + 1);
        }
        QCOMPARE(day()->durationInSeconds(), 600);
        QCOMPARE(m_pManager->elapsedSeconds(), qint64(600));
        // The new day record was stored once, at its creation, with the box counts.
        QCOMPARE(stored(QStringLiteral("count(*)")), 1);
        QCOMPARE(stored(QStringLiteral("cardsInBox2")), 1);
        QCOMPARE(stored(QStringLiteral("cardsInBox4")), 1);
        QCOMPARE(QString::fromLatin1(qPrintable(day()->device_ref())), F::hardwareId());
        m_pManager.reset();
        QCOMPARE(stored(QStringLiteral("durationSecs")), 600);
    }

    void idleStopsTheClock_data()
    {
        QTest::addColumn<int>("limit");
        QTest::newRow("180 s") << 180;
        QTest::newRow("5 s") << 5;
    }

    void idleStopsTheClock()
    {
        QFETCH(int, limit);
        startManager(limit);
        QSignalSpy stopped(m_pManager.get(),
                           &ZRLearningHistoryManager::learningHistoryTimerStopped);
        QSignalSpy started(m_pManager.get(),
                           &ZRLearningHistoryManager::learningHistoryTimerStarted);
        const qint64 logStart = ZRTestLog::size();
        work(10);
        idle(limit);
        QVERIFY(m_pManager->isTimerRunning());
        QCOMPARE(stopped.count(), 0);
        // The first tick with more than the limit idle stops the clock; the idle time up
        // to it counts.
        idle(1);
        QVERIFY(!m_pManager->isTimerRunning());
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(day()->durationInSeconds(), 10 + limit + 1);
        QCOMPARE(stored(QStringLiteral("durationSecs")), 10 + limit + 1);
        QVERIFY(ZRTestLog::since(logStart).contains(
            QStringLiteral("LearningHistoryManager > No user interaction registered. Sleeping.")));
        // Asleep the time does not count; the next input wakes the clock, which counts on
        // from the booked duration.
        advance(3600 * 1000);
        press();
        QVERIFY(m_pManager->isTimerRunning());
        QCOMPARE(started.count(), 1);
        QVERIFY(ZRTestLog::since(logStart).contains(QStringLiteral("Awaking timer from Sleep.")));
        work(3);
        QCOMPARE(day()->durationInSeconds(), 10 + limit + 1 + 3);
    }

    void suspendStopsTheClockWithoutCountingTheGap()
    {
        startManager();
        QSignalSpy stopped(m_pManager.get(),
                           &ZRLearningHistoryManager::learningHistoryTimerStopped);
        work(10);
        QCOMPARE(day()->durationInSeconds(), 10);
        advance(10 * 60 * 1000);
        const qint64 logStart = ZRTestLog::size();
        m_pManager->timerTick();
        QVERIFY(!m_pManager->isTimerRunning());
        QCOMPARE(stopped.count(), 1);
        QVERIFY(ZRTestLog::since(logStart).contains(
            QStringLiteral("Probably woke up from Hibernation. Learning should be stopped.")));
        QCOMPARE(day()->durationInSeconds(), 10);
        QCOMPARE(stored(QStringLiteral("durationSecs")), 10);
        press();
        work(2);
        QCOMPARE(day()->durationInSeconds(), 12);
    }

    void todaysStoredRecordContinues()
    {
        ZRLearningHistory earlier;
        earlier.setMethod_ref(0);
        earlier.setDurationInSeconds(500);
        earlier.setRightAnswerCount(4);
        earlier.setTimestampDateTime(utc(QStringLiteral("2026-03-10T07:00:00")));
        QVERIFY(getDatabase()->storeLearningHistory(&earlier, 1, F::hardwareId()));
        startManager();
        work(1);
        QCOMPARE(day()->id(), earlier.id());
        QCOMPARE(day()->durationInSeconds(), 500);
        work(5);
        QCOMPARE(day()->durationInSeconds(), 505);
        m_pManager->filecardAnswered(false);
        QCOMPARE(stored(QStringLiteral("rightAnswers")), 4);
        QCOMPARE(stored(QStringLiteral("wrongAnswers")), 1);
        QCOMPARE(stored(QStringLiteral("count(*)")), 1);
    }

    void answersAreBookedIntoTheDayRecord()
    {
        // Card 12 was learned today in the random method.
        QVERIFY(F::addCard(12, 1, 3, F::local(QStringLiteral("2026-03-10T09:30:00"))));
        startManager();
        work(3);
        m_pManager->filecardAnswered(true);
        m_pManager->filecardAnswered(true);
        m_pManager->filecardAnswered(false);
        QCOMPARE(stored(QStringLiteral("rightAnswers")), 2);
        QCOMPARE(stored(QStringLiteral("wrongAnswers")), 1);
        QCOMPARE(stored(QStringLiteral("numberOfCardsViewed")), 1);
        QCOMPARE(stored(QStringLiteral("cardsInBox3")), 1);
        QCOMPARE(stored(QStringLiteral("changed")), 1);
        QCOMPARE(stored(QStringLiteral("count(*)")), 1);
    }

    void examTimeAndAnswers()
    {
        QVERIFY(F::addLesson(7, 7));
        QVERIFY(F::addCard(20, 7, 1));
        QVERIFY(F::addCard(21, 7, 5));
        const std::unique_ptr<ZRFileCard> card = loadCard(20);
        QVERIFY(card);
        startManager();
        work(2);
        m_pManager->slotControllerDrewFileCard(card.get());
        QVERIFY(m_pManager->examRecord() != nullptr);
        QCOMPARE(m_pManager->examRecord()->exam_ref(), qlonglong(7));
        work(12);
        advance(500);
        m_pManager->filecardAnswered(true);
        QVERIFY(m_pManager->examRecord() == nullptr);
        QCOMPARE(stored(QStringLiteral("durationInMs"), 7), 12500);
        QCOMPARE(stored(QStringLiteral("durationSecs"), 7), 12);
        QCOMPARE(stored(QStringLiteral("rightAnswers"), 7), 1);
        QCOMPARE(stored(QStringLiteral("cardsInBox1"), 7), 1);
        QCOMPARE(stored(QStringLiteral("cardsInBox5"), 7), 1);
        QCOMPARE(stored(QStringLiteral("cardsInBox2"), 7), 0);
        QCOMPARE(ZRTestSql::value(
                     QStringLiteral("SELECT deviceID FROM ZRLearningHistory WHERE exam = 7"))
                     .toString(),
                 F::hardwareId());
        // The day record has the answer, and the time only through its own clock.
        QCOMPARE(stored(QStringLiteral("rightAnswers")), 1);
        QCOMPARE(stored(QStringLiteral("durationInMs")), 0);
        QCOMPARE(stored(QStringLiteral("cardsInBox1")), 1);
        QCOMPARE(stored(QStringLiteral("cardsInBox2")), 1);
        // Today's exam record of the next exam card continues.
        m_pManager->slotControllerDrewFileCard(card.get());
        work(2);
        m_pManager->filecardAnswered(false);
        QCOMPARE(stored(QStringLiteral("count(*)"), 7), 1);
        QCOMPARE(stored(QStringLiteral("durationInMs"), 7), 14500);
        QCOMPARE(stored(QStringLiteral("wrongAnswers"), 7), 1);
    }

    void aCardDrawnBeforeTheAnswerClosesTheExamRecord()
    {
        QVERIFY(F::addLesson(7, 7));
        QVERIFY(F::addLesson(8, 8));
        QVERIFY(F::addCard(20, 7));
        QVERIFY(F::addCard(30, 8));
        const std::unique_ptr<ZRFileCard> first = loadCard(20);
        const std::unique_ptr<ZRFileCard> second = loadCard(30);
        const std::unique_ptr<ZRFileCard> plain = loadCard(10);
        startManager();
        m_pManager->slotControllerDrewFileCard(first.get());
        work(3);
        m_pManager->slotControllerDrewFileCard(second.get());
        QCOMPARE(stored(QStringLiteral("durationInMs"), 7), 3000);
        QCOMPARE(stored(QStringLiteral("rightAnswers"), 7), 0);
        work(2);
        m_pManager->filecardAnswered(true);
        QCOMPARE(stored(QStringLiteral("durationInMs"), 8), 2000);
        QCOMPARE(stored(QStringLiteral("rightAnswers"), 8), 1);
        QCOMPARE(stored(QStringLiteral("rightAnswers"), 7), 0);
        // A card of a lesson without an exam closes it too: its answer is not the exam's.
        m_pManager->slotControllerDrewFileCard(first.get());
        work(1);
        m_pManager->slotControllerDrewFileCard(plain.get());
        QVERIFY(m_pManager->examRecord() == nullptr);
        m_pManager->filecardAnswered(true);
        QCOMPARE(stored(QStringLiteral("durationInMs"), 7), 4000);
        QCOMPARE(stored(QStringLiteral("rightAnswers"), 7), 0);
        QCOMPARE(stored(QStringLiteral("rightAnswers")), 2);
        // A null draw changes nothing.
        QVERIFY(countStores());
        m_pManager->slotControllerDrewFileCard(nullptr);
        QCOMPARE(stores(), 0);
        QVERIFY(m_pManager->examRecord() == nullptr);
    }

    void localDays_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("newDay");
        // 08:50 in Tokyo is 23:50 UTC of the day before, 19:50 in New York 23:50 UTC of
        // the same day: the UTC date changes after ten minutes, the local one does not.
        QTest::newRow("Tokyo, past UTC midnight")
            << QByteArray("Asia/Tokyo") << "2026-03-09T23:50:00" << 1200 << false;
        QTest::newRow("Tokyo, past local midnight")
            << QByteArray("Asia/Tokyo") << "2026-03-10T14:59:50" << 20 << true;
        QTest::newRow("New York, past UTC midnight")
            << QByteArray("America/New_York") << "2026-03-10T23:50:00" << 1200 << false;
        QTest::newRow("New York, past local midnight")
            << QByteArray("America/New_York") << "2026-03-11T03:59:50" << 20 << true;
    }

    void localDays()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, start);
        QFETCH(int, seconds);
        QFETCH(bool, newDay);
        const ZRTestTimeZone timeZone(zone);
        m_pClock->set(utc(start));
        const QDate startDay = ZRLearningHistoryDao::today();
        startManager();
        work(5);
        m_pManager->filecardAnswered(true);
        const int firstId = day()->id();
        QVERIFY(countStores());
        work(seconds);
        QCOMPARE(ZRLearningHistoryDao::today(), newDay ? startDay.addDays(1) : startDay);
        // Outside an answer, the ticks store only the old record of a day that ended and
        // the new one of the day that began.
        QCOMPARE(stores(), newDay ? 2 : 0);
        QCOMPARE(ZRLearningHistoryDao::dayOfTimestamp(day()->timestamp()),
                 ZRLearningHistoryDao::today());
        QCOMPARE(day()->id() == firstId, !newDay);
        QVERIFY(countStores());
        m_pManager->filecardAnswered(false);
        QCOMPARE(stores(), 1);
        QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM ZRLearningHistory")),
                 newDay ? 2 : 1);
        if (newDay) {
            // The new day counts from its first tick; the old one kept its own time.
            QVERIFY(day()->durationInSeconds() < seconds);
            QCOMPARE(day()->rightAnswerCount(), 0);
            QCOMPARE(day()->wrongAnswerCount(), 1);
            ZRLearningHistory old;
            QString hardwareId = F::hardwareId();
            QVERIFY(getDatabase()->loadLearningHistoryForParticularDay(&old, 0, startDay,
                                                                       hardwareId, 0));
            QCOMPARE(old.rightAnswerCount(), 1);
            QCOMPARE(old.durationInSeconds() + day()->durationInSeconds(), 5 + seconds);
        } else {
            QCOMPARE(day()->durationInSeconds(), 5 + seconds);
        }
    }

    void destructionStoresTheRecords()
    {
        QVERIFY(F::addLesson(7, 7));
        QVERIFY(F::addCard(20, 7));
        const std::unique_ptr<ZRFileCard> card = loadCard(20);
        startManager();
        QSignalSpy stopped(m_pManager.get(),
                           &ZRLearningHistoryManager::learningHistoryTimerStopped);
        work(4);
        m_pManager->slotControllerDrewFileCard(card.get());
        work(3);
        const qint64 logStart = ZRTestLog::size();
        QVERIFY(countStores());
        m_pManager.reset();
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(stores(), 2);
        QCOMPARE(stored(QStringLiteral("durationSecs")), 7);
        QCOMPARE(stored(QStringLiteral("durationInMs"), 7), 3000);
        const QString log = ZRTestLog::since(logStart);
        QVERIFY(log.contains(
            QStringLiteral("LearningHistoryManager > Deinitializing manager [ Stopping Timer, ")));
        QVERIFY(log.contains(QStringLiteral("LearningHistoryManager > ]")));
    }

    void failedStoresAreLogged()
    {
        startManager();
        work(2);
        QVERIFY(F::failOn(QStringLiteral("ZRLearningHistory"), QStringLiteral("UPDATE")));
        QVERIFY(F::failOn(QStringLiteral("ZRLearningHistory"), QStringLiteral("INSERT")));
        const qint64 logStart = ZRTestLog::size();
        m_pManager->filecardAnswered(true);
        m_pManager.reset();
        QVERIFY(F::stopFailing(QStringLiteral("ZRLearningHistory"), QStringLiteral("UPDATE")));
        QVERIFY(F::stopFailing(QStringLiteral("ZRLearningHistory"), QStringLiteral("INSERT")));
        const QString log = ZRTestLog::since(logStart);
        QVERIFY(log.contains(
            QStringLiteral("Coud not save Learning History within filecardAnswered()")));
        QVERIFY(log.contains(QStringLiteral("Coud not save Learning History before deletion "
                                            "while deintialization of manager.")));
        QCOMPARE(stored(QStringLiteral("rightAnswers")), 0);
    }
};

QTEST_GUILESS_MAIN(tst_LearningHistory)
#include "tst_learninghistory.moc"
