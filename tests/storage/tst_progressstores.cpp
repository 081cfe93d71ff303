#include "ZRAnswerStatistics.h"
#include "ZRAnswerStatisticsDao.h"
#include "ZRDatabase.h"
#include "ZREnumMapping.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRLearningHistory.h"
#include "ZRLearningHistoryDao.h"
#include "ZRLocalDayOfStamp.h"
#include "ZRLogger.h"
#include "ZRModelClock.h"
#include "ZRStatistic.h"
#include "ZRStatisticsDao.h"
#include "ZRTestClock.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"
#include "ZRTestTimeZone.h"
#include "ZRTransactionGuard.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <algorithm>
#include <optional>
#include <random>

using ZRTestSql::count;
using ZRTestSql::exec;
using ZRTestSql::value;

// The answer statistics, the learning history and the statistics queries on a real
// enciphered database, reached through the facade, in the time zones the learners live
// in.
class TestProgressStores : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void answerRoundTrip();
    void answerUploadQueue();
    void answerListStopsAtTheFirstFailure_data();
    void answerListStopsAtTheFirstFailure();

    void historyRoundTrip_data();
    void historyRoundTrip();
    void historyKeepsOneRowPerLocalDay_data();
    void historyKeepsOneRowPerLocalDay();
    void localDayOfManyStamps_data();
    void localDayOfManyStamps();
    void historyDayLookUpKeys_data();
    void historyDayLookUpKeys();
    void historyListStores();

    void boxesAndNeverSeen_data();
    void boxesAndNeverSeen();
    void dueOutlook_data();
    void dueOutlook();
    void dueOutlookReadsEveryTextForm_data();
    void dueOutlookReadsEveryTextForm();
    void dueOutlookChoosesItsRows_data();
    void dueOutlookChoosesItsRows();
    void dueOutlookStopsAtTheFirstMissingInterval();
    void homePageDueCards();
    void homePageDueDaysAgreeWithTheOutlook_data();
    void homePageDueDaysAgreeWithTheOutlook();
    void homePageDueDaysWithUnusualIntervals();
    void historyStatistics_data();
    void historyStatistics();

    void nothingWorksWithoutAConnection();

private:
    ZRDatabase* db() const { return m_db.database(); }
    static QDateTime local(const QString& text);
    bool learnOnce(ZRTestClock& clock, const QDateTime& instant, bool& found);
    bool storeMethodRow(int card, int method, int box, const QDateTime& lastLearned);
    bool storeHistory(int method, const QString& hardwareId, qlonglong exam, const QDateTime& stamp,
                      int& id, int status = ACTIVE);
    // The due days of the home page's to-do list; they must be the days with cards of the
    // long-time outlook over the same days from today.
    void readDueDaysAsTheOutlook(const QDate& today, QMap<QDate, int>& due);
    static ZRAnswerStatistics answer(qlonglong cardRef, qint64 answerMs,
                                     const QString& hardwareId = QStringLiteral("HW-1"));

    ZRTestDatabase m_db;
};

