#include "ZRAnswerInputItem.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCard.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRFilecardStatistics.h"
#include "ZRGenericDao.h"
#include "ZRLesson.h"
#include "ZRLessonDao.h"
#include "ZRLogger.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRSqlCipherDriver.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"
#include "ZRTransactionGuard.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>
#include <optional>

using ZRTestSql::exec;
using ZRTestSql::inTransaction;

namespace {

// How a caller wraps a store: not at all, in a transaction begun without a guard, or
// in guards nested three deep.
enum class Wrapping
{
    None,
    RawTransaction,
    ThreeGuards
};

} // namespace

Q_DECLARE_METATYPE(Wrapping)

// Transactions that nest: the guard on a real enciphered user database, and the stores
// of lesson trees and card lists inside a caller's transaction, failing or not.
class tst_Transactions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void sharesLandWithTheOutermostGuard_data();
    void sharesLandWithTheOutermostGuard();
    void rolledBackSharesGiveObjectsTheirStateBack_data();
    void rolledBackSharesGiveObjectsTheirStateBack();
    void aTransactionSqliteEndedFailsEveryShare();
    void failedCommitRollsBackAndRestores();
    void guardWithoutConnectionDoesNothing();

    void lessonTreeLandsWithTheCaller_data();
    void lessonTreeLandsWithTheCaller();
    void retryAfterAFailedListStoreStoresEachCardOnce();
    void failingListStoreLogsTheStepThatFailed_data();
    void failingListStoreLogsTheStepThatFailed();

private:
    // Inserts value at level and opens the next level below it, down to depth; the
    // level failingLevel ends without keeping its share (by rollback, or by leaving
    // the guard's scope). Answers whether the level kept its share.
    bool runShare(int level, int depth, int failingLevel, bool byScope, bool callerOpen);
    // 1,000 cards of every type in 8 lessons: four top lessons with one sub-lesson each.
    QList<ZRLesson*> makeTree();
    static int count(const QString& table, const QString& where = QStringLiteral("1"));

    ZRTestDatabase m_database;
    QList<ZRLesson*> m_lessons;
};

void tst_Transactions::initTestCase()
{
    ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
    QVERIFY(m_database.open());
    QVERIFY(exec(QStringLiteral("CREATE TABLE share_rows (level INTEGER)")));
}

void tst_Transactions::init()
{
    QVERIFY(!inTransaction());
    QVERIFY(m_database.clearContent());
    QVERIFY(exec(QStringLiteral("DELETE FROM share_rows")));
    QVERIFY(exec(QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES (1, 'K')")));
}

void tst_Transactions::cleanup()
{
    qDeleteAll(m_lessons);
    m_lessons.clear();
    // No test leaves the connection inside a transaction.
    QVERIFY(!inTransaction());
}

void tst_Transactions::cleanupTestCase()
{
    m_database.close();
}

int tst_Transactions::count(const QString& table, const QString& where)
{
    return ZRTestSql::count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where));
}

bool tst_Transactions::runShare(int level, int depth, int failingLevel, bool byScope,
                                bool callerOpen)
{
    ZRTransactionGuard guard;
    if (!guard.isActive()) {
        qWarning() << "level" << level << "could not begin:" << guard.lastError().text();
        return false;
    }
    if (guard.isNested() != (level > 0 || callerOpen)) {
        qWarning() << "level" << level << "nested:" << guard.isNested();
        return false;
    }
    if (!exec(QStringLiteral("INSERT INTO share_rows VALUES (%1)").arg(level))) {
        return false;
    }
    if (level + 1 < depth) {
        // What happens below does not change what this level does with its own share.
        runShare(level + 1, depth, failingLevel, byScope, callerOpen);
    }
    if (level == failingLevel) {
        if (!byScope) {
            guard.rollback();
        }
        return false;
    }
    return guard.commit();
}

