#include "ZRCategory.h"
#include "ZRDatabase.h"
#include "ZRLogger.h"
#include "ZRStatistic.h"
#include "ZRStatisticsFixture.h"
#include "ZRStatisticsQueries.h"
#include "ZRTestClock.h"
#include "ZRTestDatabase.h"
#include "ZRTestSql.h"
#include "ZRTestTimeZone.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QtTest>

#include <memory>

using namespace ZRStatisticsFixture;
using ZRTestSql::exec;

// The figures of the statistics page on a real enciphered database: box counts, the
// success factor, learning minutes and answers per period, the cards due on the next
// seven days and the categories of the signed-in user, in the time zones learners live in.
class TestStatisticsQueries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void overviewCounts_data();
    void overviewCounts();
    void overviewFailureWritesNothing();

    void successFactor_data();
    void successFactor();
    void successAnswersPerPeriod();

    void effortMinutesPerDay_data();
    void effortMinutesPerDay();
    void lastYearsMonthIsNotThisMonth();

    void lookoutSevenDays_data();
    void lookoutSevenDays();
    void lookoutWithoutLessons();

    void categoriesOfTheSignedInUser();

private:
    struct Counts
    {
        int boxes[6] = {0, 0, 0, 0, 0, 0};
        int neverSeen = 0;
        int total = 0;
    };
    static bool overview(int method, const QList<int>& lessons, Counts& counts);

    ZRTestDatabase m_db;
    int m_category = 0;
    int m_lessonA = 0;
    int m_subLessonA = 0;
    int m_lessonB = 0;
};

bool TestStatisticsQueries::overview(int method, const QList<int>& lessons, Counts& counts)
{
    int* b = counts.boxes;
    return loadOverviewData(method, lessons, b[0], b[1], b[2], b[3], b[4], b[5], counts.neverSeen,
                            counts.total);
}

void TestStatisticsQueries::initTestCase()
{
    ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
    QVERIFY(m_db.open());
}

void TestStatisticsQueries::init()
{
    // One transaction for the whole fixture: the stores join it.
    QVERIFY(ZRTestDatabase::connection().transaction());
    QVERIFY(m_db.clearContent());
    QVERIFY(exec(QStringLiteral("DELETE FROM ZROption")));
    QVERIFY(ZRTestDatabase::storeBoxDays());
    m_category = addCategory(QStringLiteral("Languages"));
    m_lessonA = addLesson(m_category, QStringLiteral("Spanish"));
    m_subLessonA = addLesson(m_category, QStringLiteral("Verbs"), m_lessonA);
    m_lessonB = addLesson(m_category, QStringLiteral("French"));
    QVERIFY(m_category > 0 && m_lessonA > 0 && m_subLessonA > 0 && m_lessonB > 0);
    QVERIFY(ZRTestDatabase::connection().commit());
}

void TestStatisticsQueries::cleanup()
{
    // A fixture that stopped half-way leaves its transaction open.
    if (ZRTestSql::inTransaction()) {
        ZRTestDatabase::connection().rollback();
    }
    exec(QStringLiteral("ALTER TABLE moved RENAME TO ZRFilecardLearningMethod"));
}

void TestStatisticsQueries::cleanupTestCase()
{
    m_db.close();
}

void TestStatisticsQueries::overviewCounts_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("lessons");
    QTest::addColumn<QList<int>>("boxes");
    QTest::addColumn<int>("neverSeen");
    QTest::newRow("lesson A, long-time") << 1 << "A" << QList<int>{1, 2, 0, 0, 0, 1} << 1;
    QTest::newRow("A and its sub-lesson") << 1 << "A S" << QList<int>{2, 2, 1, 0, 0, 1} << 2;
    QTest::newRow("all three") << 1 << "A S B" << QList<int>{2, 2, 1, 0, 0, 2} << 2;
    QTest::newRow("another method") << 0 << "A S B" << QList<int>{0, 0, 0, 4, 0, 0} << 0;
    QTest::newRow("no lesson") << 1 << "" << QList<int>{0, 0, 0, 0, 0, 0} << 0;
}

