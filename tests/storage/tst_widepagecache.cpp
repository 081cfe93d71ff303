#include "ZRTestDatabase.h"
#include "ZRWidePageCache.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// The connection's cache setting as PRAGMA cache_size reads it.
qlonglong cacheSetting()
{
    QSqlQuery query(ZRTestDatabase::connection());
    return query.exec(QStringLiteral("PRAGMA cache_size")) && query.next()
               ? query.value(0).toLongLong()
               : 0;
}

qlonglong fileKiB()
{
    QSqlQuery query(ZRTestDatabase::connection());
    qlonglong pages = 0;
    if (query.exec(QStringLiteral("PRAGMA page_count")) && query.next()) {
        pages = query.value(0).toLongLong();
    }
    if (query.exec(QStringLiteral("PRAGMA page_size")) && query.next()) {
        return pages * query.value(0).toLongLong() / 1024;
    }
    return 0;
}

// Card texts of about a kilobyte each, written past the DAOs.
bool addCards(int count)
{
    QSqlQuery query(ZRTestDatabase::connection());
    return query.exec(
        QStringLiteral("INSERT INTO ZRFileCard (question, fk_lesson_filecard) SELECT "
                       "hex(randomblob(500)), 1 FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION "
                       "ALL SELECT i + 1 FROM n WHERE i < %1) SELECT i FROM n)")
            .arg(count));
}

} // namespace

// The page cache widened for the passes over whole tables at the end of a download.
class tst_WidePageCache : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_db.open()); }
    void cleanup() { m_db.close(); }

    void widensToTheFileAndGivesItBack_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<bool>("widened");
        QTest::newRow("a new database: the cache holds it already") << 0 << false;
        QTest::newRow("30,000 cards: more than the cache holds") << 30000 << true;
    }
    void widensToTheFileAndGivesItBack()
    {
        QFETCH(int, cards);
        QFETCH(bool, widened);
        QVERIFY(cards == 0 || addCards(cards));
        const qlonglong former = cacheSetting();
        QVERIFY(former != 0);
        {
            ZRWidePageCache wide(ZRTestDatabase::connection());
            QCOMPARE(wide.isWidened(), widened);
            if (widened) {
                // Given in KiB, enough for the whole file.
                QVERIFY2(-cacheSetting() >= fileKiB(), qPrintable(QString::number(cacheSetting())));
            } else {
                QCOMPARE(cacheSetting(), former);
            }
        }
        QCOMPARE(cacheSetting(), former);
    }

    void closedConnectionIsLeftAlone()
    {
        const QString name = ZRTestDatabase::connectionName();
        m_db.close();
        ZRWidePageCache wide(QSqlDatabase::database(name, false));
        QVERIFY(!wide.isWidened());
    }

private:
    ZRTestDatabase m_db;
};

QTEST_GUILESS_MAIN(tst_WidePageCache)
#include "tst_widepagecache.moc"