QDateTime TestProgressStores::local(const QString& text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

ZRAnswerStatistics TestProgressStores::answer(qlonglong cardRef, qint64 answerMs,
                                              const QString& hardwareId)
{
    ZRAnswerStatistics record;
    record.setCard_ref(cardRef);
    record.setStartTime(QDateTime::fromMSecsSinceEpoch(answerMs - 4000, Qt::UTC));
    record.setAnswerTime(QDateTime::fromMSecsSinceEpoch(answerMs, Qt::UTC));
    ZRDeviceEntity device;
    device.setHardwareID(hardwareId);
    record.setDevice(device);
    return record;
}

bool TestProgressStores::storeMethodRow(int card, int method, int box, const QDateTime& lastLearned)
{
    ZRFilecardLearningMethod record(box, lastLearned, ZRLearningMethod(method), true);
    return db()->storeFilecardLearningMethod(record, card);
}

bool TestProgressStores::storeHistory(int method, const QString& hardwareId, qlonglong exam,
                                      const QDateTime& stamp, int& id, int status)
{
    ZRLearningHistory history;
    history.setTimestampDateTime(stamp);
    history.setMethod_ref(method);
    history.setExam_ref(exam);
    history.setStatusValue(status);
    const bool stored = db()->storeLearningHistory(&history, 1, hardwareId);
    id = history.id();
    return stored;
}

void TestProgressStores::readDueDaysAsTheOutlook(const QDate& today, QMap<QDate, int>& due)
{
    QMap<QDate, int> outlook;
    for (int day = 0; day < ZRStatisticsDao::kHomePageDays; ++day) {
        outlook.insert(today.addDays(day), 0);
    }
    QVERIFY(db()->countCardsLearnedPerDayAndBox(outlook, {}, 1));
    QMap<QDate, int> expected;
    for (auto entry = outlook.cbegin(); entry != outlook.cend(); ++entry) {
        if (entry.value() > 0) {
            expected.insert(entry.key(), entry.value());
        }
    }
    QVERIFY(db()->countCardsLearnedPerDay(due));
    QCOMPARE(due, expected);
}

// One step of the learning-history manager: today's row, or a new record when there is
// none, with a minute more, stored.
bool TestProgressStores::learnOnce(ZRTestClock& clock, const QDateTime& instant, bool& found)
{
    clock.set(instant.toUTC());
    ZRLearningHistory history;
    QString hardwareId = QStringLiteral("HW-1");
    found = db()->loadLearningHistoryForToday(&history, 1, hardwareId);
    if (!found) {
        history.setMethod_ref(1);
    }
    history.setDurationInSeconds(history.durationInSeconds() + 60);
    history.setChanged(true);
    return db()->storeLearningHistory(&history, 1, hardwareId);
}

void TestProgressStores::initTestCase()
{
    ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
    QVERIFY(m_db.open());
    QVERIFY(db()->answerStatisticsDao() != nullptr);
    QVERIFY(db()->learningHistoryDao() != nullptr);
    QVERIFY(db()->statisticsDao() != nullptr);
}

void TestProgressStores::init()
{
    QVERIFY(m_db.clearContent());
    QVERIFY(exec(QStringLiteral("DELETE FROM ZROption")));
    QVERIFY(m_db.addLesson(1, 1, 0));
    QVERIFY(m_db.addLesson(2, 1, 0));
    QVERIFY(m_db.addCard(7, 1, 7007));
    QVERIFY(m_db.addCard(8, 1, 0));
}

void TestProgressStores::cleanup()
{
    exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
}

void TestProgressStores::cleanupTestCase()
{
    m_db.close();
}

void TestProgressStores::answerRoundTrip()
{
    ZRAnswerStatistics first = answer(7007, 1780000004500);
    first.setRightAnswer(true);
    first.setMethod_ref(1);
    first.setCurrentBox(4);
    QVERIFY(db()->storeAnswerStatistics(&first, 7));
    QCOMPARE(value(QStringLiteral("SELECT uuid FROM ZRAnswerStatistics")).toString(),
             first.uuid().toString(QUuid::WithBraces));
    QCOMPARE(value(QStringLiteral("SELECT length(uuid) FROM ZRAnswerStatistics")).toInt(), 38);

    // The same answer stored again replaces its row.
    first.setCurrentBox(5);
    QVERIFY(db()->storeAnswerStatistics(first, 7));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRAnswerStatistics")), 1);

    // A right-answer column holding 2 reads as a wrong answer.
    ZRAnswerStatistics second = answer(7007, 1780000009000, QStringLiteral("HW-2"));
    QVERIFY(db()->storeAnswerStatistics(second, 7));
    QVERIFY(exec(QStringLiteral("UPDATE ZRAnswerStatistics SET rightAnswer = 2 WHERE uuid = '%1'")
                     .arg(second.uuid().toString())));

    QList<ZRAnswerStatistics> loaded;
    QVERIFY(db()->loadAnswerStatisticsListForFileCard(7, loaded));
    QCOMPARE(loaded.size(), 2);
    const ZRAnswerStatistics& read = loaded.at(0);
    QCOMPARE(read.uuID(), first.uuID());
    QCOMPARE(read.card_ref(), qlonglong(7007));
    QCOMPARE(read.filecardKey(), 7);
    QVERIFY(read.rightAnswer());
    QCOMPARE(read.method_ref(), 1);
    QCOMPARE(read.currentBox(), 5);
    QCOMPARE(read.device().hardwareID(), QStringLiteral("HW-1"));
    QCOMPARE(read.startDateTime(), first.startDateTime());
    QCOMPARE(read.answerDateTime(), first.answerDateTime());
    QCOMPARE(read.answerDateTime().timeSpec(), Qt::UTC);
    QCOMPARE(loaded.at(1).uuID(), second.uuID());
    QVERIFY(!loaded.at(1).rightAnswer());

    // A card without rows leaves the list as it was; a null record stores nothing.
    QVERIFY(db()->loadAnswerStatisticsListForFileCard(8, loaded));
    QCOMPARE(loaded.size(), 2);
    QVERIFY(!db()->storeAnswerStatistics(static_cast<ZRAnswerStatistics*>(nullptr), 7));
}

void TestProgressStores::answerUploadQueue()
{
    QList<ZRAnswerStatistics> ofUploadedCard{answer(7007, 1000), answer(7007, 2000)};
    QVERIFY(db()->storeAnswerStatistics(ofUploadedCard, 7));
    // Answered while the card had no cloud id yet.
    QList<ZRAnswerStatistics> ofNewCard{answer(0, 3000), answer(0, 4000)};
    QVERIFY(db()->storeAnswerStatistics(ofNewCard, 8));
    // A card that was deleted since.
    ZRAnswerStatistics ofGoneCard = answer(0, 5000);
    QVERIFY(db()->storeAnswerStatistics(ofGoneCard, 99));

    QList<ZRAnswerStatistics*> toUpload;
    QVERIFY(db()->loadAnswerStatisticsListForAllFileCards(toUpload));
    QCOMPARE(toUpload.size(), 2);
    QCOMPARE(toUpload.at(0)->uuID(), ofUploadedCard.at(0).uuID());
    QCOMPARE(toUpload.at(1)->filecardKey(), 7);
    QCOMPARE(toUpload.at(0)->parent(), static_cast<QObject*>(nullptr));
    qDeleteAll(toUpload);
    toUpload.clear();

    // The card got its cloud id in the meantime.
    QVERIFY(exec(QStringLiteral("UPDATE ZRFileCard SET cloudID = 8008 WHERE id = 8")));
    QVERIFY(db()->updateAnswerStatisticsFilecardCloudIDs());
    QCOMPARE(
        count(QStringLiteral("SELECT count(*) FROM ZRAnswerStatistics WHERE fk_filecard = 8 AND "
                             "card_cloudID = 8008")),
        2);
    QCOMPARE(
        count(QStringLiteral("SELECT card_cloudID FROM ZRAnswerStatistics WHERE fk_filecard = 99")),
        0);
    QVERIFY(db()->loadAnswerStatisticsListForAllFileCards(toUpload));
    QCOMPARE(toUpload.size(), 4);
    QCOMPARE(toUpload.at(3)->card_ref(), qlonglong(8008));
    qDeleteAll(toUpload);

    // After the upload only the rows that have a card cloud id go.
    QVERIFY(db()->deleteAllAnswerStatisticsWithCloudId());
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRAnswerStatistics")), 1);
    QCOMPARE(count(QStringLiteral("SELECT fk_filecard FROM ZRAnswerStatistics")), 99);
}

void TestProgressStores::answerListStopsAtTheFirstFailure_data()
{
    QTest::addColumn<bool>("callerGuard");
    QTest::addColumn<int>("rowsLeft");
    QTest::newRow("own transaction rolls back") << false << 0;
    // The list's guard joins the caller's transaction: its share goes, the caller's
    // answer stored before it stays once the caller commits.
    QTest::newRow("inside a caller's guard only the list's share goes") << true << 1;
}

void TestProgressStores::answerListStopsAtTheFirstFailure()
{
    QFETCH(bool, callerGuard);
    QFETCH(int, rowsLeft);
    QVERIFY(exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ZRAnswerStatistics WHEN "
                                "NEW.hardwareID = 'refused' BEGIN SELECT RAISE(ABORT, "
                                "'refused by the test'); END")));
    QList<ZRAnswerStatistics> list{answer(7007, 1000), answer(7007, 2000),
                                   answer(7007, 3000, QStringLiteral("refused")),
                                   answer(7007, 4000)};
    std::optional<ZRTransactionGuard> caller;
    if (callerGuard) {
        caller.emplace();
        QVERIFY(caller->isActive());
        ZRAnswerStatistics before = answer(7007, 500);
        QVERIFY(db()->answerStatisticsDao()->storeAnswerStatistics(before, 7));
    }
    QVERIFY(!db()->answerStatisticsDao()->storeAnswerStatistics(list, 7));
    if (caller) {
        QVERIFY(caller->commit());
    }
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRAnswerStatistics")), rowsLeft);
    QVERIFY(ZRTestLog::text().contains(QStringLiteral("refused by the test")));
}

