// The statistics page at scale: showing each tab (and opening the page) over 100,000
// cards, each beside the bare SQL queries behind it on the same enciphered file.
// Opening the page reads the categories and builds the lesson tree of the first (the
// category, the card count of each lesson, the lessons) and loads the overview; showing a
// tab loads the tab's figures:
//   overview   cards per box and cards never seen of the category's lessons;
//   success    cards per box of the whole collection, the right/wrong factor of the
//              whole history and the answers of the last 7 days;
//   diligence  the learning time of the last 7 days (BM_Diligence: the tab's figures for
//              each period, beside bare SQL summing the same minutes per local day);
//   prospects  the last learning and box of every long-time row of the lessons.
#include "ZRBenchCardTexts.h"
#include "ZRBenchDatabase.h"
#include "ZRBenchProgress.h"
#include "ZRStatistic.h"
#include "ZRStatisticsQueries.h"
#include "ZRStatisticsView.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>
#include <QTabWidget>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const int kCards = 100000;
const int kTopLessons = 20;
const int kSubLessons = 10;
const int kFirstLesson = 100;
const int kFirstSubLesson = 200;
const int kCategory = 1;
// One row per local day for each of three methods on four devices, five years long.
const int kHistoryDays = 5 * 365;
const int kHistoryRows = kHistoryDays * 3 * 4;
const QString kKeyMaterial = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");

using ZRBenchDatabase::connection;
using ZRBenchDatabase::exec;
using ZRBenchDatabase::readAll;

std::unique_ptr<ZRStatisticsView> g_page;

QList<int> lessonIds()
{
    return ZRBenchDatabase::idRange(kFirstLesson, kTopLessons) +
           ZRBenchDatabase::idRange(kFirstSubLesson, kSubLessons);
}

// The category with 20 lessons and 10 sub-lessons below the first five; the cards spread
// over all 30, each with a row for the three methods: a fifth never learned, the rest on
// one of the last 120 days. The history ends now.
bool fill()
{
    connection().transaction();
    bool ok = exec(QStringLiteral("INSERT INTO ZRCategory (id, title, fk_user, deleted) VALUES "
                                  "(%1, 'Bench', 1, 0)")
                       .arg(kCategory));
    for (int i = 0; i < kTopLessons && ok; ++i) {
        ok = exec(QStringLiteral("INSERT INTO ZRLesson (id, orderID, title, fk_category, deleted) "
                                 "VALUES (%1, %2, 'Lesson %2', %3, 0)")
                      .arg(kFirstLesson + i)
                      .arg(i)
                      .arg(kCategory));
    }
    for (int i = 0; i < kSubLessons && ok; ++i) {
        ok = exec(QStringLiteral("INSERT INTO ZRLesson (id, orderID, title, fk_category, "
                                 "fk_parent_lesson, deleted) VALUES (%1, %2, 'Part %1', %3, %4, 0)")
                      .arg(kFirstSubLesson + i)
                      .arg(i % 2)
                      .arg(kCategory)
                      .arg(kFirstLesson + i / 2));
    }
    const QStringList ids = [] {
        QStringList list;
        for (int id : lessonIds()) {
            list.append(QString::number(id));
        }
        return list;
    }();
    ok = ok && exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM "
                                   "n WHERE i + 1 < %1), l(k, id) AS (VALUES %2) INSERT INTO "
                                   "ZRFileCard (id, orderID, fk_lesson_filecard, plain_question, "
                                   "changed) SELECT 1000000 + i, i, l.id, 'Question ' || i, 0 FROM "
                                   "n JOIN l ON (l.k = i % %3)")
                        .arg(kCards)
                        .arg([&ids] {
                            QStringList values;
                            for (int k = 0; k < ids.size(); ++k) {
                                values.append(QStringLiteral("(%1, %2)").arg(k).arg(ids.at(k)));
                            }
                            return values.join(QLatin1Char(','));
                        }())
                        .arg(ids.size()));
    ok = ok && ZRBenchCardTexts::writeTexts(connection());
    ok = ok && ZRBenchProgress::addLearningMethods();
    const qint64 dayMs = 86400000;
    const qint64 start = QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() - kHistoryDays * dayMs;
    ok = ok && exec(QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + "
                        "1 < %1) INSERT INTO ZRLearningHistory (fk_user, durationSecs, "
                        "rightAnswers, wrongAnswers, numberOfCardsViewed, dateTimestamp, "
                        "fk_learning_method_id, deviceID, exam, durationInMs, changed) SELECT 1, "
                        "60 + i % 900, i % 40, i % 13, i % 50, %2 + (i / 12) * %3 + (i % 12) * "
                        "60000, i % 3, 'HW-' || (i % 4), 0, (60 + i % 900) * 1000, 0 FROM n")
                        .arg(kHistoryRows)
                        .arg(start)
                        .arg(dayMs));
    ok = ok && ZRBenchProgress::storeBoxDays();
    return connection().commit() && ok;
}

