#include "ZRDatabase.h"
#include "ZREnumMapping.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRFilecardLearningMethodDao.h"
#include "ZRFilecardStatistics.h"
#include "ZRFilecardStatisticsDao.h"
#include "ZRTestDatabase.h"
#include "ZRTestSql.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using ZRTestSql::value;

// The card learning-method and card statistics stores on a real enciphered database.
class TestCardProgressStores : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void learningMethodRoundTrip_data();
    void learningMethodRoundTrip();
    void learningMethodListsAndIdMaps();
    void learningMethodReaderOfChangeTracking();
    void lastLearnedTextForms_data();
    void lastLearnedTextForms();
    void statisticsRoundTripAndMaps();
    void statisticsListStoreRollsBack();
    void storedRecordsAreUpdatedInPlace_data();
    void storedRecordsAreUpdatedInPlace();

private:
    ZRDatabase* db() const { return m_db.database(); }
    ZRFilecardLearningMethodDao* methods() const;
    ZRFilecardStatisticsDao* statistics() const;

    ZRTestDatabase m_db;
};

ZRFilecardLearningMethodDao* TestCardProgressStores::methods() const
{
    return db()->findChild<ZRFilecardLearningMethodDao*>();
}

ZRFilecardStatisticsDao* TestCardProgressStores::statistics() const
{
    return db()->findChild<ZRFilecardStatisticsDao*>();
}

void TestCardProgressStores::initTestCase()
{
    QVERIFY(m_db.open());
    QVERIFY(methods() != nullptr);
    QVERIFY(statistics() != nullptr);
}

void TestCardProgressStores::init()
{
    QVERIFY(m_db.clearContent());
    QVERIFY(m_db.addLesson(1, 1, 0));
    QVERIFY(m_db.addCard(7, 1, 7007));
    QVERIFY(m_db.addCard(8, 1, 0));
}

void TestCardProgressStores::cleanupTestCase()
{
    m_db.close();
}

void TestCardProgressStores::learningMethodRoundTrip_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("storedDeleted");
    QTest::addColumn<int>("readStatus");
    QTest::newRow("active") << int(ACTIVE) << 0 << int(ACTIVE);
    QTest::newRow("removed") << int(REMOVED) << 1 << int(REMOVED);
    QTest::newRow("created is stored as active") << int(CREATED) << 0 << int(ACTIVE);
}

void TestCardProgressStores::learningMethodRoundTrip()
{
    QFETCH(int, status);
    QFETCH(int, storedDeleted);
    QFETCH(int, readStatus);
    ZRFilecardLearningMethod record(4, QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, 7), Qt::UTC),
                                    ZRLearningMethod(2), true);
    record.setCloudID(99);
    record.setStatusValue(status);
    record.setLastModified(1234567);
    QVERIFY(db()->storeFilecardLearningMethod(record, 7));
    QVERIFY(record.id() > 0);
    const int id = record.id();
    QCOMPARE(
        value(QStringLiteral("SELECT deleted FROM ZRFilecardLearningMethod WHERE id=%1").arg(id))
            .toInt(),
        storedDeleted);

    // Storing again replaces the row.
    record.setCurrentBox(5);
    QVERIFY(db()->storeFilecardLearningMethod(&record, 7));
    QCOMPARE(record.id(), id);
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM ZRFilecardLearningMethod")).toInt(), 1);

    QList<ZRFilecardLearningMethod> loaded;
    QVERIFY(methods()->loadFilecardLearningMethodsForFilecard(7, loaded));
    QCOMPARE(loaded.size(), 1);
    const ZRFilecardLearningMethod& read = loaded.first();
    QCOMPARE(read.id(), id);
    QCOMPARE(read.currentBox(), 5);
    QCOMPARE(read.method_ref(), 2);
    QVERIFY(read.activated());
    QCOMPARE(read.cloudID(), qlonglong(99));
    QCOMPARE(read.statusValue(), readStatus);
    QVERIFY(read.isChanged());
    QCOMPARE(read.lastModified(), qlonglong(1234567));
    QCOMPARE(read.lastLearnedDateTime().toMSecsSinceEpoch(),
             record.lastLearnedDateTime().toMSecsSinceEpoch());

    // Loading again appends; a card without rows leaves the list alone.
    QVERIFY(methods()->loadFilecardLearningMethodsForFilecard(7, loaded));
    QCOMPARE(loaded.size(), 2);
    QVERIFY(methods()->loadFilecardLearningMethodsForFilecard(8, loaded));
    QCOMPARE(loaded.size(), 2);
}

