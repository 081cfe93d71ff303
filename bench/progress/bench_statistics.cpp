// The statistics queries at scale, each beside its floor: one bare SQL query reading the
// same rows from the same enciphered file, opened as a signed-in learner's is. 100,000
// cards in 20 lessons (texts as the editor and the CSV importer write them) with their
// three learning-method rows, and 1,000,000 learning-history rows (three methods, four
// devices, about three years).
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRLearningHistory.h"
#include "ZRStatistic.h"

#include "ZRBenchCardTexts.h"
#include "ZRBenchDatabase.h"
#include "ZRBenchProgress.h"

#include <QDate>
#include <QDateTime>
#include <QGuiApplication>
#include <QMap>
#include <QSqlQuery>
#include <QVariant>

#include <benchmark/benchmark.h>

namespace {

const int kCards = 100000;
const int kLessons = 20;
const int kFirstLesson = 100;
const int kHistoryRows = 1000000;
// One history row every 90 seconds: 1,000,000 rows span a little less than three years.
const qint64 kHistoryStepMs = 90000;
const QString kKeyMaterial = QStringLiteral("FEDCBA9876543210FEDCBA9876543210FEDCBA98");

using ZRBenchDatabase::connection;
using ZRBenchDatabase::exec;
using ZRBenchDatabase::readAll;

qint64 historyStart()
{
    return QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() - kHistoryRows * kHistoryStepMs;
}

QList<int> lessonIds()
{
    return ZRBenchDatabase::idRange(kFirstLesson, kLessons);
}

// Cards and history written in bulk, so the set-up stays short. A fifth of the
// learning-method rows were never learned (the epoch as Berlin writes it); the others
// were learned on one of the last 120 days.
bool fill()
{
    connection().transaction();
    bool ok = exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                                  "WHERE i + 1 < %1) INSERT INTO ZRFileCard (id, orderID, "
                                  "fk_lesson_filecard, plain_question, changed) SELECT 1000000 + "
                                  "i, i, %2 + i % %3, 'Question ' || i, 0 FROM n")
                       .arg(kCards)
                       .arg(kFirstLesson)
                       .arg(kLessons));
    ok = ok && ZRBenchCardTexts::writeTexts(connection());
    ok = ok && ZRBenchProgress::addLearningMethods();
    ok =
        ok && exec(QStringLiteral(
                       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 "
                       "< %1) INSERT INTO ZRLearningHistory (fk_user, durationSecs, rightAnswers, "
                       "wrongAnswers, numberOfCardsViewed, dateTimestamp, fk_learning_method_id, "
                       "deviceID, exam, durationInMs, changed) SELECT 1, 60 + i % 900, i % 40, "
                       "i % 13, i % 50, %2 + i * %3, i % 3, 'HW-' || (i % 4), 0, (60 + i % 900) "
                       "* 1000, 0 FROM n")
                       .arg(kHistoryRows)
                       .arg(historyStart())
                       .arg(kHistoryStepMs));
    ok = ok && ZRBenchProgress::storeBoxDays();
    return connection().commit() && ok;
}

QString cardRowsOfLessons()
{
    return ZRBenchProgress::cardRowsOfLessons(lessonIds());
}

QMap<QDate, int> nextSevenDays()
{
    QMap<QDate, int> days;
    const QDate today = QDate::currentDate();
    for (int i = 0; i < 7; ++i) {
        days.insert(today.addDays(i), 0);
    }
    return days;
}

void BM_CardsInBoxes_DAO(benchmark::State& state)
{
    for (auto _ : state) {
        QMap<int, int> boxes;
        if (!getDatabase()->countCardsInBoxes(boxes, 1, lessonIds())) {
            state.SkipWithError("query failed");
        }
        benchmark::DoNotOptimize(boxes.size());
    }
}

void BM_CardsInBoxes_BareSQL(benchmark::State& state)
{
    const QString statement =
        QStringLiteral("SELECT m.currentBox, count(*) %1 AND m.fk_learning_method_id = 1 GROUP "
                       "BY m.currentBox")
            .arg(cardRowsOfLessons());
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAll(statement, 2));
    }
}