QTabWidget* tabs()
{
    return g_page->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
}

QString cardRowsOfLessons()
{
    return ZRBenchProgress::cardRowsOfLessons(lessonIds());
}

qint64 sevenDaysAgo()
{
    return QDateTime::currentDateTimeUtc().addDays(-7).toMSecsSinceEpoch();
}

// What rebuilding the lesson tree reads.
void bareLessonTree()
{
    benchmark::DoNotOptimize(readAll(
        QStringLiteral("SELECT * FROM ZRCategory WHERE id = ? AND deleted = 0"), 5, {kCategory}));
    benchmark::DoNotOptimize(readAll(QStringLiteral("SELECT fk_lesson_filecard, COUNT(*) FROM "
                                                    "ZRFileCard WHERE deleted = 0 GROUP BY "
                                                    "fk_lesson_filecard"),
                                     2));
    benchmark::DoNotOptimize(readAll(QStringLiteral("SELECT * FROM ZRLesson WHERE fk_category = ? "
                                                    "AND deleted = 0 ORDER BY orderID, id"),
                                     10, {kCategory}));
}

void bareOverview()
{
    benchmark::DoNotOptimize(
        readAll(QStringLiteral("SELECT m.currentBox, count(*) %1 AND m.fk_learning_method_id = 0 "
                               "GROUP BY m.currentBox")
                    .arg(cardRowsOfLessons()),
                2));
    benchmark::DoNotOptimize(readAll(QStringLiteral("SELECT count(*) %1 AND "
                                                    "m.fk_learning_method_id = 0 AND "
                                                    "m.lastLearned < '1970-01-02'")
                                         .arg(cardRowsOfLessons()),
                                     1));
}

void bareSuccess()
{
    benchmark::DoNotOptimize(readAll(
        QStringLiteral("SELECT currentBox, count(currentBox) FROM ZRLesson AS l JOIN ZRFileCard AS "
                       "f ON (f.fk_lesson_filecard = l.id) JOIN ZRFilecardLearningMethod AS fclm "
                       "ON (fclm.fk_filecard = f.id) WHERE f.deleted = 0 AND "
                       "fclm.fk_learning_method_id = 0 GROUP BY currentBox"),
        2));
    benchmark::DoNotOptimize(readAll(QStringLiteral("SELECT sum(rightAnswers), sum(wrongAnswers) "
                                                    "FROM ZRLearningHistory WHERE "
                                                    "fk_learning_method_id = 0 AND exam = 0 AND "
                                                    "dateTimestamp >= 0 AND deleted = 0"),
                                     2));
    benchmark::DoNotOptimize(
        readAll(QStringLiteral("SELECT rightAnswers, wrongAnswers, dateTimestamp FROM "
                               "ZRLearningHistory WHERE dateTimestamp >= ? AND deleted = 0 AND "
                               "fk_learning_method_id = 0 ORDER BY dateTimestamp"),
                3, {sevenDaysAgo()}));
}

void bareDiligence()
{
    benchmark::DoNotOptimize(readAll(QStringLiteral("SELECT dateTimestamp, durationSecs FROM "
                                                    "ZRLearningHistory WHERE dateTimestamp >= ? "
                                                    "AND deleted = 0 ORDER BY dateTimestamp"),
                                     2, {sevenDaysAgo()}));
}

void bareProspects()
{
    benchmark::DoNotOptimize(
        readAll(QStringLiteral("SELECT m.lastLearned, m.currentBox %1 AND m.fk_learning_method_id "
                               "IN (1)")
                    .arg(cardRowsOfLessons()),
                2));
}

// The figures of the diligence tab for a period (arg: 0 seven days, 1 four weeks, 2 four
// months, 3 twelve months): the minutes learned in each day, week or month.
void BM_Diligence_DAO(benchmark::State& state)
{
    for (auto _ : state) {
        const std::unique_ptr<ZRStatistic> statistic(loadEffortData(int(state.range(0))));
        benchmark::DoNotOptimize(statistic->periodDurations().size() +
                                 statistic->dateDurations().size());
    }
}

