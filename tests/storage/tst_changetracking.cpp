#include "ZRBusinessLogicObject.h"
#include "ZRBusinessLogicObjectDao.h"
#include "ZRCategory.h"
#include "ZRCategoryDao.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCard.h"
#include "ZRFilecardLearningMethodDao.h"
#include "ZRFilecardStatisticsDao.h"
#include "ZRFilecardUserdata.h"
#include "ZRFilecardUserdataDao.h"
#include "ZRFilecardUserdataNoteDao.h"
#include "ZRLearnSelectionDao.h"
#include "ZRLesson.h"
#include "ZRLessonDao.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaDao.h"
#include "ZROptionDao.h"
#include "ZRSyncTimestampObject.h"
#include "ZRTestClock.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"
#include "ZRUser.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using ZRTestSql::count;
using ZRTestSql::exec;
using ZRTestSql::inTransaction;

namespace {

// The synchronised tables and the change-tracking columns each of them has.
struct SyncTable
{
    const char* name;
    bool hasCloudId;
    bool hasDeleted;
    // Columns a row needs besides the change-tracking ones, and their values.
    const char* extraColumns;
    const char* extraValues;
};

const SyncTable kTables[] = {
    {"ZRCategory", true, true, "", ""},
    {"ZRLesson", true, true, "", ""},
    {"ZRFileCard", true, true, "", ""},
    {"ZRFilecardUserdata", true, true, ", fk_filecard", ", 1"},
    {"ZRFilecardUserdataNote", true, true, ", fk_filecardUserdata_note", ", 1"},
    {"ZRMedia", true, true, "", ""},
    {"ZRLearnSelection", true, true, ", fk_category", ", 1"},
    {"ZRFilecardLearningMethod", true, true, ", fk_filecard", ", 1"},
    {"ZRLearningHistory", true, true, "", ""},
    {"ZRFilecardStatistics", false, true, ", fk_filecard", ", 1"},
    {"ZROption", false, false, ", option_key", ", 'fixture key ' || abs(random())"},
};

const SyncTable* tableInfo(const QString& name)
{
    for (const SyncTable& table : kTables) {
        if (name == QLatin1String(table.name)) {
            return &table;
        }
    }
    return nullptr;
}

const qlonglong kNow = 1760000000000LL;

} // namespace

// The change tracking across the synchronised tables, the sync time store and the
// device store, through the facade on a real enciphered database.
class tst_ChangeTracking : public QObject
{
    Q_OBJECT
private:
    ZRTestDatabase m_database;
    ZRTestClock m_clock{QDateTime::fromMSecsSinceEpoch(kNow, Qt::UTC)};

    ZRDatabase* db() { return getDatabase(); }

    static qlonglong number(const QString& statement)
    {
        const QVariant value = ZRTestSql::value(statement);
        return value.isValid() ? value.toLongLong() : -1;
    }

    // A row of a synchronised table with the given change-tracking values.
    static bool insertRow(const QString& tableName, int id, qlonglong cloudId, qlonglong time,
                          bool changed, bool deleted)
    {
        const SyncTable* table = tableInfo(tableName);
        if (table == nullptr) {
            qWarning() << "no such fixture table" << tableName;
            return false;
        }
        QString columns = QStringLiteral("id, object_changed_timestamp, changed");
        QString values = QStringLiteral("%1, %2, %3").arg(id).arg(time).arg(changed ? 1 : 0);
        if (table->hasCloudId) {
            columns += QStringLiteral(", cloudID");
            values += QStringLiteral(", %1").arg(cloudId);
        }
        if (table->hasDeleted) {
            columns += QStringLiteral(", deleted");
            values += QStringLiteral(", %1").arg(deleted ? 1 : 0);
        }
        columns += QLatin1String(table->extraColumns);
        values += QLatin1String(table->extraValues);
        return exec(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tableName, columns, values));
    }

    static int changedFlag(const QString& table, int id)
    {
        return count(QStringLiteral("SELECT changed FROM %1 WHERE id = %2").arg(table).arg(id));
    }

    static qlonglong changeTime(const QString& table, int id)
    {
        return number(QStringLiteral("SELECT object_changed_timestamp FROM %1 WHERE id = %2")
                          .arg(table)
                          .arg(id));
    }

    static qlonglong cloudIdOf(const QString& table, int id)
    {
        return number(QStringLiteral("SELECT cloudID FROM %1 WHERE id = %2").arg(table).arg(id));
    }

    // A trigger that makes every update of the table's row with that id fail.
    static bool failUpdatesOf(const QString& table, int id)
    {
        return exec(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE UPDATE ON %1 WHEN OLD.id = %2 "
                                   "BEGIN SELECT RAISE(ABORT, 'forced failure'); END")
                        .arg(table)
                        .arg(id));
    }