void TestProgressStores::historyRoundTrip_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("storedDeleted");
    QTest::addColumn<int>("readStatus");
    QTest::newRow("active, changed") << int(ACTIVE) << true << 0 << int(ACTIVE);
    QTest::newRow("active, uploaded") << int(ACTIVE) << false << 0 << int(ACTIVE);
    QTest::newRow("created is not deleted") << int(CREATED) << true << 0 << int(ACTIVE);
    QTest::newRow("removed, changed") << int(REMOVED) << true << 1 << int(REMOVED);
}

void TestProgressStores::historyRoundTrip()
{
    QFETCH(int, status);
    QFETCH(bool, changed);
    QFETCH(int, storedDeleted);
    QFETCH(int, readStatus);
    ZRLearningHistory history;
    history.setTimestamp(1780000000123);
    history.setDurationInSeconds(61);
    history.setDurationInMs(61500);
    history.setRightAnswerCount(7);
    history.setWrongAnswerCount(3);
    history.setNumberOfFilecardAnswered(10);
    for (int box = 1; box <= 5; ++box) {
        history.setCardsInBox(box, box * 11);
    }
    history.setFactorOfSuccess(0.625f);
    history.setMethod_ref(2);
    history.setCloudID(77);
    history.setExam_ref(5);
    history.setDevice_ref(QStringLiteral("device of the record"));
    history.setStatusValue(status);
    history.setChanged(changed);
    history.setLastModified(1700000000123);
    QVERIFY(db()->storeLearningHistory(&history, 3, QStringLiteral("HW-1")));
    QVERIFY(history.id() > 0);
    const QString row = QStringLiteral("FROM ZRLearningHistory WHERE id = %1").arg(history.id());
    // The row takes the hardware id given to the store, not the record's device.
    QCOMPARE(value(QStringLiteral("SELECT deviceID ") + row).toString(), QStringLiteral("HW-1"));
    QCOMPARE(count(QStringLiteral("SELECT fk_user ") + row), 3);
    QCOMPARE(count(QStringLiteral("SELECT cardsInBox6 ") + row), 0);
    QCOMPARE(count(QStringLiteral("SELECT deleted ") + row), storedDeleted);
    QCOMPARE(count(QStringLiteral("SELECT changed ") + row), changed ? 1 : 0);

    // Read as the loading of changed objects reads it.
    QSqlQuery query(m_db.connection());
    QVERIFY(query.exec(QStringLiteral("SELECT * ") + row));
    QVERIFY(query.next());
    ZRLearningHistory read;
    read.setChanged(!changed);
    db()->learningHistoryDao()->fillLearningHistoryFromQuery(&read, query);
    QCOMPARE(read.id(), history.id());
    QCOMPARE(read.timestamp(), qlonglong(1780000000123));
    QCOMPARE(read.timestampDateTime().timeSpec(), Qt::UTC);
    QCOMPARE(read.durationInSeconds(), 61);
    QCOMPARE(read.durationInMs(), qlonglong(61500));
    QCOMPARE(read.rightAnswerCount(), 7);
    QCOMPARE(read.wrongAnswerCount(), 3);
    QCOMPARE(read.numberOfFilecardAnswered(), 10);
    for (int box = 1; box <= 6; ++box) {
        QCOMPARE(read.cardsInBox(box), box < 6 ? box * 11 : 0);
    }
    QCOMPARE(read.factorOfSuccess(), 0.625f);
    QCOMPARE(read.method_ref(), 2);
    QCOMPARE(read.cloudID(), qlonglong(77));
    QCOMPARE(read.exam_ref(), qlonglong(5));
    QCOMPARE(read.device_ref(), QStringLiteral("HW-1"));
    QCOMPARE(read.statusValue(), readStatus);
    QCOMPARE(read.isChanged(), changed);
    QCOMPARE(read.lastModified(), qlonglong(1700000000123));

    // Storing what was read keeps a pending upload pending and a deleted row deleted.
    QVERIFY(db()->storeLearningHistory(&read, 3, QStringLiteral("HW-1")));
    QCOMPARE(read.id(), history.id());
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRLearningHistory")), 1);
    QCOMPARE(count(QStringLiteral("SELECT changed ") + row), changed ? 1 : 0);
    QCOMPARE(count(QStringLiteral("SELECT deleted ") + row), storedDeleted);
    QCOMPARE(value(QStringLiteral("SELECT object_changed_timestamp ") + row).toLongLong(),
             qlonglong(1700000000123));
}

void TestProgressStores::historyKeepsOneRowPerLocalDay_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("sameDay");
    // New York's evening lies on the next UTC date, Tokyo's early morning on the one
    // before.
    QTest::newRow("New York, evening") << QByteArray("America/New_York") << "2026-03-10T18:00:00"
                                       << "2026-03-10T21:30:00" << true;
    QTest::newRow("New York, next day")
        << QByteArray("America/New_York") << "2026-03-10T23:59:59.500"
        << "2026-03-11T00:00:00.000" << false;
    QTest::newRow("Tokyo, after midnight") << QByteArray("Asia/Tokyo") << "2026-03-10T00:05:00"
                                           << "2026-03-10T10:00:00" << true;
    QTest::newRow("Tokyo, next day") << QByteArray("Asia/Tokyo") << "2026-03-10T23:50:00"
                                     << "2026-03-11T00:05:00" << false;
    QTest::newRow("Berlin, last half second")
        << QByteArray("Europe/Berlin") << "2026-03-10T12:00:00"
        << "2026-03-10T23:59:59.500" << true;
    QTest::newRow("Berlin, 23-hour day") << QByteArray("Europe/Berlin") << "2026-03-29T00:30:00"
                                         << "2026-03-29T23:30:00" << true;
}

void TestProgressStores::historyKeepsOneRowPerLocalDay()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, sameDay);
    ZRTestTimeZone inZone(zone);
    ZRTestClock clock(local(first).toUTC());
    bool found = true;
    QVERIFY(learnOnce(clock, local(first), found));
    QVERIFY(!found);
    QVERIFY(learnOnce(clock, local(second), found));
    QCOMPARE(found, sameDay);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRLearningHistory")), sameDay ? 1 : 2);
    QCOMPARE(count(QStringLiteral("SELECT max(durationSecs) FROM ZRLearningHistory")),
             sameDay ? 120 : 60);
    // The day a learner sees is the day of the row's own time stamp.
    const qint64 stamp =
        value(QStringLiteral("SELECT max(dateTimestamp) FROM ZRLearningHistory")).toLongLong();
    QCOMPARE(ZRLearningHistoryDao::dayOfTimestamp(stamp), local(second).date());
}