void tst_Transactions::sharesLandWithTheOutermostGuard_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("failingLevel");
    QTest::addColumn<bool>("byScope");
    QTest::addColumn<Wrapping>("caller");
    QTest::addColumn<bool>("callerCommits");
    QTest::addColumn<int>("rows");

    for (Wrapping caller : {Wrapping::None, Wrapping::RawTransaction}) {
        for (bool commits : {true, false}) {
            if (caller == Wrapping::None && !commits) {
                continue;
            }
            const char* callerName = caller == Wrapping::None ? "no caller"
                                     : commits                ? "caller commits"
                                                              : "caller rolls back";
            for (int depth = 1; depth <= 3; ++depth) {
                const int keptRows = commits ? depth : 0;
                QTest::addRow("%s, %d deep, all kept", callerName, depth)
                    << depth << -1 << false << caller << commits << keptRows;
                for (int failing = 0; failing < depth; ++failing) {
                    const int rows = commits ? failing : 0;
                    QTest::addRow("%s, %d deep, level %d rolls back", callerName, depth, failing)
                        << depth << failing << false << caller << commits << rows;
                    QTest::addRow("%s, %d deep, level %d leaves its scope", callerName, depth,
                                  failing)
                        << depth << failing << true << caller << commits << rows;
                }
            }
        }
    }
}

void tst_Transactions::sharesLandWithTheOutermostGuard()
{
    QFETCH(int, depth);
    QFETCH(int, failingLevel);
    QFETCH(bool, byScope);
    QFETCH(Wrapping, caller);
    QFETCH(bool, callerCommits);
    QFETCH(int, rows);

    QSqlDatabase db = ZRTestDatabase::connection();
    const bool callerOpen = caller == Wrapping::RawTransaction;
    if (callerOpen) {
        QVERIFY(db.transaction());
        QVERIFY(exec(QStringLiteral("INSERT INTO share_rows VALUES (-1)")));
    }
    QCOMPARE(runShare(0, depth, failingLevel, byScope, callerOpen), failingLevel != 0);
    // Only the caller ends its own transaction.
    QCOMPARE(inTransaction(), callerOpen);
    if (callerOpen) {
        QVERIFY(callerCommits ? db.commit() : db.rollback());
        QCOMPARE(count(QStringLiteral("share_rows"), QStringLiteral("level = -1")),
                 callerCommits ? 1 : 0);
    }
    QCOMPARE(count(QStringLiteral("share_rows"), QStringLiteral("level >= 0")), rows);
    // Exactly the levels above the one that failed are there.
    QCOMPARE(count(QStringLiteral("share_rows"), QStringLiteral("level >= %1").arg(rows)), 0);
}

void tst_Transactions::rolledBackSharesGiveObjectsTheirStateBack_data()
{
    QTest::addColumn<bool>("innerKeeps");
    QTest::addColumn<bool>("outerKeeps");
    QTest::newRow("both kept") << true << true;
    QTest::newRow("outer rolls back a kept inner share") << true << false;
    QTest::newRow("inner rolls back") << false << true;
}

void tst_Transactions::rolledBackSharesGiveObjectsTheirStateBack()
{
    QFETCH(bool, innerKeeps);
    QFETCH(bool, outerKeeps);
    const QDateTime before = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
    ZRFileCard fresh(nullptr);
    fresh.setChanged(true);
    fresh.setLastModifiedDateTime(before);
    ZRFileCard stored(nullptr);
    stored.setId(41);
    stored.setChanged(true);
    stored.setLastModifiedDateTime(before);
    auto gone = std::make_unique<ZRFileCard>();
    // Nothing to remember with: no guard is active.
    ZRTransactionGuard::remember(ZRTestDatabase::connectionName(), *gone);
    {
        ZRTransactionGuard outer;
        QVERIFY(outer.isActive());
        {
            ZRTransactionGuard inner;
            QVERIFY(inner.isNested());
            for (ZRFileCard* record : {&fresh, &stored, gone.get()}) {
                ZRTransactionGuard::remember(ZRTestDatabase::connectionName(), *record);
                // What a store does to the objects it stored.
                if (record->id() == 0) {
                    record->setId(500);
                }
                record->setChanged(false);
                record->setLastModified(1800000000000);
            }
            // A second store of the same object in the same share.
            ZRTransactionGuard::remember(ZRTestDatabase::connectionName(), fresh);
            fresh.setId(501);
            gone.reset();
            if (innerKeeps) {
                QVERIFY(inner.commit());
            } else {
                inner.rollback();
            }
        }
        if (outerKeeps) {
            QVERIFY(outer.commit());
        }
    }
    const bool kept = innerKeeps && outerKeeps;
    QCOMPARE(fresh.id(), kept ? 501 : 0);
    QCOMPARE(stored.id(), 41);
    for (const ZRFileCard* record : {&fresh, &stored}) {
        QCOMPARE(record->isChanged(), !kept);
        QCOMPARE(record->lastModified(), kept ? 1800000000000 : before.toMSecsSinceEpoch());
    }
}

