// Opening a user database of 100,000 cards: the program's path (add the
// connection with the enciphering driver, key, check, schema version check)
// beside a bare sqlite3_open + PRAGMA key + one query on the same file.

#include "ZDBSchema.h"
#include "ZRBenchComparison.h"
#include "ZRBenchDatabase.h"
#include "ZRBenchSandbox.h"
#include "ZRCryptoService.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDatabaseTexts.h"
#include "ZRInternalDatabaseController.h"
#include "ZRNumberedCards.h"
#include "ZRTextTable.h"

#include <QCoreApplication>
#include <QSqlDatabase>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <cstdio>

namespace {

constexpr int kCards = 100000;

QString g_path;
QString g_key;

void buildDatabase()
{
    ZRDatabase* db = getDatabase();
    // Opened as a signed-in learner's profile is, with its page cache and temporary store.
    db->setOptimizationsEnabled(true);
    db->initDatabaseConnectionPrivate(g_path, g_key);
    if (!db->createTables()) {
        std::fprintf(stderr, "the tables could not all be created\n");
    }
    db->updateDatabase();
    ZRNumberedCards::add(QSqlDatabase::database(db->connectionName()), kCards);
    db->closeDatabaseConnection();
}

void BM_Open_Program(benchmark::State& state)
{
    ZRDatabase* db = getDatabase();
    for (auto _ : state) {
        db->initDatabaseConnectionPrivate(g_path, g_key);
        ZDBSchema schema(db->connectionName());
        schema.checkSchemaVersion();
        benchmark::DoNotOptimize(schema.isUpdateNeeded());
        db->closeDatabaseConnection();
    }
}
BENCHMARK(BM_Open_Program)->Unit(benchmark::kMillisecond);

void BM_Open_BareSQL(benchmark::State& state)
{
    const QByteArray path = g_path.toUtf8();
    const QByteArray keyStatement = QByteArrayLiteral("PRAGMA key = '") + g_key.toLatin1() + "';";
    // The connection settings of a signed-in profile, which the program's open sets too.
    const QByteArray settings = (ZRTextTable::systemText(ZRDatabaseTexts::Optimization1) +
                                 ZRTextTable::systemText(ZRDatabaseTexts::Optimization2))
                                    .toLatin1();
    for (auto _ : state) {
        sqlite3* handle = nullptr;
        sqlite3_open(path.constData(), &handle);
        sqlite3_exec(handle, keyStatement.constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(handle, settings.constData(), nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(handle, "SELECT count(*) FROM sqlite_master;", -1, &statement, nullptr);
        benchmark::DoNotOptimize(sqlite3_step(statement));
        sqlite3_finalize(statement);
        sqlite3_close(handle);
    }
}
BENCHMARK(BM_Open_BareSQL)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    QCoreApplication app(argc, argv);
    g_path = dir.filePath(QStringLiteral("bench.zdb"));
    g_key = QString::fromLatin1(
        ZRCryptoService::buildKeyMaterial(QStringLiteral("BENCH"), QStringLiteral("MACHINE")));
    std::printf("Scale: one enciphered user database of %d cards.\n"
                "BM_Open_Program: connection with the enciphering driver, key, check, schema "
                "version check.\n"
                "BM_Open_BareSQL (the floor): bare sqlite3_open + PRAGMA key + the same "
                "cache and temporary-store settings + one query on the same file.\n",
                kCards);
    buildDatabase();
    ZRBenchComparison::run(argc, argv, {"_Program", "_BareSQL", nullptr, "bare open"});
    return 0;
}