void BM_CardsNeverSeen_DAO(benchmark::State& state)
{
    for (auto _ : state) {
        int count = 0;
        if (!getDatabase()->countCardsNeverSeen(count, 1, lessonIds())) {
            state.SkipWithError("query failed");
        }
        state.counters["never seen"] = count;
    }
}

void BM_CardsNeverSeen_BareSQL(benchmark::State& state)
{
    const QString statement =
        QStringLiteral("SELECT count(*) %1 AND m.fk_learning_method_id = 1 AND m.lastLearned < "
                       "'1970-01-02'")
            .arg(cardRowsOfLessons());
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAll(statement, 1));
    }
}

void BM_FactorOfSuccess_DAO(benchmark::State& state)
{
    for (auto _ : state) {
        double factor = 0;
        if (!getDatabase()->getFactorOfSuccessBasedOnRightWrong(factor, 1)) {
            state.SkipWithError("query failed");
        }
        benchmark::DoNotOptimize(factor);
    }
}

void BM_FactorOfSuccess_BareSQL(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            readAll(QStringLiteral("SELECT sum(rightAnswers), sum(wrongAnswers) FROM "
                                   "ZRLearningHistory WHERE fk_learning_method_id = 1 AND exam = "
                                   "0 AND dateTimestamp >= 0"),
                    2));
    }
}

void BM_AnswerCounts_DAO(benchmark::State& state)
{
    for (auto _ : state) {
        ZRStatistic stat(ZRStatistic::LAST_12_MONTHS);
        if (!getDatabase()->getRightWrongAnswerCountSince(state.range(0), stat)) {
            state.SkipWithError("query failed");
        }
        benchmark::DoNotOptimize(stat.periods().size());
    }
}

void BM_AnswerCounts_BareSQL(benchmark::State& state)
{
    const QString statement = QStringLiteral("SELECT rightAnswers, wrongAnswers, dateTimestamp "
                                             "FROM ZRLearningHistory WHERE dateTimestamp >= %1")
                                  .arg(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAll(statement, 3));
    }
}

void BM_LearningTime_DAO(benchmark::State& state)
{
    for (auto _ : state) {
        QMap<qlonglong, qlonglong> seconds;
        if (!getDatabase()->getLearndurationPerDaySince(state.range(0), seconds)) {
            state.SkipWithError("query failed");
        }
        benchmark::DoNotOptimize(seconds.size());
    }
}

void BM_LearningTime_BareSQL(benchmark::State& state)
{
    const QString statement = QStringLiteral("SELECT dateTimestamp, durationSecs FROM "
                                             "ZRLearningHistory WHERE dateTimestamp >= %1")
                                  .arg(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAll(statement, 2));
    }
}

void BM_HistoryOfToday_DAO(benchmark::State& state)
{
    QString device = QStringLiteral("HW-1");
    for (auto _ : state) {
        ZRLearningHistory history;
        benchmark::DoNotOptimize(getDatabase()->loadLearningHistoryForToday(&history, 1, device));
    }
}

void BM_HistoryOfToday_BareSQL(benchmark::State& state)
{
    const qint64 start = QDate::currentDate().startOfDay().toMSecsSinceEpoch();
    const QString statement =
        QStringLiteral("SELECT * FROM ZRLearningHistory WHERE dateTimestamp >= %1 AND "
                       "dateTimestamp < %2 AND fk_learning_method_id = 1 AND deviceID = 'HW-1' "
                       "AND exam = 0")
            .arg(start)
            .arg(start + 86400000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAll(statement, 22));
    }
}

void BM_DueCardsHomePage_DAO(benchmark::State& state)
{
    for (auto _ : state) {
        QMap<QDate, int> due;
        if (!getDatabase()->countCardsLearnedPerDay(due)) {
            state.SkipWithError("query failed");
        }
        benchmark::DoNotOptimize(due.size());
    }
}

void BM_DueCardsHomePage_BareSQL(benchmark::State& state)
{
    const QString statement = QStringLiteral(
        "SELECT m.lastLearned, m.currentBox FROM ZRFilecardLearningMethod AS m JOIN ZRFileCard "
        "AS f ON (m.fk_filecard = f.id) WHERE f.deleted = 0 AND m.fk_learning_method_id = 1");
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAll(statement, 2));
    }
}

