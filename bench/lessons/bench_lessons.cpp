// Loading a whole category at scale: loadCategoryRecursive of one category holding
// 1,000 lessons (100 top-level lessons with 9 sub-lessons each) and 100,000 cards
// (100 per lesson, each with its user data), measured three ways on the same
// enciphered file: through the category DAO (*_DAO), the same rows read by bare SQL
// (*_BareSQL), and that SQL building the same tree of objects by setting their fields
// directly (*_BareSQLObjects), the realistic limit of the DAO.
#include "ZRCategory.h"
#include "ZRCategoryDao.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRGenericDao.h"
#include "ZRLesson.h"
#include "ZRUser.h"

#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "ZRBenchDatabase.h"
#include "ZRBenchLessonTree.h"
#include "ZRBenchObjects.h"
#include "ZRFileCard.h"

#include <QHash>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const int kCategoryId = 1;
const int kTopLessons = 100;
const int kSublessonsPerTop = 9;
const int kLessons = kTopLessons * (1 + kSublessonsPerTop);
const int kCardsPerLesson = 100;
const int kCards = kLessons * kCardsPerLesson;
const QString kKeyMaterial = QStringLiteral("0F1E2D3C4B5A69788796A5B4C3D2E1F00F1E2D3C");

using ZRBenchDatabase::connection;
using ZRBenchDatabase::exec;

