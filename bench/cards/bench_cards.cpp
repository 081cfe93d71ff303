// Card storage at scale, each operation beside the same rows read by one bare SQL
// query on the same enciphered file:
// - storing and loading a lesson of 10,000 cards (with options, learning-method
//   and statistics rows) through the card DAO;
// - the learning engines' representations of 100,000 cards;
// - the card search over 100,000 cards.
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCard.h"
#include "ZRFilecardRepresentation.h"
#include "ZRGenericDao.h"
#include "ZRLesson.h"
#include "ZRMultipleChoiceOption.h"

#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "ZRBenchDatabase.h"
#include <QVariant>
#include <QVector>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

const int kLessonCards = 10000;
const int kManyCards = 100000;
const int kManyLessons = 20;
const int kLessonId = 1;
const int kBareLessonId = 2;
const int kFirstManyLesson = 100;
const QString kKeyMaterial = QStringLiteral("FEDCBA9876543210FEDCBA9876543210FEDCBA98");

using ZRBenchDatabase::connection;
using ZRBenchDatabase::exec;

QList<ZRFileCard*> makeLesson()
{
    QList<ZRFileCard*> cards;
    for (int i = 0; i < kLessonCards; ++i) {
        auto* card = new ZRFileCard(nullptr);
        card->setTypeValue(i % 4 == 1 ? 1 : 0);
        card->setOrderID(i);
        card->setQuestionHtml(
            QStringLiteral("<p>Question %1 about <b>word%2</b></p>").arg(i).arg(i % 97));
        card->setAnswerHtml(QStringLiteral("<p>Answer %1</p>").arg(i));
        if (card->typeValue() == 1) {
            for (int o = 0; o < 3; ++o) {
                auto* option = new ZRMultipleChoiceOption(card);
                option->setAnswerHtml(QStringLiteral("<p>option %1</p>").arg(o));
                card->addMultipleChoiceOption(option);
            }
        }
        cards.append(card);
    }
    return cards;
}

void clearLesson(int lessonId)
{
    exec(QStringLiteral("DELETE FROM ZRFileCardMC WHERE file_id IN (SELECT id FROM ZRFileCard "
                        "WHERE fk_lesson_filecard = %1)")
             .arg(lessonId));
    exec(QStringLiteral("DELETE FROM ZRFilecardLearningMethod WHERE fk_filecard IN (SELECT id "
                        "FROM ZRFileCard WHERE fk_lesson_filecard = %1)")
             .arg(lessonId));
    exec(QStringLiteral("DELETE FROM ZRFilecardStatistics WHERE fk_filecard IN (SELECT id FROM "
                        "ZRFileCard WHERE fk_lesson_filecard = %1)")
             .arg(lessonId));
    exec(QStringLiteral("DELETE FROM ZRFilecardUserdata WHERE fk_filecard IN (SELECT id FROM "
                        "ZRFileCard WHERE fk_lesson_filecard = %1)")
             .arg(lessonId));
    exec(QStringLiteral("DELETE FROM ZRFileCard WHERE fk_lesson_filecard = %1").arg(lessonId));
}

// 100,000 cards in 20 lessons, each with its three learning-method rows, written
// in bulk so the set-up stays short.
bool fillManyCards()
{
    connection().transaction();
    bool ok = exec(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
            "INSERT INTO ZRFileCard (id, orderID, spec, title, question, answer, "
            "fk_lesson_filecard, "
            "plain_question, plain_answer, changed) SELECT 1000000 + i, i, 0, 't', '<p>q</p>', "
            "'<p>a</p>', %2 + i % %3, 'Question ' || i || ' about word' || (i % 97), 'Answer ' || "
            "i, "
            "0 FROM n")
            .arg(kManyCards)
            .arg(kFirstManyLesson)
            .arg(kManyLessons));
    for (int method = 0; method < 3 && ok; ++method) {
        ok = exec(QStringLiteral("INSERT INTO ZRFilecardLearningMethod (fk_filecard, currentBox, "
                                 "lastLearned, fk_learning_method_id, activated) SELECT id, 1 + "
                                 "id % 6, '2026-01-01T10:00:00.000', %1, 1 FROM ZRFileCard WHERE "
                                 "id >= 1000000")
                      .arg(method));
    }
    // Every card already has its user-data row, as after its first load.
    ok = ok && exec(QStringLiteral("INSERT INTO ZRFilecardUserdata (fk_filecard) SELECT id FROM "
                                   "ZRFileCard WHERE id >= 1000000"));
    return connection().commit() && ok;
}

QList<int> manyLessonIds()
{
    QList<int> ids;
    for (int i = 0; i < kManyLessons; ++i) {
        ids.append(kFirstManyLesson + i);
    }
    return ids;
}

