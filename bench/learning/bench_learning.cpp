// A learning session over 100,000 cards, each step beside the same rows read or written
// by bare SQL statements on the same enciphered file:
// - loading the session (the learn controller with its engine and the cards' records);
// - drawing the next card (the random method's draw with the card loaded whole);
// - booking an answer (the answer statistic, the card's box and counts, and the day's
//   learning history with its box counts).
// Every step reports the median and the worst single operation besides the mean.
#include "ZRBenchDatabase.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDefaultOptionsWriter.h"
#include "ZRFileCard.h"
#include "ZRFilecardRepresentation.h"
#include "ZRGenericDao.h"
#include "ZRLearnController.h"
#include "ZRLearningOptions.h"
#include "ZRSystemInformation.h"

#include <QGuiApplication>
#include <QSqlQuery>
#include <QUuid>
#include <QVector>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

const int kCards = 100000;
const int kLessons = 20;
const int kFirstLesson = 100;
const int kFirstCard = 1000000;
const QString kKeyMaterial = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");

using ZRBenchDatabase::connection;
using ZRBenchDatabase::exec;

QList<int> lessonIds()
{
    return ZRBenchDatabase::idRange(kFirstLesson, kLessons);
}

// The times of single operations, reported as median and worst beside the mean.
class Timings
{
public:
    template <typename Step>
    void measure(Step step)
    {
        const auto start = std::chrono::steady_clock::now();
        step();
        const auto end = std::chrono::steady_clock::now();
        m_ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }

    void report(benchmark::State& state)
    {
        if (m_ms.empty()) {
            return;
        }
        std::sort(m_ms.begin(), m_ms.end());
        state.counters["median_ms"] = m_ms.at(m_ms.size() / 2);
        state.counters["worst_ms"] = m_ms.back();
    }

private:
    std::vector<double> m_ms;
};

// 100,000 cards in 20 lessons, each with its three learning-method rows (boxes 1 to 6,
// activated), this computer's statistics row and its user-data row, written in bulk.
bool fillCards()
{
    connection().transaction();
    bool ok = true;
    for (int lesson : lessonIds()) {
        ok = ok && exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category, cloudID) "
                                       "VALUES (%1, 'lesson %1', 1, %1)")
                            .arg(lesson));
    }
    ok = ok && exec(QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + "
                        "1 < %1) INSERT INTO ZRFileCard (id, orderID, spec, title, question, "
                        "answer, fk_lesson_filecard, plain_question, plain_answer, cloudID) SELECT "
                        "%2 + i, i, 0, 't', '<p>Question ' || i || '</p>', '<p>Answer ' || i || "
                        "'</p>', %3 + i % %4, 'Question ' || i, 'Answer ' || i, %2 + i FROM n")
                        .arg(kCards)
                        .arg(kFirstCard)
                        .arg(kFirstLesson)
                        .arg(kLessons));
    for (int method = 0; method < 3 && ok; ++method) {
        ok = exec(QStringLiteral("INSERT INTO ZRFilecardLearningMethod (fk_filecard, currentBox, "
                                 "lastLearned, fk_learning_method_id, activated) SELECT id, 1 + "
                                 "id % 6, '2026-01-01T10:00:00.000', %1, 1 FROM ZRFileCard")
                      .arg(method));
    }
    ok = ok && ZRBenchDatabase::addStatisticsAndUserdata();
    return connection().commit() && ok;
}

std::unique_ptr<ZRLearnController>& session()
{
    static std::unique_ptr<ZRLearnController> controller;
    return controller;
}

// The random-method session the draw and answer benchmarks share, started once.
ZRLearnController& runningSession()
{
    std::unique_ptr<ZRLearnController>& controller = session();
    if (!controller) {
        controller = std::make_unique<ZRLearnController>(ZRLearningMethod::random(), lessonIds());
        controller->startLearning();
    }
    return *controller;
}

void BM_LoadSession_Controller(benchmark::State& state)
{
    Timings timings;
    const ZRLearningMethod method(int(state.range(0)));
    for (auto _ : state) {
        timings.measure([&] {
            ZRLearnController controller(method, lessonIds());
            if (controller.numberOfFileCards() == 0) {
                state.SkipWithError("no cards in the session");
            }
        });
    }
    timings.report(state);
    state.SetItemsProcessed(state.iterations() * kCards);
}