void TestProgressStores::localDayOfManyStamps_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("from");
    QTest::newRow("Berlin, into summer time") << QByteArray("Europe/Berlin") << "2026-03-27";
    QTest::newRow("Berlin, out of summer time") << QByteArray("Europe/Berlin") << "2026-10-23";
    QTest::newRow("Sao Paulo") << QByteArray("America/Sao_Paulo") << "2026-02-12";
    QTest::newRow("Kathmandu, 5:45 ahead") << QByteArray("Asia/Kathmandu") << "2026-06-01";
    QTest::newRow("New York, into summer time") << QByteArray("America/New_York") << "2026-03-06";
    // Santiago changes its clocks at midnight: 00:00 back to 23:00, 00:00 on to 01:00.
    QTest::newRow("Santiago, midnight repeated") << QByteArray("America/Santiago") << "2026-04-02";
    QTest::newRow("Santiago, midnight skipped") << QByteArray("America/Santiago") << "2026-09-04";
    QTest::newRow("Lord Howe, half an hour") << QByteArray("Australia/Lord_Howe") << "2026-04-03";
}

// The day cache of the statistics queries gives every stamp the day dayOfTimestamp()
// gives it: stamps in ascending order (days in a row, gaps of several days, the hours
// around a change of daylight saving time) and the same stamps shuffled.
void TestProgressStores::localDayOfManyStamps()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, from);
    ZRTestTimeZone inZone(zone);
    const qint64 start = QDate::fromString(from, Qt::ISODate).startOfDay().toMSecsSinceEpoch();
    QList<qint64> stamps;
    for (qint64 ms = start; ms < start + 5 * 86400000LL; ms += 17 * 60000 + 999) {
        stamps.append(ms);
    }
    stamps << start + 9 * 86400000LL << start + 9 * 86400000LL + 1 << start + 30 * 86400000LL
           << -86400000LL * 3 - 1;
    QList<qint64> shuffled = stamps;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
    for (const QList<qint64>& order : {stamps, shuffled}) {
        ZRLocalDayOfStamp dayOf;
        for (qint64 ms : order) {
            QCOMPARE(dayOf(ms), ZRLearningHistoryDao::dayOfTimestamp(ms));
        }
    }
}

void TestProgressStores::historyDayLookUpKeys_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("hardwareId");
    QTest::addColumn<qlonglong>("exam");
    QTest::addColumn<QString>("expected");
    QTest::newRow("method and device") << 1 << "HW-1" << qlonglong(0) << "newer";
    QTest::newRow("other method") << 2 << "HW-1" << qlonglong(0) << "other method";
    QTest::newRow("device with a quote") << 1 << "HW'2" << qlonglong(0) << "quote";
    QTest::newRow("exam") << 1 << "HW-1" << qlonglong(9) << "exam";
    QTest::newRow("only a deleted row") << 1 << "HW-3" << qlonglong(0) << "";
    QTest::newRow("quote that would widen the match") << 1 << "x' OR '1'='1" << qlonglong(0) << "";
    QTest::newRow("method without a row") << 0 << "HW-1" << qlonglong(0) << "";
}

void TestProgressStores::historyDayLookUpKeys()
{
    QFETCH(int, method);
    QFETCH(QString, hardwareId);
    QFETCH(qlonglong, exam);
    QFETCH(QString, expected);
    const QDateTime noon = local(QStringLiteral("2026-03-10T12:00:00"));
    const ZRTestClock clock(noon.toUTC());
    QMap<QString, int> ids;
    int id = 0;
    QVERIFY(storeHistory(1, QStringLiteral("HW-1"), 0, noon.addSecs(-3600), id));
    QVERIFY(storeHistory(1, QStringLiteral("HW-1"), 0, noon, ids["newer"]));
    QVERIFY(storeHistory(2, QStringLiteral("HW-1"), 0, noon, ids["other method"]));
    QVERIFY(storeHistory(1, QStringLiteral("HW'2"), 0, noon, ids["quote"]));
    QVERIFY(storeHistory(1, QStringLiteral("HW-1"), 9, noon, ids["exam"]));
    QVERIFY(storeHistory(1, QStringLiteral("HW-3"), 0, noon, id, REMOVED));
    QVERIFY(storeHistory(1, QStringLiteral("HW-1"), 0, noon.addDays(-1), id));

    ZRLearningHistory today;
    today.setDurationInSeconds(42);
    const bool found = db()->loadLearningHistoryForToday(&today, method, hardwareId, exam);
    QCOMPARE(found, !expected.isEmpty());
    QCOMPARE(today.id(), expected.isEmpty() ? 0 : ids.value(expected));
    QCOMPARE(today.durationInSeconds(), expected.isEmpty() ? 42 : 0);
    if (found) {
        QCOMPARE(today.device_ref(), hardwareId);
        ZRLearningHistory again;
        QVERIFY(db()->loadLearningHistoryForParticularDay(&again, method, noon.date(), hardwareId,
                                                          exam));
        QCOMPARE(again.id(), today.id());
    }
    ZRLearningHistory dayBefore;
    QCOMPARE(db()->loadLearningHistoryForParticularDay(&dayBefore, method, noon.date().addDays(-1),
                                                       hardwareId, exam),
             expected == QStringLiteral("newer"));
}

void TestProgressStores::historyListStores()
{
    ZRLearningHistory first;
    ZRLearningHistory second;
    QList<ZRLearningHistory*> sameDevice{&first, &second};
    QVERIFY(db()->storeLearningHistory(sameDevice, 1, QStringLiteral("HW-1")));
    QVERIFY(first.id() > 0 && second.id() > first.id());
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRLearningHistory WHERE deviceID = "
                                  "'HW-1'")),
             2);

    // Downloaded records keep their own devices.
    ZRLearningHistory fromA;
    fromA.setDevice_ref(QStringLiteral("A"));
    ZRLearningHistory fromB;
    fromB.setDevice_ref(QStringLiteral("B"));
    QList<ZRLearningHistory*> ownDevices{&fromA, &fromB};
    QVERIFY(db()->storeLearningHistory(ownDevices, 1));
    QCOMPARE(
        value(
            QStringLiteral("SELECT deviceID FROM ZRLearningHistory WHERE id = %1").arg(fromB.id()))
            .toString(),
        QStringLiteral("B"));

    // A failure rolls the whole list back and makes its new records new again.
    QVERIFY(exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ZRLearningHistory WHEN "
                                "NEW.deviceID = 'refused' BEGIN SELECT RAISE(ABORT, "
                                "'refused by the test'); END")));
    ZRLearningHistory kept;
    kept.setDevice_ref(QStringLiteral("C"));
    ZRLearningHistory refused;
    refused.setDevice_ref(QStringLiteral("refused"));
    QList<ZRLearningHistory*> failing{&kept, &refused};
    QVERIFY(!db()->storeLearningHistory(failing, 1));
    QCOMPARE(kept.id(), 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRLearningHistory")), 4);
    QVERIFY(!db()->storeLearningHistory(static_cast<ZRLearningHistory*>(nullptr), 1,
                                        QStringLiteral("HW-1")));
}

