// Clearing the changed flags of 400,000 uploaded cards through the change tracking
// (the ids and change times the upload read go into a temporary table; one UPDATE
// clears the rows whose change time is still the one read, in one transaction) beside
// one bare UPDATE that clears all of them on the same enciphered file; and counting
// what awaits upload in every synchronised table beside a bare count of the changed
// cards.
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRSyncIdMaps.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>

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
    QSqlQuery insert(connection);
    insert.prepare(QStringLiteral(
        "INSERT INTO ZRFileCard (id, orderID, title, question, answer, fk_lesson_filecard, "
        "cloudID, object_changed_timestamp, changed) VALUES (?, ?, ?, ?, ?, 1, ?, ?, 1)"));
    for (int id = 1; id <= kRows; ++id) {
        insert.bindValue(0, id);
        insert.bindValue(1, id);
        insert.bindValue(2, QStringLiteral("Card %1").arg(id));
        insert.bindValue(3, QStringLiteral("<p>What is %1 times 7?</p>").arg(id));
        insert.bindValue(4, QStringLiteral("<p>%1</p>").arg(qlonglong(id) * 7));
        insert.bindValue(5, qlonglong(1000000 + id));
        insert.bindValue(6, changeTimeOf(id));
        if (!ZRBenchDatabase::exec(insert)) {
            connection.rollback();
            return false;
        }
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

void BM_DisableChangedFlag400k(benchmark::State& state)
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
BENCHMARK(BM_DisableChangedFlag400k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DisableChangedFlag400k_BareUpdate(benchmark::State& state)
{
    for (auto _ : state) {
        flagAll(state);
        exec(QStringLiteral("UPDATE ZRFileCard SET changed = 0"));
    }
    state.counters["still changed"] = changedCards();
}
BENCHMARK(BM_DisableChangedFlag400k_BareUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChangedObjectsCount400k(benchmark::State& state)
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
BENCHMARK(BM_ChangedObjectsCount400k)->Unit(benchmark::kMillisecond);

void BM_ChangedObjectsCount400k_BareCount(benchmark::State& state)
{
    exec(QStringLiteral("UPDATE ZRFileCard SET changed = (id % 10 = 0)"));
    int count = 0;
    for (auto _ : state) {
        count = changedCards();
    }
    state.counters["changed"] = count;
}
BENCHMARK(BM_ChangedObjectsCount400k_BareCount)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    QCoreApplication app(argc, argv);
    if (!ZRBenchDatabase::open(dir, kKeyMaterial) || !fillCards()) {
        return 1;
    }
    return ZRBenchDatabase::run(
        argc, argv, "400,000 cards, all flagged changed",
        "*_BareUpdate: one bare UPDATE clearing every flag; *_BareCount: one bare count of the "
        "changed cards, on the same enciphered file",
        QStringLiteral("Scale: %1 cards in one enciphered database.\n"
                       "BM_DisableChangedFlag400k clears each card's flag while its change time "
                       "is the one the upload read, one transaction for the table; it stands "
                       "beside one bare UPDATE of all rows. BM_ChangedObjectsCount400k counts "
                       "what awaits upload in all synchronised tables beside a bare count of the "
                       "changed cards.")
            .arg(kRows));
}