void tst_Transactions::aTransactionSqliteEndedFailsEveryShare()
{
    // A trigger that rolls back the whole transaction, as SQLite itself does after
    // some errors: the savepoints of the shares are gone with it.
    QVERIFY(exec(QStringLiteral("CREATE TEMP TRIGGER end_all BEFORE INSERT ON share_rows WHEN "
                                "NEW.level = 99 BEGIN SELECT RAISE(ROLLBACK, 'ended'); END")));
    ZRFileCard record(nullptr);
    {
        ZRTransactionGuard outer;
        QVERIFY(exec(QStringLiteral("INSERT INTO share_rows VALUES (1)")));
        ZRTransactionGuard inner;
        QVERIFY(inner.isNested());
        ZRTransactionGuard::remember(ZRTestDatabase::connectionName(), record);
        record.setId(7);
        QVERIFY(!exec(QStringLiteral("INSERT INTO share_rows VALUES (99)")));
        QVERIFY(!inTransaction());
        QVERIFY(!inner.commit());
        QCOMPARE(record.id(), 0);
        // Nothing begins before the outer guard has ended: it would land outside it.
        {
            ZRTransactionGuard late;
            QVERIFY(!late.isActive());
        }
        QVERIFY(!outer.commit());
    }
    QCOMPARE(count(QStringLiteral("share_rows")), 0);
    QVERIFY(exec(QStringLiteral("DROP TRIGGER end_all")));
    // The connection is usable again.
    ZRTransactionGuard next;
    QVERIFY(next.isActive());
    QVERIFY(!next.isNested());
    QVERIFY(next.commit());
}

void tst_Transactions::failedCommitRollsBackAndRestores()
{
    // A deferred foreign key makes the commit itself fail.
    QVERIFY(exec(QStringLiteral("PRAGMA foreign_keys = ON")));
    QVERIFY(exec(QStringLiteral("CREATE TABLE guard_parent (id INTEGER PRIMARY KEY)")));
    QVERIFY(exec(QStringLiteral("CREATE TABLE guard_child (p INTEGER REFERENCES "
                                "guard_parent(id) DEFERRABLE INITIALLY DEFERRED)")));
    ZRFileCard record(nullptr);
    const qint64 logStart = ZRTestLog::size();
    {
        ZRTransactionGuard guard;
        ZRTransactionGuard::remember(ZRTestDatabase::connectionName(), record);
        record.setId(3);
        QVERIFY(exec(QStringLiteral("INSERT INTO guard_child VALUES (7)")));
        QVERIFY(!guard.commit());
        QVERIFY(guard.lastError().isValid());
    }
    QVERIFY(!inTransaction());
    QCOMPARE(record.id(), 0);
    QCOMPARE(count(QStringLiteral("guard_child")), 0);
    QVERIFY(ZRTestLog::since(logStart).contains(
        QStringLiteral("the commit failed and is rolled back")));
    QVERIFY(exec(QStringLiteral("DROP TABLE guard_child")));
    QVERIFY(exec(QStringLiteral("DROP TABLE guard_parent")));
    QVERIFY(exec(QStringLiteral("PRAGMA foreign_keys = OFF")));
}

void tst_Transactions::guardWithoutConnectionDoesNothing()
{
    ZRTransactionGuard guard(QStringLiteral("no such connection"));
    QVERIFY(!guard.isActive());
    QVERIFY(guard.lastError().isValid());
    QVERIFY(!guard.commit());
    guard.rollback();
}