void BM_StoreLesson10k_DAO(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        clearLesson(kLessonId);
        QList<ZRFileCard*> cards = makeLesson();
        state.ResumeTiming();
        if (!getDatabase()->storeFilecard(cards, kLessonId, state.range(0) != 0)) {
            state.SkipWithError("storing failed");
        }
        state.PauseTiming();
        qDeleteAll(cards);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLessonCards);
}

void BM_StoreLesson10k_BareSQL(benchmark::State& state)
{
    // The same rows the card DAO writes: the card, its options, three learning-method
    // rows and one statistics row, with one prepared statement per table.
    for (auto _ : state) {
        state.PauseTiming();
        clearLesson(kBareLessonId);
        state.ResumeTiming();
        connection().transaction();
        QSqlQuery card(connection());
        card.prepare(QStringLiteral(
            "INSERT INTO ZRFileCard (orderID, spec, title, question, answer, crib, "
            "fk_lesson_filecard, plain_question, plain_answer, plain_crib, changed) VALUES (?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, 1)"));
        QSqlQuery option(connection());
        option.prepare(QStringLiteral("INSERT INTO ZRFileCardMC (file_id, checkbox, answer, "
                                      "plain_answer) VALUES (?, 0, ?, ?)"));
        QSqlQuery method(connection());
        method.prepare(QStringLiteral(
            "INSERT INTO ZRFilecardLearningMethod (fk_filecard, currentBox, lastLearned, "
            "fk_learning_method_id, activated) VALUES (?, 1, '1970-01-01T01:00:00.000', ?, 0)"));
        QSqlQuery statistics(connection());
        statistics.prepare(QStringLiteral("INSERT INTO ZRFilecardStatistics (fk_filecard, "
                                          "hardwareID) VALUES (?, 'HW')"));
        for (int i = 0; i < kLessonCards; ++i) {
            const bool multipleChoice = i % 4 == 1;
            card.bindValue(0, i);
            card.bindValue(1, multipleChoice ? 1 : 0);
            card.bindValue(2, QString());
            card.bindValue(3, QStringLiteral("<p>Question %1</p>").arg(i));
            card.bindValue(4, QStringLiteral("<p>Answer %1</p>").arg(i));
            card.bindValue(5, QString());
            card.bindValue(6, kBareLessonId);
            card.bindValue(7, QStringLiteral("Question %1").arg(i));
            card.bindValue(8, QStringLiteral("Answer %1").arg(i));
            card.bindValue(9, QString());
            card.exec();
            const int id = card.lastInsertId().toInt();
            for (int o = 0; multipleChoice && o < 3; ++o) {
                option.bindValue(0, id);
                option.bindValue(1, QStringLiteral("<p>option %1</p>").arg(o));
                option.bindValue(2, QStringLiteral("option %1").arg(o));
                option.exec();
            }
            for (int m = 0; m < 3; ++m) {
                method.bindValue(0, id);
                method.bindValue(1, m);
                method.exec();
            }
            statistics.bindValue(0, id);
            statistics.exec();
        }
        connection().commit();
    }
    state.SetItemsProcessed(state.iterations() * kLessonCards);
}

void BM_LoadLesson10k_DAO(benchmark::State& state)
{
    for (auto _ : state) {
        ZRLesson lesson(nullptr);
        lesson.setId(kLessonId);
        if (!getDatabase()->loadAllFilecardsForLesson(&lesson, state.range(0) != 0)) {
            state.SkipWithError("loading failed");
        }
        benchmark::DoNotOptimize(lesson.filecards().size());
    }
    state.SetItemsProcessed(state.iterations() * kLessonCards);
}