// The least a count per day can do in bare SQL: the same rows grouped by the date written
// in their last-learned text and their box, without working out a due day.
void BM_DueCardsHomePage_BareSQLGrouped(benchmark::State& state)
{
    const QString statement = QStringLiteral(
        "SELECT substr(m.lastLearned, 1, 10), m.currentBox, COUNT(*) FROM "
        "ZRFilecardLearningMethod AS m JOIN ZRFileCard AS f ON (m.fk_filecard = f.id) WHERE "
        "f.deleted = 0 AND m.fk_learning_method_id = 1 GROUP BY 1, 2");
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAll(statement, 3));
    }
}

// Arg 0: all lessons and methods; arg 1: the 20 lessons in the long-time method.
void BM_DueCardsOutlook_DAO(benchmark::State& state)
{
    const QList<int> lessons = state.range(0) == 0 ? QList<int>() : lessonIds();
    const int method = state.range(0) == 0 ? -1 : 1;
    for (auto _ : state) {
        QMap<QDate, int> due = nextSevenDays();
        if (!getDatabase()->countCardsLearnedPerDayAndBox(due, lessons, method)) {
            state.SkipWithError("query failed");
        }
        benchmark::DoNotOptimize(due.size());
    }
}

void BM_DueCardsOutlook_BareSQL(benchmark::State& state)
{
    const QString statement =
        state.range(0) == 0
            ? QStringLiteral("SELECT m.lastLearned, m.currentBox FROM ZRFilecardLearningMethod AS "
                             "m JOIN ZRFileCard AS f ON (m.fk_filecard = f.id) WHERE f.deleted = "
                             "0")
            : QStringLiteral("SELECT m.lastLearned, m.currentBox %1 AND m.fk_learning_method_id "
                             "= 1")
                  .arg(cardRowsOfLessons());
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAll(statement, 2));
    }
}

} // namespace

// For the history queries, arg 0: since the epoch (all 1,000,000 rows); the other arg:
// since twelve months ago (about 350,000 rows).
const qint64 kYearAgo = QDateTime::currentDateTimeUtc().addMonths(-12).toMSecsSinceEpoch();

BENCHMARK(BM_CardsInBoxes_DAO)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardsInBoxes_BareSQL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardsNeverSeen_DAO)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardsNeverSeen_BareSQL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueCardsHomePage_DAO)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueCardsHomePage_BareSQL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueCardsHomePage_BareSQLGrouped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueCardsOutlook_DAO)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueCardsOutlook_BareSQL)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FactorOfSuccess_DAO)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FactorOfSuccess_BareSQL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnswerCounts_DAO)->Arg(0)->Arg(kYearAgo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnswerCounts_BareSQL)->Arg(0)->Arg(kYearAgo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LearningTime_DAO)->Arg(0)->Arg(kYearAgo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LearningTime_BareSQL)->Arg(0)->Arg(kYearAgo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryOfToday_DAO)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistoryOfToday_BareSQL)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    QGuiApplication app(argc, argv);
    if (!ZRBenchDatabase::open(dir, kKeyMaterial)) {
        return 1;
    }
    for (int id : lessonIds()) {
        exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category) VALUES (%1, 'l', 1)")
                 .arg(id));
    }
    if (!fill()) {
        return 1;
    }
    return ZRBenchDatabase::runCompared(
        argc, argv,
        "100,000 cards in 20 lessons with 3 learning-method rows each; 1,000,000 learning-history "
        "rows",
        "*_BareSQL: one bare SQL query reading the same rows from the same enciphered file",
        QStringLiteral("Scale: %1 cards (%2 learning-method rows) and %3 learning-history rows.\n"
                       "Each *_DAO time stands beside the *_BareSQL time of one bare SQL query "
                       "reading the same rows from the same enciphered file.")
            .arg(kCards)
            .arg(kCards * 3)
            .arg(kHistoryRows));
}