void TestStatisticsQueries::overviewCounts()
{
    QFETCH(int, method);
    QFETCH(QString, lessons);
    QFETCH(QList<int>, boxes);
    QFETCH(int, neverSeen);
    const QDateTime learned(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    // Lesson A: a card never seen in box 1, two in box 2, one in box 6, one deleted.
    QVERIFY(addCard(1, m_lessonA, 1));
    QVERIFY(addCard(2, m_lessonA, 2, learned));
    QVERIFY(addCard(3, m_lessonA, 2, learned));
    QVERIFY(addCard(4, m_lessonA, 6, learned));
    QVERIFY(addCard(5, m_lessonA, 3, learned));
    QVERIFY(exec(QStringLiteral("UPDATE ZRFileCard SET deleted = 1 WHERE id = 5")));
    // The sub-lesson: one never seen, one in box 3; lesson B one in box 6.
    QVERIFY(addCard(6, m_subLessonA, 1));
    QVERIFY(addCard(7, m_subLessonA, 3, learned));
    QVERIFY(addCard(8, m_lessonB, 6, learned));
    for (int card : {2, 3, 4, 7}) {
        QVERIFY(addMethodRow(card, 0, 4, learned));
    }

    QHash<QChar, int> idOf{{'A', m_lessonA}, {'S', m_subLessonA}, {'B', m_lessonB}};
    QList<int> ids;
    for (const QString& name : lessons.split(' ', Qt::SkipEmptyParts)) {
        ids.append(idOf.value(name.at(0)));
    }
    Counts counts;
    QVERIFY(overview(method, ids, counts));
    QCOMPARE(QList<int>(counts.boxes, counts.boxes + 6), boxes);
    QCOMPARE(counts.neverSeen, neverSeen);
    int total = 0;
    for (int count : boxes) {
        total += count;
    }
    QCOMPARE(counts.total, total);
}

void TestStatisticsQueries::overviewFailureWritesNothing()
{
    QVERIFY(addCard(1, m_lessonA, 2, QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC)));
    QVERIFY(exec(QStringLiteral("ALTER TABLE ZRFilecardLearningMethod RENAME TO moved")));
    Counts counts;
    for (int& box : counts.boxes) {
        box = 99;
    }
    counts.neverSeen = 99;
    counts.total = 99;
    QVERIFY(!overview(1, {m_lessonA}, counts));
    QCOMPARE(QList<int>(counts.boxes, counts.boxes + 6), (QList<int>{99, 99, 99, 99, 99, 99}));
    QCOMPARE(counts.neverSeen, 99);
    QCOMPARE(counts.total, 99);
}

void TestStatisticsQueries::successFactor_data()
{
    QTest::addColumn<QList<int>>("cardsPerBox");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<double>("factor");
    QTest::newRow("boxes evenly, no answers") << QList<int>{2, 2, 2, 2, 2, 2} << 0 << 0 << 0.25;
    QTest::newRow("only box 1") << QList<int>{7, 0, 0, 0, 0, 0} << 30 << 10 << 0.375;
    QTest::newRow("only box 6") << QList<int>{0, 0, 0, 0, 0, 3} << 30 << 10 << 0.875;
    QTest::newRow("no cards") << QList<int>{0, 0, 0, 0, 0, 0} << 1 << 0 << 0.5;
    QTest::newRow("boxes 2 and 5") << QList<int>{0, 1, 0, 0, 1, 0} << 0 << 4 << 0.25;
    // 3 right of 12 answers is a share of 25 %; the cards' boxes make the other half.
    QTest::newRow("3 right of 12, three cards one box up")
        << QList<int>{7, 3, 0, 0, 0, 0} << 3 << 9 << 0.155;
    QTest::newRow("3 right of 12, cards up to box 4")
        << QList<int>{6, 2, 0, 2, 0, 0} << 3 << 9 << 0.205;
}