void TestCardProgressStores::learningMethodListsAndIdMaps()
{
    QList<ZRFilecardLearningMethod> empty;
    QVERIFY(db()->storeFilecardLearningMethod(empty, 7));

    QList<ZRFilecardLearningMethod> records;
    for (int method = 0; method < 3; ++method) {
        records << ZRFilecardLearningMethod(1, QDateTime::fromMSecsSinceEpoch(0),
                                            ZRLearningMethod(method), false);
    }
    QVERIFY(db()->storeFilecardLearningMethod(records, 7));
    QVERIFY(records.at(2).id() > records.at(0).id());

    ZRFilecardLearningMethod second(2, QDateTime(), ZRLearningMethod(1), false);
    second.setFilecardKey(8);
    ZRFilecardLearningMethod third(3, QDateTime(), ZRLearningMethod(1), false);
    third.setFilecardKey(8);
    QList<ZRFilecardLearningMethod*> pointers{&second, &third};
    QVERIFY(db()->storeFilecardLearningMethod(pointers));
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM ZRFilecardLearningMethod WHERE "
                                  "fk_filecard=8"))
                 .toInt(),
             2);
    // A record never learned is stored without a time.
    QVERIFY(value(QStringLiteral("SELECT lastLearned FROM ZRFilecardLearningMethod WHERE id=%1")
                      .arg(second.id()))
                .isNull());

    ZRFilecardLearningMethodIdMap byCard;
    ZRHashMapTimestamp times;
    db()->loadFilecardLearningMethodIdMaps(byCard, times);
    QCOMPARE(byCard.value(7007).size(), 3);
    QCOMPARE(byCard.value(7007).at(1).value(1), records.at(1).id());
    QCOMPARE(byCard.value(0).size(), 2);
    QCOMPARE(times.size(), 5);
    QCOMPARE(times.value(records.at(0).id()), records.at(0).lastModified());
}

void TestCardProgressStores::learningMethodReaderOfChangeTracking()
{
    QSqlQuery insert(m_db.connection());
    QVERIFY(insert.exec(QStringLiteral(
        "INSERT INTO ZRFilecardLearningMethod (id, fk_filecard, currentBox, lastLearned, "
        "fk_learning_method_id, activated, cloudID, object_changed_timestamp, deleted, changed) "
        "VALUES (40, 7, 3, '2026-05-01T08:00:00.000', 7, 1, 12, 5555, 2, 3)")));
    QSqlQuery query(m_db.connection());
    QVERIFY(query.exec(QStringLiteral("SELECT * FROM ZRFilecardLearningMethod WHERE id=40")));
    QVERIFY(query.next());
    ZRFilecardLearningMethod record;
    methods()->fillFilecardLearningMethodFromQuery(record, query);
    QCOMPARE(record.id(), 40);
    QCOMPARE(record.filecardKey(), 7);
    QCOMPARE(record.card_ref(), qlonglong(7007));
    QCOMPARE(record.currentBox(), 3);
    QCOMPARE(record.method_ref(), 0);
    QVERIFY(record.activated());
    QCOMPARE(record.statusValue(), int(ACTIVE));
    QVERIFY(!record.isChanged());
    QCOMPARE(record.lastModified(), qlonglong(5555));
    QCOMPARE(record.lastLearnedDateTime(),
             QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::LocalTime));
}

void TestCardProgressStores::lastLearnedTextForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    const QDateTime local(QDate(2026, 1, 15), QTime(9, 30), Qt::LocalTime);
    QTest::newRow("local with milliseconds") << QStringLiteral("2026-01-15T09:30:00.000") << local;
    QTest::newRow("local without milliseconds") << QStringLiteral("2026-01-15T09:30:00") << local;
    QTest::newRow("UTC") << QStringLiteral("2026-01-15T08:30:00.000Z") << local;
    QTest::newRow("offset") << QStringLiteral("2026-01-15T10:30:00+02:00") << local;
    QTest::newRow("empty") << QString() << QDateTime();
    QTest::newRow("unparsable") << QStringLiteral("yesterday") << QDateTime();
}

void TestCardProgressStores::lastLearnedTextForms()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const QDateTime read = ZRFilecardLearningMethodDao::lastLearnedFromText(text);
    QCOMPARE(read.isValid(), expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(read.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        QCOMPARE(read.timeSpec(), Qt::LocalTime);
        // Written back, every form becomes the one local text.
        QCOMPARE(ZRFilecardLearningMethodDao::lastLearnedForBinding(read).toString(),
                 QStringLiteral("2026-01-15T09:30:00.000"));
    }
}