private slots:
    void initTestCase()
    {
        ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
        QVERIFY(m_database.open());
    }

    void init()
    {
        for (const SyncTable& table : kTables) {
            QVERIFY(exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table.name))));
        }
        for (const char* table : {"ZRUser", "ZRSync", "ZRDevice", "ZRFileCardMC"}) {
            QVERIFY(exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
        }
        QSqlQuery triggers(ZRTestDatabase::connection());
        QVERIFY(
            triggers.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")));
        QStringList names;
        while (triggers.next()) {
            names.append(triggers.value(0).toString());
        }
        for (const QString& name : names) {
            QVERIFY(exec(QStringLiteral("DROP TRIGGER %1").arg(name)));
        }
    }

    void cleanupTestCase() { m_database.close(); }

    void facadeWiresTheBusinessObjectDao()
    {
        // Created before every other DAO of the facade, and handed its siblings.
        ZRBusinessLogicObjectDao* dao = db()->businessLogicObjectDao();
        QVERIFY(dao != nullptr);
        QCOMPARE(db()->children().value(0), static_cast<QObject*>(dao));
        QCOMPARE(dao->categoryDao(), db()->categoryDao());
        QCOMPARE(dao->lessonDao(), db()->lessonDao());
        QCOMPARE(dao->filecardDao(), db()->filecardDao());
        QCOMPARE(dao->mediaDao(), db()->mediaDao());
        QCOMPARE(dao->learnSelectionDao(), db()->learnSelectionDao());
        QCOMPARE(dao->learningHistoryDao(), db()->learningHistoryDao());
        QVERIFY(dao->learningHistoryDao() != nullptr);
        for (QObject* sibling : std::initializer_list<QObject*>{
                 dao->filecardLearningMethodDao(), dao->filecardStatisticsDao(),
                 dao->filecardUserdataDao(), dao->filecardUserdataNoteDao(), dao->optionDao()}) {
            QVERIFY(sibling != nullptr);
            QCOMPARE(sibling->parent(), static_cast<QObject*>(db()));
        }
        QVERIFY(QMetaType::type("ParameterizedMultiMap") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("ZRDeletedSyncObjectsMap") != QMetaType::UnknownType);
    }

    void changedObjectsCountOfEachTable_data()
    {
        QTest::addColumn<QString>("table");
        // Each table gets a changed row, an unchanged row, a changed deleted row with a
        // cloud id and one without, and an unchanged deleted row: every changed row
        // awaits upload, a deleted one as a removed record. The option table has no
        // deleted flag, so there the "deleted" rows are plain changed or unchanged ones.
        for (const SyncTable& table : kTables) {
            QTest::newRow(table.name) << QString::fromLatin1(table.name);
        }
    }

    void changedObjectsCountOfEachTable()
    {
        QFETCH(QString, table);
        int count = -1;
        QVERIFY(db()->changedObjectsCount(count));
        QCOMPARE(count, 0);
        QVERIFY(insertRow(table, 1, 101, 1000, true, false));
        QVERIFY(insertRow(table, 2, 102, 1000, false, false));
        QVERIFY(insertRow(table, 3, 103, 1000, true, true));
        QVERIFY(insertRow(table, 4, 0, 1000, true, true));
        QVERIFY(insertRow(table, 5, 105, 1000, false, true));
        QVERIFY(db()->changedObjectsCount(count));
        QCOMPARE(count, 3);
    }

    void changedObjectsCountOfAllTables()
    {
        int expected = 0;
        int id = 1;
        for (const SyncTable& table : kTables) {
            for (int i = 0; i < 3; ++i, ++id) {
                QVERIFY(
                    insertRow(QString::fromLatin1(table.name), id, 1000 + id, 5, i != 1, false));
                expected += i != 1 ? 1 : 0;
            }
        }
        int count = -1;
        QVERIFY(db()->changedObjectsCount(count));
        QCOMPARE(count, expected);
    }

    void nothingRunsOnAClosedDatabase()
    {
        m_database.close();
        int count = 7;
        QVERIFY(!db()->changedObjectsCount(count));
        QCOMPARE(count, 7);
        QVERIFY(!db()->updateCloudIDFor(QStringLiteral("ZRCategory"), 1, 5));
        QVERIFY(!db()->updateCloudIDsFor(QStringLiteral("ZRCategory"), {}));
        QCOMPARE(db()->loadObjectByCloudID(5, QStringLiteral("ZRCategory")), nullptr);
        QString table = QStringLiteral("ZRCategory");
        bool active = true;
        QVERIFY(!db()->isObjectActive(1, table, active));
        QVERIFY(!db()->disableChangedFlag(ParameterizedMultiMap()));
        db()->incrementModifiedDateOfChangedObjects();
        ZRDeletedSyncObjectsMap map;
        ParameterizedMultiMap clientMap;
        bool doDeletion = false;
        QVERIFY(!db()->loadChangedAndDeletedObjects(map, clientMap, doDeletion));
        QVERIFY(map.isEmpty());
        QVERIFY(!db()->revokeDeletion(table, 5));
        QString column = QStringLiteral("fk_filecardUserdata_note");
        QString child = QStringLiteral("ZRFilecardUserdataNote");
        QString parent = QStringLiteral("ZRFilecardUserdata");
        QVERIFY(!db()->setActiveChildsOfDeletedParentAlsoDeleted(column, child, parent));
        ZRHashMapID ids;
        ZRHashMapTimestamp times;
        db()->loadCloudIdMaps(ids, times);
        QVERIFY(ids.isEmpty());
        ZRSyncTimestampObject sync;
        QVERIFY(!db()->storeSync(sync));
        QDateTime time = QDateTime::fromMSecsSinceEpoch(42, Qt::UTC);
        QVERIFY(!db()->loadLastSyncTimestamp(time));
        QCOMPARE(time.toMSecsSinceEpoch(), 42LL);
        QVERIFY(!db()->storeHardwareID(QStringLiteral("AB")));
        QVERIFY(m_database.open());
    }

    void tableNamesOutsideTheFixedListsAreRefused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("other case") << "zrcategory";
        QTest::newRow("injection") << "ZRCategory SET cloudID = 9; --";
        QTest::newRow("a table without change tracking") << "ZRSync";
        QTest::newRow("empty") << "";
    }

    void tableNamesOutsideTheFixedListsAreRefused()
    {
        QFETCH(QString, table);
        QVERIFY(insertRow(QStringLiteral("ZRCategory"), 1, 9, 100, true, true));
        QVERIFY(!db()->updateCloudIDFor(table, 1, 5));
        QVERIFY(!db()->updateCloudIDsFor(table, {{1, 5}}));
        QCOMPARE(db()->loadObjectByCloudID(9, table), nullptr);
        bool active = true;
        QVERIFY(!db()->isObjectActive(1, table, active));
        QVERIFY(active);
        QVERIFY(!db()->revokeDeletion(table, 9));
        QCOMPARE(cloudIdOf(QStringLiteral("ZRCategory"), 1), 9LL);
        QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRCategory WHERE id = 1")), 1);
        QVERIFY(!inTransaction());
    }

    void cloudIdsAreWrittenWithoutTouchingChangeTimes()
    {
        const QString lesson = QStringLiteral("ZRLesson");
        for (int id = 1; id <= 3; ++id) {
            QVERIFY(insertRow(lesson, id, 0, 1000 + id, id != 2, false));
        }
        QVERIFY(db()->updateCloudIDsFor(lesson, {}));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRLesson WHERE cloudID <> 0")), 0);

        QVERIFY(db()->updateCloudIDsFor(lesson, {{3, 303}, {1, 301}}));
        QVERIFY(db()->updateCloudIDFor(lesson, 2, 302));
        for (int id = 1; id <= 3; ++id) {
            QCOMPARE(cloudIdOf(lesson, id), 300LL + id);
            QCOMPARE(changeTime(lesson, id), 1000LL + id);
            QCOMPARE(changedFlag(lesson, id), id != 2 ? 1 : 0);
        }
        // A local id no row has writes nothing and is no failure.
        QVERIFY(db()->updateCloudIDFor(lesson, 99, 999));
        QVERIFY(db()->updateCloudIDsFor(lesson, {{99, 999}}));
    }

    void cloudIdsAreAllOrNothing()
    {
        const QString card = QStringLiteral("ZRFileCard");
        for (int id = 1; id <= 3; ++id) {
            QVERIFY(insertRow(card, id, 0, 1000, true, false));
        }
        QVERIFY(failUpdatesOf(card, 2));
        QVERIFY(!db()->updateCloudIDsFor(card, {{1, 501}, {2, 502}, {3, 503}}));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFileCard WHERE cloudID <> 0")), 0);
        QVERIFY(!inTransaction());

        // Inside a caller's transaction the writes join it and go with its rollback.
        QVERIFY(ZRTestDatabase::connection().transaction());
        QVERIFY(db()->updateCloudIDsFor(card, {{1, 501}}));
        QVERIFY(db()->updateCloudIDFor(card, 3, 503));
        QVERIFY(!db()->updateCloudIDFor(card, 2, 502));
        QVERIFY(ZRTestDatabase::connection().rollback());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFileCard WHERE cloudID <> 0")), 0);
    }

    void cloudIdMaps()
    {
        QVERIFY(insertRow(QStringLiteral("ZRCategory"), 1, 11, 1001, false, false));
        QVERIFY(insertRow(QStringLiteral("ZRLesson"), 2, 22, 1002, true, false));
        QVERIFY(insertRow(QStringLiteral("ZRFileCard"), 3, 33, 1003, false, true));
        QVERIFY(insertRow(QStringLiteral("ZRMedia"), 4, 44, 1004, false, false));
        QVERIFY(insertRow(QStringLiteral("ZRFilecardUserdata"), 5, 55, 1005, false, false));
        QVERIFY(insertRow(QStringLiteral("ZRFilecardUserdataNote"), 6, 66, 1006, false, false));
        // Never uploaded: no entry under cloud id 0.
        QVERIFY(insertRow(QStringLiteral("ZRFileCard"), 7, 0, 1007, true, false));
        // Tables outside the download's map.
        QVERIFY(insertRow(QStringLiteral("ZRLearnSelection"), 8, 88, 1008, false, false));
        QVERIFY(insertRow(QStringLiteral("ZRFilecardLearningMethod"), 9, 99, 1009, false, false));
        // One cloud id in two tables: the note, read last, wins.
        QVERIFY(insertRow(QStringLiteral("ZRCategory"), 10, 77, 1010, false, false));
        QVERIFY(insertRow(QStringLiteral("ZRFilecardUserdataNote"), 12, 77, 1012, false, false));

        ZRHashMapID ids{{5000, 1}};
        ZRHashMapTimestamp times{{5000, 2}};
        db()->loadCloudIdMaps(ids, times);
        const ZRHashMapID expectedIds{{5000, 1}, {11, 1}, {22, 2}, {33, 3},
                                      {44, 4},   {55, 5}, {66, 6}, {77, 12}};
        const ZRHashMapTimestamp expectedTimes{{5000, 2},  {11, 1001}, {22, 1002}, {33, 1003},
                                               {44, 1004}, {55, 1005}, {66, 1006}, {77, 1012}};
        QCOMPARE(ids, expectedIds);
        QCOMPARE(times, expectedTimes);
    }

    void objectByCloudId_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("localId");
        QTest::newRow("user") << "ZRUser"
                              << "ZRUser" << 1;
        QTest::newRow("category") << "ZRCategory"
                                  << "ZRCategory" << 2;
        QTest::newRow("lesson") << "ZRLesson"
                                << "ZRLesson" << 3;
        QTest::newRow("card") << "ZRFileCard"
                              << "ZRFileCard" << 4;
        QTest::newRow("user data") << "ZRFilecardUserdata"
                                   << "ZRFilecardUserdata" << 5;
        QTest::newRow("media") << "ZRMedia"
                               << "ZRMedia" << 6;
        QTest::newRow("learn selection") << "ZRLearnSelection"
                                         << "" << 7;
        QTest::newRow("note") << "ZRFilecardUserdataNote"
                              << "" << 8;
    }

    void objectByCloudId()
    {
        QFETCH(QString, table);
        QFETCH(QString, className);
        QFETCH(int, localId);
        const qlonglong cloudId = 4242;
        QVERIFY(exec(QStringLiteral("INSERT INTO ZRUser (id, localUserID, username, password, "
                                    "cloudID, object_changed_timestamp) VALUES (1, 'local', "
                                    "'ann@example.org', 'digest', '4242', 1700000000123)")));
        QVERIFY(insertRow(QStringLiteral("ZRCategory"), 2, cloudId, 1002, false, false));
        QVERIFY(insertRow(QStringLiteral("ZRLesson"), 3, cloudId, 1003, false, false));
        QVERIFY(exec(QStringLiteral("INSERT INTO ZRFileCard (id, spec, title, fk_lesson_filecard, "
                                    "cloudID, object_changed_timestamp) VALUES (4, 1, 'mc', 3, "
                                    "4242, 1004), (14, 0, 'other', 3, 0, 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO ZRFileCardMC (file_id, checkbox, answer) VALUES "
                                    "(4, 1, 'yes'), (4, 0, 'no')")));
        QVERIFY(insertRow(QStringLiteral("ZRFilecardUserdata"), 5, cloudId, 1005, false, false));
        QVERIFY(exec(QStringLiteral("INSERT INTO ZRMedia (id, type, cloudID, "
                                    "object_changed_timestamp, mediaName) VALUES (6, 1, 4242, "
                                    "1006, 'picture.png')")));
        QVERIFY(insertRow(QStringLiteral("ZRLearnSelection"), 7, cloudId, 1007, false, false));
        QVERIFY(
            insertRow(QStringLiteral("ZRFilecardUserdataNote"), 8, cloudId, 1008, false, false));

        std::unique_ptr<ZRBusinessLogicObject> object(db()->loadObjectByCloudID(cloudId, table));
        if (className.isEmpty()) {
            QCOMPARE(object.get(), nullptr);
            return;
        }
        QVERIFY(object != nullptr);
        QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
        QCOMPARE(object->parent(), nullptr);
        QCOMPARE(object->id(), localId);
        if (auto* user = qobject_cast<ZRUser*>(object.get())) {
            QCOMPARE(user->username(), QStringLiteral("ann@example.org"));
            QCOMPARE(user->password(), QStringLiteral("digest"));
            QCOMPARE(user->userid(), QStringLiteral("4242"));
            QCOMPARE(user->lastModified(), 1700000000123LL);
            QCOMPARE(user->lastModifiedDateTime().timeSpec(), Qt::UTC);
        } else {
            QCOMPARE(object->lastModified(), 1000LL + localId);
        }
        if (auto* lesson = qobject_cast<ZRLesson*>(object.get())) {
            QCOMPARE(lesson->filecardCount(), 2);
        }
        if (auto* card = qobject_cast<ZRFileCard*>(object.get())) {
            QCOMPARE(card->cloudID(), cloudId);
            QCOMPARE(card->multipleChoiceOptions().size(), 0);
        }
        // A cloud id no row holds.
        QCOMPARE(db()->loadObjectByCloudID(999, table), nullptr);
    }

    void objectIsActive()
    {
        QVERIFY(insertRow(QStringLiteral("ZRLearnSelection"), 1, 0, 1, true, false));
        QVERIFY(insertRow(QStringLiteral("ZRLearnSelection"), 2, 0, 1, true, true));
        QString table = QStringLiteral("ZRLearnSelection");
        bool active = false;
        QVERIFY(db()->isObjectActive(1, table, active));
        QVERIFY(active);
        QVERIFY(db()->isObjectActive(2, table, active));
        QVERIFY(!active);
        active = true;
        QVERIFY(!db()->isObjectActive(3, table, active));
        QVERIFY(active);
    }

    void changedFlagsOfListedRowsAreCleared()
    {
        const QString category = QStringLiteral("ZRCategory");
        const QString option = QStringLiteral("ZROption");
        const QString history = QStringLiteral("ZRLearningHistory");
        for (int id = 1; id <= 3; ++id) {
            QVERIFY(insertRow(category, id, id, 100 + id, true, false));
            QVERIFY(insertRow(option, id, 0, 200 + id, true, false));
            QVERIFY(insertRow(history, id, 0, 300 + id, true, false));
        }
        QVERIFY(db()->disableChangedFlag(ParameterizedMultiMap()));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRCategory WHERE changed = 1")), 3);

        ParameterizedMultiMap sent;
        sent.insert(category, 1, 101);
        sent.insert(category, 3, 103);
        sent.insert(option, 2, 202);
        // Not a table of the change tracking, or not in its exact letters: ignored.
        sent.insert(QStringLiteral("zrlearninghistory"), 1, 301);
        sent.insert(QStringLiteral("ZRNoSuchTable"), 1, 301);
        sent.insert(history, 3, 303);
        // Read before the row was edited again: it keeps its flag.
        sent.insert(history, 2, 299);
        QVERIFY(db()->disableChangedFlag(sent));

        QCOMPARE(changedFlag(category, 1), 0);
        QCOMPARE(changedFlag(category, 2), 1);
        QCOMPARE(changedFlag(category, 3), 0);
        QCOMPARE(changedFlag(option, 1), 1);
        QCOMPARE(changedFlag(option, 2), 0);
        QCOMPARE(changedFlag(option, 3), 1);
        QCOMPARE(changedFlag(history, 1), 1);
        QCOMPARE(changedFlag(history, 2), 1);
        QCOMPARE(changedFlag(history, 3), 0);
        // Clearing keeps the change times.
        QCOMPARE(changeTime(category, 1), 101LL);
        QCOMPARE(changeTime(option, 2), 202LL);
    }

    void anEditDuringTheUploadKeepsItsFlag()
    {
        // The upload records each object as it loads it; the learner edits one of them
        // before the upload ends.
        const QString card = QStringLiteral("ZRFileCard");
        QVERIFY(insertRow(card, 1, 0, 1000, true, false));
        QVERIFY(insertRow(card, 2, 0, 1000, true, false));
        QSqlQuery rows(ZRTestDatabase::connection());
        QVERIFY(rows.exec(QStringLiteral("SELECT * FROM ZRFileCard ORDER BY id")));
        ParameterizedMultiMap sent;
        while (rows.next()) {
            ZRFileCard loaded;
            db()->filecardDao()->fillFilecardFromQuery(&loaded, rows);
            sent.insert(card, loaded);
        }
        QCOMPARE(sent.values(card), (QList<int>{1, 2}));
        QVERIFY(db()->updateCloudIDsFor(card, {{1, 801}, {2, 802}}));
        QVERIFY(exec(QStringLiteral("UPDATE ZRFileCard SET title = 'edited', "
                                    "object_changed_timestamp = 2000 WHERE id = 2")));

        QVERIFY(db()->disableChangedFlag(sent));
        QCOMPARE(changedFlag(card, 1), 0);
        QCOMPARE(changedFlag(card, 2), 1);
    }

    void aFailingRowRollsBackItsTable()
    {
        const char* const order[] = {"ZRCategory", "ZRLesson", "ZRFileCard", "ZRMedia"};
        ParameterizedMultiMap sent;
        for (const char* name : order) {
            const QString table = QString::fromLatin1(name);
            for (int id = 1; id <= 3; ++id) {
                QVERIFY(insertRow(table, id, id, 500, true, false));
                sent.insert(table, id, 500);
            }
        }
        QVERIFY(failUpdatesOf(QStringLiteral("ZRFileCard"), 2));
        const qint64 logStart = ZRTestLog::size();
        QVERIFY(!db()->disableChangedFlag(sent));
        QVERIFY(ZRTestLog::since(logStart).contains(QStringLiteral("forced failure")));
        QVERIFY(!inTransaction());

        // The tables before the card table are cleared, the card table is as it was
        // (its first row too), the media table was not tried.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRCategory WHERE changed = 1")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRLesson WHERE changed = 1")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFileCard WHERE changed = 1")), 3);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRMedia WHERE changed = 1")), 3);
    }

    void changeTimesMoveForward()
    {
        const QString lesson = QStringLiteral("ZRLesson");
        const QString media = QStringLiteral("ZRMedia");
        const QString userdata = QStringLiteral("ZRFilecardUserdata");
        const QString selection = QStringLiteral("ZRLearnSelection");
        QVERIFY(insertRow(lesson, 1, 0, 1000, true, false));
        // Ahead of the clock: one millisecond later.
        QVERIFY(insertRow(lesson, 2, 0, kNow + 50, true, false));
        QVERIFY(insertRow(lesson, 3, 0, 1000, false, false));
        QVERIFY(insertRow(media, 1, 0, 1000, true, false));
        QVERIFY(insertRow(userdata, 1, 0, 1000, true, true));
        QVERIFY(insertRow(selection, 1, 0, 1000, true, false));
        QVERIFY(failUpdatesOf(media, 1));

        const qint64 logStart = ZRTestLog::size();
        db()->incrementModifiedDateOfChangedObjects();
        const QString log = ZRTestLog::since(logStart);

        QCOMPARE(changeTime(lesson, 1), kNow);
        QCOMPARE(changeTime(lesson, 2), kNow + 51);
        QCOMPARE(changeTime(lesson, 3), 1000LL);
        QCOMPARE(changeTime(media, 1), 1000LL);
        QCOMPARE(changeTime(userdata, 1), kNow);
        QCOMPARE(changeTime(selection, 1), 1000LL);
        QCOMPARE(
            log.count(QStringLiteral("ZRDatabase::incrementModifiedDateOfChangedObjects: Error "
                                     "occured in executing this statement for table: ")),
            1);
        QVERIFY(log.contains(QStringLiteral("for table: ZRMedia")));
    }

    void noDeletionsGiveFourEmptyLists()
    {
        QVERIFY(insertRow(QStringLiteral("ZRFileCard"), 1, 5, 1000, true, false));
        QVERIFY(insertRow(QStringLiteral("ZRLesson"), 1, 6, 1000, false, true));
        ZRDeletedSyncObjectsMap map{{QStringLiteral("lessons"), {{1, 2}}}};
        ParameterizedMultiMap clientMap;
        bool doDeletion = false;
        QVERIFY(db()->loadChangedAndDeletedObjects(map, clientMap, doDeletion));
        QVERIFY(!doDeletion);
        const ZRDeletedSyncObjectsMap expected{{QStringLiteral("categories"), {}},
                                               {QStringLiteral("lessons"), {}},
                                               {QStringLiteral("filecards"), {}},
                                               {QStringLiteral("medias"), {}}};
        QCOMPARE(map, expected);
        QVERIFY(clientMap.isEmpty());
    }

    void deletionsAreReportedAndConfirmed()
    {
        const QString card = QStringLiteral("ZRFileCard");
        const QString lesson = QStringLiteral("ZRLesson");
        const QString media = QStringLiteral("ZRMedia");
        QVERIFY(insertRow(card, 1, 701, 1001, true, true));
        QVERIFY(insertRow(card, 2, 702, 1002, true, true));
        QVERIFY(insertRow(card, 3, 703, 1003, true, false));
        // Never uploaded: only asks for the deletion request.
        QVERIFY(insertRow(lesson, 1, 0, 1004, true, true));
        QVERIFY(insertRow(media, 1, 901, 1005, true, true));
        // Already confirmed earlier.
        QVERIFY(insertRow(media, 2, 902, 1006, false, true));

        ZRDeletedSyncObjectsMap map;
        ParameterizedMultiMap clientMap;
        bool doDeletion = false;
        QVERIFY(db()->loadChangedAndDeletedObjects(map, clientMap, doDeletion));
        QVERIFY(doDeletion);
        const ZRDeletedSyncObjectsMap expected{
            {QStringLiteral("categories"), {}},
            {QStringLiteral("lessons"), {}},
            {QStringLiteral("filecards"), {{701, 1001}, {702, 1002}}},
            {QStringLiteral("medias"), {{901, 1005}}}};
        QCOMPARE(map, expected);
        QCOMPARE(clientMap.keys(), (QStringList{card, media}));
        QCOMPARE(clientMap.rows(card), (QVector<ZRChangedRow>{{1, 1001}, {2, 1002}}));
        QCOMPARE(clientMap.rows(media), (QVector<ZRChangedRow>{{1, 1005}}));

        // The server confirmed; meanwhile the learner took one deletion back.
        QVERIFY(db()->revokeDeletion(card, 702));
        QVERIFY(db()->disableChangedFlag(clientMap));
        QCOMPARE(changedFlag(card, 1), 0);
        QCOMPARE(changedFlag(card, 2), 1);
        QCOMPARE(changedFlag(card, 3), 1);
        QCOMPARE(changedFlag(lesson, 1), 1);
        QCOMPARE(changedFlag(media, 1), 0);
    }

    void revokingADeletionRestoresTheRow()
    {
        const QString category = QStringLiteral("ZRCategory");
        QVERIFY(insertRow(category, 1, 601, 1000, false, true));
        QVERIFY(insertRow(category, 2, 0, 1000, false, true));
        QVERIFY(insertRow(category, 3, 603, 1000, false, false));
        QVERIFY(db()->revokeDeletion(category, 601));
        QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRCategory WHERE id = 1")), 0);
        QCOMPARE(changedFlag(category, 1), 1);
        QCOMPARE(changeTime(category, 1), kNow);
        // Cloud id 0 names no uploaded row; an active row stays as it is.
        QVERIFY(db()->revokeDeletion(category, 0));
        QVERIFY(db()->revokeDeletion(category, 603));
        QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRCategory WHERE id = 2")), 1);
        QCOMPARE(changeTime(category, 2), 1000LL);
        QCOMPARE(changeTime(category, 3), 1000LL);
        QCOMPARE(changedFlag(category, 3), 0);

        // A failing statement answers false and leaves the row deleted.
        QVERIFY(exec(QStringLiteral("UPDATE ZRCategory SET deleted = 1 WHERE id = 1")));
        QVERIFY(failUpdatesOf(category, 1));
        QVERIFY(!db()->revokeDeletion(category, 601));
        QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRCategory WHERE id = 1")), 1);
    }

    void notesOfDeletedUserdataAreDeleted()
    {
        QVERIFY(insertRow(QStringLiteral("ZRFilecardUserdata"), 1, 0, 1, false, true));
        QVERIFY(insertRow(QStringLiteral("ZRFilecardUserdata"), 2, 0, 1, false, false));
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO ZRFilecardUserdataNote (id, object_changed_timestamp, changed, deleted, "
            "fk_filecardUserdata_note) VALUES (1, 5, 0, 0, 1), (2, 5, 0, 0, 2), (3, 5, 0, 1, 1)")));
        QString column = QStringLiteral("fk_filecardUserdata_note");
        QString child = QStringLiteral("ZRFilecardUserdataNote");
        QString parent = QStringLiteral("ZRFilecardUserdata");
        QVERIFY(db()->setActiveChildsOfDeletedParentAlsoDeleted(column, child, parent));
        QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRFilecardUserdataNote WHERE id = 1")),
                 1);
        QCOMPARE(changedFlag(child, 1), 1);
        QCOMPARE(changeTime(child, 1), kNow);
        QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRFilecardUserdataNote WHERE id = 2")),
                 0);
        QCOMPARE(changeTime(child, 2), 5LL);
        // Already deleted: left as it was.
        QCOMPARE(changeTime(child, 3), 5LL);
    }

    void otherRelationsAreRefused_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("child");
        QTest::addColumn<QString>("parent");
        QTest::newRow("no such table") << "fk_filecardUserdata_note"
                                       << "ZRNoSuchTable"
                                       << "ZRFilecardUserdata";
        QTest::newRow("other column") << "id"
                                      << "ZRFilecardUserdataNote"
                                      << "ZRFilecardUserdata";
        QTest::newRow("injected column") << "fk_filecardUserdata_note OR 1=1 OR id"
                                         << "ZRFilecardUserdataNote"
                                         << "ZRFilecardUserdata";
        QTest::newRow("other parent") << "fk_filecardUserdata_note"
                                      << "ZRFilecardUserdataNote"
                                      << "ZRFileCard";
    }

    void otherRelationsAreRefused()
    {
        QFETCH(QString, column);
        QFETCH(QString, child);
        QFETCH(QString, parent);
        QVERIFY(insertRow(QStringLiteral("ZRFilecardUserdata"), 1, 0, 1, false, true));
        QVERIFY(insertRow(QStringLiteral("ZRFileCard"), 1, 0, 1, false, true));
        QVERIFY(exec(QStringLiteral("INSERT INTO ZRFilecardUserdataNote (id, deleted, "
                                    "fk_filecardUserdata_note) VALUES (1, 0, 1)")));
        const qint64 logStart = ZRTestLog::size();
        QVERIFY(!db()->setActiveChildsOfDeletedParentAlsoDeleted(column, child, parent));
        QVERIFY(ZRTestLog::since(logStart).contains(
            QStringLiteral("setActiveChildsOfDeletedParentAlsoDeleted failed.")));
        QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRFilecardUserdataNote WHERE id = 1")),
                 0);
    }

    void syncTimes()
    {
        QDateTime time;
        QVERIFY(!db()->loadLastSyncTimestamp(time));
        QCOMPARE(time, QDateTime::fromMSecsSinceEpoch(1, Qt::UTC));
        QCOMPARE(time.toString(Qt::ISODateWithMs), QStringLiteral("1970-01-01T00:00:00.001Z"));

        ZRSyncTimestampObject first;
        first.setTimestamp(QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
        first.setDescription(QStringLiteral("Client was successfully updated on %1")
                                 .arg(first.timestamp().toString()));
        QVERIFY(db()->storeSync(first));
        QVERIFY(first.id() > 0);
        QSqlQuery row(ZRTestDatabase::connection());
        QVERIFY(row.exec(QStringLiteral("SELECT syncTimestamp, typeof(syncTimestamp), description "
                                        "FROM ZRSync WHERE id = %1")
                             .arg(first.id())));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("1700000000000"));
        QCOMPARE(row.value(1).toString(), QStringLiteral("text"));
        QCOMPARE(row.value(2).toString(), first.description());
        QVERIFY(db()->loadLastSyncTimestamp(time));
        QCOMPARE(time.toMSecsSinceEpoch(), 1700000000000LL);

        // The row stored last decides, not the largest time.
        ZRSyncTimestampObject reset;
        reset.setTimestamp(QDateTime::fromMSecsSinceEpoch(1, Qt::UTC));
        QVERIFY(db()->storeSync(reset));
        QCOMPARE(reset.id(), first.id() + 1);
        QVERIFY(db()->loadLastSyncTimestamp(time));
        QCOMPARE(time.toMSecsSinceEpoch(), 1LL);
        QCOMPARE(time.timeSpec(), Qt::UTC);

        // A stored object replaces its row and keeps its id.
        first.setTimestamp(QDateTime::fromMSecsSinceEpoch(1700000005000LL, Qt::UTC));
        const int id = first.id();
        QVERIFY(db()->storeSync(first));
        QCOMPARE(first.id(), id);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRSync")), 2);
        QVERIFY(db()->loadLastSyncTimestamp(time));
        QCOMPARE(time.toMSecsSinceEpoch(), 1LL);
    }

    void aFailedSyncStoreKeepsNothing()
    {
        QVERIFY(exec(QStringLiteral("CREATE TRIGGER fail_sync BEFORE INSERT ON ZRSync BEGIN "
                                    "SELECT RAISE(ABORT, 'forced failure'); END")));
        ZRSyncTimestampObject sync;
        QVERIFY(!db()->storeSync(sync));
        QCOMPARE(sync.id(), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRSync")), 0);
        QVERIFY(!inTransaction());
        QDateTime time = QDateTime::fromMSecsSinceEpoch(42, Qt::UTC);
        QVERIFY(!db()->loadLastSyncTimestamp(time));
        QCOMPARE(time.toMSecsSinceEpoch(), 1LL);
    }

    void hardwareIds()
    {
        const QString id = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");
        QVERIFY(db()->storeHardwareID(id));
        QVERIFY(db()->storeHardwareID(id));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRDevice")), 1);
        // An id with quotes is bound, not spliced into the statement.
        QVERIFY(db()->storeHardwareID(QStringLiteral("x'); DELETE FROM ZRDevice; --")));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRDevice")), 2);

        QVERIFY(exec(QStringLiteral("CREATE TRIGGER fail_device BEFORE INSERT ON ZRDevice BEGIN "
                                    "SELECT RAISE(ABORT, 'forced failure'); END")));
        QVERIFY(!db()->storeHardwareID(QStringLiteral("OTHER")));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRDevice")), 2);
        QVERIFY(!inTransaction());
    }
};

QTEST_GUILESS_MAIN(tst_ChangeTracking)
#include "tst_changetracking.moc"