// One category, its lesson tree and the cards, written in one transaction.
bool fillCategory()
{
    QSqlDatabase db = connection();
    if (!db.transaction()) {
        return false;
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO ZRCategory (id, title, fk_user) VALUES (?, ?, 1)"));
    query.addBindValue(kCategoryId);
    query.addBindValue(QStringLiteral("Benchmark"));
    if (!exec(query)) {
        return false;
    }
    QSqlQuery card(db);
    card.prepare(QStringLiteral("INSERT INTO ZRFileCard (orderID, title, question, answer, "
                                "fk_lesson_filecard, plain_question, plain_answer) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    const bool filled = ZRBenchLessonTree::insert(
        kCategoryId, kTopLessons, kSublessonsPerTop, [&card](int lessonId) {
            for (int c = 0; c < kCardsPerLesson; ++c) {
                card.addBindValue(c);
                card.addBindValue(QStringLiteral("Card %1").arg(c));
                card.addBindValue(
                    QStringLiteral("<p>Question %1 of lesson %2</p>").arg(c).arg(lessonId));
                card.addBindValue(QStringLiteral("<p>Answer %1</p>").arg(c));
                card.addBindValue(lessonId);
                card.addBindValue(QStringLiteral("Question %1 of lesson %2").arg(c).arg(lessonId));
                card.addBindValue(QStringLiteral("Answer %1").arg(c));
                if (!exec(card)) {
                    return false;
                }
            }
            return true;
        });
    if (!filled) {
        return false;
    }
    return db.commit();
}

struct Daos
{
    ZRCategoryDao* category;
};

Daos* g_pDaos = nullptr;

// Every card of every lesson of the tree.
qlonglong countCards(const QList<ZRLesson*>& lessons)
{
    qlonglong cards = 0;
    QList<ZRLesson*> open = lessons;
    while (!open.isEmpty()) {
        ZRLesson* lesson = open.takeLast();
        cards += lesson->filecards().size();
        open += lesson->sublessons();
    }
    return cards;
}

void BM_LoadCategoryRecursive_DAO(benchmark::State& state)
{
    qlonglong cards = 0;
    for (auto _ : state) {
        ZRUser user;
        ZRCategory category;
        if (!g_pDaos->category->loadCategoryRecursive(user, kCategoryId, category)) {
            state.SkipWithError("loadCategoryRecursive failed");
            return;
        }
        cards = countCards(category.lessons());
    }
    state.counters["cards"] = static_cast<double>(cards);
}

// The rows the category load reads: the category, its lessons, the card counts, the
// cards of its lessons with their user data and notes.
const QString kCategoryRow = QStringLiteral("SELECT * FROM ZRCategory WHERE id = ?");
const QString kLessonRows = QStringLiteral(
    "SELECT * FROM ZRLesson WHERE fk_category = ? AND deleted = 0 ORDER BY orderID, id");
const QString kCardCounts = QStringLiteral("SELECT fk_lesson_filecard, COUNT(*) FROM ZRFileCard "
                                           "WHERE deleted = 0 GROUP BY fk_lesson_filecard");
const QString kCardRows = QStringLiteral(
    "SELECT c.* FROM ZRFileCard AS c JOIN ZRLesson AS l ON (c.fk_lesson_filecard = l.id) WHERE "
    "l.fk_category = ? AND l.deleted = 0 AND c.deleted = 0 ORDER BY c.fk_lesson_filecard, "
    "c.orderID, c.id");
const QString kUserdataRows = QStringLiteral(
    "SELECT u.* FROM ZRFilecardUserdata AS u JOIN ZRFileCard AS c ON (u.fk_filecard = c.id) JOIN "
    "ZRLesson AS l ON (c.fk_lesson_filecard = l.id) WHERE l.fk_category = ? AND l.deleted = 0 "
    "AND c.deleted = 0 ORDER BY u.id");
const QString kNoteRows = QStringLiteral(
    "SELECT n.* FROM ZRFilecardUserdataNote AS n JOIN ZRFilecardUserdata AS u ON "
    "(n.fk_filecardUserdata_note = u.id) JOIN ZRFileCard AS c ON (u.fk_filecard = c.id) JOIN "
    "ZRLesson AS l ON (c.fk_lesson_filecard = l.id) WHERE l.fk_category = ? AND l.deleted = 0 "
    "AND c.deleted = 0 ORDER BY n.id");

void BM_LoadCategoryRecursive_BareSQL(benchmark::State& state)
{
    qlonglong cards = 0;
    for (auto _ : state) {
        cards = 0;
        for (const QString& statement :
             {kCategoryRow, kLessonRows, kCardCounts, kCardRows, kUserdataRows, kNoteRows}) {
            QSqlQuery query(connection());
            if (!ZRBenchObjects::run(query, statement,
                                     statement == kCardCounts ? QVariant()
                                                              : QVariant(kCategoryId))) {
                state.SkipWithError("a statement failed");
                return;
            }
            const int rows = ZRBenchObjects::readAll(query);
            if (statement == kCardRows) {
                cards = rows;
            }
        }
    }
    state.counters["cards"] = static_cast<double>(cards);
}

void BM_LoadCategoryRecursive_BareSQLObjects(benchmark::State& state)
{
    using namespace ZRBenchObjects;
    qlonglong cards = 0;
    for (auto _ : state) {
        ZRUser user;
        ZRCategory category;
        QSqlQuery query(connection());
        run(query, kCategoryRow, kCategoryId);
        if (query.next()) {
            category.setId(query.value(0).toInt());
            category.setTitle(query.value(1).toString());
            category.setCategoryKind(query.value(2).toInt());
            category.setParent(&user);
            category.setCloudID(query.value(4).toLongLong());
            category.setStatusValue(query.value(7).toInt() == 1 ? REMOVED : ACTIVE);
            category.setChanged(query.value(8).toInt() == 1);
            category.setLastModified(query.value(6).toLongLong());
            category.setCommercialCategory(query.value(9).toBool());
            category.setUserCategoryID(query.value(10).toString());
            category.setExamCategory(query.value(11).toBool());
        }
        QHash<int, int> counts;
        run(query, kCardCounts);
        while (query.next()) {
            counts.insert(query.value(0).toInt(), query.value(1).toInt());
        }
        // The lessons, then each under its parent (the rows come in order).
        QHash<int, ZRLesson*> lessons;
        QList<ZRLesson*> rows;
        run(query, kLessonRows, kCategoryId);
        while (query.next()) {
            auto* lesson = new ZRLesson(&category);
            lesson->setId(query.value(0).toInt());
            lesson->setOrderID(query.value(1).toInt());
            lesson->setTitle(query.value(2).toString());
            lesson->setCategoryKey(query.value(3).toInt());
            lesson->setParentKey(query.value(4).toInt());
            lesson->setCloudID(query.value(5).toLongLong());
            lesson->setStatusValue(query.value(8).toInt() == 1 ? REMOVED : ACTIVE);
            lesson->setChanged(query.value(9).toInt() == 1);
            lesson->setLastModified(query.value(7).toLongLong());
            lesson->setCategory_ref(category.cloudID());
            lesson->setMediaType(query.value(10).toBool());
            lesson->setMediaName(query.value(11).toString());
            lesson->setUserLessonID(query.value(12).toString());
            lesson->setLearnGroupExam(query.value(13).toLongLong());
            lesson->setLearnGroup(query.value(14).toLongLong());
            lesson->setExpirationDate(query.value(15).toLongLong());
            lesson->setFilecardCount(counts.value(lesson->id()));
            lessons.insert(lesson->id(), lesson);
            rows.append(lesson);
        }
        for (ZRLesson* lesson : qAsConst(rows)) {
            ZRLesson* parent = lessons.value(lesson->parentKey());
            if (parent == nullptr) {
                category.lessons().append(lesson);
            } else {
                lesson->setParent_ref(parent->cloudID());
                parent->sublessons().append(lesson);
            }
        }
        QHash<int, ZRFileCard*> byId;
        byId.reserve(kCards);
        run(query, kCardRows, kCategoryId);
        while (query.next()) {
            ZRLesson* lesson = lessons.value(query.value(7).toInt());
            ZRFileCard* card = newCard(lesson);
            fillCard(card, query, lesson->cloudID());
            byId.insert(card->id(), card);
            const int count = lesson->filecardCount();
            lesson->appendFileCard(card);
            lesson->setFilecardCount(count);
        }
        QHash<int, ZRFileCard*> byUserdata;
        run(query, kUserdataRows, kCategoryId);
        while (query.next()) {
            ZRFileCard* card = byId.value(query.value(6).toInt());
            if (card != nullptr && card->userdata().id() == 0) {
                fillUserdata(card, query);
                byUserdata.insert(card->userdata().id(), card);
            }
        }
        run(query, kNoteRows, kCategoryId);
        while (query.next()) {
            if (ZRFileCard* card = byUserdata.value(query.value(7).toInt())) {
                addNote(card->userdata(), query);
            }
        }
        cards = countCards(category.lessons());
    }
    state.counters["cards"] = static_cast<double>(cards);
}

BENCHMARK(BM_LoadCategoryRecursive_DAO)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCategoryRecursive_BareSQL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCategoryRecursive_BareSQLObjects)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    QGuiApplication app(argc, argv);
    if (!ZRBenchDatabase::open(dir, kKeyMaterial)) {
        return 1;
    }
    ZRDatabase* db = getDatabase();
    if (!fillCategory()) {
        return 1;
    }
    // The category DAO as the facade wired it.
    ZRCategoryDao* categoryDao = db->categoryDao();
    Daos daos{categoryDao};
    g_pDaos = &daos;
    // Every card has been seen before, so it has its user-data row (every tenth a
    // favourite, a note on every hundredth), as after its first load.
    if (!exec(QStringLiteral("INSERT INTO ZRFilecardUserdata (fk_filecard, is_favourite, changed) "
                             "SELECT id, id % 10 = 0, 0 FROM ZRFileCard ORDER BY id")) ||
        !exec(QStringLiteral("INSERT INTO ZRFilecardUserdataNote (text, orderID, "
                             "fk_filecardUserdata_note) SELECT 'note ' || id, 0, id FROM "
                             "ZRFilecardUserdata WHERE id % 100 = 0"))) {
        return 1;
    }

    const int result = ZRBenchDatabase::runCompared(
        argc, argv,
        "one category of 1,000 lessons (100 top-level lessons with 9 sub-lessons each) and "
        "100,000 cards",
        "*_BareSQL: the same category, lesson, card, user-data and note rows read by bare SQL "
        "on the same enciphered file; *_BareSQLObjects: the same SQL building the same tree of "
        "objects, the realistic limit",
        QStringLiteral("Scale: loadCategoryRecursive of one category with %1 lessons and %2 "
                       "cards.\nThe *_DAO time stands beside the *_BareSQL time of bare SQL "
                       "reading the same rows from the same enciphered file and the "
                       "*_BareSQLObjects time of that SQL building the same objects.")
            .arg(kLessons)
            .arg(kCards));
    g_pDaos = nullptr;
    return result;
}
