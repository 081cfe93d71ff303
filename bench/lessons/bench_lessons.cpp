// Loading a whole category at scale: loadCategoryRecursive of one category holding
// 1,000 lessons (100 top-level lessons with 9 sub-lessons each) and 100,000 cards
// (100 per lesson), beside the same lesson and card rows read by bare SQL queries on
// the same enciphered file.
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
    QSqlQuery lesson(db);
    lesson.prepare(QStringLiteral("INSERT INTO ZRLesson (id, orderID, title, fk_category, "
                                  "fk_parent_lesson) VALUES (?, ?, ?, ?, ?)"));
    QSqlQuery card(db);
    card.prepare(QStringLiteral("INSERT INTO ZRFileCard (orderID, title, question, answer, "
                                "fk_lesson_filecard, plain_question, plain_answer) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    int id = 0;
    for (int top = 0; top < kTopLessons; ++top) {
        const int topId = ++id;
        for (int level = 0; level <= kSublessonsPerTop; ++level) {
            const int lessonId = level == 0 ? topId : ++id;
            lesson.addBindValue(lessonId);
            lesson.addBindValue(level == 0 ? top : level - 1);
            lesson.addBindValue(QStringLiteral("Lesson %1").arg(lessonId));
            lesson.addBindValue(kCategoryId);
            lesson.addBindValue(level == 0 ? QVariant(QVariant::Int) : QVariant(topId));
            if (!exec(lesson)) {
                return false;
            }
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
        }
    }
    return db.commit();
}

struct Daos
{
    ZRCategoryDao* category;
};

Daos* g_pDaos = nullptr;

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
        cards = 0;
        QList<ZRLesson*> open = category.lessons();
        while (!open.isEmpty()) {
            ZRLesson* lesson = open.takeLast();
            cards += lesson->filecards().size();
            open += lesson->sublessons();
        }
    }
    state.counters["cards"] = static_cast<double>(cards);
}

void BM_LoadCategoryRecursive_BareSQL(benchmark::State& state)
{
    qlonglong cards = 0;
    for (auto _ : state) {
        QSqlQuery lessons(connection());
        lessons.setForwardOnly(true);
        lessons.prepare(QStringLiteral("SELECT * FROM ZRLesson WHERE fk_category = ?"));
        lessons.addBindValue(kCategoryId);
        if (!exec(lessons)) {
            state.SkipWithError("lesson query failed");
            return;
        }
        QList<QVariantList> lessonRows;
        while (lessons.next()) {
            QVariantList row;
            for (int c = 0; c < 16; ++c) {
                row << lessons.value(c);
            }
            lessonRows << row;
        }
        QSqlQuery rows(connection());
        rows.setForwardOnly(true);
        rows.prepare(QStringLiteral("SELECT c.* FROM ZRFileCard c JOIN ZRLesson l ON "
                                    "c.fk_lesson_filecard = l.id WHERE l.fk_category = ?"));
        rows.addBindValue(kCategoryId);
        if (!exec(rows)) {
            state.SkipWithError("card query failed");
            return;
        }
        cards = 0;
        while (rows.next()) {
            QVariantList row;
            for (int c = 0; c < 24; ++c) {
                row << rows.value(c);
            }
            benchmark::DoNotOptimize(row);
            ++cards;
        }
        benchmark::DoNotOptimize(lessonRows);
    }
    state.counters["cards"] = static_cast<double>(cards);
}

BENCHMARK(BM_LoadCategoryRecursive_DAO)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCategoryRecursive_BareSQL)->Unit(benchmark::kMillisecond);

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
    // The first load gives every card its user-data row; the measured loads read a
    // category whose cards have all been seen before.
    {
        ZRUser user;
        ZRCategory category;
        if (!categoryDao->loadCategoryRecursive(user, kCategoryId, category)) {
            std::fprintf(stderr, "the first load failed\n");
            return 1;
        }
    }

    const int result = ZRBenchDatabase::run(
        argc, argv,
        "one category of 1,000 lessons (100 top-level lessons with 9 sub-lessons each) and "
        "100,000 cards",
        "*_BareSQL: the same lesson and card rows read by two bare SQL queries on the same "
        "enciphered file",
        QStringLiteral("Scale: loadCategoryRecursive of one category with %1 lessons and %2 "
                       "cards.\nThe *_DAO time stands beside the *_BareSQL time of two bare SQL "
                       "queries reading the same lesson and card rows from the same enciphered "
                       "file.")
            .arg(kLessons)
            .arg(kCards));
    g_pDaos = nullptr;
    return result;
}