void TestCardProgressStores::statisticsRoundTripAndMaps()
{
    ZRFilecardStatistics first(3, 4, QDateTime::fromMSecsSinceEpoch(777));
    first.device().setHardwareID(QStringLiteral("AAAA"));
    first.setCard_ref(0);
    first.setStatusValue(CREATED);
    QVERIFY(db()->storeFilecardStatistics(first, 7));
    QVERIFY(first.id() > 0);
    QCOMPARE(
        value(
            QStringLiteral("SELECT deleted FROM ZRFilecardStatistics WHERE id=%1").arg(first.id()))
            .toInt(),
        0);
    ZRFilecardStatistics second(1, 0, QDateTime::fromMSecsSinceEpoch(888));
    second.device().setHardwareID(QStringLiteral("BBBB"));
    ZRFilecardStatisticsMap map{{&second, 7}};
    QVERIFY(db()->storeFilecardStatistics(map));
    ZRFilecardStatisticsMap emptyMap;
    QVERIFY(db()->storeFilecardStatistics(emptyMap));

    QList<ZRFilecardStatistics> loaded;
    QVERIFY(statistics()->loadFilecardStatisticsForFilecard(7, loaded));
    QCOMPARE(loaded.size(), 2);
    QCOMPARE(loaded.at(0).rightAnswerCount(), 3);
    QCOMPARE(loaded.at(0).wrongAnswerCount(), 4);
    QCOMPARE(loaded.at(0).device().hardwareID(), QStringLiteral("AAAA"));
    QCOMPARE(loaded.at(0).lastModified(), qlonglong(777));
    QCOMPARE(loaded.at(0).statusValue(), int(ACTIVE));
    QCOMPARE(loaded.at(1).device().hardwareID(), QStringLiteral("BBBB"));

    // The change-tracking reader takes the card's current cloud id from the card table.
    QSqlQuery query(m_db.connection());
    QVERIFY(query.exec(
        QStringLiteral("SELECT * FROM ZRFilecardStatistics WHERE id=%1").arg(first.id())));
    QVERIFY(query.next());
    ZRFilecardStatistics read;
    statistics()->fillFilecardStatisticsFromQuery(read, query);
    QCOMPARE(read.card_ref(), qlonglong(7007));
    QCOMPARE(read.rightAnswerCount(), 3);

    ZRHashMapID byCard;
    ZRHashMapTimestamp times;
    db()->loadFilecardStatisticsIdMaps(byCard, times);
    QCOMPARE(byCard.size(), 1);
    QCOMPARE(byCard.value(7), second.id());
    QCOMPARE(times.value(first.id()), qlonglong(777));
}

