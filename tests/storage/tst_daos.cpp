#include "ZRCategory.h"
#include "ZRConfig.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDefaultOptionsWriter.h"
#include "ZRGenericDao.h"
#include "ZRInternalDatabaseController.h"
#include "ZRLogger.h"
#include "ZROptionDao.h"
#include "ZRTestClock.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"
#include "ZRTestUsers.h"
#include "ZRTransactionGuard.h"
#include "ZRUser.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using ZRTestSql::count;
using ZRTestSql::exec;
using ZRTestSql::inTransaction;
using ZRTestSql::value;

using namespace ZRTestUsers;

// The generic DAO base, the option store and the server address store on an
// open enciphered database.
class tst_Daos : public QObject
{
    Q_OBJECT
private:
    ZRTestDatabase m_database;
    ZRGenericDao* m_pDao = nullptr;
    ZROptionDao* m_pOptions = nullptr;

    ZRDatabase* db() { return getDatabase(); }
    QSqlDatabase connection() { return QSqlDatabase::database(db()->connectionName()); }
    void fillThreeCategories()
    {
        QVERIFY(exec(QStringLiteral("DELETE FROM ZRCategory;")));
        for (int id = 1; id <= 3; ++id) {
            QVERIFY(
                exec(QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES (%1, 'Wörter %1')")
                         .arg(id)));
        }
    }

    // The titles of the categories, by id.
    QStringList categoryTitles()
    {
        QStringList titles;
        QSqlQuery query(connection());
        query.exec(QStringLiteral("SELECT title FROM ZRCategory ORDER BY id;"));
        while (query.next()) {
            titles << query.value(0).toString();
        }
        return titles;
    }

private slots:
    void initTestCase()
    {
        ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
        installValues();
        QVERIFY(m_database.open(keyFor(QStringLiteral("REG"), QStringLiteral("ID"))));
        m_pDao = new ZRGenericDao(db()->connectionName(), this);
        m_pOptions = new ZROptionDao(db()->connectionName(), this);
    }

    void cleanupTestCase() { db()->closeDatabaseConnection(); }