void TestStatisticsQueries::successFactor()
{
    QFETCH(QList<int>, cardsPerBox);
    QFETCH(int, right);
    QFETCH(int, wrong);
    QFETCH(double, factor);
    // Cards of every category count; the lessons chosen on the page do not matter.
    const int other = addLesson(addCategory(QStringLiteral("Other")), QStringLiteral("Other"));
    int card = 1;
    for (int box = 1; box <= 6; ++box) {
        for (int i = 0; i < cardsPerBox.at(box - 1); ++i, ++card) {
            QVERIFY(addCard(card, card % 2 ? m_lessonA : other, box,
                            QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC)));
        }
    }
    // Rows of other methods and deleted cards are not counted.
    QVERIFY(addCard(100, m_lessonB, 1, QDateTime(), 0));
    QVERIFY(addCard(101, m_lessonB, 1));
    QVERIFY(exec(QStringLiteral("UPDATE ZRFileCard SET deleted = 1 WHERE id = 101")));
    const QDateTime stamp(QDate(2025, 1, 10), QTime(9, 0), Qt::UTC);
    QVERIFY(addHistory(stamp, 1, 60, right, wrong));
    QVERIFY(addHistory(stamp, 0, 60, 0, 50));

    double success = -1;
    calculateFactorOfSuccess(success, 1);
    QCOMPARE(success, factor);
    // Its halves make the same figure (the page shows them, with literal shares in its
    // own test).
    QCOMPARE(successFactorParts(1).successFactor(), factor);
    for (int kind : {0, 3}) {
        double fromSuccessData = -1;
        const std::unique_ptr<ZRStatistic> statistic(loadSuccessData(1, fromSuccessData, kind));
        QCOMPARE(fromSuccessData, factor);
        QCOMPARE(statistic->kind(), kind);
    }
}

void TestStatisticsQueries::successAnswersPerPeriod()
{
    const QDateTime now(QDate(2026, 6, 10), QTime(16, 0), Qt::UTC);
    const ZRTestClock clock(now);
    QVERIFY(addHistory(now.addSecs(-3600), 1, 60, 5, 1));
    QVERIFY(addHistory(now.addDays(-1), 1, 60, 2, 2));
    QVERIFY(addHistory(now.addDays(-1).addSecs(60), 1, 60, 1, 0));
    QVERIFY(addHistory(now.addDays(-1), 2, 60, 40, 40));
    QVERIFY(addHistory(now.addDays(-9), 1, 60, 7, 7));
    double factor = 0;
    const std::unique_ptr<ZRStatistic> days(loadSuccessData(1, factor, ZRStatistic::LAST_7_DAYS));
    QCOMPARE(days->answersOfDay(QDate(2026, 6, 10)), (QList<qlonglong>{5, 1}));
    QCOMPARE(days->answersOfDay(QDate(2026, 6, 9)), (QList<qlonglong>{3, 2}));
    QVERIFY(days->answersOfDay(QDate(2026, 6, 1)).isEmpty());
    const std::unique_ptr<ZRStatistic> weeks(loadSuccessData(1, factor, ZRStatistic::LAST_4_WEEKS));
    QCOMPARE(weeks->answersOfPeriod(24), (QList<qlonglong>{8, 3}));
    QCOMPARE(weeks->answersOfPeriod(23), (QList<qlonglong>{7, 7}));
}

void TestStatisticsQueries::effortMinutesPerDay_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("dayOfLateEntry");
    // 23:30 UTC on 8 June is already 9 June east of UTC, still 8 June west of it.
    QTest::newRow("Berlin") << QByteArray("Europe/Berlin") << QDate(2026, 6, 9);
    QTest::newRow("New York") << QByteArray("America/New_York") << QDate(2026, 6, 8);
}