// The same minutes computed by bare SQL: the learning time of the same rows summed per
// local day by SQLite, the few days then added into the same days, weeks or months.
void BM_Diligence_BareSQL(benchmark::State& state)
{
    const int period = int(state.range(0));
    const qint64 since = ZRStatistic(period).since().toMSecsSinceEpoch();
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT date(dateTimestamp / 1000, 'unixepoch', 'localtime'), "
                                 "sum(durationSecs) FROM ZRLearningHistory WHERE dateTimestamp "
                                 ">= ? AND deleted = 0 GROUP BY 1"));
    for (auto _ : state) {
        query.bindValue(0, since);
        query.exec();
        QMap<int, double> minutes;
        while (query.next()) {
            const QDate day = QDate::fromString(query.value(0).toString(), Qt::ISODate);
            const int bucket = period == ZRStatistic::LAST_7_DAYS    ? int(day.toJulianDay())
                               : period == ZRStatistic::LAST_4_WEEKS ? day.weekNumber()
                                                                     : day.month();
            minutes[bucket] += query.value(1).toDouble() / 60.0;
        }
        benchmark::DoNotOptimize(minutes.size());
    }
}

// Arg 0..3: the tab shown; the tab before it is shown untimed.
void BM_ShowTab_Page(benchmark::State& state)
{
    const int tab = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        tabs()->setCurrentIndex((tab + 1) % 4);
        state.ResumeTiming();
        tabs()->setCurrentIndex(tab);
    }
}

void BM_ShowTab_BareSQL(benchmark::State& state)
{
    const int tab = int(state.range(0));
    for (auto _ : state) {
        switch (tab) {
        case ZRStatisticsView::OverviewTab:
            bareOverview();
            break;
        case ZRStatisticsView::SuccessTab:
            bareSuccess();
            break;
        case ZRStatisticsView::DiligenceTab:
            bareDiligence();
            break;
        default:
            bareProspects();
            break;
        }
    }
}

// What the main window runs each time it shows the page (on the overview tab).
void BM_OpenPage_Page(benchmark::State& state)
{
    tabs()->setCurrentIndex(ZRStatisticsView::OverviewTab);
    for (auto _ : state) {
        g_page->initialize(0);
    }
}

void BM_OpenPage_BareSQL(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAll(
            QStringLiteral("SELECT * FROM ZRCategory WHERE fk_user = ? AND deleted = 0"), 5, {1}));
        bareLessonTree();
        bareOverview();
    }
}

} // namespace

// A few iterations each: one step takes up to a second. The page's runs have a fixed
// count, since the untimed switch to the tab before can take far longer than the timed
// one (a minimum time would run a fast tab hundreds of times).
BENCHMARK(BM_ShowTab_Page)->DenseRange(0, 3)->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowTab_BareSQL)->DenseRange(0, 3)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Diligence_DAO)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Diligence_BareSQL)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPage_Page)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPage_BareSQL)->MinTime(2.0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    QApplication app(argc, argv);
    if (!ZRBenchDatabase::open(dir, kKeyMaterial) || !fill()) {
        return 1;
    }
    ZRUserController::instance()->getCurrentUser()->setId(1);
    g_page = std::make_unique<ZRStatisticsView>();
    g_page->resize(983, 600);
    g_page->initialize(0);
    const int result = ZRBenchDatabase::runCompared(
        argc, argv,
        "100,000 cards in 30 lessons of one category with 3 learning-method rows each; 21,900 "
        "learning-history rows (five years, one row a day for 3 methods on 4 devices)",
        "*_BareSQL: the bare SQL queries behind the same step, on the same enciphered file",
        QStringLiteral("Scale: %1 cards (%2 learning-method rows) in %3 lessons, %4 "
                       "learning-history rows.\nBM_ShowTab/<tab> shows tab 0 (overview), 1 "
                       "(success), 2 (diligence) or 3 (prospects); BM_OpenPage is the page's "
                       "initialize. Each *_Page time stands beside the *_BareSQL time of the "
                       "bare queries that read the same rows.")
            .arg(kCards)
            .arg(kCards * 3)
            .arg(kTopLessons + kSubLessons)
            .arg(kHistoryRows),
        {"_Page,_DAO", "_BareSQL", nullptr, "bare SQL"});
    g_page.reset();
    return result;
}
