// The card table's model over a search result of 100,000 cards, each time beside the
// card storage's own search of the same cards on the same enciphered file:
// - Search100k_Storage: the storage search alone (the baseline);
// - LoadSearchResult100k: the model loading the search result (the same search, then
//   one row per card);
// - Scroll100k: the display text of every row in the shown columns 1 to 7, as a scroll
//   through the whole table asks for it;
// - SortQuestion100k and SortDueOn100k: a sort by the question and by the due date
//   (keys computed once per sort), the rows put back in found order between runs.
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCard.h"
#include "ZRFileCardsTableModel.h"
#include "ZRLearningOptions.h"

#include <QApplication>

#include "ZRBenchDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const int kCards = 100000;
const int kLessons = 20;
const int kFirstLesson = 100;
const QString kKeyMaterial = QStringLiteral("FEDCBA9876543210FEDCBA9876543210FEDCBA98");
const QString kSearchText = QStringLiteral("word");
const int kSearchEverywhere = 0x1 | 0x2 | 0x4;

using ZRBenchDatabase::connection;
using ZRBenchDatabase::exec;

bool fillCards()
{
    for (int id = kFirstLesson; id < kFirstLesson + kLessons; ++id) {
        exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category) VALUES (%1, 'l', 1)")
                 .arg(id));
    }
    connection().transaction();
    bool ok = exec(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
            "INSERT INTO ZRFileCard (id, orderID, spec, title, question, answer, "
            "fk_lesson_filecard, plain_question, plain_answer, changed) SELECT 1000000 + i, i, "
            "i % 4, 't', '<p>Question ' || ((i * 7919) % %1) || ' about word' || (i % 97) || "
            "'</p>', '<p>Answer ' || i || '</p>', %2 + i % %3, 'Question ' || ((i * 7919) % %1) "
            "|| ' about word' || (i % 97), 'Answer ' || i, 0 FROM n")
            .arg(kCards)
            .arg(kFirstLesson)
            .arg(kLessons));
    for (int method = 0; method < 3 && ok; ++method) {
        ok = exec(QStringLiteral("INSERT INTO ZRFilecardLearningMethod (fk_filecard, currentBox, "
                                 "lastLearned, fk_learning_method_id, activated) SELECT id, 1 + "
                                 "id % 6, strftime('%Y-%m-%dT%H:%M:%S', 1767600000 + ((id * 31) "
                                 "% 100000) * 61, 'unixepoch') || '.000', %1, 1 FROM ZRFileCard")
                      .arg(method));
    }
    ok = ok && exec(QStringLiteral(
                   "INSERT INTO ZRFilecardUserdata (fk_filecard, is_favourite) SELECT id, id % 10 "
                   "= 0 FROM ZRFileCard"));
    return connection().commit() && ok;
}

ZRFileCardsTableModel& loadedModel()
{
    static ZRFileCardsTableModel model;
    static bool loaded = false;
    if (!loaded) {
        model.loadSearchResult(kSearchText, kSearchEverywhere);
        loaded = true;
    }
    return model;
}

void BM_Search100k_Storage(benchmark::State& state)
{
    for (auto _ : state) {
        QList<ZRFileCard*> found;
        if (!getDatabase()->loadFilecardsBySearch(kSearchText, &found, kSearchEverywhere)) {
            state.SkipWithError("the search failed");
            break;
        }
        state.counters["rows"] = found.size();
        qDeleteAll(found);
    }
}

void BM_LoadSearchResult100k(benchmark::State& state)
{
    ZRFileCardsTableModel model;
    for (auto _ : state) {
        model.loadSearchResult(kSearchText, kSearchEverywhere);
        state.counters["rows"] = model.rowCount();
    }
}

void BM_Scroll100k(benchmark::State& state)
{
    ZRFileCardsTableModel& model = loadedModel();
    for (auto _ : state) {
        qint64 characters = 0;
        const int rows = model.rowCount();
        for (int row = 0; row < rows; ++row) {
            for (int column = ZRFileCardsTableModel::ColumnPosition;
                 column <= ZRFileCardsTableModel::ColumnDueOn; ++column) {
                characters += model.index(row, column).data().toString().size();
            }
        }
        benchmark::DoNotOptimize(characters);
        state.counters["rows"] = rows;
    }
}

void sortBench(benchmark::State& state, int column)
{
    ZRFileCardsTableModel& model = loadedModel();
    for (auto _ : state) {
        state.PauseTiming();
        model.sort(ZRFileCardsTableModel::ColumnPosition, Qt::AscendingOrder);
        state.ResumeTiming();
        model.sort(column, Qt::AscendingOrder);
    }
    state.counters["rows"] = model.rowCount();
}

void BM_SortQuestion100k(benchmark::State& state)
{
    sortBench(state, ZRFileCardsTableModel::ColumnQuestion);
}

void BM_SortDueOn100k(benchmark::State& state)
{
    sortBench(state, ZRFileCardsTableModel::ColumnDueOn);
}

} // namespace

BENCHMARK(BM_Search100k_Storage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSearchResult100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scroll100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortQuestion100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortDueOn100k)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    QApplication app(argc, argv);
    if (!ZRBenchDatabase::open(dir, kKeyMaterial)) {
        return 1;
    }
    storeBoxDays(1, 3, 7, 14, 30, 60);
    storeCurrentLearnEngine(1);
    if (!fillCards()) {
        std::fprintf(stderr, "filling the database failed\n");
        return 1;
    }
    return ZRBenchDatabase::runCompared(
        argc, argv,
        "a search result of 100,000 cards in 20 lessons (each with 3 learning-method rows)",
        "Search100k_Storage: the card storage's search of the same cards on the same enciphered "
        "file",
        QStringLiteral("Scale: %1 cards found by one search.\nLoadSearchResult, Scroll (display "
                       "texts of columns 1 to 7 of every row) and the two sorts stand beside "
                       "Search100k_Storage, the storage search of the same cards.")
            .arg(kCards));
}