void BM_LoadSession_BareSQL(benchmark::State& state)
{
    Timings timings;
    const QString statement =
        QStringLiteral(
            "SELECT f.id, m.currentBox, m.id, m.lastLearned, m.activated FROM "
            "ZRFileCard AS f JOIN ZRFilecardLearningMethod AS m ON (m.fk_filecard = "
            "f.id) WHERE f.deleted = 0 AND f.fk_lesson_filecard IN (%1) AND "
            "m.fk_learning_method_id = %2 ORDER BY f.fk_lesson_filecard, f.orderID, f.id")
            .arg(ZRGenericDao::joinIds(lessonIds()))
            .arg(state.range(0));
    for (auto _ : state) {
        timings.measure([&] {
            QSqlQuery query(connection());
            query.setForwardOnly(true);
            query.exec(statement);
            QVector<ZRFilecardRepresentation> cards;
            while (query.next()) {
                cards.append(ZRFilecardRepresentation(
                    query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(),
                    QDateTime::fromString(query.value(3).toString(), Qt::ISODateWithMs),
                    query.value(4).toBool()));
            }
            benchmark::DoNotOptimize(cards.size());
        });
    }
    timings.report(state);
    state.SetItemsProcessed(state.iterations() * kCards);
}

void BM_DrawNextCard_Controller(benchmark::State& state)
{
    ZRLearnController& controller = runningSession();
    Timings timings;
    for (auto _ : state) {
        timings.measure([&] { controller.drawNextFileCard(); });
        if (controller.drawnFileCard() == nullptr) {
            state.SkipWithError("no card drawn");
            break;
        }
    }
    timings.report(state);
}

void BM_DrawNextCard_BareSQL(benchmark::State& state)
{
    // The rows a draw reads: the card, its learning-method, statistics and user-data rows
    // and its lesson.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> cards(kFirstCard, kFirstCard + kCards - 1);
    QSqlQuery card(connection());
    card.prepare(QStringLiteral("SELECT * FROM ZRFileCard WHERE id = ?"));
    QSqlQuery methods(connection());
    methods.prepare(QStringLiteral("SELECT * FROM ZRFilecardLearningMethod WHERE fk_filecard = ?"));
    QSqlQuery statistics(connection());
    statistics.prepare(QStringLiteral("SELECT * FROM ZRFilecardStatistics WHERE fk_filecard = ?"));
    QSqlQuery userdata(connection());
    userdata.prepare(QStringLiteral("SELECT * FROM ZRFilecardUserdata WHERE fk_filecard = ?"));
    QSqlQuery lesson(connection());
    lesson.prepare(QStringLiteral("SELECT * FROM ZRLesson WHERE id = ?"));
    Timings timings;
    for (auto _ : state) {
        const int id = cards(random);
        timings.measure([&] {
            int lessonId = 0;
            for (QSqlQuery* query : {&card, &methods, &statistics, &userdata}) {
                query->bindValue(0, id);
                query->exec();
                while (query->next()) {
                    benchmark::DoNotOptimize(query->value(1));
                    if (query == &card) {
                        lessonId = query->value(7).toInt();
                    }
                }
            }
            lesson.bindValue(0, lessonId);
            lesson.exec();
            lesson.next();
            benchmark::DoNotOptimize(lesson.value(0));
        });
    }
    timings.report(state);
}

void BM_BookAnswer_Controller(benchmark::State& state)
{
    ZRLearnController& controller = runningSession();
    Timings timings;
    bool right = true;
    for (auto _ : state) {
        state.PauseTiming();
        controller.drawNextFileCard();
        state.ResumeTiming();
        timings.measure([&] {
            if (!(right ? controller.fileCardAnsweredRight()
                        : controller.fileCardAnsweredWrong())) {
                state.SkipWithError("the answer was refused");
            }
        });
        right = !right;
    }
    timings.report(state);
}

