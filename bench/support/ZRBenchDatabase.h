#pragma once

#include "ZRBenchComparison.h"
#include "ZRBenchSandbox.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRGenericDao.h"
#include "ZRSystemInformation.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>

// The user database a benchmark measures: a new enciphered file in the sandbox,
// opened through the facade with the schema up to date, and the run of the
// benchmarks with the scale and the comparison they print.
namespace ZRBenchDatabase {

inline QSqlDatabase connection()
{
    return QSqlDatabase::database(ZRGenericDao::defaultConnectionName());
}

// The ids first, first + 1, ... of `count` rows written with consecutive ids.
inline QList<int> idRange(int first, int count)
{
    QList<int> ids;
    for (int i = 0; i < count; ++i) {
        ids.append(first + i);
    }
    return ids;
}

// Runs a prepared query; a failure is printed.
inline bool exec(QSqlQuery& query)
{
    if (!query.exec()) {
        std::fprintf(stderr, "statement failed: %s: %s\n", qPrintable(query.lastQuery()),
                     qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

inline bool exec(const QString& statement)
{
    QSqlQuery query(connection());
    if (!query.exec(statement)) {
        std::fprintf(stderr, "statement failed: %s: %s\n", qPrintable(statement),
                     qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

// Reads the first columns of every row of a bare query with its bound values, as a
// load that builds nothing would; the number of rows, or -1 when it fails.
inline int readAll(const QString& statement, int columns, const QVariantList& values = {})
{
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    query.prepare(statement);
    for (int i = 0; i < values.size(); ++i) {
        query.bindValue(i, values.at(i));
    }
    if (!query.exec()) {
        return -1;
    }
    int rows = 0;
    while (query.next()) {
        for (int c = 0; c < columns; ++c) {
            benchmark::DoNotOptimize(query.value(c));
        }
        ++rows;
    }
    return rows;
}

// Opens a database through the facade by openFile, with the connection settings of a
// signed-in learner's profile (page cache, temporary store), and brings its schema up to
// date; false (printed) when that failed.
template <typename OpenFile>
bool openWithSchema(OpenFile openFile)
{
    ZRDatabase* db = getDatabase();
    db->setOptimizationsEnabled(true);
    try {
        openFile(db);
        if (!db->createTables()) {
            std::fprintf(stderr, "creating the tables failed\n");
            return false;
        }
        db->updateDatabase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "opening the database failed: %s\n", e.what());
        return false;
    }
    return true;
}

// Creates and opens bench.zdb in the sandbox as a signed-in learner's profile is opened;
// false (printed) when that failed.
inline bool open(const ZRBenchSandbox& sandbox, const QString& keyMaterial)
{
    return openWithSchema([&](ZRDatabase* db) {
        db->initDatabaseConnectionPrivate(sandbox.filePath(QStringLiteral("bench.zdb")),
                                          keyMaterial);
    });
}

// Opens the database of a local user as signing in does: the user's profile file, keyed
// with the user's key material, with the settings of a signed-in session. The settings
// and the registration store must know the user. False (printed) when that failed.
inline bool openAsSignedIn(const QString& userName)
{
    return openWithSchema([&](ZRDatabase* db) {
        db->setOptimizationsEnabled(true);
        db->initDatabaseConnection(userName);
    });
}

// Gives every card this computer's statistics row and a user-data row.
inline bool addStatisticsAndUserdata()
{
    QSqlQuery statistics(connection());
    statistics.prepare(QStringLiteral("INSERT INTO ZRFilecardStatistics (fk_filecard, hardwareID, "
                                      "card_cloudID) SELECT id, ?, cloudID FROM ZRFileCard"));
    statistics.addBindValue(ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString());
    return exec(statistics) &&
           exec(QStringLiteral(
               "INSERT INTO ZRFilecardUserdata (fk_filecard) SELECT id FROM ZRFileCard"));
}

// Prints what the benchmarks measure and against what, runs those the command line
// selects and closes the database.
inline int run(int argc, char** argv, const char* scale, const char* comparedWith,
               const QString& summary)
{
    benchmark::AddCustomContext("scale", scale);
    benchmark::AddCustomContext("compared with", comparedWith);
    std::printf("%s\n", qPrintable(summary));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    getDatabase()->closeDatabaseConnection();
    return 0;
}

// As run(), for benchmarks that measure each operation two or three ways
// (ZRBenchComparison.h): three interleaved repetitions unless the command line sets its
// own, and the table of medians and ratios at the end.
inline int runCompared(int argc, char** argv, const char* scale, const char* comparedWith,
                       const QString& summary,
                       const ZRBenchComparison::Ways& ways = ZRBenchComparison::Ways())
{
    benchmark::AddCustomContext("scale", scale);
    benchmark::AddCustomContext("compared with", comparedWith);
    std::printf("%s\n", qPrintable(summary));
    ZRBenchComparison::run(argc, argv, ways);
    getDatabase()->closeDatabaseConnection();
    return 0;
}

} // namespace ZRBenchDatabase