void BM_LoadLesson10k_BareSQL(benchmark::State& state)
{
    // Arg 0: the card rows; arg 1: with each card's learning-method, statistics and
    // user-data rows, all in one joined query.
    const QString cardsOnly = QStringLiteral("SELECT * FROM ZRFileCard WHERE fk_lesson_filecard "
                                             "= %1 AND deleted = 0 ORDER BY orderID, id")
                                  .arg(kLessonId);
    const QString withLearningData =
        QStringLiteral("SELECT f.*, m.*, s.*, u.* FROM ZRFileCard AS f LEFT JOIN "
                       "ZRFilecardLearningMethod AS m ON (m.fk_filecard = f.id) LEFT JOIN "
                       "ZRFilecardStatistics AS s ON (s.fk_filecard = f.id) LEFT JOIN "
                       "ZRFilecardUserdata AS u ON (u.fk_filecard = f.id) WHERE "
                       "f.fk_lesson_filecard = %1 AND f.deleted = 0 ORDER BY f.orderID, f.id")
            .arg(kLessonId);
    for (auto _ : state) {
        QSqlQuery query(connection());
        query.setForwardOnly(true);
        query.exec(state.range(0) != 0 ? withLearningData : cardsOnly);
        int rows = 0;
        const int columns = state.range(0) != 0 ? 24 + 10 + 9 + 7 : 24;
        while (query.next()) {
            for (int c = 0; c < columns; ++c) {
                benchmark::DoNotOptimize(query.value(c));
            }
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kLessonCards);
}

void BM_Representations100k_DAO(benchmark::State& state)
{
    const QList<int> lessons = manyLessonIds();
    for (auto _ : state) {
        QVector<ZRFilecardRepresentation> result;
        getDatabase()->loadFilecardRepresentationsBySelection(
            lessons, result, ZRLearningMethod(1), ZRSpecialFilecardFilter(state.range(0)));
        if (state.range(0) == 0 && result.size() != kManyCards) {
            state.SkipWithError("wrong number of representations");
        }
    }
    state.SetItemsProcessed(state.iterations() * kManyCards);
}

void BM_Representations100k_BareSQL(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlQuery query(connection());
        query.setForwardOnly(true);
        query.exec(
            QStringLiteral(
                "SELECT f.id, m.currentBox, m.id, m.lastLearned, m.activated FROM ZRFileCard AS f "
                "JOIN ZRFilecardLearningMethod AS m ON (m.fk_filecard = f.id) WHERE f.deleted = 0 "
                "AND f.fk_lesson_filecard IN (%1) AND m.fk_learning_method_id = 1")
                .arg(ZRGenericDao::joinIds(manyLessonIds())));
        QVector<ZRFilecardRepresentation> result;
        while (query.next()) {
            result.append(ZRFilecardRepresentation(
                query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(),
                QDateTime::fromString(query.value(3).toString(), Qt::ISODateWithMs),
                query.value(4).toBool()));
        }
        benchmark::DoNotOptimize(result.size());
    }
    state.SetItemsProcessed(state.iterations() * kManyCards);
}

void BM_Search100k_DAO(benchmark::State& state)
{
    for (auto _ : state) {
        QList<ZRFileCard*> found;
        getDatabase()->loadFilecardsBySearch(QStringLiteral("word42"), &found, 0x1 | 0x2 | 0x4);
        state.counters["found"] = found.size();
        qDeleteAll(found);
    }
}

void BM_Search100k_BareSQL(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlQuery query(connection());
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT * FROM ZRFileCard WHERE deleted=0 AND "
                                     "(plain_question LIKE ? ESCAPE '!' OR plain_answer LIKE ? "
                                     "ESCAPE '!') ORDER BY shared, orderID"));
        query.bindValue(0, QStringLiteral("%word42%"));
        query.bindValue(1, QStringLiteral("%word42%"));
        query.exec();
        int rows = 0;
        while (query.next()) {
            for (int c = 0; c < 24; ++c) {
                benchmark::DoNotOptimize(query.value(c));
            }
            ++rows;
        }
        state.counters["found"] = rows;
    }
}

} // namespace

// Arg 1: the card rows with options only (fileCardEntityOnly).
BENCHMARK(BM_StoreLesson10k_DAO)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StoreLesson10k_BareSQL)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadLesson10k_DAO)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadLesson10k_BareSQL)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Representations100k_DAO)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Representations100k_BareSQL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search100k_DAO)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search100k_BareSQL)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    QGuiApplication app(argc, argv);
    if (!ZRBenchDatabase::open(dir, kKeyMaterial)) {
        return 1;
    }
    ZRDatabase* db = getDatabase();
    exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category) VALUES (%1, 'lesson', 1), "
                        "(%2, 'bare', 1)")
             .arg(kLessonId)
             .arg(kBareLessonId));
    for (int id : manyLessonIds()) {
        exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category) VALUES (%1, 'l', 2)")
                 .arg(id));
    }
    if (!fillManyCards()) {
        return 1;
    }
    // The load benchmarks read the lesson the first store benchmark leaves behind.
    {
        QList<ZRFileCard*> cards = makeLesson();
        db->storeFilecard(cards, kLessonId);
        qDeleteAll(cards);
    }

    return ZRBenchDatabase::run(
        argc, argv,
        "one lesson of 10,000 cards (a quarter multiple choice with 3 options); 100,000 further "
        "cards in 20 lessons",
        "*_BareSQL: the same rows read (or written) by one bare SQL statement on the same "
        "enciphered file",
        QStringLiteral("Scale: a lesson of %1 cards; representations and search over %2 cards.\n"
                       "Each *_DAO time stands beside the *_BareSQL time of one bare SQL query "
                       "reading the same rows from the same enciphered file.")
            .arg(kLessonCards)
            .arg(kManyCards));
}