void BM_BookAnswer_BareSQL(benchmark::State& state)
{
    // The rows an answer writes, in one transaction: the answer statistic, the card's
    // learning-method and statistics rows and the day's history row. Arg 1 adds the two
    // counts of cards per box that refresh the history row.
    const QString hardwareId = ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString();
    exec(QStringLiteral("INSERT INTO ZRLearningHistory (fk_user, fk_learning_method_id, deviceID, "
                        "dateTimestamp) VALUES (1, 0, 'bare', 0)"));
    std::mt19937 random(11);
    std::uniform_int_distribution<int> cards(kFirstCard, kFirstCard + kCards - 1);
    QSqlQuery answer(connection());
    answer.prepare(QStringLiteral(
        "INSERT INTO ZRAnswerStatistics (uuid, card_cloudID, fk_filecard, rightAnswer, "
        "fk_learning_method_id, currentBox, hardwareID, startTime, answerTime) VALUES (?, ?, ?, "
        "?, 0, ?, ?, ?, ?)"));
    QSqlQuery method(connection());
    method.prepare(QStringLiteral(
        "UPDATE ZRFilecardLearningMethod SET currentBox = ?, lastLearned = ?, activated = 1, "
        "object_changed_timestamp = ?, changed = 1 WHERE fk_filecard = ? AND "
        "fk_learning_method_id = 0"));
    QSqlQuery statistics(connection());
    statistics.prepare(QStringLiteral(
        "UPDATE ZRFilecardStatistics SET rightAnswerCount = rightAnswerCount + 1, "
        "object_changed_timestamp = ?, changed = 1 WHERE fk_filecard = ? AND hardwareID = ?"));
    QSqlQuery history(connection());
    history.prepare(QStringLiteral(
        "UPDATE ZRLearningHistory SET rightAnswers = rightAnswers + 1, cardsInBox1 = ?, "
        "object_changed_timestamp = ?, changed = 1 WHERE deviceID = 'bare'"));
    const QString boxCount = QStringLiteral(
        "SELECT currentBox, count(currentBox) FROM ZRFileCard AS f CROSS JOIN ZRLesson AS l ON "
        "(f.fk_lesson_filecard = l.id) CROSS JOIN ZRFilecardLearningMethod AS fclm ON "
        "(fclm.fk_filecard = f.id) WHERE f.deleted = 0 AND fclm.fk_learning_method_id = 0 %1 "
        "GROUP BY currentBox");
    const QString today =
        QStringLiteral("AND lastLearned >= '%1' AND lastLearned < '%2'")
            .arg(QDateTime(QDate::currentDate(), QTime(0, 0)).toString(Qt::ISODate),
                 QDateTime(QDate::currentDate().addDays(1), QTime(0, 0)).toString(Qt::ISODate));
    Timings timings;
    for (auto _ : state) {
        const int id = cards(random);
        timings.measure([&] {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            connection().transaction();
            answer.addBindValue(QUuid::createUuid().toString());
            answer.addBindValue(id);
            answer.addBindValue(id);
            answer.addBindValue(1);
            answer.addBindValue(2);
            answer.addBindValue(hardwareId);
            answer.addBindValue(now - 4000);
            answer.addBindValue(now);
            answer.exec();
            method.addBindValue(3);
            method.addBindValue(QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
            method.addBindValue(now);
            method.addBindValue(id);
            method.exec();
            statistics.addBindValue(now);
            statistics.addBindValue(id);
            statistics.addBindValue(hardwareId);
            statistics.exec();
            int inBox1 = 0;
            if (state.range(0) != 0) {
                for (const QString& condition : {QString(), today}) {
                    QSqlQuery counts(connection());
                    counts.exec(boxCount.arg(condition));
                    while (counts.next()) {
                        inBox1 += counts.value(1).toInt();
                    }
                }
            }
            history.addBindValue(inBox1);
            history.addBindValue(now);
            history.exec();
            connection().commit();
        });
    }
    timings.report(state);
}

} // namespace

// Arg: the learning method (0 random, 1 long-time, 2 sequence).
BENCHMARK(BM_LoadSession_Controller)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_LoadSession_BareSQL)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_DrawNextCard_Controller)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_DrawNextCard_BareSQL)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_BookAnswer_Controller)->Unit(benchmark::kMillisecond)->Iterations(100);
// Arg 1: with the two box counts of the history.
BENCHMARK(BM_BookAnswer_BareSQL)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    QGuiApplication app(argc, argv);
    ZRLearningDefaultOptionsWriter writer;
    ZRDefaultOptionsWriter::install(&writer);
    if (!ZRBenchDatabase::open(dir, kKeyMaterial) || !fillCards()) {
        return 1;
    }
    benchmark::AddCustomContext("scale", "a learning session of 100,000 cards in 20 lessons");
    benchmark::AddCustomContext("compared with", "*_BareSQL: the same rows read or written by "
                                                 "bare SQL statements on the same enciphered file");
    std::printf(
        "%s\n",
        qPrintable(QStringLiteral(
                       "Scale: a session of %1 cards in %2 lessons (boxes 1 to 6).\n"
                       "Each *_Controller step stands beside the *_BareSQL statements reading or "
                       "writing the same rows on the same enciphered file; median_ms and worst_ms "
                       "are the median and the slowest single operation.")
                       .arg(kCards)
                       .arg(kLessons)));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The session stores its learning history before the database closes.
    session().reset();
    getDatabase()->closeDatabaseConnection();
    ZRDefaultOptionsWriter::install(nullptr);
    return 0;
}