void TestCardProgressStores::statisticsListStoreRollsBack()
{
    QSqlQuery trigger(m_db.connection());
    QVERIFY(trigger.exec(QStringLiteral(
        "CREATE TEMP TRIGGER refuse_statistics BEFORE INSERT ON ZRFilecardStatistics WHEN "
        "NEW.hardwareID = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    QList<ZRFilecardStatistics> list{ZRFilecardStatistics(1, 1, QDateTime()),
                                     ZRFilecardStatistics(2, 2, QDateTime())};
    list[0].device().setHardwareID(QStringLiteral("good"));
    list[1].device().setHardwareID(QStringLiteral("bad"));
    QVERIFY(!db()->storeFilecardStatistics(list, 7));
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM ZRFilecardStatistics")).toInt(), 0);

    // Inside a transaction the caller began, the list's share goes and what the caller
    // stored before it stays.
    QVERIFY(m_db.connection().transaction());
    ZRFilecardStatistics before(3, 3, QDateTime());
    before.device().setHardwareID(QStringLiteral("caller"));
    QVERIFY(statistics()->storeFilecardStatistics(before, 7));
    QVERIFY(!statistics()->storeFilecardStatistics(list, 7));
    QVERIFY(m_db.connection().commit());
    QCOMPARE(value(QStringLiteral("SELECT hardwareID FROM ZRFilecardStatistics")).toString(),
             QStringLiteral("caller"));
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM ZRFilecardStatistics")).toInt(), 1);
    QVERIFY(trigger.exec(QStringLiteral("DROP TRIGGER refuse_statistics")));
}

void TestCardProgressStores::storedRecordsAreUpdatedInPlace_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("changedColumn");
    QTest::addColumn<int>("changedValue");
    QTest::addColumn<QString>("keptColumn");
    QTest::addColumn<QString>("keptValue");
    QTest::newRow("learning methods")
        << QStringLiteral("ZRFilecardLearningMethod") << QStringLiteral("currentBox") << 4
        << QStringLiteral("cloudID") << QStringLiteral("4711");
    QTest::newRow("statistics") << QStringLiteral("ZRFilecardStatistics")
                                << QStringLiteral("rightAnswerCount") << 9
                                << QStringLiteral("hardwareID") << QStringLiteral("BBBB");
}

// A stored record's row is updated where it stands (a replacing insert would delete and
// insert it again, with a statement journal per row), with every column and the change
// stamp it carries; a record whose row has gone is written anew under its id.
void TestCardProgressStores::storedRecordsAreUpdatedInPlace()
{
    QFETCH(QString, table);
    QFETCH(QString, changedColumn);
    QFETCH(int, changedValue);
    QFETCH(QString, keptColumn);
    QFETCH(QString, keptValue);
    const QStringList kinds{QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                            QStringLiteral("DELETE")};
    QVERIFY(ZRTestSql::exec(QStringLiteral("CREATE TEMP TABLE writes (kind TEXT, row INTEGER)")));
    auto dropCounting = qScopeGuard([&kinds]() {
        for (const QString& kind : kinds) {
            ZRTestSql::exec(QStringLiteral("DROP TRIGGER count_%1").arg(kind));
        }
        ZRTestSql::exec(QStringLiteral("DROP TABLE writes"));
    });
    for (const QString& kind : kinds) {
        const QString row =
            kind == QLatin1String("DELETE") ? QStringLiteral("OLD") : QStringLiteral("NEW");
        QVERIFY(ZRTestSql::exec(
            QStringLiteral("CREATE TEMP TRIGGER count_%1 AFTER %1 ON %2 BEGIN INSERT INTO "
                           "writes VALUES ('%1', %3.id); END")
                .arg(kind, table, row)));
    }
    auto writes = [](const QString& kind) {
        return value(QStringLiteral("SELECT count(*) FROM writes WHERE kind = '%1'").arg(kind))
            .toInt();
    };

    const bool methodsTable = table == QLatin1String("ZRFilecardLearningMethod");
    ZRFilecardLearningMethod method(2, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC),
                                    ZRLearningMethod(1), false);
    method.setFilecardKey(7);
    ZRFilecardStatistics statistic(1, 2, QDateTime::fromMSecsSinceEpoch(777));
    statistic.device().setHardwareID(QStringLiteral("AAAA"));
    ZRBusinessLogicObject& record =
        methodsTable ? static_cast<ZRBusinessLogicObject&>(method) : statistic;
    auto store = [&]() {
        if (methodsTable) {
            QList<ZRFilecardLearningMethod*> list{&method};
            return methods()->storeFilecardLearningMethod(list);
        }
        ZRFilecardStatisticsMap map{{&statistic, 7}};
        return db()->storeFilecardStatistics(map);
    };
    auto column = [&](const QString& name) {
        return value(
            QStringLiteral("SELECT %1 FROM %2 WHERE id = %3").arg(name, table).arg(record.id()));
    };
    QVERIFY(store());
    const int id = record.id();
    QVERIFY(id > 0);
    QCOMPARE(writes(QStringLiteral("INSERT")), 1);

    method.setCurrentBox(4);
    method.setCloudID(4711);
    statistic.setRightAnswerCount(9);
    statistic.device().setHardwareID(QStringLiteral("BBBB"));
    record.setLastModified(1600000000000LL);
    QVERIFY(store());
    QCOMPARE(record.id(), id);
    QCOMPARE(writes(QStringLiteral("UPDATE")), 1);
    QCOMPARE(writes(QStringLiteral("INSERT")), 1);
    QCOMPARE(writes(QStringLiteral("DELETE")), 0);
    QCOMPARE(column(changedColumn).toInt(), changedValue);
    QCOMPARE(column(keptColumn).toString(), keptValue);
    QCOMPARE(column(QStringLiteral("object_changed_timestamp")).toLongLong(), 1600000000000LL);
    QCOMPARE(column(QStringLiteral("fk_filecard")).toInt(), 7);

    // The row has gone: the record is written again under its id.
    QVERIFY(ZRTestSql::exec(QStringLiteral("DELETE FROM %1").arg(table)));
    record.setLastModified(1600000000001LL);
    QVERIFY(store());
    QCOMPARE(record.id(), id);
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), 1);
    QCOMPARE(column(QStringLiteral("object_changed_timestamp")).toLongLong(), 1600000000001LL);
    QCOMPARE(column(changedColumn).toInt(), changedValue);
    QCOMPARE(column(keptColumn).toString(), keptValue);
}

QTEST_GUILESS_MAIN(TestCardProgressStores)
#include "tst_cardprogressstores.moc"