QList<ZRLesson*> tst_Transactions::makeTree()
{
    QList<ZRLesson*> top;
    int cardNumber = 0;
    for (int i = 0; i < 4; ++i) {
        auto* lesson = new ZRLesson(nullptr);
        m_lessons.append(lesson);
        lesson->setTitle(QStringLiteral("lesson %1").arg(i));
        ZRLesson* sublesson = lesson->createSublesson(QStringLiteral("sub %1").arg(i));
        for (ZRLesson* holder : {lesson, sublesson}) {
            for (int c = 0; c < 125; ++c, ++cardNumber) {
                ZRFileCard* card = holder->createFileCard(
                    QStringLiteral("card %1").arg(cardNumber),
                    QStringLiteral("<p>question %1</p>").arg(cardNumber),
                    QStringLiteral("<p>answer %1</p>").arg(cardNumber), QString());
                card->setTypeValue(cardNumber % 3);
                if (card->typeValue() == FILECARD_MULTIPLECHOICE) {
                    auto* option = new ZRMultipleChoiceOption(card);
                    option->setAnswerHtml(QStringLiteral("<p>option</p>"));
                    card->addMultipleChoiceOption(option);
                } else if (card->typeValue() == FILECARD_CLOZE) {
                    auto* item = new ZRAnswerInputItem(card);
                    item->setAnswer(QStringLiteral("gap"));
                    item->newUuid();
                    card->addAnswerInputItem(item);
                }
            }
        }
        top.append(lesson);
    }
    return top;
}

void tst_Transactions::lessonTreeLandsWithTheCaller_data()
{
    QTest::addColumn<Wrapping>("caller");
    QTest::addColumn<bool>("callerCommits");
    QTest::addColumn<bool>("failsHalfway");
    for (Wrapping caller : {Wrapping::None, Wrapping::RawTransaction, Wrapping::ThreeGuards}) {
        for (bool commits : {true, false}) {
            if (caller == Wrapping::None && !commits) {
                continue;
            }
            const char* callerName = caller == Wrapping::None             ? "no caller"
                                     : caller == Wrapping::RawTransaction ? "raw transaction"
                                                                          : "three guards";
            const char* endName = commits ? "commits" : "rolls back";
            for (bool fails : {false, true}) {
                QTest::addRow("%s %s, %s", callerName, endName,
                              fails ? "store fails halfway" : "store succeeds")
                    << caller << commits << fails;
            }
        }
    }
}

