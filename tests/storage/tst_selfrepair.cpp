#include "ZRCategory.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCard.h"
#include "ZRGenericDao.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRSelfRepairDao.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using ZRTestSql::exec;
using ZRTestSql::value;

namespace {

QString connection()
{
    return ZRGenericDao::defaultConnectionName();
}
constexpr qint64 kRepairTime = 1767225600000; // 2026-01-01 00:00 UTC
constexpr qint64 kOldTime = 100;

// Rows that agree with each other: a category, a lesson with a card that has
// every kind of child row, a multiple-choice card with options, a lesson media
// and a learn selection. No repair may touch them.
const char* const kHealthyRows[] = {
    "INSERT INTO ZRUser (id, username) VALUES (1, 'learner')",
    "INSERT INTO ZRCategory (id, title, fk_user, deleted) VALUES (1, 'Active', 1, 0)",
    "INSERT INTO ZRLesson (id, title, fk_category, fk_parent_lesson, deleted, "
    "object_changed_timestamp) VALUES (1, 'L1', 1, NULL, 0, 100), (6, 'L6', 1, NULL, 0, 100), "
    "(7, 'L7 below L1', 1, 1, 0, 100)",
    "INSERT INTO ZRFileCard (id, spec, question, answer, fk_lesson_filecard, deleted, "
    "object_changed_timestamp) VALUES (1, 0, '<img src=\"zrimage_m1\"/>', 'a', 1, 0, 100), "
    "(6, 1, 'mc with options', 'a', 1, 0, 100)",
    "INSERT INTO ZRFileCardMC (id, file_id, checkbox, answer) VALUES (3, 6, 1, 'right'), "
    "(4, 6, 0, 'wrong')",
    "INSERT INTO ZRFilecardLearningMethod (id, fk_filecard, deleted, object_changed_timestamp) "
    "VALUES (1, 1, 0, 100)",
    "INSERT INTO ZRFilecardStatistics (id, fk_filecard, deleted, object_changed_timestamp) "
    "VALUES (1, 1, 0, 100)",
    "INSERT INTO ZRFilecardUserdata (id, fk_filecard, deleted, object_changed_timestamp) "
    "VALUES (1, 1, 0, 100)",
    "INSERT INTO ZRFilecardUserdataNote (id, fk_filecardUserdata_note, text, deleted, "
    "object_changed_timestamp) VALUES (1, 1, 'kept', 0, 100)",
    "INSERT INTO ZRMedia (id, mediaName, fk_filecard, fk_lesson, type, deleted, "
    "object_changed_timestamp) VALUES (1, 'm1', 1, 1, 1, 0, 100), (7, 'm7', 0, 6, 7, 0, 100)",
    "INSERT INTO ZRLearnSelection (id, fk_learning_method, fk_category, deleted, "
    "object_changed_timestamp) VALUES (1, 0, 1, 0, 100)",
    "INSERT INTO ZRLearnSelection_Lesson (fk_learn_selection, fk_lesson) VALUES (1, 1), (1, 7)",
};

// One damaged case for each condition the repairs mend.
const char* const kDamagedRows[] = {
    "INSERT INTO ZRCategory (id, title, fk_user, deleted) VALUES (2, 'Deleted', 1, 1)",
    // 1: lesson 2 lies in the deleted category 2.
    // 2: lessons 4 and 5 lie below the deleted lesson 3, at two depths.
    "INSERT INTO ZRLesson (id, title, fk_category, fk_parent_lesson, deleted, "
    "object_changed_timestamp) VALUES (2, 'L2', 2, NULL, 0, 100), (3, 'L3', 1, NULL, 1, 100), "
    "(4, 'L4 below L3', 1, 3, 0, 100), (5, 'L5 below L4', 1, 4, 0, 100)",
    // 3: card 2 is active in the deleted lesson 3. Card 3 is deleted but keeps
    // active children (4-7). Card 4 is a multiple-choice card without options
    // (11, first), card 5 a text card with a stale option (11, second). Card 7
    // is active with deleted children (13-15), card 8 has a note the learner deleted (12),
    // card 9 embeds the deleted media m16 (16).
    "INSERT INTO ZRFileCard (id, spec, question, answer, fk_lesson_filecard, deleted, "
    "object_changed_timestamp) VALUES (2, 0, 'q', 'a', 3, 0, 100), (3, 0, 'q', 'a', 1, 1, 100), "
    "(4, 1, 'mc without options', 'a', 1, 0, 100), (5, 0, 'q', 'a', 1, 0, 100), "
    "(7, 0, 'q', 'a', 1, 0, 100), (8, 0, 'q', 'a', 1, 0, 100), "
    "(9, 0, 'see <img src=\"zrimage_m16\"/>', 'a', 1, 0, 100)",
    "INSERT INTO ZRFileCardMC (id, file_id, checkbox, answer) VALUES (1, 5, 1, 'stale'), "
    "(2, 999, 1, 'orphan')",
    "INSERT INTO ZRFilecardLearningMethod (id, fk_filecard, deleted, object_changed_timestamp) "
    "VALUES (2, 3, 0, 100), (3, 7, 1, 100)",
    "INSERT INTO ZRFilecardStatistics (id, fk_filecard, deleted, object_changed_timestamp) "
    "VALUES (2, 3, 0, 100), (3, 7, 1, 100)",
    "INSERT INTO ZRFilecardUserdata (id, fk_filecard, deleted, object_changed_timestamp) "
    "VALUES (2, 3, 0, 100), (3, 7, 1, 100), (4, 8, 0, 100)",
    // 12: note 3 went with the user data 3 that 15 revives; note 2 was deleted by the
    // learner under the active user data 4 and stays deleted.
    "INSERT INTO ZRFilecardUserdataNote (id, fk_filecardUserdata_note, text, deleted, "
    "object_changed_timestamp) VALUES (2, 4, 'deleted by the learner', 1, 100), "
    "(3, 3, 'revived', 1, 100)",
    // 7: m3 of the deleted card; 16: m16 deleted but embedded, m16b deleted and
    // not embedded (stays); 17: m17 of the deleted lesson 3; 18: m18 deleted in
    // the active lesson 6.
    "INSERT INTO ZRMedia (id, mediaName, fk_filecard, fk_lesson, type, deleted, "
    "object_changed_timestamp) VALUES (2, 'm3', 3, 0, 1, 0, 100), (3, 'm16', 9, 0, 1, 1, 100), "
    "(4, 'm16b', 9, 0, 1, 1, 100), (5, 'm17', 0, 3, 2, 0, 100), (6, 'm18', 0, 6, 7, 1, 100)",
    // Card media that name a lesson too follow their card: m8 of the active card
    // 1 names the deleted lesson 3 and stays, m9 of the deleted card 3 names the
    // active lesson 1 and stays deleted.
    "INSERT INTO ZRMedia (id, mediaName, fk_filecard, fk_lesson, type, deleted, "
    "object_changed_timestamp) VALUES (8, 'm8', 1, 3, 1, 0, 100), (9, 'm9', 3, 1, 1, 1, 100)",
    // 8: learn selection 2 of the deleted category; 9: its link and the link of
    // the deleted learn selection 3; 10: links of selection 1 to the deleted
    // lesson 3 and to a lesson that does not exist.
    "INSERT INTO ZRLearnSelection (id, fk_learning_method, fk_category, deleted, "
    "object_changed_timestamp) VALUES (2, 0, 2, 0, 100), (3, 1, 1, 1, 100)",
    "INSERT INTO ZRLearnSelection_Lesson (fk_learn_selection, fk_lesson) VALUES (2, 2), (3, 1), "
    "(1, 3), (1, 999)",
};

// The result lines' function names, in the order the repairs run.
const QStringList kResultNames = {"repairParentCategoryDeletedForLesson",
                                  "repairParentLessonDeleted",
                                  "repairFilecardActiveButParentLessonDeleted",
                                  "repairParentFilecardDeletedForFCLM",
                                  "repairParentFilecardDeletedForFCST",
                                  "repairParentFilecardDeletedForUserData",
                                  "repairParentFilecardDeletedForMedia",
                                  "repairParentCategoryDeletedForLearnSelection",
                                  "repairLearnSelectionDeleted",
                                  "repairInvalidLessonInLearnSelection",
                                  "repairMCAnswers #1",
                                  "repairMCAnswers #2",
                                  "repairUserDataActiveButNoticeDeleted",
                                  "repairFilecardActiveButFCLMDeleted",
                                  "repairFilecardActiveButFCSTDeleted",
                                  "repairFilecardActiveButUserDataDeleted",
                                  "repairAccidentallyRemovedMedia",
                                  "repairParentLessonOfMediaDeleted",
                                  "repairParentLessonOfDeletedMediaActive"};

// The log lines written since the given size, without their time and level.
QStringList logLinesSince(qint64 offset)
{
    QStringList lines;
    for (const QString& line : ZRTestLog::since(offset).split(QStringLiteral("\r\n"))) {
        const int start = line.indexOf(QStringLiteral("]: "));
        if (start >= 0) {
            lines.append(line.mid(start + 3));
        }
    }
    return lines;
}

// Function name and affected rows of each result line.
QList<QPair<QString, int>> resultLines(const QStringList& lines)
{
    static const QRegularExpression pattern(
        QStringLiteral("^Self-Repair-Result \\|\\|\\|\\| Function: (.+), affected Rows: (-?\\d+), "
                       "executed query: "));
    QList<QPair<QString, int>> results;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch()) {
            results.append({match.captured(1), match.captured(2).toInt()});
        }
    }
    return results;
}

