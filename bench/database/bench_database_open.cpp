// Opening a user database of 100,000 cards: the program's path (add the
// connection with the enciphering driver, key, check, schema version check)
// beside a bare sqlite3_open + PRAGMA key + one query on the same file.

#include "ZDBSchema.h"
#include "ZRCryptoService.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRInternalDatabaseController.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "ZRBenchSandbox.h"
#include <QVariant>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <cstdio>

namespace {

constexpr int kCards = 100000;

ZRBenchSandbox* g_dir = nullptr;
QString g_path;
QString g_key;

void buildDatabase()
{
    ZRDatabase* db = getDatabase();
    db->initDatabaseConnectionPrivate(g_path, g_key);
    db->createTables();
    db->updateDatabase();
    QSqlDatabase connection = QSqlDatabase::database(db->connectionName());
    connection.transaction();
    QSqlQuery insert(connection);
    insert.prepare(QStringLiteral(
        "INSERT INTO ZRFileCard (orderID, spec, title, question, answer, crib, fk_lesson_filecard, "
        "plain_question, plain_answer, cloudID, object_changed_timestamp) VALUES (?, 0, ?, ?, ?, "
        "'', ?, ?, ?, ?, ?);"));
    for (int i = 0; i < kCards; ++i) {
        const QString question = QStringLiteral("<p>Question %1: what is %1 times 7?</p>").arg(i);
        const QString answer = QStringLiteral("<p>%1</p>").arg(i * 7);
        insert.bindValue(0, i);
        insert.bindValue(1, QStringLiteral("Card %1").arg(i));
        insert.bindValue(2, question);
        insert.bindValue(3, answer);
        insert.bindValue(4, 1 + i / 100);
        insert.bindValue(5, QStringLiteral("Question %1: what is %1 times 7?").arg(i));
        insert.bindValue(6, QString::number(i * 7));
        insert.bindValue(7, qlonglong(1000000 + i));
        insert.bindValue(8, qlonglong(1700000000000LL + i));
        insert.exec();
    }
    connection.commit();
    db->closeDatabaseConnection();
}

void BM_ProgramOpen(benchmark::State& state)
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
BENCHMARK(BM_ProgramOpen)->Unit(benchmark::kMillisecond);

void BM_BareSqlcipherOpen(benchmark::State& state)
{
    const QByteArray path = g_path.toUtf8();
    const QByteArray keyStatement = QByteArrayLiteral("PRAGMA key = '") + g_key.toLatin1() + "';";
    for (auto _ : state) {
        sqlite3* handle = nullptr;
        sqlite3_open(path.constData(), &handle);
        sqlite3_exec(handle, keyStatement.constData(), nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(handle, "SELECT count(*) FROM sqlite_master;", -1, &statement, nullptr);
        benchmark::DoNotOptimize(sqlite3_step(statement));
        sqlite3_finalize(statement);
        sqlite3_close(handle);
    }
}
BENCHMARK(BM_BareSqlcipherOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    QCoreApplication app(argc, argv);
    g_dir = &dir;
    g_path = dir.filePath(QStringLiteral("bench.zdb"));
    g_key = QString::fromLatin1(
        ZRCryptoService::buildKeyMaterial(QStringLiteral("BENCH"), QStringLiteral("MACHINE")));
    std::printf("Scale: one enciphered user database of %d cards.\n"
                "BM_ProgramOpen: connection with the enciphering driver, key, check, schema "
                "version check.\n"
                "BM_BareSqlcipherOpen (baseline): bare sqlite3_open + PRAGMA key + one query on "
                "the same file.\n",
                kCards);
    buildDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