void tst_Transactions::lessonTreeLandsWithTheCaller()
{
    QFETCH(Wrapping, caller);
    QFETCH(bool, callerCommits);
    QFETCH(bool, failsHalfway);
    const QList<ZRLesson*> tree = makeTree();
    if (failsHalfway) {
        // Card 500 is the first card of the fifth lesson.
        QVERIFY(exec(QStringLiteral(
            "CREATE TEMP TRIGGER refuse_card BEFORE INSERT ON ZRFileCard WHEN NEW.title = "
            "'card 500' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    }

    QSqlDatabase db = ZRTestDatabase::connection();
    std::optional<ZRTransactionGuard> guards[3];
    if (caller == Wrapping::RawTransaction) {
        QVERIFY(db.transaction());
    } else if (caller == Wrapping::ThreeGuards) {
        for (std::optional<ZRTransactionGuard>& guard : guards) {
            guard.emplace();
            QVERIFY(guard->isActive());
        }
    }
    if (caller != Wrapping::None) {
        QVERIFY(exec(QStringLiteral("INSERT INTO ZRLesson (title, fk_category) VALUES "
                                    "('caller', 1)")));
    }
    QList<ZRLesson*> mediaLessons;
    QCOMPARE(getDatabase()->lessonDao()->storeLessonListRecursive(tree, 1, mediaLessons, 0),
             !failsHalfway);
    QCOMPARE(inTransaction(), caller != Wrapping::None);
    if (caller == Wrapping::RawTransaction) {
        QVERIFY(callerCommits ? db.commit() : db.rollback());
    } else if (caller == Wrapping::ThreeGuards) {
        for (int i = 2; i >= 0; --i) {
            if (callerCommits) {
                QVERIFY(guards[i]->commit());
            } else {
                guards[i]->rollback();
            }
        }
    }
    if (failsHalfway) {
        QVERIFY(exec(QStringLiteral("DROP TRIGGER refuse_card")));
    }

    const bool treeThere = callerCommits && !failsHalfway;
    QCOMPARE(count(QStringLiteral("ZRLesson"), QStringLiteral("title = 'caller'")),
             caller != Wrapping::None && callerCommits ? 1 : 0);
    QCOMPARE(count(QStringLiteral("ZRLesson"), QStringLiteral("title != 'caller'")),
             treeThere ? 8 : 0);
    QCOMPARE(count(QStringLiteral("ZRFileCard")), treeThere ? 1000 : 0);
    QCOMPARE(count(QStringLiteral("ZRFileCardMC")), treeThere ? 333 : 0);
    QCOMPARE(count(QStringLiteral("ZRAnswerInputItem")), treeThere ? 333 : 0);
    QCOMPARE(count(QStringLiteral("ZRFilecardLearningMethod")), treeThere ? 3000 : 0);
    QCOMPARE(count(QStringLiteral("ZRFilecardStatistics")), treeThere ? 1000 : 0);

    // Every lesson and card is where its id says, or is new again. Rolled back by a
    // caller without a guard, the ids of a kept share stay: nothing tells the store.
    const bool idsKept = !failsHalfway && (callerCommits || caller == Wrapping::RawTransaction);
    int withId = 0;
    for (ZRLesson* lesson : tree) {
        for (ZRLesson* holder : {lesson, lesson->sublessons().at(0)}) {
            withId += holder->id() != 0 ? 1 : 0;
            if (holder->id() != 0 && treeThere) {
                QCOMPARE(
                    count(QStringLiteral("ZRLesson"), QStringLiteral("id = %1 AND title = '%2'")
                                                          .arg(holder->id())
                                                          .arg(holder->title())),
                    1);
            }
            for (ZRFileCard* card : holder->filecards()) {
                withId += card->id() != 0 ? 1 : 0;
                QCOMPARE(card->isChanged(), !idsKept);
                if (treeThere) {
                    QCOMPARE(count(QStringLiteral("ZRFileCard"),
                                   QStringLiteral("id = %1 AND title = '%2'")
                                       .arg(card->id())
                                       .arg(card->title())),
                             1);
                }
                for (const ZRFilecardLearningMethod& method : card->learningMethods()) {
                    withId += method.id() != 0 ? 1 : 0;
                }
            }
        }
    }
    QCOMPARE(withId, idsKept ? 8 + 1000 + 3000 : 0);
}

void tst_Transactions::retryAfterAFailedListStoreStoresEachCardOnce()
{
    ZRDatabase* db = getDatabase();
    QVERIFY(exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category) VALUES (1, 'L', "
                                "1)")));
    ZRFileCard kept(nullptr);
    kept.setTitleHtml(QStringLiteral("kept"));
    QVERIFY(db->storeFilecard(&kept, 1));
    const int keptId = kept.id();

    QList<ZRFileCard*> list;
    for (int i = 0; i < 3; ++i) {
        auto* card = new ZRFileCard(nullptr);
        card->setTitleHtml(QStringLiteral("new %1").arg(i));
        card->setTypeValue(FILECARD_MULTIPLECHOICE);
        auto* option = new ZRMultipleChoiceOption(card);
        option->setAnswerHtml(QStringLiteral("<p>option %1</p>").arg(i));
        card->addMultipleChoiceOption(option);
        list.append(card);
    }
    // A stored card in the list keeps its id through the failure.
    kept.setTitleHtml(QStringLiteral("kept, edited"));
    kept.setChanged(true);
    list.insert(1, &kept);
    QVERIFY(exec(QStringLiteral("CREATE TEMP TRIGGER refuse_last BEFORE INSERT ON ZRFileCard "
                                "WHEN NEW.title = 'new 2' BEGIN SELECT RAISE(ABORT, 'refused'); "
                                "END")));
    QVERIFY(!db->storeFilecard(list, 1));
    QVERIFY(exec(QStringLiteral("DROP TRIGGER refuse_last")));
    for (ZRFileCard* card : list) {
        QCOMPARE(card->id(), card == &kept ? keptId : 0);
        QVERIFY(card->isChanged());
        if (card == &kept) {
            continue;
        }
        for (const ZRMultipleChoiceOption* option : card->multipleChoiceOptions()) {
            QCOMPARE(option->id(), 0);
        }
        for (const ZRFilecardLearningMethod& method : card->learningMethods()) {
            QCOMPARE(method.id(), 0);
        }
        for (const ZRFilecardStatistics& statistics : card->statistics()) {
            QCOMPARE(statistics.id(), 0);
        }
    }
    QCOMPARE(count(QStringLiteral("ZRFileCard")), 1);

    // Another card takes the row id the first new card had in the failed store.
    ZRFileCard other(nullptr);
    other.setTitleHtml(QStringLiteral("other"));
    QVERIFY(db->storeFilecard(&other, 1));
    const int otherId = other.id();

    QVERIFY(db->storeFilecard(list, 1));
    QCOMPARE(count(QStringLiteral("ZRFileCard")), 5);
    QCOMPARE(count(QStringLiteral("ZRFileCardMC")), 3);
    QCOMPARE(count(QStringLiteral("ZRFilecardLearningMethod")), 5 * 3);
    QCOMPARE(count(QStringLiteral("ZRFilecardStatistics")), 5);
    QCOMPARE(kept.id(), keptId);
    for (ZRFileCard* card : list) {
        QVERIFY(card->id() != otherId);
        QCOMPARE(
            count(QStringLiteral("ZRFileCard"),
                  QStringLiteral("id = %1 AND title = '%2'").arg(card->id()).arg(card->title())),
            1);
        QCOMPARE(
            count(QStringLiteral("ZRFileCardMC"), QStringLiteral("file_id = %1").arg(card->id())),
            card->multipleChoiceOptions().size());
    }
    QCOMPARE(count(QStringLiteral("ZRFileCard"),
                   QStringLiteral("id = %1 AND title = 'other'").arg(otherId)),
             1);
    list.removeOne(&kept);
    qDeleteAll(list);
}

void tst_Transactions::failingListStoreLogsTheStepThatFailed_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("nullCard");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<bool>("cardStatementLogged");

    QTest::newRow("card row") << "BEFORE INSERT ON ZRFileCard" << false
                              << "the row of card 0 could not be stored" << true;
    QTest::newRow("option") << "BEFORE INSERT ON ZRFileCardMC" << false
                            << "Error in storeMCOption: " << false;
    QTest::newRow("learning method") << "BEFORE INSERT ON ZRFilecardLearningMethod" << false
                                     << "the learning records or media of card" << false;
    QTest::newRow("null card") << QString() << true << "the list holds no card at position 1"
                               << false;
}

void tst_Transactions::failingListStoreLogsTheStepThatFailed()
{
    QFETCH(QString, trigger);
    QFETCH(bool, nullCard);
    QFETCH(QString, logged);
    QFETCH(bool, cardStatementLogged);
    QVERIFY(exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category) VALUES (1, 'L', "
                                "1)")));
    if (!trigger.isEmpty()) {
        QVERIFY(exec(QStringLiteral("CREATE TEMP TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, "
                                    "'refused'); END")
                         .arg(trigger)));
    }
    ZRFileCard card(nullptr);
    card.setTypeValue(FILECARD_MULTIPLECHOICE);
    card.addMultipleChoiceOption(new ZRMultipleChoiceOption(&card));
    QList<ZRFileCard*> list{&card};
    if (nullCard) {
        list.append(nullptr);
    }
    const qint64 logStart = ZRTestLog::size();
    QVERIFY(!getDatabase()->storeFilecard(list, 1));
    if (!trigger.isEmpty()) {
        QVERIFY(exec(QStringLiteral("DROP TRIGGER refuse")));
    }
    const QString log = ZRTestLog::since(logStart);
    QVERIFY2(log.contains(logged), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("nothing of the list is stored")));
    QCOMPARE(log.contains(QStringLiteral("last query: INSERT INTO ZRFileCard ")),
             cardStatementLogged);
    QCOMPARE(count(QStringLiteral("ZRFileCard")), 0);

    // An empty list stores nothing and is no error.
    const qint64 emptyStart = ZRTestLog::size();
    QVERIFY(!getDatabase()->storeFilecard(QList<ZRFileCard*>(), 1));
    QCOMPARE(ZRTestLog::since(emptyStart), QString());
}

QTEST_GUILESS_MAIN(tst_Transactions)
#include "tst_transactions.moc"
