// Clearing the changed flags of 400,000 uploaded cards through the change tracking
// (the ids and change times the upload read go into a temporary table; one UPDATE
// clears the rows whose change time is still the one read, in one transaction) beside
// its floor, one bare UPDATE that clears all of them; and counting what awaits upload in
// every synchronised table beside the same count run as bare SQL. The cards carry texts
// as the editor and the CSV importer write them, on an enciphered file opened as a
// signed-in learner's is.
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDatabaseTexts.h"
#include "ZRSyncIdMaps.h"
#include "ZRTextTable.h"

#include <QGuiApplication>
#include <QSqlQuery>
#include <QVariant>

#include "ZRBenchCardTexts.h"
#include "ZRBenchDatabase.h"

#include <benchmark/benchmark.h>

namespace {

const int kRows = 400000;
const QString kKeyMaterial = QStringLiteral("0A1B2C3D4E5F60718293A4B5C6D7E8F901234567");
const QString kCardTable = QStringLiteral("ZRFileCard");

using ZRBenchDatabase::exec;

qlonglong changeTimeOf(int id)
{
    return 1700000000000LL + id;
}

bool fillCards()
{
    QSqlDatabase connection = ZRBenchDatabase::connection();
    connection.transaction();
    const bool filled =
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                            "i < %1) INSERT INTO ZRFileCard (id, orderID, title, "
                            "fk_lesson_filecard, cloudID, object_changed_timestamp, changed) "
                            "SELECT i, i, 'Card ' || i, 1, 1000000 + i, %2 + i, 1 FROM n")
                 .arg(kRows)
                 .arg(changeTimeOf(0))) &&
        ZRBenchCardTexts::writeTexts(connection);
    if (!filled) {
        connection.rollback();
        return false;
    }
    return connection.commit();
}

void flagAll(benchmark::State& state)
{
    state.PauseTiming();
    exec(QStringLiteral("UPDATE ZRFileCard SET changed = 1"));
    state.ResumeTiming();
}

int changedCards()
{
    QSqlQuery query(ZRBenchDatabase::connection());
    return query.exec(QStringLiteral("SELECT count(*) FROM ZRFileCard WHERE changed = 1")) &&
                   query.next()
               ? query.value(0).toInt()
               : -1;
}

void BM_DisableChangedFlag400k_DAO(benchmark::State& state)
{
    // What the upload records as it loads the cards it sends.
    ParameterizedMultiMap sent;
    for (int id = 1; id <= kRows; ++id) {
        sent.insert(kCardTable, id, changeTimeOf(id));
    }
    for (auto _ : state) {
        flagAll(state);
        if (!getDatabase()->disableChangedFlag(sent)) {
            state.SkipWithError("disableChangedFlag failed");
        }
    }
    state.counters["still changed"] = changedCards();
}
// One iteration a run: flagging and clearing rewrite the rows of 400,000 cards with their
// texts (about 400 MB) each time.
BENCHMARK(BM_DisableChangedFlag400k_DAO)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DisableChangedFlag400k_BareSQL(benchmark::State& state)
{
    for (auto _ : state) {
        flagAll(state);
        exec(QStringLiteral("UPDATE ZRFileCard SET changed = 0"));
    }
    state.counters["still changed"] = changedCards();
}
BENCHMARK(BM_DisableChangedFlag400k_BareSQL)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ChangedObjectsCount400k_DAO(benchmark::State& state)
{
    exec(QStringLiteral("UPDATE ZRFileCard SET changed = (id % 10 = 0)"));
    int count = 0;
    for (auto _ : state) {
        if (!getDatabase()->changedObjectsCount(count)) {
            state.SkipWithError("the changed objects could not be counted");
            break;
        }
    }
    state.counters["changed"] = count;
}
BENCHMARK(BM_ChangedObjectsCount400k_DAO)->Unit(benchmark::kMillisecond);

// The same count over every synchronised table, as one bare statement.
void BM_ChangedObjectsCount400k_BareSQL(benchmark::State& state)
{
    exec(QStringLiteral("UPDATE ZRFileCard SET changed = (id % 10 = 0)"));
    const QString statement =
        ZRTextTable::systemText(ZRDatabaseTexts::ChangeTracking::CountChangedObjects);
    int count = 0;
    for (auto _ : state) {
        QSqlQuery query(ZRBenchDatabase::connection());
        count = query.exec(statement) && query.next() ? query.value(0).toInt() : -1;
    }
    state.counters["changed"] = count;
}
BENCHMARK(BM_ChangedObjectsCount400k_BareSQL)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    QGuiApplication app(argc, argv);
    if (!ZRBenchDatabase::open(dir, kKeyMaterial) || !fillCards()) {
        return 1;
    }
    return ZRBenchDatabase::runCompared(
        argc, argv, "400,000 cards, all flagged changed",
        "*_BareSQL: one bare UPDATE clearing every flag, and the same count of what awaits "
        "upload run as bare SQL, on the same enciphered file",
        QStringLiteral("Scale: %1 cards in one enciphered database, texts as the editor and the "
                       "CSV importer write them.\n"
                       "BM_DisableChangedFlag400k_DAO clears each card's flag while its change "
                       "time is the one the upload read, one transaction for the table; it "
                       "stands beside one bare UPDATE of all rows. BM_ChangedObjectsCount400k_DAO "
                       "counts what awaits upload in all synchronised tables beside the same "
                       "count as one bare statement.")
            .arg(kRows),
        {"_DAO", "_BareSQL", nullptr, "bare SQL"});
}