void TestStatisticsQueries::effortMinutesPerDay()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, dayOfLateEntry);
    const ZRTestTimeZone timeZone(zone);
    const QDateTime now(QDate(2026, 6, 10), QTime(16, 0), Qt::UTC);
    const ZRTestClock clock(now);
    QVERIFY(addHistory(now.addSecs(-7200), 1, 90));
    QVERIFY(addHistory(now.addSecs(-3600), 2, 30));
    QVERIFY(addHistory(QDateTime(QDate(2026, 6, 8), QTime(23, 30), Qt::UTC), 1, 600));
    // Within the last seven days by the clock, but on the local day before the buckets.
    QVERIFY(addHistory(now.addDays(-7).addSecs(3600), 1, 6000));
    QVERIFY(addHistory(now.addDays(-20), 1, 6000));

    const std::unique_ptr<ZRStatistic> days(loadEffortData(ZRStatistic::LAST_7_DAYS));
    QCOMPARE(days->days().size(), 7);
    QCOMPARE(days->days().last(), QDate(2026, 6, 10));
    QCOMPARE(days->durationOfDay(QDate(2026, 6, 10)), 2.0);
    QCOMPARE(days->durationOfDay(dayOfLateEntry), 10.0);
    double sum = 0;
    for (const QDate& day : days->days()) {
        sum += days->durationOfDay(day);
    }
    QCOMPARE(sum, 12.0);

    const std::unique_ptr<ZRStatistic> weeks(loadEffortData(ZRStatistic::LAST_4_WEEKS));
    QCOMPARE(weeks->periods(), (QList<int>{21, 22, 23, 24}));
    QCOMPARE(weeks->durationOfPeriod(24), 12.0);
    QCOMPARE(weeks->durationOfPeriod(23), 100.0);
    QCOMPARE(weeks->durationOfPeriod(21), 100.0);
}

void TestStatisticsQueries::lastYearsMonthIsNotThisMonth()
{
    const QDateTime now(QDate(2026, 6, 10), QTime(16, 0), Qt::UTC);
    const ZRTestClock clock(now);
    // Twelve months back reach 10 June 2025: the rest of last June is read, but June's
    // bucket is this June's.
    QVERIFY(addHistory(QDateTime(QDate(2025, 6, 20), QTime(10, 0), Qt::UTC), 1, 6000, 50, 50));
    QVERIFY(addHistory(QDateTime(QDate(2026, 6, 2), QTime(10, 0), Qt::UTC), 1, 120, 3, 1));
    QVERIFY(addHistory(QDateTime(QDate(2025, 7, 2), QTime(10, 0), Qt::UTC), 1, 60, 1, 1));
    // A later June row of last year must not push out this year's counts either.
    QVERIFY(addHistory(QDateTime(QDate(2025, 6, 30), QTime(10, 0), Qt::UTC), 1, 6000, 50, 50));

    const std::unique_ptr<ZRStatistic> effort(loadEffortData(ZRStatistic::LAST_12_MONTHS));
    QCOMPARE(effort->durationOfPeriod(6), 2.0);
    QCOMPARE(effort->durationOfPeriod(7), 1.0);
    double factor = 0;
    const std::unique_ptr<ZRStatistic> answers(
        loadSuccessData(1, factor, ZRStatistic::LAST_12_MONTHS));
    QCOMPARE(answers->answersOfPeriod(6), (QList<qlonglong>{3, 1}));
    QCOMPARE(answers->answersOfPeriod(7), (QList<qlonglong>{1, 1}));
}

void TestStatisticsQueries::lookoutSevenDays_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDate>("today");
    const QDateTime afternoon(QDate(2026, 6, 10), QTime(16, 0), Qt::UTC);
    const QDateTime lateEvening(QDate(2026, 6, 10), QTime(23, 30), Qt::UTC);
    QTest::newRow("Berlin") << QByteArray("Europe/Berlin") << afternoon << QDate(2026, 6, 10);
    QTest::newRow("New York") << QByteArray("America/New_York") << afternoon << QDate(2026, 6, 10);
    QTest::newRow("Berlin after midnight")
        << QByteArray("Europe/Berlin") << lateEvening << QDate(2026, 6, 11);
    QTest::newRow("New York before midnight")
        << QByteArray("America/New_York") << lateEvening << QDate(2026, 6, 10);
}