void TestProgressStores::boxesAndNeverSeen_data()
{
    QTest::addColumn<QByteArray>("writtenIn");
    QTest::addColumn<QByteArray>("readIn");
    QTest::newRow("Berlin") << QByteArray("Europe/Berlin") << QByteArray("Europe/Berlin");
    QTest::newRow("New York") << QByteArray("America/New_York") << QByteArray("America/New_York");
    QTest::newRow("written in Berlin, read in New York")
        << QByteArray("Europe/Berlin") << QByteArray("America/New_York");
    QTest::newRow("written in New York, read in Berlin")
        << QByteArray("America/New_York") << QByteArray("Europe/Berlin");
}

void TestProgressStores::boxesAndNeverSeen()
{
    QFETCH(QByteArray, writtenIn);
    QFETCH(QByteArray, readIn);
    QVERIFY(m_db.addCard(9, 1, 0));
    QVERIFY(m_db.addCard(10, 2, 0));
    QVERIFY(m_db.addCard(11, 1, 0));
    QVERIFY(exec(QStringLiteral("UPDATE ZRFileCard SET deleted = 1 WHERE id = 11")));
    {
        // Cards never learned carry the epoch, written as the writer's local time.
        ZRTestTimeZone writer(writtenIn);
        const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
        QVERIFY(storeMethodRow(7, 1, 2, local(QStringLiteral("2026-06-09T10:00:00"))));
        QVERIFY(storeMethodRow(8, 1, 3, epoch));
        QVERIFY(storeMethodRow(9, 1, 1, QDateTime()));
        QVERIFY(storeMethodRow(10, 1, 2, epoch));
        QVERIFY(storeMethodRow(11, 1, 2, epoch));
        QVERIFY(storeMethodRow(7, 0, 5, epoch));
    }
    ZRTestTimeZone reader(readIn);
    QMap<int, int> boxes;
    QVERIFY(db()->countCardsInBoxes(boxes, 1, {1}));
    QCOMPARE(boxes, (QMap<int, int>{{1, 1}, {2, 1}, {3, 1}}));
    // The map is added to, not cleared.
    QVERIFY(db()->countCardsInBoxes(boxes, 1, {2}));
    QCOMPARE(boxes, (QMap<int, int>{{1, 1}, {2, 2}, {3, 1}}));

    struct Case
    {
        int method;
        QList<int> lessons;
        int neverSeen;
    };
    const Case cases[] = {{1, {1}, 2}, {1, {1, 2}, 3}, {1, {-1, 1}, 2}, {0, {1}, 1}, {2, {1}, 0}};
    for (const Case& c : cases) {
        int neverSeen = -1;
        QVERIFY(db()->countCardsNeverSeen(neverSeen, c.method, c.lessons));
        QCOMPARE(neverSeen, c.neverSeen);
    }
    // An empty lesson list asks nothing.
    boxes.insert(9, 9);
    QVERIFY(db()->countCardsInBoxes(boxes, 1, {}));
    QVERIFY(boxes.isEmpty());
    int neverSeen = -1;
    QVERIFY(db()->countCardsNeverSeen(neverSeen, 1, {}));
    QCOMPARE(neverSeen, 0);
}

void TestProgressStores::dueOutlook_data()
{
    boxesAndNeverSeen_data();
}

void TestProgressStores::dueOutlook()
{
    QFETCH(QByteArray, writtenIn);
    QFETCH(QByteArray, readIn);
    QVERIFY(ZRTestDatabase::storeBoxDays());
    // 18:00 in Berlin, 12:00 in New York: the same date in both.
    const QDateTime now = QDateTime(QDate(2026, 6, 10), QTime(16, 0), Qt::UTC);
    const ZRTestClock clock(now);
    {
        ZRTestTimeZone writer(writtenIn);
        const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
        const QDateTime yesterday = local(QStringLiteral("2026-06-09T10:00:00"));
        for (int card = 20; card <= 28; ++card) {
            QVERIFY(m_db.addCard(card, 1, 0));
        }
        QVERIFY(storeMethodRow(20, 1, 2, yesterday));             // in 2 days
        QVERIFY(storeMethodRow(21, 1, 2, yesterday.addDays(-9))); // overdue
        QVERIFY(storeMethodRow(22, 1, 3, epoch));                 // in 10 days
        QVERIFY(storeMethodRow(23, 1, 1, epoch));                 // today
        QVERIFY(storeMethodRow(24, 1, 0, yesterday));             // no box
        QVERIFY(storeMethodRow(25, 1, 7, epoch));                 // no box
        QVERIFY(storeMethodRow(26, 1, 6, yesterday));             // in 79 days
        QVERIFY(storeMethodRow(27, 1, 2, QDateTime()));           // in 3 days
        QVERIFY(storeMethodRow(28, 1, 1, local(QStringLiteral("2026-06-10T00:30:00")))); // tomorrow
    }
    ZRTestTimeZone reader(readIn);
    const QDate today = now.toLocalTime().date();
    QCOMPARE(today, QDate(2026, 6, 10));
    QMap<QDate, int> due;
    for (int day = 0; day <= 10; ++day) {
        due.insert(today.addDays(day), 0);
    }
    const qint64 logged = ZRTestLog::size();
    QVERIFY(db()->countCardsLearnedPerDayAndBox(due, {1}, 1));
    QMap<QDate, int> expected;
    for (int day = 0; day <= 10; ++day) {
        expected.insert(today.addDays(day), 0);
    }
    expected[today] = 2;
    expected[today.addDays(1)] = 1;
    expected[today.addDays(2)] = 1;
    expected[today.addDays(3)] = 1;
    expected[today.addDays(10)] = 1;
    QCOMPARE(due, expected);
    QVERIFY(ZRTestLog::since(logged).contains(
        QStringLiteral("2 learning-method rows in a box outside 1 to 6 are not counted")));
}

void TestProgressStores::dueOutlookReadsEveryTextForm_data()
{
    QTest::addColumn<QString>("lastLearned");
    QTest::addColumn<int>("dueInDays");
    // Box 2 (3 days); today is 2026-06-10 in Berlin.
    QTest::newRow("local, milliseconds") << "2026-06-09T10:00:00.000" << 2;
    QTest::newRow("local, seconds") << "2026-06-09T10:00:00" << 2;
    QTest::newRow("UTC, next local day") << "2026-06-08T22:30:00.000Z" << 2;
    QTest::newRow("offset, day before locally") << "2026-06-09T02:00:00+05:00" << 1;
    QTest::newRow("never learned: empty") << "" << 3;
    QTest::newRow("never learned: New York's epoch") << "1969-12-31T19:00:00.000" << 3;
    QTest::newRow("hour out of range") << "2026-06-09T25:00:00" << 0;
    QTest::newRow("unparsable") << "yesterday" << 0;
}

