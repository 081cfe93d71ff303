#include "ZDBSchema.h"
#include "ZRDatabaseHousekeepingService.h"
#include "ZRException.h"
#include "ZRGenericDao.h"
#include "ZRTestSql.h"
#include "ZRTestSupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// Splitting, scrambling and versioning of the schema scripts, on a plain SQLite
// connection (the scripts and the versioning do not depend on the cipher).
class tst_Schema : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_connection = QStringLiteral("schema-test");
    int m_fileNumber = 0;

    QSqlDatabase openFresh()
    {
        QSqlDatabase::removeDatabase(m_connection);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_dir.filePath(QStringLiteral("db%1.sqlite").arg(++m_fileNumber)));
        db.open();
        return db;
    }

    int scalar(const QString& statement)
    {
        return ZRTestSql::count(QSqlDatabase::database(m_connection), statement);
    }

    void setVersion(int version)
    {
        QSqlQuery query(QSqlDatabase::database(m_connection));
        QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = %1;").arg(version)));
    }

private slots:
    void initTestCase()
    {
        const QString missing = ZRTestSupport::missingSqlDriver(QStringLiteral("QSQLITE"));
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    void cleanup()
    {
        ZDBSchema::setTargetVersionForTesting(0);
        ZRDatabaseHousekeepingService::setRunner({});
        QSqlDatabase::removeDatabase(m_connection);
    }

    void splitting_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("three lines joined, indentation kept")
            << QByteArray("CREATE TABLE t (\n    a INTEGER,\n    b TEXT);\n")
            << QStringList{QStringLiteral("CREATE TABLE t (    a INTEGER,    b TEXT);")};
        QTest::newRow("second statement of a line dropped")
            << QByteArray("SELECT 1; SELECT 2;\n") << QStringList{QStringLiteral("SELECT 1;")};
        QTest::newRow("comment line skipped")
            << QByteArray("-- a comment;\nSELECT 1;\n") << QStringList{QStringLiteral("SELECT 1;")};
        QTest::newRow("indented comment marker kept")
            << QByteArray("SELECT\n  -- not a comment\n 1;\n")
            << QStringList{QStringLiteral("SELECT  -- not a comment 1;")};
        QTest::newRow("last statement without semicolon lost")
            << QByteArray("SELECT 1;\nSELECT 2\n") << QStringList{QStringLiteral("SELECT 1;")};
        QTest::newRow("single character with line end kept")
            << QByteArray("SELECT\n1\n;\n") << QStringList{QStringLiteral("SELECT1;")};
        QTest::newRow("single character at the end skipped")
            << QByteArray("SELECT 1;\n;") << QStringList{QStringLiteral("SELECT 1;")};
        QTest::newRow("tabs become blanks, CR dropped")
            << QByteArray("SELECT\t1\r\n,\t2;\r\n") << QStringList{QStringLiteral("SELECT 1, 2;")};
        QTest::newRow("empty script") << QByteArray() << QStringList{};
    }

    void splitting()
    {
        QFETCH(QByteArray, script);
        QFETCH(QStringList, statements);
        QCOMPARE(ZDBSchema::splitStatements(script), statements);
    }

    void unscramblingIsItsOwnInverse()
    {
        const QByteArray plain(
            "CREATE TABLE x (a INTEGER);\n-- forty bytes or more of text here\n");
        QByteArray data = plain;
        unscrambleDatabaseScript(data);
        QCOMPARE(data.size(), plain.size());
        QVERIFY(data != plain);
        unscrambleDatabaseScript(data);
        QCOMPARE(data, plain);
    }

    void shippedScriptsLoad()
    {
        ZDBSchema schema(m_connection);
        const QStringList initial = schema.loadStatements(0);
        QVERIFY(initial.size() >= 20);
        for (int number = 0; number <= 28; ++number) {
            const QStringList statements = schema.loadStatements(number);
            for (const QString& statement : statements) {
                QVERIFY2(statement.endsWith(QLatin1Char(';')), qPrintable(statement));
                QVERIFY2(!statement.contains(QLatin1String("--")), qPrintable(statement));
            }
        }
        QVERIFY_EXCEPTION_THROWN(schema.loadStatements(29), std::runtime_error);
    }

    void newDatabaseReachesTheTarget()
    {
        openFresh();
        ZDBSchema schema(m_connection);
        schema.checkSchemaVersion();
        schema.createInitialSchema();
        QCOMPARE(schema.userVersion(), 0);
        QVERIFY(schema.isUpdateNeeded());
        schema.updateSchema();
        QCOMPARE(schema.userVersion(), 28);
        QVERIFY(!schema.isUpdateNeeded());
        // Every table of the text table exists, and no other.
        QStringList tables = QSqlDatabase::database(m_connection).tables();
        tables.removeAll(QStringLiteral("sqlite_sequence"));
        tables.sort();
        QStringList expected = ZRGenericDao::knownTableNames();
        expected.sort();
        QCOMPARE(tables, expected);
        QVERIFY(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index' AND "
                                      "name LIKE 'idx_%'")) >= 50);
        // A second update finds nothing to do.
        schema.updateSchema();
        QCOMPARE(schema.userVersion(), 28);
    }

    void newerDatabaseIsRefused()
    {
        openFresh();
        setVersion(29);
        ZDBSchema schema(m_connection);
        try {
            schema.checkSchemaVersion();
            QFAIL("no exception");
        } catch (const ZRException& e) {
            QCOMPARE(int(e.errorCode()), int(ZRException::LocalDBGreaterThanAllowed));
        }
        QVERIFY_EXCEPTION_THROWN(schema.updateSchema(), std::runtime_error);
        QCOMPARE(schema.userVersion(), 29);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")), 0);
    }

    void housekeepingRunsOnlyFromVersion26_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("runs");
        QTest::newRow("26 to 28") << 28 << 1;
        QTest::newRow("26 to 26") << 26 << 0;
    }

    void housekeepingRunsOnlyFromVersion26()
    {
        QFETCH(int, target);
        QFETCH(int, runs);
        openFresh();
        ZDBSchema schema(m_connection);
        schema.createInitialSchema();
        setVersion(26);
        int calls = 0;
        int versionSeen = -1;
        ZRDatabaseHousekeepingService::setRunner(
            [&](const ZRDatabaseHousekeepingService::Cleaning&) {
                ++calls;
                versionSeen = schema.userVersion();
                return false;
            });
        ZDBSchema::setTargetVersionForTesting(target);
        schema.updateSchema();
        QCOMPARE(calls, runs);
        if (runs > 0) {
            QCOMPARE(versionSeen, 26);
        }
        QCOMPARE(schema.userVersion(), target);
    }

    void failingScriptKeepsTheLastCompleteVersion()
    {
        openFresh();
        ZDBSchema schema(m_connection);
        schema.executeSQLStatements({QStringLiteral("CREATE TABLE a (x INTEGER);")}, 1);
        QCOMPARE(schema.userVersion(), 1);
        QVERIFY_EXCEPTION_THROWN(
            schema.executeSQLStatements({QStringLiteral("CREATE TABLE b (x INTEGER);"),
                                         QStringLiteral("INSERT INTO missing VALUES (1);")},
                                        2),
            std::runtime_error);
        QCOMPARE(schema.userVersion(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='b'")), 0);
        // The connection is not left inside a transaction.
        QVERIFY(QSqlDatabase::database(m_connection).transaction());
        QVERIFY(QSqlDatabase::database(m_connection).rollback());
    }

    void failedUpdateCanBeRetried()
    {
        openFresh();
        ZDBSchema schema(m_connection);
        // Without the tables, the index script fails and nothing is claimed.
        QVERIFY_EXCEPTION_THROWN(schema.updateSchema(), std::runtime_error);
        QCOMPARE(schema.userVersion(), 0);
        schema.createInitialSchema();
        schema.updateSchema();
        QCOMPARE(schema.userVersion(), 28);
    }
};

QTEST_GUILESS_MAIN(tst_Schema)
#include "tst_schema.moc"
