// Loading a whole category at scale: loadCategoryRecursive of one category holding
// 1,000 lessons (100 top-level lessons with 9 sub-lessons each) and 100,000 cards
// (100 per lesson, each with its user data, the texts as the editor and the CSV importer
// write them), measured three ways on the same enciphered file opened as a signed-in
// learner's is: through the category DAO (*_DAO), the floor of bare SQL running the
// statements ours runs, as often, and reading every row (*_BareSQL), and that SQL
// building the same tree of objects by setting their fields directly (*_BareSQLObjects),
// the realistic limit of the DAO.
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

#include "ZRBenchCardTexts.h"
#include "ZRBenchDatabase.h"
#include "ZRBenchLessonTree.h"
#include "ZRBenchObjects.h"
#include "ZRBenchStatements.h"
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
    // The texts as the editor (even cards) and the CSV importer (odd ones) write them.
    const ZRBenchCardTexts::Texts texts[] = {ZRBenchCardTexts::cardTexts(false),
                                             ZRBenchCardTexts::cardTexts(true)};
    int number = 0;
    const auto of = [](const QString& page, int n) {
        return QString(page).replace(ZRBenchCardTexts::number(), QString::number(n));
    };
    const bool filled =
        ZRBenchLessonTree::insert(kCategoryId, kTopLessons, kSublessonsPerTop, [&](int lessonId) {
            for (int c = 0; c < kCardsPerLesson; ++c, ++number) {
                const ZRBenchCardTexts::Texts& text = texts[number % 2];
                card.addBindValue(c);
                card.addBindValue(QString());
                card.addBindValue(of(text.question, number));
                card.addBindValue(of(text.answer, number));
                card.addBindValue(lessonId);
                card.addBindValue(of(text.plainQuestion, number));
                card.addBindValue(of(text.plainAnswer, number));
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

// The statements of the category load, as the category, lesson, card and user-data DAOs
// run them: the category, its lessons and their parents, the card counts, the cloud ids
// the lessons refer to, and the cards and user data (with the notes) lesson by lesson.
const QString kCategoryRow = QStringLiteral(
    "SELECT id, title, categoryKind, fk_user, cloudID, created_timestamp, "
    "object_changed_timestamp, deleted, changed, commercial, userCategoryID, exam FROM "
    "ZRCategory WHERE id = ? AND deleted = 0");
const QString kUserCloudId = QStringLiteral("SELECT cloudID FROM ZRUser WHERE id = ?;");
const QString kCardCounts = QStringLiteral("SELECT fk_lesson_filecard, COUNT(*) FROM ZRFileCard "
                                           "WHERE deleted = 0 GROUP BY fk_lesson_filecard");
const QString kLessonRows = QStringLiteral(
    "SELECT id, orderID, title, fk_category, fk_parent_lesson, cloudID, generalContent, "
    "object_changed_timestamp, deleted, changed, mediaType, mediaName, userLessonID, "
    "learngroupexam, learngroup, expirationDate FROM ZRLesson WHERE fk_category = ? AND deleted "
    "= 0 ORDER BY orderID, id");
const QString kLessonCloudId = QStringLiteral("SELECT cloudID FROM ZRLesson WHERE id = ?;");
const QString kCategoryCloudId = QStringLiteral("SELECT cloudID FROM ZRCategory WHERE id = ?;");
const QString kParentRows = QStringLiteral("SELECT id, IFNULL(fk_parent_lesson, 0) FROM ZRLesson "
                                           "WHERE fk_category = ? AND deleted = 0");
const QString kCardsOfLesson = QStringLiteral(
    "SELECT * FROM ZRFileCard WHERE fk_lesson_filecard = ? AND deleted = 0 ORDER BY orderID, id");
const QString kUserdataOfLesson = QStringLiteral(
    "SELECT u.id, u.cloudID, u.object_changed_timestamp, u.deleted, u.changed, u.is_favourite, "
    "u.fk_filecard, coalesce(c.cloudID, 0), n.id, n.cloudID, n.object_changed_timestamp, "
    "n.deleted, n.changed, n.text, n.orderID, n.fk_filecardUserdata_note, coalesce(u.cloudID, 0) "
    "FROM ZRFilecardUserdata AS u JOIN ZRFileCard AS c ON (c.id = u.fk_filecard) LEFT JOIN "
    "ZRFilecardUserdataNote AS n ON (n.fk_filecardUserdata_note = u.id) WHERE "
    "c.fk_lesson_filecard = ? ORDER BY u.fk_filecard, u.id, n.id");

// The lesson ids in tree order (each top-level lesson before its sub-lessons), and the
// lessons whose cloud ids a load looks up: every lesson for itself, every top-level lesson
// once more for its sub-lessons, and the first once more.
QList<int> treeOrder()
{
    return ZRBenchDatabase::idRange(1, kLessons);
}

QList<int> cloudIdLookUps()
{
    QList<int> ids = treeOrder();
    for (int top = 0; top < kTopLessons; ++top) {
        ids.append(1 + top * (1 + kSublessonsPerTop));
    }
    ids.append(1);
    return ids;
}

// The bare statements, prepared once.
struct BareLoad
{
    BareLoad()
    {
        for (QSqlQuery* query : {&category, &userCloudId, &cardCounts, &lessons, &lessonCloudId,
                                 &categoryCloudId, &parents, &cards, &userdata}) {
            *query = QSqlQuery(connection());
            query->setForwardOnly(true);
        }
        category.prepare(kCategoryRow);
        userCloudId.prepare(kUserCloudId);
        cardCounts.prepare(kCardCounts);
        lessons.prepare(kLessonRows);
        lessonCloudId.prepare(kLessonCloudId);
        categoryCloudId.prepare(kCategoryCloudId);
        parents.prepare(kParentRows);
        cards.prepare(kCardsOfLesson);
        userdata.prepare(kUserdataOfLesson);
    }

    // Runs the query with one bound value (none when invalid).
    static QSqlQuery& run(QSqlQuery& query, const QVariant& value = QVariant())
    {
        if (value.isValid()) {
            query.bindValue(0, value);
        }
        ZRBenchDatabase::exec(query);
        return query;
    }

    QSqlQuery category;
    QSqlQuery userCloudId;
    QSqlQuery cardCounts;
    QSqlQuery lessons;
    QSqlQuery lessonCloudId;
    QSqlQuery categoryCloudId;
    QSqlQuery parents;
    QSqlQuery cards;
    QSqlQuery userdata;
};

// The floor: every statement of the load, as often as ours runs it, reading every column of
// every row.
qlonglong bareLoad(BareLoad& load)
{
    using ZRBenchObjects::readAll;
    readAll(BareLoad::run(load.category, kCategoryId));
    readAll(BareLoad::run(load.userCloudId, 1));
    readAll(BareLoad::run(load.cardCounts));
    readAll(BareLoad::run(load.lessons, kCategoryId));
    for (int id : cloudIdLookUps()) {
        readAll(BareLoad::run(load.lessonCloudId, id));
    }
    readAll(BareLoad::run(load.categoryCloudId, kCategoryId));
    readAll(BareLoad::run(load.parents, kCategoryId));
    qlonglong cards = 0;
    for (int lesson : treeOrder()) {
        cards += readAll(BareLoad::run(load.cards, lesson));
        readAll(BareLoad::run(load.userdata, lesson));
    }
    return cards;
}

void BM_LoadCategoryRecursive_BareSQL(benchmark::State& state)
{
    BareLoad load;
    qlonglong cards = 0;
    for (auto _ : state) {
        cards = bareLoad(load);
    }
    state.counters["cards"] = static_cast<double>(cards);
}

// The realistic limit: the same statements building the same tree of objects by setting
// their fields directly.
void BM_LoadCategoryRecursive_BareSQLObjects(benchmark::State& state)
{
    using namespace ZRBenchObjects;
    BareLoad load;
    qlonglong cards = 0;
    for (auto _ : state) {
        ZRUser user;
        ZRCategory category;
        QSqlQuery& row = BareLoad::run(load.category, kCategoryId);
        if (row.next()) {
            category.setId(row.value(0).toInt());
            category.setTitle(row.value(1).toString());
            category.setCategoryKind(row.value(2).toInt());
            category.setParent(&user);
            category.setCloudID(row.value(4).toLongLong());
            category.setStatusValue(row.value(7).toInt() == 1 ? REMOVED : ACTIVE);
            category.setChanged(row.value(8).toInt() == 1);
            category.setLastModified(row.value(6).toLongLong());
            category.setCommercialCategory(row.value(9).toBool());
            category.setUserCategoryID(row.value(10).toString());
            category.setExamCategory(row.value(11).toBool());
        }
        QSqlQuery& userCloudId = BareLoad::run(load.userCloudId, 1);
        benchmark::DoNotOptimize(userCloudId.next() ? userCloudId.value(0).toLongLong() : 0);
        QHash<int, int> counts;
        QSqlQuery& countRows = BareLoad::run(load.cardCounts);
        while (countRows.next()) {
            counts.insert(countRows.value(0).toInt(), countRows.value(1).toInt());
        }
        // The lessons, then each under its parent (the rows come in order).
        QHash<int, ZRLesson*> lessons;
        QList<ZRLesson*> rows;
        QSqlQuery& lessonRows = BareLoad::run(load.lessons, kCategoryId);
        while (lessonRows.next()) {
            auto* lesson = new ZRLesson(&category);
            lesson->setId(lessonRows.value(0).toInt());
            lesson->setOrderID(lessonRows.value(1).toInt());
            lesson->setTitle(lessonRows.value(2).toString());
            lesson->setCategoryKey(lessonRows.value(3).toInt());
            lesson->setParentKey(lessonRows.value(4).toInt());
            lesson->setCloudID(lessonRows.value(5).toLongLong());
            lesson->setStatusValue(lessonRows.value(8).toInt() == 1 ? REMOVED : ACTIVE);
            lesson->setChanged(lessonRows.value(9).toInt() == 1);
            lesson->setLastModified(lessonRows.value(7).toLongLong());
            lesson->setMediaType(lessonRows.value(10).toBool());
            lesson->setMediaName(lessonRows.value(11).toString());
            lesson->setUserLessonID(lessonRows.value(12).toString());
            lesson->setLearnGroupExam(lessonRows.value(13).toLongLong());
            lesson->setLearnGroup(lessonRows.value(14).toLongLong());
            lesson->setExpirationDate(lessonRows.value(15).toLongLong());
            lesson->setFilecardCount(counts.value(lesson->id()));
            lessons.insert(lesson->id(), lesson);
            rows.append(lesson);
        }
        QHash<int, qlonglong> cloudIds;
        for (int id : cloudIdLookUps()) {
            QSqlQuery& cloudId = BareLoad::run(load.lessonCloudId, id);
            cloudIds.insert(id, cloudId.next() ? cloudId.value(0).toLongLong() : 0);
        }
        QSqlQuery& categoryCloudId = BareLoad::run(load.categoryCloudId, kCategoryId);
        const qlonglong categoryRef =
            categoryCloudId.next() ? categoryCloudId.value(0).toLongLong() : 0;
        QSqlQuery& parents = BareLoad::run(load.parents, kCategoryId);
        while (parents.next()) {
            benchmark::DoNotOptimize(parents.value(1).toLongLong());
        }
        for (ZRLesson* lesson : qAsConst(rows)) {
            lesson->setCategory_ref(categoryRef);
            ZRLesson* parent = lessons.value(lesson->parentKey());
            if (parent == nullptr) {
                category.lessons().append(lesson);
            } else {
                lesson->setParent_ref(cloudIds.value(parent->id()));
                parent->sublessons().append(lesson);
            }
        }
        for (int id : treeOrder()) {
            ZRLesson* lesson = lessons.value(id);
            const qlonglong lessonRef = cloudIds.value(id);
            QHash<int, ZRFileCard*> byId;
            QSqlQuery& cardRows = BareLoad::run(load.cards, id);
            while (cardRows.next()) {
                ZRFileCard* card = newCard(lesson);
                fillCard(card, cardRows, lessonRef);
                byId.insert(card->id(), card);
                const int count = lesson->filecardCount();
                lesson->appendFileCard(card);
                lesson->setFilecardCount(count);
            }
            QSqlQuery& data = BareLoad::run(load.userdata, id);
            while (data.next()) {
                ZRFileCard* card = byId.value(data.value(6).toInt());
                if (card == nullptr) {
                    continue;
                }
                if (card->userdata().id() == 0) {
                    fillUserdata(card, data);
                }
                if (!data.value(8).isNull()) {
                    // The note's columns follow the user data's.
                    addNote(card->userdata(), data, 8);
                }
            }
        }
        cards = countCards(category.lessons());
    }
    state.counters["cards"] = static_cast<double>(cards);
}

// Prints whether the floor runs the statements ours runs, as often.
void checkTheFloorRunsOurStatements()
{
    ZRBenchStatements ours;
    {
        ZRUser user;
        ZRCategory category;
        g_pDaos->category->loadCategoryRecursive(user, kCategoryId, category);
    }
    ours.stop();
    ZRBenchStatements bare;
    BareLoad load;
    bareLoad(load);
    bare.stop();
    const QString differences = ours.differencesTo(bare);
    std::printf("%s\n",
                differences.isEmpty()
                    ? "The floor runs the statements ours runs, as often."
                    : qPrintable(QStringLiteral("The floor differs from ours:\n") + differences));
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

    checkTheFloorRunsOurStatements();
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
