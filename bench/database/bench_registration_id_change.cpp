// Changing the registration id of a user whose database holds 100,000 cards: the
// program's crash-safe change (previous id and new id written to the settings file, the
// file re-keyed in one transaction, the new key proved by a second connection, the
// previous id removed) beside a bare PRAGMA rekey on a copy of the same file.

#include "ZRBenchDatabase.h"
#include "ZRBenchSandbox.h"
#include "ZRCryptoService.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDatabaseTexts.h"
#include "ZRNumberedCards.h"
#include "ZRRegistrationIdSource.h"
#include "ZRSettingsService.h"
#include "ZRTextTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <cstdio>

namespace {

constexpr int kCards = 100000;
const QString kUser = QStringLiteral("bench@example.org");
const QString kIds[2] = {QStringLiteral("BENCH-REG-A"), QStringLiteral("BENCH-REG-B")};

QString g_copyPath;
QByteArray g_firstKey;
// Which id or key each benchmark changes to next; kept across the runs the library makes,
// so every iteration really changes the key.
int g_nextId = 1;
int g_nextKey = 1;

bool buildDatabase(const ZRBenchSandbox& sandbox)
{
    ZRSettingsService::addUser(kUser, QUuid::createUuid());
    if (!ZRRegistrationIdSource::instance()->setRegistrationID(kUser, kIds[0])) {
        return false;
    }
    ZRDatabase* db = getDatabase();
    // The settings of a signed-in learner's profile.
    db->setOptimizationsEnabled(true);
    try {
        db->initDatabaseConnection(kUser);
        if (!db->createTables()) {
            std::fprintf(stderr, "the tables could not all be created\n");
        }
        db->updateDatabase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "opening the database failed: %s\n", e.what());
        return false;
    }
    ZRNumberedCards::add(QSqlDatabase::database(db->connectionName()), kCards);
    db->closeDatabaseConnection();
    g_firstKey = ZRCryptoService::instance()->getUserKeyMaterial(kUser);
    g_copyPath = sandbox.filePath(QStringLiteral("copy.zdb"));
    return QFile::copy(ZRSettingsService::getUserProfilePath(kUser), g_copyPath);
}

void BM_ChangeRegistrationID_Program(benchmark::State& state)
{
    ZRDatabase* db = getDatabase();
    db->initDatabaseConnection(kUser);
    for (auto _ : state) {
        if (!db->changeRegistrationID(kUser, kIds[g_nextId])) {
            state.SkipWithError("the change failed");
            break;
        }
        g_nextId = 1 - g_nextId;
    }
    db->closeDatabaseConnection();
}
BENCHMARK(BM_ChangeRegistrationID_Program)->Unit(benchmark::kMillisecond);

void BM_ChangeRegistrationID_BareSQL(benchmark::State& state)
{
    // The copy has the key of the first id; the bare re-key goes back and forth between
    // that key and another one.
    const QByteArray keys[2] = {
        g_firstKey, ZRCryptoService::buildKeyMaterial(kIds[1], QStringLiteral("bench identifier"))};
    sqlite3* handle = nullptr;
    sqlite3_open(QFile::encodeName(g_copyPath).constData(), &handle);
    const QByteArray key = QByteArrayLiteral("PRAGMA key = '") + keys[1 - g_nextKey] + "';";
    sqlite3_exec(handle, key.constData(), nullptr, nullptr, nullptr);
    // The connection settings of a signed-in profile, which the program's connection has.
    const QByteArray settings = (ZRTextTable::systemText(ZRDatabaseTexts::Optimization1) +
                                 ZRTextTable::systemText(ZRDatabaseTexts::Optimization2))
                                    .toLatin1();
    sqlite3_exec(handle, settings.constData(), nullptr, nullptr, nullptr);
    // SQLCipher answers a re-key that rewrote nothing (a wrong key) with success too: the
    // file must read before the measurement starts.
    if (sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        state.SkipWithError("the copy does not read");
    }
    for (auto _ : state) {
        const QByteArray rekey = QByteArrayLiteral("PRAGMA rekey = '") + keys[g_nextKey] + "';";
        if (sqlite3_exec(handle, rekey.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError("the re-key failed");
            break;
        }
        g_nextKey = 1 - g_nextKey;
    }
    sqlite3_close(handle);
}
BENCHMARK(BM_ChangeRegistrationID_BareSQL)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ZRBenchSandbox sandbox;
    QCoreApplication app(argc, argv);
    std::printf(
        "Scale: one enciphered user database of %d cards.\n"
        "BM_ChangeRegistrationID_Program: the program's crash-safe change of the registration "
        "id (ids written to the settings file, re-key, second connection proving the "
        "new key, previous id removed).\n"
        "BM_ChangeRegistrationID_BareSQL (the floor): a bare PRAGMA rekey of a copy of "
        "the same file, with the same connection settings.\n",
        kCards);
    if (!buildDatabase(sandbox)) {
        std::fprintf(stderr, "building the database failed\n");
        return 1;
    }
    ZRBenchComparison::run(argc, argv, {"_Program", "_BareSQL", nullptr, "bare re-key"});
    return 0;
}