    void joinIds_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("text");
        QTest::newRow("three") << QList<int>{3, 17, 5} << "3, 17, 5";
        QTest::newRow("one") << QList<int>{42} << "42";
        QTest::newRow("none") << QList<int>{} << "";
    }

    void joinIds()
    {
        QFETCH(QList<int>, ids);
        QFETCH(QString, text);
        QCOMPARE(ZRGenericDao::joinIds(ids), text);
    }

    void cloudIdLookUps()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO ZRUser (id, cloudID) VALUES (1, 'user-77');")));
        QVERIFY(exec(QStringLiteral("INSERT INTO ZRFileCard (id, cloudID) VALUES (5, 5005);")));
        QVERIFY(exec(QStringLiteral("INSERT INTO ZRMedia (id, cloudID) VALUES (9, 9009);")));
        QVERIFY(exec(QStringLiteral("INSERT INTO ZRFilecard_Media VALUES (5, 9);")));
        QCOMPARE(db()->getUserCloudIDForLocalID(1), QStringLiteral("user-77"));
        QCOMPARE(db()->getUserCloudIDForLocalID(2), QString());
        QCOMPARE(db()->getCloudIDForLocalID(5, QStringLiteral("ZRFileCard")), 5005LL);
        QCOMPARE(db()->getCloudIDForLocalID(6, QStringLiteral("ZRFileCard")), -1LL);
        // A media id in the link table gives the cloud id of the card that uses it.
        QCOMPARE(db()->getCloudIDForLocalID(9, QStringLiteral("ZRFilecard_Media")), 5005LL);
        QCOMPARE(db()->getCloudIDForLocalID(10, QStringLiteral("ZRFilecard_Media")), -1LL);
        QCOMPARE(db()->getLocalIDForCloudID(9009, QStringLiteral("ZRMedia")), 9);
        QCOMPARE(db()->getLocalIDForCloudID(1, QStringLiteral("ZRMedia")), -1);
    }

    void tableNamesAreChecked_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("other case") << "zrfilecard";
        QTest::newRow("injection") << "ZRFileCard WHERE 1=1; --";
        QTest::newRow("schema table") << "sqlite_master";
    }

    void tableNamesAreChecked()
    {
        QFETCH(QString, table);
        QCOMPARE(m_pDao->getCloudIDForLocalID(5, table), -1LL);
        QCOMPARE(m_pDao->getLocalIDForCloudID(5005, table), -1);
        QVERIFY(!m_pDao->markAsDeleted(table, 5));
        QVERIFY(!inTransaction());
    }

    void markAsDeleted()
    {
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO ZRLesson (id, deleted, changed, object_changed_timestamp) VALUES "
            "(3, 0, 0, 0);")));
        ZRTestClock clock(QDateTime(QDate(2026, 3, 5), QTime(9, 15), Qt::UTC));
        QVERIFY(m_pDao->markAsDeleted(QStringLiteral("ZRLesson"), 3));
        QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRLesson WHERE id = 3;")), 1);
        QCOMPARE(count(QStringLiteral("SELECT changed FROM ZRLesson WHERE id = 3;")), 1);
        QCOMPARE(
            value(QStringLiteral("SELECT object_changed_timestamp FROM ZRLesson WHERE id = 3;"))
                .toLongLong(),
            clock.msecs());
        // No row: commits and answers true.
        QVERIFY(m_pDao->markAsDeleted(QStringLiteral("ZRLesson"), 999));
        // A failing statement rolls back; the next operation can begin a transaction.
        QVERIFY(!m_pDao->markAsDeleted(QStringLiteral("ZRFilecard_Media"), 1));
        QVERIFY(!inTransaction());
        QVERIFY(m_pDao->markAsDeleted(QStringLiteral("ZRLesson"), 3));
    }

    void failedCommitRollsBack()
    {
        // A deferred foreign key violation makes the commit itself fail.
        QVERIFY(exec(QStringLiteral("PRAGMA foreign_keys = ON;")));
        QVERIFY(exec(QStringLiteral("CREATE TABLE parent_t (id INTEGER PRIMARY KEY);")));
        QVERIFY(exec(QStringLiteral("CREATE TABLE child_t (p INTEGER REFERENCES parent_t(id) "
                                    "DEFERRABLE INITIALLY DEFERRED);")));
        QVERIFY(m_pDao->transaction());
        QVERIFY(exec(QStringLiteral("INSERT INTO child_t VALUES (7);")));
        QVERIFY(!m_pDao->commit());
        QVERIFY(!inTransaction());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM child_t;")), 0);
        QVERIFY(exec(QStringLiteral("DROP TABLE child_t;")));
        QVERIFY(exec(QStringLiteral("DROP TABLE parent_t;")));
        QVERIFY(exec(QStringLiteral("PRAGMA foreign_keys = OFF;")));
    }

    void securityCheck_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<qlonglong>("cloudId");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("flagged");
        QTest::newRow("unchanged, never uploaded, active") << false << 0LL << 2 << true;
        QTest::newRow("changed") << true << 0LL << 2 << true;
        QTest::newRow("uploaded") << false << 12LL << 2 << false;
        QTest::newRow("removed") << false << 0LL << 1 << false;
    }

    void securityCheck()
    {
        QFETCH(bool, changed);
        QFETCH(qlonglong, cloudId);
        QFETCH(int, status);
        QFETCH(bool, flagged);
        ZRConfig object;
        object.setChanged(changed);
        object.setStatusValue(status);
        const QDateTime stamp = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC);
        object.setLastModifiedDateTime(stamp);
        m_pDao->businessLogicObjectSecurityCheck(&object, cloudId, QStringLiteral("Category"));
        QCOMPARE(object.isChanged(), flagged);
        QCOMPARE(object.lastModifiedDateTime() != stamp, flagged && !changed);
    }

    void failedStatementLogIsRedacted()
    {
        const int start = ZRTestLog::text().size();
        QSqlQuery query(connection());
        query.prepare(QStringLiteral("INSERT INTO ZRUser (id, username, password) VALUES (?, ?, ?) "
                                     "RETURNING nonsense;"));
        query.addBindValue(1);
        query.addBindValue(QStringLiteral("someone"));
        query.addBindValue(QStringLiteral("\x11\x22secret-digest"));
        QVERIFY(!query.exec());
        m_pDao->logSqlError(query);
        QSqlQuery blob(connection());
        blob.prepare(QStringLiteral("INSERT INTO missing_table VALUES (?, ?);"));
        blob.addBindValue(QByteArray(300, 'z'));
        blob.addBindValue(keyFor(QStringLiteral("R"), QStringLiteral("H")));
        QVERIFY(!blob.exec());
        m_pDao->logSqlError(blob);
        const QString log = ZRTestLog::text().mid(start);
        QVERIFY(log.contains(QLatin1String("last error: ")));
        QVERIFY(!log.contains(QLatin1String("secret-digest")));
        QVERIFY(!log.contains(QLatin1String("someone")));
        QVERIFY(log.contains(QLatin1String("<300 bytes>")));
        QVERIFY(!log.contains(QString(20, QLatin1Char('z'))));
        QVERIFY(!log.contains(keyFor(QStringLiteral("R"), QStringLiteral("H"))));
    }

    void selectRowsReadsEveryRowInOrder_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("ran");
        const QString select = QStringLiteral("SELECT title FROM ZRCategory WHERE id >= ? AND id "
                                              "<= ? ORDER BY id DESC;");
        QTest::newRow("bound range")
            << select << QVariantList{2, 3} << QStringList{"Wörter 3", "Wörter 2"} << true;
        QTest::newRow("no row") << select << QVariantList{7, 9} << QStringList{} << true;
        QTest::newRow("nothing bound")
            << QStringLiteral("SELECT title FROM ZRCategory WHERE id = 1;") << QVariantList{}
            << QStringList{"Wörter 1"} << true;
        QTest::newRow("failing statement")
            << QStringLiteral("SELECT title FROM missing_table WHERE id = ?;") << QVariantList{1}
            << QStringList{} << false;
    }

    void selectRowsReadsEveryRowInOrder()
    {
        QFETCH(QString, statement);
        QFETCH(QVariantList, values);
        QFETCH(QStringList, rows);
        QFETCH(bool, ran);
        QVERIFY(exec(QStringLiteral("DELETE FROM ZRCategory;")));
        for (int id = 1; id <= 3; ++id) {
            QVERIFY(
                exec(QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES (%1, 'Wörter %1')")
                         .arg(id)));
        }
        const int start = ZRTestLog::text().size();
        QStringList read;
        QCOMPARE(m_pDao->selectRows(statement, values,
                                    [&](const QSqlQuery& row) { read << row.value(0).toString(); }),
                 ran);
        QCOMPARE(read, rows);
        QCOMPARE(ZRTestLog::text().mid(start).contains(QLatin1String("last error: ")), !ran);
        QVERIFY(exec(QStringLiteral("DELETE FROM ZRCategory;")));
    }

    void selectFirstRowReadsOnlyTheFirst_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("logged");
        const QString select = QStringLiteral("SELECT title FROM ZRCategory WHERE id >= ? AND id "
                                              "<= ? ORDER BY id DESC;");
        QTest::newRow("first of several")
            << select << QVariantList{1, 3} << QStringList{"Wörter 3"} << true << false;
        QTest::newRow("no row is no error")
            << select << QVariantList{7, 9} << QStringList{} << false << false;
        QTest::newRow("failing statement")
            << QStringLiteral("SELECT title FROM missing_table WHERE id = ?;") << QVariantList{1}
            << QStringList{} << false << true;
    }

    void selectFirstRowReadsOnlyTheFirst()
    {
        QFETCH(QString, statement);
        QFETCH(QVariantList, values);
        QFETCH(QStringList, rows);
        QFETCH(bool, found);
        QFETCH(bool, logged);
        fillThreeCategories();
        const int start = ZRTestLog::text().size();
        QStringList read;
        QCOMPARE(
            m_pDao->selectFirstRow(statement, values,
                                   [&](const QSqlQuery& row) { read << row.value(0).toString(); }),
            found);
        QCOMPARE(read, rows);
        QCOMPARE(ZRTestLog::text().mid(start).count(QLatin1String("last error: ")), logged ? 1 : 0);
        QVERIFY(exec(QStringLiteral("DELETE FROM ZRCategory;")));
    }

    void execStatementBindsInOrderAndCountsRows_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("ran");
        QTest::addColumn<int>("affected");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("two rows renamed")
            << QStringLiteral("UPDATE ZRCategory SET title = ? WHERE id >= ?;")
            << QVariantList{QStringLiteral("Verben"), 2} << true << 2
            << QStringList{"Wörter 1", "Verben", "Verben"};
        QTest::newRow("no row matches")
            << QStringLiteral("UPDATE ZRCategory SET title = ? WHERE id >= ?;")
            << QVariantList{QStringLiteral("Verben"), 9} << true << 0
            << QStringList{"Wörter 1", "Wörter 2", "Wörter 3"};
        QTest::newRow("refused by a constraint")
            << QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES (?, ?);")
            << QVariantList{1, QStringLiteral("doppelt")} << false << -1
            << QStringList{"Wörter 1", "Wörter 2", "Wörter 3"};
    }

    void execStatementBindsInOrderAndCountsRows()
    {
        QFETCH(QString, statement);
        QFETCH(QVariantList, values);
        QFETCH(bool, ran);
        QFETCH(int, affected);
        QFETCH(QStringList, titles);
        fillThreeCategories();
        const int start = ZRTestLog::text().size();
        int rows = -1;
        QCOMPARE(m_pDao->execStatement(statement, values, &rows), ran);
        QCOMPARE(rows, affected);
        QCOMPARE(ZRTestLog::text().mid(start).count(QLatin1String("last error: ")), ran ? 0 : 1);
        QCOMPARE(categoryTitles(), titles);
        QVERIFY(exec(QStringLiteral("DELETE FROM ZRCategory;")));
    }

    void execForEachRowIsAllOrNothing_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<bool>("insideOpenGuard");
        QTest::addColumn<bool>("ran");
        QTest::addColumn<QStringList>("titles");
        const QString rename = QStringLiteral("UPDATE ZRCategory SET title = ? WHERE id = ?;");
        const QString insert = QStringLiteral("INSERT INTO ZRCategory (title, id) VALUES (?, ?);");
        const QStringList untouched{"Wörter 1", "Wörter 2", "Wörter 3"};
        QTest::newRow("every row in, prepared once")
            << rename
            << QList<QVariantList>{{QStringLiteral("Verben"), 1}, {QStringLiteral("Nomen"), 3}}
            << false << true << QStringList{"Verben", "Wörter 2", "Nomen"};
        QTest::newRow("a refused row takes the rows before it back")
            << insert
            << QList<QVariantList>{{QStringLiteral("neu"), 4}, {QStringLiteral("doppelt"), 2}}
            << false << false << untouched;
        QTest::newRow("a statement that cannot be prepared")
            << QStringLiteral("UPDATE missing_table SET title = ? WHERE id = ?;")
            << QList<QVariantList>{{QStringLiteral("Verben"), 1}} << false << false << untouched;
        QTest::newRow("joins the open guard, whose rollback takes it back")
            << rename << QList<QVariantList>{{QStringLiteral("Verben"), 1}} << true << true
            << untouched;
    }

    void execForEachRowIsAllOrNothing()
    {
        QFETCH(QString, statement);
        QFETCH(QList<QVariantList>, rows);
        QFETCH(bool, insideOpenGuard);
        QFETCH(bool, ran);
        QFETCH(QStringList, titles);
        fillThreeCategories();
        const int start = ZRTestLog::text().size();
        int prepares = 0;
        const auto runRows = [&](QSqlQuery& query) {
            ++prepares;
            for (const QVariantList& row : qAsConst(rows)) {
                for (int i = 0; i < row.size(); ++i) {
                    query.bindValue(i, row.at(i));
                }
                if (!m_pDao->execStatement(query)) {
                    return false;
                }
            }
            return true;
        };
        {
            std::unique_ptr<ZRTransactionGuard> outer;
            if (insideOpenGuard) {
                outer = std::make_unique<ZRTransactionGuard>(*m_pDao);
                QVERIFY(outer->isActive());
            }
            QCOMPARE(m_pDao->execForEachRow(statement, runRows), ran);
            // The outer guard ends here without a commit.
        }
        QVERIFY(!inTransaction());
        QCOMPARE(prepares, statement.contains(QLatin1String("missing_table")) ? 0 : 1);
        QCOMPARE(ZRTestLog::text().mid(start).count(QLatin1String("last error: ")), ran ? 0 : 1);
        QCOMPARE(categoryTitles(), titles);
        QVERIFY(exec(QStringLiteral("DELETE FROM ZRCategory;")));
    }

    void storeRecordRowGivesANewRecordItsId_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("idAfter");
        QTest::addColumn<QStringList>("titles");
        const QString replace =
            QStringLiteral("INSERT OR REPLACE INTO ZRCategory (id, title) VALUES (?, ?);");
        QTest::newRow("new record: a row of its own")
            << 0 << replace << true << 4
            << QStringList{"Wörter 1", "Wörter 2", "Wörter 3", "Vokabeln"};
        QTest::newRow("stored record: its row replaced")
            << 2 << replace << true << 2 << QStringList{"Wörter 1", "Vokabeln", "Wörter 3"};
        QTest::newRow("refused: the new record stays new")
            << 0 << QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES (?, ?) RETURNING x;")
            << false << 0 << QStringList{"Wörter 1", "Wörter 2", "Wörter 3"};
    }

    void storeRecordRowGivesANewRecordItsId()
    {
        QFETCH(int, id);
        QFETCH(QString, statement);
        QFETCH(bool, stored);
        QFETCH(int, idAfter);
        QFETCH(QStringList, titles);
        fillThreeCategories();
        ZRCategory category;
        category.setId(id);
        const int start = ZRTestLog::text().size();
        QCOMPARE(m_pDao->storeRecordRow(statement, category, {QStringLiteral("Vokabeln")}), stored);
        QCOMPARE(category.id(), idAfter);
        QCOMPARE(ZRTestLog::text().mid(start).count(QLatin1String("last error: ")), stored ? 0 : 1);
        QCOMPARE(categoryTitles(), titles);
        QVERIFY(exec(QStringLiteral("DELETE FROM ZRCategory;")));
    }

    void optionRowsAreReplacedByKey()
    {
        const QDateTime first = QDateTime::fromMSecsSinceEpoch(1, Qt::UTC);
        const QDateTime second = QDateTime::fromMSecsSinceEpoch(5000, Qt::UTC);
        QVERIFY(db()->storeOption(QStringLiteral("o1"), QStringLiteral("a"), first, true));
        QVERIFY(db()->storeOption(QStringLiteral("o1"), QStringLiteral("b"), second, false));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZROption WHERE option_key = 'o1';")),
                 1);
        QCOMPARE(count(QStringLiteral("SELECT changed FROM ZROption WHERE option_key = 'o1';")), 0);
        QString value;
        QVERIFY(db()->loadOption(QStringLiteral("o1"), value));
        QCOMPARE(value, QStringLiteral("b"));

        ZRConfig record;
        record.setChanged(true);
        QVERIFY(db()->loadOption(&record, QStringLiteral("o1")));
        QCOMPARE(record.key(), QStringLiteral("o1"));
        QCOMPARE(record.value(), QStringLiteral("b"));
        QCOMPARE(record.lastModifiedDateTime(), second);
        QVERIFY(record.isChanged());

        // The row reader keeps the stored change time over the flag's stamp.
        QSqlQuery query(connection());
        QVERIFY(query.exec(QStringLiteral("SELECT * FROM ZROption WHERE option_key = 'o1';")));
        QVERIFY(query.next());
        ZRConfig read;
        m_pOptions->fillConfigFromQuery(read, query);
        QCOMPARE(read.key(), QStringLiteral("o1"));
        QVERIFY(!read.isChanged());
        QCOMPARE(read.lastModifiedDateTime(), second);
        QCOMPARE(read.id(), record.id());
    }

    void missingOptionLeavesTheValue()
    {
        QString value = QStringLiteral("caller's");
        QVERIFY(!db()->loadOption(QStringLiteral("no such key"), value));
        QCOMPARE(value, QStringLiteral("caller's"));
        ZRConfig record;
        record.setValue(QStringLiteral("caller's"));
        QVERIFY(!db()->loadOption(&record, QStringLiteral("no such key")));
        QCOMPARE(record.value(), QStringLiteral("caller's"));
    }

    void recordStoreUsesItsOwnTransaction()
    {
        ZRConfig record;
        record.setKey(QStringLiteral("o2"));
        record.setValue(QStringLiteral("v"));
        record.setChanged(true);
        QVERIFY(db()->storeOption(&record));
        QVERIFY(!inTransaction());
        QCOMPARE(count(QStringLiteral("SELECT changed FROM ZROption WHERE option_key = 'o2';")), 1);
    }

    void listStoreIsAllOrNothing()
    {
        ZRConfig a;
        a.setKey(QStringLiteral("l1"));
        ZRConfig b; // a null key violates the table's NOT NULL
        ZRConfig c;
        c.setKey(QStringLiteral("l3"));
        QVERIFY(!db()->storeOption(QList<ZRConfig*>{&a, &b, &c}));
        QCOMPARE(count(QStringLiteral(
                     "SELECT count(*) FROM ZROption WHERE option_key IN ('l1', 'l3');")),
                 0);
        QVERIFY(!inTransaction());
        QVERIFY(db()->storeOption(QList<ZRConfig*>{&a, &c}));
        QCOMPARE(count(QStringLiteral(
                     "SELECT count(*) FROM ZROption WHERE option_key IN ('l1', 'l3');")),
                 2);
        QVERIFY(db()->storeOption(QList<ZRConfig*>{}));
    }

    void serverAddress()
    {
        QString url = QStringLiteral("unchanged");
        QVERIFY(!db()->loadServerURL(url));
        QCOMPARE(url, QStringLiteral("unchanged"));
        QVERIFY(db()->storeServerURL(QStringLiteral("https://one.example")));
        QVERIFY(db()->storeServerURL(QStringLiteral("https://two.example")));
        QVERIFY(db()->loadServerURL(url));
        QCOMPARE(url, QStringLiteral("https://two.example"));
    }

    void testStatement()
    {
        QVERIFY(db()->executeTestStatement(QStringLiteral("UPDATE ZROption SET changed = 0;")));
        QVERIFY(!db()->executeTestStatement(QStringLiteral("UPDATE nowhere SET x = 1;")));
        QVERIFY(!inTransaction());
    }
};

QTEST_GUILESS_MAIN(tst_Daos)
#include "tst_daos.moc"