void TestProgressStores::dueOutlookReadsEveryTextForm()
{
    QFETCH(QString, lastLearned);
    QFETCH(int, dueInDays);
    ZRTestTimeZone berlin("Europe/Berlin");
    QVERIFY(ZRTestDatabase::storeBoxDays());
    const ZRTestClock clock(QDateTime(QDate(2026, 6, 10), QTime(10, 0), Qt::UTC));
    QVERIFY(exec(QStringLiteral("INSERT INTO ZRFilecardLearningMethod (fk_filecard, currentBox, "
                                "lastLearned, fk_learning_method_id) VALUES (7, 2, '%1', 1)")
                     .arg(lastLearned)));
    const QDate today = ZRLearningHistoryDao::today();
    QMap<QDate, int> due;
    QMap<QDate, int> expected;
    for (int day = 0; day <= 3; ++day) {
        due.insert(today.addDays(day), 0);
        expected.insert(today.addDays(day), day == dueInDays ? 1 : 0);
    }
    QVERIFY(db()->countCardsLearnedPerDayAndBox(due, {1}, 1));
    QCOMPARE(due, expected);
}

void TestProgressStores::dueOutlookChoosesItsRows_data()
{
    QTest::addColumn<QList<int>>("lessons");
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("dueToday");
    QTest::newRow("all lessons, all methods") << QList<int>{} << -1 << 4;
    QTest::newRow("first id -1 means all lessons") << QList<int>{-1, 2} << -1 << 4;
    QTest::newRow("all lessons, one method") << QList<int>{} << 1 << 2;
    QTest::newRow("one lesson, all methods") << QList<int>{1} << -1 << 3;
    QTest::newRow("two lessons, one method") << QList<int>{2, 1} << 1 << 2;
    QTest::newRow("one lesson, one method") << QList<int>{2} << 1 << 1;
    QTest::newRow("method below -1") << QList<int>{} << -2 << 0;
}

void TestProgressStores::dueOutlookChoosesItsRows()
{
    QFETCH(QList<int>, lessons);
    QFETCH(int, method);
    QFETCH(int, dueToday);
    QVERIFY(ZRTestDatabase::storeBoxDays());
    const ZRTestClock clock(QDateTime(QDate(2026, 6, 10), QTime(10, 0), Qt::UTC));
    QVERIFY(m_db.addCard(10, 2, 0));
    QVERIFY(m_db.addCard(11, 1, 0));
    QVERIFY(exec(QStringLiteral("UPDATE ZRFileCard SET deleted = 1 WHERE id = 11")));
    for (int m = 0; m <= 2; ++m) {
        QVERIFY(storeMethodRow(7, m, 1, QDateTime()));
    }
    QVERIFY(storeMethodRow(10, 1, 1, QDateTime()));
    QVERIFY(storeMethodRow(11, 1, 1, QDateTime()));
    const QDate today = ZRLearningHistoryDao::today();
    QMap<QDate, int> due{{today, 0}};
    QVERIFY(db()->countCardsLearnedPerDayAndBox(due, lessons, method));
    QCOMPARE(due, (QMap<QDate, int>{{today, dueToday}}));
}

void TestProgressStores::dueOutlookStopsAtTheFirstMissingInterval()
{
    const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    QVERIFY(db()->storeOption(QStringLiteral("box_1_days"), QStringLiteral("2"),
                              QDateTime::currentDateTimeUtc(), false));
    QVERIFY(db()->storeOption(QStringLiteral("box_3_days"), QStringLiteral("7"),
                              QDateTime::currentDateTimeUtc(), false));
    const ZRTestClock clock(QDateTime(QDate(2026, 6, 10), QTime(10, 0), Qt::UTC));
    const QDate today = ZRLearningHistoryDao::today();
    QVERIFY(storeMethodRow(7, 1, 1, QDateTime(today.addDays(-1), QTime(9, 0))));
    // Box 2 has no interval, so box 3's is not read either.
    QVERIFY(storeMethodRow(8, 1, 3, epoch));
    QMap<QDate, int> due{{today, 0}, {today.addDays(1), 0}, {today.addDays(7), 0}};
    QVERIFY(db()->countCardsLearnedPerDayAndBox(due, {}, 1));
    QCOMPARE(due, (QMap<QDate, int>{{today, 1}, {today.addDays(1), 1}, {today.addDays(7), 0}}));
}

void TestProgressStores::homePageDueCards()
{
    QVERIFY(ZRTestDatabase::storeBoxDays());
    const ZRTestClock clock(QDateTime(QDate(2026, 6, 10), QTime(10, 0), Qt::UTC));
    const QDate today = ZRLearningHistoryDao::today();
    QVERIFY(m_db.addCard(11, 1, 0));
    QVERIFY(exec(QStringLiteral("UPDATE ZRFileCard SET deleted = 1 WHERE id = 11")));
    QVERIFY(storeMethodRow(7, 1, 2, QDateTime(today.addDays(-1), QTime(9, 0))));  // in 2 days
    QVERIFY(storeMethodRow(8, 1, 2, QDateTime(today.addDays(-30), QTime(9, 0)))); // overdue
    QVERIFY(storeMethodRow(7, 0, 2, QDateTime()));  // not the long-time method
    QVERIFY(storeMethodRow(11, 1, 1, QDateTime())); // deleted card
    QVERIFY(m_db.addCard(12, 1, 0));
    QVERIFY(storeMethodRow(12, 1, 7, QDateTime())); // no box
    QVERIFY(m_db.addCard(13, 1, 0));
    QVERIFY(storeMethodRow(13, 1, 6, QDateTime(today, QTime(9, 0)))); // in 80 days
    QMap<QDate, int> due{{today.addDays(-1), 5}};
    const qint64 logged = ZRTestLog::size();
    QVERIFY(db()->countCardsLearnedPerDay(due));
    QCOMPARE(due, (QMap<QDate, int>{{today.addDays(-1), 5}, {today, 1}, {today.addDays(2), 1}}));
    QVERIFY(ZRTestLog::since(logged).contains(
        QStringLiteral("ZRStatisticsDao::countCardsLearnedPerDay: 1 learning-method rows in a box "
                       "outside 1 to 6 are not counted")));
}