QStringList failureLines(const QStringList& lines)
{
    return lines.filter(QRegularExpression(QStringLiteral("^SELF-REPAIR FAIL: ")));
}

} // namespace

using RowChecks = QList<QPair<QString, int>>;
Q_DECLARE_METATYPE(RowChecks)

// The self-repair on an enciphered user database built by the schema scripts.
class tst_SelfRepair : public QObject
{
    Q_OBJECT
private:
    ZRTestDatabase m_database;

    // A fresh enciphered user database, opened and built by the facade as the
    // login does, then filled with the fixture.
    void openDatabase(bool withDamage)
    {
        QVERIFY(m_database.open());
        QCOMPARE(getDatabase()->connectionName(), connection());
        for (const char* statement : kHealthyRows) {
            QVERIFY(exec(QString::fromLatin1(statement)));
        }
        if (withDamage) {
            for (const char* statement : kDamagedRows) {
                QVERIFY(exec(QString::fromLatin1(statement)));
            }
        }
    }

    // Every row of every synchronised or linked table, for before/after comparisons.
    QStringList snapshot(const QString& where = QString())
    {
        QStringList rows;
        const QStringList tables = {"ZRCategory",
                                    "ZRLesson",
                                    "ZRFileCard",
                                    "ZRFileCardMC",
                                    "ZRFilecardLearningMethod",
                                    "ZRFilecardStatistics",
                                    "ZRFilecardUserdata",
                                    "ZRFilecardUserdataNote",
                                    "ZRMedia",
                                    "ZRLearnSelection",
                                    "ZRLearnSelection_Lesson"};
        for (const QString& table : tables) {
            QSqlQuery query(QSqlDatabase::database(connection()));
            query.exec(QStringLiteral("SELECT * FROM %1 %2 ORDER BY 1, 2").arg(table, where));
            while (query.next()) {
                QStringList fields;
                for (int i = 0; i < query.record().count(); ++i) {
                    fields.append(query.value(i).toString());
                }
                rows.append(table + QLatin1Char(':') + fields.join(QLatin1Char('|')));
            }
        }
        return rows;
    }

private slots:
    void initTestCase() { ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO); }

    void cleanup() { getDatabase()->closeDatabaseConnection(); }

    void cleanDatabaseRunsEveryStatement()
    {
        openDatabase(false);
        const QStringList before = snapshot();
        ZRSelfRepairDao dao(connection(), nullptr);
        const qint64 offset = ZRTestLog::size();
        QVERIFY(dao.repairDatabase());
        const QStringList lines = logLinesSince(offset);
        QCOMPARE(lines.value(0), QStringLiteral("SELF-REPAIR: starting..."));
        const QList<QPair<QString, int>> results = resultLines(lines);
        QCOMPARE(results.size(), 19);
        for (int i = 0; i < results.size(); ++i) {
            QCOMPARE(results.at(i).first, kResultNames.at(i));
            QCOMPARE(results.at(i).second, 0);
        }
        QVERIFY(failureLines(lines).isEmpty());
        QCOMPARE(snapshot(), before);
        // The result line names the statement as it ran.
        QVERIFY(lines.at(1).endsWith(
            QStringLiteral("executed query: UPDATE ZRLesson SET deleted = 1, changed = 1, "
                           "object_changed_timestamp = ? WHERE deleted <> 1 AND fk_category IN "
                           "(SELECT id FROM ZRCategory WHERE deleted = 1);")));
    }

    void eachDamageIsRepaired_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QVariant>("expected");
        const QString deletedAndStamped =
            QStringLiteral("SELECT deleted = 1 AND changed = 1 AND object_changed_timestamp = %1 "
                           "FROM %2 WHERE id = %3");
        const QString revivedAndStamped =
            QStringLiteral("SELECT deleted = 0 AND changed = 1 AND object_changed_timestamp = %1 "
                           "FROM %2 WHERE id = %3");
        auto deleted = [&](const char* table, int id) {
            return deletedAndStamped.arg(kRepairTime).arg(QLatin1String(table)).arg(id);
        };
        auto revived = [&](const char* table, int id) {
            return revivedAndStamped.arg(kRepairTime).arg(QLatin1String(table)).arg(id);
        };
        QTest::newRow("lesson in deleted category")
            << "repairParentCategoryDeletedForLesson" << 1 << deleted("ZRLesson", 2) << QVariant(1);
        QTest::newRow("lessons below deleted lesson")
            << "repairParentLessonDeleted" << 2
            << QStringLiteral("SELECT count(*) FROM ZRLesson WHERE id IN (4, 5) AND deleted = 1 "
                              "AND changed = 1 AND object_changed_timestamp = %1")
                   .arg(kRepairTime)
            << QVariant(2);
        QTest::newRow("active card in deleted lesson")
            << "repairFilecardActiveButParentLessonDeleted" << 1 << deleted("ZRFileCard", 2)
            << QVariant(1);
        QTest::newRow("learning method of deleted card")
            << "repairParentFilecardDeletedForFCLM" << 1 << deleted("ZRFilecardLearningMethod", 2)
            << QVariant(1);
        QTest::newRow("statistics of deleted card")
            << "repairParentFilecardDeletedForFCST" << 1 << deleted("ZRFilecardStatistics", 2)
            << QVariant(1);
        QTest::newRow("user data of deleted card")
            << "repairParentFilecardDeletedForUserData" << 1 << deleted("ZRFilecardUserdata", 2)
            << QVariant(1);
        QTest::newRow("media of deleted card")
            << "repairParentFilecardDeletedForMedia" << 1 << deleted("ZRMedia", 2) << QVariant(1);
        QTest::newRow("learn selection of deleted category")
            << "repairParentCategoryDeletedForLearnSelection" << 1 << deleted("ZRLearnSelection", 2)
            << QVariant(1);
        QTest::newRow("links of deleted learn selections")
            << "repairLearnSelectionDeleted" << 2
            << QStringLiteral("SELECT count(*) FROM ZRLearnSelection_Lesson WHERE "
                              "fk_learn_selection IN (2, 3)")
            << QVariant(0);
        QTest::newRow("links to invalid lessons")
            << "repairInvalidLessonInLearnSelection" << 2
            << QStringLiteral("SELECT group_concat(fk_lesson) FROM (SELECT fk_lesson FROM "
                              "ZRLearnSelection_Lesson WHERE fk_learn_selection = 1 ORDER BY "
                              "fk_lesson)")
            << QVariant(QStringLiteral("1,7"));
        QTest::newRow("multiple-choice card without options")
            << "repairMCAnswers #1" << 1
            << QStringLiteral("SELECT spec = 0 AND changed = 1 AND object_changed_timestamp = %1 "
                              "AND question = 'mc without options' FROM ZRFileCard WHERE id = 4")
                   .arg(kRepairTime)
            << QVariant(1);
        QTest::newRow("options of no multiple-choice card")
            << "repairMCAnswers #2" << 2
            << QStringLiteral(
                   "SELECT group_concat(id) FROM (SELECT id FROM ZRFileCardMC ORDER BY id)")
            << QVariant(QStringLiteral("3,4"));
        QTest::newRow("note deleted with its user data")
            << "repairUserDataActiveButNoticeDeleted" << 1 << revived("ZRFilecardUserdataNote", 3)
            << QVariant(1);
        QTest::newRow("note the learner deleted")
            << "repairUserDataActiveButNoticeDeleted" << 1
            << QStringLiteral("SELECT deleted || '/' || object_changed_timestamp FROM "
                              "ZRFilecardUserdataNote WHERE id = 2")
            << QVariant(QStringLiteral("1/100"));
        QTest::newRow("deleted learning method of active card")
            << "repairFilecardActiveButFCLMDeleted" << 1 << revived("ZRFilecardLearningMethod", 3)
            << QVariant(1);
        QTest::newRow("deleted statistics of active card")
            << "repairFilecardActiveButFCSTDeleted" << 1 << revived("ZRFilecardStatistics", 3)
            << QVariant(1);
        QTest::newRow("deleted user data of active card")
            << "repairFilecardActiveButUserDataDeleted" << 1 << revived("ZRFilecardUserdata", 3)
            << QVariant(1);
        QTest::newRow("deleted media still embedded")
            << "repairAccidentallyRemovedMedia" << 1
            << QStringLiteral("SELECT group_concat(deleted) FROM (SELECT deleted FROM ZRMedia "
                              "WHERE id IN (3, 4) ORDER BY id)")
            << QVariant(QStringLiteral("0,1"));
        QTest::newRow("media of deleted lesson")
            << "repairParentLessonOfMediaDeleted" << 1 << deleted("ZRMedia", 5) << QVariant(1);
        QTest::newRow("deleted media of active lesson")
            << "repairParentLessonOfDeletedMediaActive" << 1 << revived("ZRMedia", 6)
            << QVariant(1);
    }
    void eachDamageIsRepaired()
    {
        QFETCH(QString, function);
        QFETCH(int, rows);
        QFETCH(QString, check);
        QFETCH(QVariant, expected);
        openDatabase(true);
        ZRSelfRepairDao dao(connection(), nullptr);
        dao.setClock([] { return kRepairTime; });
        const qint64 offset = ZRTestLog::size();
        QVERIFY(dao.repairDatabase());
        const QList<QPair<QString, int>> results = resultLines(logLinesSince(offset));
        QCOMPARE(results.size(), 19);
        const int position = kResultNames.indexOf(function);
        QCOMPARE(results.at(position).first, function);
        QCOMPARE(results.at(position).second, rows);
        QCOMPARE(value(check).toString(), expected.toString());
    }

    void repairsLeaveHealthyRowsAloneAndSettle()
    {
        openDatabase(false);
        const QStringList healthy = snapshot();
        openDatabase(true);
        ZRSelfRepairDao dao(connection(), nullptr);
        dao.setClock([] { return kRepairTime; });
        QVERIFY(dao.repairDatabase());
        // Every row the healthy fixture wrote is as it was.
        const QStringList after = snapshot();
        for (const QString& row : healthy) {
            QVERIFY2(after.contains(row), qPrintable(row));
        }
        // A second run finds nothing left to repair.
        const QStringList repaired = snapshot();
        const qint64 offset = ZRTestLog::size();
        QVERIFY(dao.repairDatabase());
        const QList<QPair<QString, int>> results = resultLines(logLinesSince(offset));
        QCOMPARE(results.size(), 19);
        for (const auto& result : results) {
            QVERIFY2(result.second == 0, qPrintable(result.first));
        }
        QCOMPARE(snapshot(), repaired);
    }

    void repairsWhatTheStoresLeaveBehind()
    {
        openDatabase(false);
        ZRDatabase* database = getDatabase();
        ZRCategory category;
        category.setTitle(QStringLiteral("Languages"));
        QVERIFY(database->storeCategory(&category, 1));
        ZRLesson lesson;
        lesson.setTitle(QStringLiteral("Verbs"));
        QVERIFY(database->storeLesson(&lesson, category.id()));
        ZRFileCard card;
        card.setQuestionHtml(QStringLiteral("<p>gehen</p>"));
        card.setAnswerHtml(QStringLiteral("<p>to go</p>"));
        QVERIFY(database->storeFilecard(&card, lesson.id()));
        // Deleting the lesson row alone leaves its card active.
        QVERIFY(database->deleteLesson(&lesson));
        const QString cardState =
            QStringLiteral("SELECT deleted FROM ZRFileCard WHERE id = %1").arg(card.id());
        QCOMPARE(value(cardState).toInt(), 0);
        QVERIFY(database->repairDatabase());
        QCOMPARE(value(cardState).toInt(), 1);
        // Nothing of the card is left active.
        for (const char* table : {"ZRFilecardLearningMethod", "ZRFilecardStatistics",
                                  "ZRFilecardUserdata", "ZRMedia"}) {
            QCOMPARE(value(QStringLiteral("SELECT count(*) FROM %1 WHERE fk_filecard = %2 AND "
                                          "deleted <> 1")
                               .arg(QLatin1String(table))
                               .arg(card.id()))
                         .toInt(),
                     0);
        }
    }

    void cardMediaFollowTheirCardRatherThanTheirLesson()
    {
        openDatabase(true);
        ZRSelfRepairDao dao(connection(), nullptr);
        QVERIFY(dao.repairDatabase());
        QCOMPARE(value("SELECT deleted || '/' || changed || '/' || object_changed_timestamp FROM "
                       "ZRMedia WHERE id = 8")
                     .toString(),
                 QStringLiteral("0/0/100"));
        QCOMPARE(value("SELECT deleted || '/' || changed || '/' || object_changed_timestamp FROM "
                       "ZRMedia WHERE id = 9")
                     .toString(),
                 QStringLiteral("1/0/100"));
    }

    void eachTimeBoundRepairTakesItsOwnTime()
    {
        openDatabase(true);
        ZRSelfRepairDao dao(connection(), nullptr);
        qint64 tick = kRepairTime;
        dao.setClock([&tick] { return ++tick; });
        QVERIFY(dao.repairDatabase());
        // Sixteen statements take a time: all but the two learn-selection link
        // repairs and the second multiple-choice statement.
        QCOMPARE(tick, kRepairTime + 16);
        QCOMPARE(value("SELECT object_changed_timestamp FROM ZRLesson WHERE id = 2").toLongLong(),
                 kRepairTime + 1);
        QCOMPARE(value("SELECT object_changed_timestamp FROM ZRLearnSelection WHERE id = 2")
                     .toLongLong(),
                 kRepairTime + 8);
        QCOMPARE(value("SELECT object_changed_timestamp FROM ZRFileCard WHERE id = 4").toLongLong(),
                 kRepairTime + 9);
        QCOMPARE(value("SELECT object_changed_timestamp FROM ZRMedia WHERE id = 6").toLongLong(),
                 kRepairTime + 16);
    }

    void failingRepairLetsTheLaterOnesRun_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("failing");
        // The result lines that do not come, and rows the later repairs did or did not
        // change, with their values.
        QTest::addColumn<QStringList>("skipped");
        QTest::addColumn<RowChecks>("rows");

        // Statistics rows refuse to be marked deleted, so repair 5 fails; what ran
        // before stays, and the later repairs do their work.
        QTest::newRow("card statistics")
            << "CREATE TRIGGER refuse BEFORE UPDATE ON ZRFilecardStatistics WHEN NEW.deleted = 1 "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END"
            << "repairParentFilecardDeletedForFCST"
            << QStringList{QStringLiteral("repairParentFilecardDeletedForFCST")}
            << RowChecks{{"SELECT deleted FROM ZRFilecardLearningMethod WHERE id = 2", 1},
                         {"SELECT deleted FROM ZRFilecardStatistics WHERE id = 2", 0},
                         {"SELECT deleted FROM ZRFilecardUserdata WHERE id = 2", 1},
                         {"SELECT deleted FROM ZRFilecardStatistics WHERE id = 3", 0},
                         {"SELECT deleted FROM ZRMedia WHERE id = 6", 0}};
        // A failing first multiple-choice statement skips the second.
        QTest::newRow("first multiple-choice statement")
            << "CREATE TRIGGER refuse BEFORE UPDATE OF spec ON ZRFileCard BEGIN SELECT "
               "RAISE(ABORT, 'refused'); END"
            << "repairMCAnswers"
            << QStringList{QStringLiteral("repairMCAnswers #1"),
                           QStringLiteral("repairMCAnswers #2")}
            << RowChecks{{"SELECT count(*) FROM ZRFileCardMC", 4}};
    }

    void failingRepairLetsTheLaterOnesRun()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, failing);
        QFETCH(QStringList, skipped);
        QFETCH(RowChecks, rows);
        openDatabase(true);
        QVERIFY(exec(trigger));
        ZRSelfRepairDao dao(connection(), nullptr);
        const qint64 offset = ZRTestLog::size();
        QVERIFY(!dao.repairDatabase());
        const QStringList lines = logLinesSince(offset);
        QCOMPARE(failureLines(lines),
                 QStringList({QStringLiteral("SELF-REPAIR FAIL: %1() == false").arg(failing)}));
        // The failed statement is logged with its error before the failure line.
        QVERIFY(!lines.filter(QRegularExpression("^last error: .*refused")).isEmpty());
        QStringList expected = kResultNames;
        for (const QString& name : skipped) {
            QVERIFY(expected.removeOne(name));
        }
        QStringList names;
        for (const auto& result : resultLines(lines)) {
            names.append(result.first);
        }
        QCOMPARE(names, expected);
        for (const auto& row : rows) {
            QCOMPARE(value(row.first).toInt(), row.second);
        }
    }

    void facadeRunsTheRepairs()
    {
        openDatabase(true);
        QVERIFY(!ZRTestDatabase::fileHeader(m_database.filePath()).startsWith("SQLite format 3"));
        getDatabase()->selfRepairDao()->setClock([] { return kRepairTime; });
        const qint64 offset = ZRTestLog::size();
        QVERIFY(getDatabase()->repairDatabase());
        getDatabase()->selfRepairDao()->setClock({});
        QCOMPARE(resultLines(logLinesSince(offset)).size(), 19);
        QCOMPARE(value("SELECT object_changed_timestamp FROM ZRLesson WHERE id = 2").toLongLong(),
                 kRepairTime);
        // Before any database is open every repair fails.
        getDatabase()->closeDatabaseConnection();
        QVERIFY(!getDatabase()->repairDatabase());
    }

    void invalidConnectionFailsEveryRepair()
    {
        ZRSelfRepairDao dao(QStringLiteral("no-such-connection"), nullptr);
        const qint64 offset = ZRTestLog::size();
        QVERIFY(!dao.repairDatabase());
        const QStringList lines = logLinesSince(offset);
        QStringList expected;
        for (const QString& name : kResultNames) {
            if (name != QLatin1String("repairMCAnswers #2")) {
                expected.append(QStringLiteral("SELF-REPAIR FAIL: %1() == false")
                                    .arg(QString(name).remove(QStringLiteral(" #1"))));
            }
        }
        QCOMPARE(failureLines(lines), expected);
        QVERIFY(resultLines(lines).isEmpty());
    }

    void cyclicLessonChainEnds()
    {
        openDatabase(false);
        QVERIFY(
            exec("INSERT INTO ZRLesson (id, title, fk_category, fk_parent_lesson, deleted) VALUES "
                 "(20, 'deleted', 1, 21, 1), (21, 'child of 20', 1, 22, 0), (22, 'child of 21', 1, "
                 "20, 0)"));
        ZRSelfRepairDao dao(connection(), nullptr);
        QVERIFY(dao.repairDatabase());
        QCOMPARE(
            value("SELECT count(*) FROM ZRLesson WHERE id IN (21, 22) AND deleted = 1").toInt(), 2);
        QCOMPARE(value("SELECT deleted FROM ZRLesson WHERE id = 7").toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_SelfRepair)
#include "tst_selfrepair.moc"