void TestStatisticsQueries::lookoutSevenDays()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, now);
    QFETCH(QDate, today);
    const ZRTestTimeZone timeZone(zone);
    const ZRTestClock clock(now);
    // Learned at local noon of a day relative to today.
    auto learned = [&today](int days) {
        return QDateTime(today.addDays(days), QTime(12, 0), Qt::LocalTime);
    };
    QVERIFY(addCard(1, m_lessonA, 2, learned(-1)));     // box 2, 3 days: in 2 days
    QVERIFY(addCard(2, m_lessonA, 2, learned(-10)));    // overdue: today
    QVERIFY(addCard(3, m_lessonA, 3));                  // never learned, box 3: in 10 days
    QVERIFY(addCard(4, m_lessonA, 2));                  // never learned, box 2: in 3 days
    QVERIFY(addCard(5, m_lessonA, 1));                  // never learned, box 1: today
    QVERIFY(addCard(6, m_subLessonA, 4, learned(-24))); // box 4, 30 days: in 6 days
    QVERIFY(addCard(7, m_lessonB, 1, learned(0)));      // box 1, 1 day: tomorrow
    QVERIFY(addCard(8, m_lessonA, 3, learned(-2)));     // box 3, 10 days: in 8 days
    // Rows of the other methods do not count the card again.
    QVERIFY(addMethodRow(1, 0, 1, learned(-5)));
    QVERIFY(addMethodRow(1, 2, 1, learned(-5)));

    QMap<QDate, int> due;
    due.insert(today.addDays(-3), 42);
    due.insert(today.addDays(2), 9);
    loadLookoutData(due, {m_lessonA, m_subLessonA});
    QMap<QDate, int> expected;
    for (int day = 0; day < 7; ++day) {
        expected.insert(today.addDays(day), 0);
    }
    expected.insert(today.addDays(-3), 42);
    expected[today] = 2;
    expected[today.addDays(2)] = 1;
    expected[today.addDays(3)] = 1;
    expected[today.addDays(6)] = 1;
    QCOMPARE(due, expected);

    // The all-lessons row stands for lesson ids, never for the whole collection.
    QMap<QDate, int> withMarker;
    loadLookoutData(withMarker, {-1, m_lessonB});
    QCOMPARE(withMarker.value(today.addDays(1)), 1);
    QCOMPARE(withMarker.size(), 7);
    int counted = 0;
    for (int count : withMarker) {
        counted += count;
    }
    QCOMPARE(counted, 1);
}

void TestStatisticsQueries::lookoutWithoutLessons()
{
    const ZRTestClock clock(QDateTime(QDate(2026, 6, 10), QTime(16, 0), Qt::UTC));
    QVERIFY(addCard(1, m_lessonA, 1));
    for (const QList<int>& lessons : {QList<int>{}, QList<int>{-1}}) {
        QMap<QDate, int> due;
        loadLookoutData(due, lessons);
        QCOMPARE(due.size(), 7);
        QCOMPARE(due.firstKey(), QDate(2026, 6, 10));
        QCOMPARE(due.lastKey(), QDate(2026, 6, 16));
        for (int count : due) {
            QCOMPARE(count, 0);
        }
    }
}

void TestStatisticsQueries::categoriesOfTheSignedInUser()
{
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    user->setId(2);
    QVERIFY(loadCategoriesOfCurrentUser().isEmpty());
    const int first = addCategory(QStringLiteral("Biology"), 2);
    const int second = addCategory(QStringLiteral("Chemistry"), 2);
    const QList<ZRCategory> categories = loadCategoriesOfCurrentUser();
    QCOMPARE(categories.size(), 2);
    QCOMPARE(categories.at(0).id(), first);
    QCOMPARE(categories.at(0).title(), QStringLiteral("Biology"));
    QCOMPARE(categories.at(1).id(), second);
    QCOMPARE(categories.at(1).parent(), nullptr);
    user->setId(1);
    const QList<ZRCategory> ofUser1 = loadCategoriesOfCurrentUser();
    QCOMPARE(ofUser1.size(), 1);
    QCOMPARE(ofUser1.first().id(), m_category);
}

QTEST_MAIN(TestStatisticsQueries)
#include "tst_statisticsqueries.moc"