void TestProgressStores::homePageDueDaysAgreeWithTheOutlook_data()
{
    QTest::addColumn<QString>("lastLearned");
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("dueInDays");
    // Intervals 1, 3, 10, 30, 50 and 80 days; today is 2026-06-10 (Berlin and New York).
    QTest::newRow("local, milliseconds") << "'2026-06-09T10:00:00.000'" << 2 << 2;
    QTest::newRow("local, seconds") << "'2026-06-09T23:59:59'" << 2 << 2;
    QTest::newRow("learned today, box 1") << "'2026-06-10T08:00:00.000'" << 1 << 1;
    QTest::newRow("last day of the week") << "'2026-06-06T10:00:00.000'" << 3 << 6;
    QTest::newRow("the day after the week") << "'2026-06-07T10:00:00.000'" << 3 << -1;
    QTest::newRow("overdue") << "'2026-05-01T10:00:00.000'" << 2 << 0;
    QTest::newRow("never learned: epoch") << "'1970-01-01T01:00:00.000'" << 2 << 3;
    QTest::newRow("never learned: New York's epoch") << "'1969-12-31T19:00:00.000'" << 1 << 0;
    QTest::newRow("never learned: empty") << "''" << 2 << 3;
    QTest::newRow("never learned: no text") << "NULL" << 3 << -1;
    QTest::newRow("UTC form") << "'2026-06-08T22:30:00.000Z'" << 2 << -2;
    QTest::newRow("offset form") << "'2026-06-09T02:00:00+05:00'" << 2 << -2;
    QTest::newRow("date only") << "'2026-06-09'" << 2 << 2;
    QTest::newRow("minutes only") << "'2026-06-09T10:00'" << 2 << 2;
    QTest::newRow("no such day") << "'2026-02-30T10:00:00'" << 6 << 0;
    QTest::newRow("the 31st") << "'2026-05-31T10:00:00.000'" << 3 << 0;
    QTest::newRow("a 31st that does not exist") << "'2026-06-31T10:00:00'" << 2 << 0;
    QTest::newRow("the 29th of a leap year") << "'2024-02-29T10:00:00'" << 2 << 0;
    QTest::newRow("hour out of range") << "'2026-06-09T25:00:00'" << 2 << 0;
    QTest::newRow("hour 24") << "'2026-06-09T24:00:00'" << 2 << -2;
    QTest::newRow("unparsable") << "'yesterday'" << 2 << 0;
    QTest::newRow("a number") << "5000" << 2 << 0;
    QTest::newRow("last year of the calendar") << "'9999-12-30T10:00:00.000'" << 6 << -1;
    QTest::newRow("box 0") << "'2026-06-09T10:00:00.000'" << 0 << -1;
    QTest::newRow("box 7") << "'1970-01-01T01:00:00.000'" << 7 << -1;
}

// The one statement of the to-do list counts every row as the outlook's row-by-row reading
// does for the long-time method over the same seven days (-2: the zone decides, -1: none).
void TestProgressStores::homePageDueDaysAgreeWithTheOutlook()
{
    QFETCH(QString, lastLearned);
    QFETCH(int, box);
    QFETCH(int, dueInDays);
    QVERIFY(ZRTestDatabase::storeBoxDays());
    QVERIFY(exec(QStringLiteral("INSERT INTO ZRFilecardLearningMethod (fk_filecard, currentBox, "
                                "lastLearned, fk_learning_method_id) VALUES (7, %1, %2, 1)")
                     .arg(box)
                     .arg(lastLearned)));
    for (const QByteArray& zone : {QByteArray("Europe/Berlin"), QByteArray("America/New_York")}) {
        ZRTestTimeZone reader(zone);
        const ZRTestClock clock(QDateTime(QDate(2026, 6, 10), QTime(14, 0), Qt::UTC));
        const QDate today = ZRLearningHistoryDao::today();
        QCOMPARE(today, QDate(2026, 6, 10));
        QMap<QDate, int> due;
        readDueDaysAsTheOutlook(today, due);
        if (QTest::currentTestFailed()) {
            return;
        }
        if (dueInDays == -1) {
            QVERIFY(due.isEmpty());
        } else if (dueInDays >= 0) {
            QCOMPARE(due, (QMap<QDate, int>{{today.addDays(dueInDays), 1}}));
        }
    }
}

// Intervals of none, negative and beyond the calendar's years still count as the outlook
// counts: every learned day of a month around today in each box.
void TestProgressStores::homePageDueDaysWithUnusualIntervals()
{
    QVERIFY(ZRTestDatabase::storeBoxDays({0, -2, 5000000, -5000000, 6, 7}));
    if (QTest::currentTestFailed()) {
        return;
    }
    const ZRTestClock clock(QDateTime(QDate(2026, 6, 10), QTime(14, 0), Qt::UTC));
    const QDate today = ZRLearningHistoryDao::today();
    int card = 500;
    for (int box = 1; box <= 6; ++box) {
        for (int offset = -20; offset <= 10; ++offset) {
            QVERIFY(m_db.addCard(card, 1, 0));
            QVERIFY(exec(QStringLiteral("INSERT INTO ZRFilecardLearningMethod (fk_filecard, "
                                        "currentBox, lastLearned, fk_learning_method_id) VALUES "
                                        "(%1, %2, '%3T09:30:00.000', 1)")
                             .arg(card++)
                             .arg(box)
                             .arg(today.addDays(offset).toString(Qt::ISODate))));
        }
        QVERIFY(m_db.addCard(card, 1, 0));
        QVERIFY(storeMethodRow(card++, 1, box, QDateTime()));
    }
    QMap<QDate, int> due;
    readDueDaysAsTheOutlook(today, due);
    if (QTest::currentTestFailed()) {
        return;
    }
    // Due today: in box 1 (no interval) the 21 cards learned up to today and the one never
    // learned; in box 2 (-2 days) those learned up to two days ahead (23); in box 4 all 31
    // learned ones; in boxes 5 and 6 those learned 6 or 7 days ago and earlier (15, 14).
    // Box 3 puts every card after the week.
    QCOMPARE(due.value(today), 22 + 23 + 31 + 15 + 14);
    QCOMPARE(due.value(today.addDays(6)), 1 + 1 + 1 + 1 + 1);
}

void TestProgressStores::historyStatistics_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("Berlin") << QByteArray("Europe/Berlin");
    QTest::newRow("Tokyo") << QByteArray("Asia/Tokyo");
    QTest::newRow("New York") << QByteArray("America/New_York");
}

void TestProgressStores::historyStatistics()
{
    QFETCH(QByteArray, zone);
    ZRTestTimeZone inZone(zone);
    const ZRTestClock clock(local(QStringLiteral("2026-06-10T12:00:00")).toUTC());
    struct Row
    {
        int method;
        qlonglong exam;
        const char* stamp;
        int right;
        int wrong;
        int seconds;
        int deleted;
    };
    // The rows a day's learning leaves, given in the zone's local time.
    const Row rows[] = {
        {1, 0, "2026-06-10T00:30:00", 3, 1, 120, 0},  {1, 0, "2026-06-09T23:30:00", 2, 2, 60, 0},
        {2, 0, "2026-06-10T08:00:00", 1, 3, 30, 0},   {1, 5, "2026-06-10T09:00:00", 4, 0, 600, 0},
        {1, 0, "2026-06-08T10:00:00", 10, 0, 300, 1}, {1, 0, "2026-05-01T10:00:00", 5, 5, 90, 0}};
    for (const Row& row : rows) {
        QVERIFY(exec(QStringLiteral("INSERT INTO ZRLearningHistory (fk_user, rightAnswers, "
                                    "wrongAnswers, durationSecs, dateTimestamp, "
                                    "fk_learning_method_id, exam, deleted, deviceID) VALUES (1, "
                                    "%1, %2, %3, %4, %5, %6, %7, 'HW-1')")
                         .arg(row.right)
                         .arg(row.wrong)
                         .arg(row.seconds)
                         .arg(local(QLatin1String(row.stamp)).toMSecsSinceEpoch())
                         .arg(row.method)
                         .arg(row.exam)
                         .arg(row.deleted)));
    }
    const qint64 june = local(QStringLiteral("2026-06-01T00:00:00")).toMSecsSinceEpoch();

    double factor = -1;
    QVERIFY(db()->getFactorOfSuccessBasedOnRightWrong(factor, 1));
    QCOMPARE(factor, 10.0 / 18.0);
    QVERIFY(db()->getFactorOfSuccessBasedOnRightWrong(factor, 1, june));
    QCOMPARE(factor, 5.0 / 8.0);
    QVERIFY(db()->getFactorOfSuccessBasedOnRightWrong(factor, 1, 0, 5));
    QCOMPARE(factor, 1.0);
    QVERIFY(db()->getFactorOfSuccessBasedOnRightWrong(factor, 0));
    QCOMPARE(factor, 0.0);

    // Each row counts on its local day, also when that is another UTC date.
    ZRStatistic week(ZRStatistic::LAST_7_DAYS);
    QVERIFY(db()->getRightWrongAnswerCountSince(week.since().toMSecsSinceEpoch(), week));
    QCOMPARE(week.answersOfDay(QDate(2026, 6, 10)), (QList<qlonglong>{8, 4}));
    QCOMPARE(week.answersOfDay(QDate(2026, 6, 9)), (QList<qlonglong>{2, 2}));
    QVERIFY(week.answersOfDay(QDate(2026, 6, 8)).isEmpty());
    ZRStatistic ofMethod(ZRStatistic::LAST_7_DAYS);
    QVERIFY(db()->getRightWrongAnswerCountSince(june, ofMethod, 1));
    QCOMPARE(ofMethod.answersOfDay(QDate(2026, 6, 10)), (QList<qlonglong>{7, 1}));
    ZRStatistic none(ZRStatistic::LAST_7_DAYS);
    const qint64 later = ZRModelClock::currentUtc().toMSecsSinceEpoch();
    QVERIFY(!db()->getRightWrongAnswerCountSince(later, none));

    // Learning seconds by time stamp; rows of one stamp add up, a non-number is skipped.
    const qint64 stamp = local(QStringLiteral("2026-06-10T00:30:00")).toMSecsSinceEpoch();
    QVERIFY(exec(QStringLiteral("INSERT INTO ZRLearningHistory (durationSecs, dateTimestamp) "
                                "VALUES (15, %1), ('abc', %1)")
                     .arg(stamp)));
    QMap<qlonglong, qlonglong> seconds;
    QVERIFY(db()->getLearndurationPerDaySince(june, seconds));
    QCOMPARE(seconds.size(), 4);
    QCOMPARE(seconds.value(stamp), qlonglong(135));
    QCOMPARE(seconds.value(local(QStringLiteral("2026-06-10T09:00:00")).toMSecsSinceEpoch()),
             qlonglong(600));
    QMap<qlonglong, qlonglong> nothing;
    QVERIFY(!db()->getLearndurationPerDaySince(later, nothing));
    QVERIFY(nothing.isEmpty());
}

void TestProgressStores::nothingWorksWithoutAConnection()
{
    const QString name = QStringLiteral("no such connection");
    ZRAnswerStatisticsDao answers(name, nullptr);
    ZRLearningHistoryDao histories(name, nullptr);
    ZRStatisticsDao statistics(name, nullptr);
    const qint64 logged = ZRTestLog::size();

    ZRAnswerStatistics record;
    QList<ZRAnswerStatistics> records;
    QList<ZRAnswerStatistics*> owned;
    QVERIFY(!answers.storeAnswerStatistics(record, 7));
    QVERIFY(!answers.loadAnswerStatisticsListForFileCard(7, records));
    QVERIFY(!answers.loadAnswerStatisticsListForAllFileCards(owned));
    QVERIFY(!answers.updateAnswerStatisticsFilecardCloudIDs());
    QVERIFY(!answers.deleteAllAnswerStatisticsWithCloudId());

    ZRLearningHistory history;
    QList<ZRLearningHistory*> list{&history};
    QString hardwareId = QStringLiteral("HW-1");
    QVERIFY(!histories.storeLearningHistory(&history, 1, hardwareId));
    QVERIFY(!histories.storeLearningHistory(list, 1));
    QVERIFY(!histories.loadLearningHistoryForToday(&history, 1, hardwareId, 0));

    QMap<int, int> boxes{{1, 1}};
    int neverSeen = -1;
    double factor = -1;
    ZRStatistic stat(ZRStatistic::LAST_7_DAYS);
    QMap<qlonglong, qlonglong> seconds;
    QMap<QDate, int> due;
    QVERIFY(!statistics.countCardsInBoxes(boxes, 1, {1}));
    QVERIFY(!statistics.countCardsNeverSeen(neverSeen, 1, {1}));
    QVERIFY(!statistics.getFactorOfSuccessBasedOnRightWrong(factor, 1, 0, 0));
    QVERIFY(!statistics.getRightWrongAnswerCountSince(0, stat, -1));
    QVERIFY(!statistics.getLearndurationPerDaySince(0, seconds));
    QVERIFY(!statistics.countCardsLearnedPerDay(due));
    QVERIFY(!statistics.countCardsLearnedPerDayAndBox(due, {}, -1));
    QCOMPARE(neverSeen, -1);
    QCOMPARE(factor, -1.0);
    // An empty lesson list needs no database.
    QVERIFY(statistics.countCardsInBoxes(boxes, 1, {}));
    QVERIFY(boxes.isEmpty());
    QVERIFY(statistics.countCardsNeverSeen(neverSeen, 1, {}));
    QCOMPARE(neverSeen, 0);
    QCOMPARE(ZRTestLog::size(), logged);
}

QTEST_GUILESS_MAIN(TestProgressStores)
#include "tst_progressstores.moc"
