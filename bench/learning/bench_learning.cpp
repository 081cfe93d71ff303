// A learning session over 100,000 cards in 20 lessons, each step of ours beside its
// floor: bare SQL reading or writing the same rows on the same enciphered file, with every
// value it writes computed beforehand.
// - LoadSession/<method>: the learn controller with its engine and the cards' records;
// - DrawNextCard: the random method's draw with the card loaded whole;
// - BookAnswer/<method>: one answer booked in a running session of each method (the
//   answer statistic, the card's box and counts, the day's learning history with its box
//   counts), each in one transaction.
// Every step reports the median and the worst single operation besides the mean.
#include "ZRBenchCardTexts.h"
#include "ZRBenchDatabase.h"
#include "ZRBenchStatements.h"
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
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

const int kCards = 100000;
const int kLessons = 20;
const int kFirstLesson = 100;
const int kFirstCard = 1000000;
const int kAnswers = 100;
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

// 100,000 cards in 20 lessons, their texts as the editor (even cards) and the CSV importer
// (odd cards) write them, each with its three learning-method rows (boxes 1 to 6, activated,
// learned months ago), this computer's statistics row and its user-data row, written in
// bulk.
bool fillCards()
{
    connection().transaction();
    bool ok = true;
    for (int lesson : lessonIds()) {
        ok = ok && exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category, cloudID) "
                                       "VALUES (%1, 'lesson %1', 1, %1)")
                            .arg(lesson));
    }
    ok = ok && exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                                   "WHERE i + 1 < %1) INSERT INTO ZRFileCard (id, orderID, spec, "
                                   "title, fk_lesson_filecard, cloudID) SELECT %2 + i, i, 0, '', "
                                   "%3 + i % %4, %2 + i FROM n")
                        .arg(kCards)
                        .arg(kFirstCard)
                        .arg(kFirstLesson)
                        .arg(kLessons));
    ok = ok && ZRBenchCardTexts::writeTexts(connection());
    for (int method = 0; method < 3 && ok; ++method) {
        ok = exec(QStringLiteral("INSERT INTO ZRFilecardLearningMethod (fk_filecard, currentBox, "
                                 "lastLearned, fk_learning_method_id, activated) SELECT id, 1 + "
                                 "id % 6, '2026-01-01T10:00:00.000', %1, 1 FROM ZRFileCard")
                      .arg(method));
    }
    ok = ok && ZRBenchDatabase::addStatisticsAndUserdata();
    return connection().commit() && ok;
}

// The running session of each method, started once.
std::map<int, std::unique_ptr<ZRLearnController>>& sessions()
{
    static std::map<int, std::unique_ptr<ZRLearnController>> controllers;
    return controllers;
}

ZRLearnController& runningSession(int method)
{
    std::unique_ptr<ZRLearnController>& controller = sessions()[method];
    if (!controller) {
        controller = std::make_unique<ZRLearnController>(ZRLearningMethod(method), lessonIds());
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

// The rows the engines read: each card's record of the method, in the order of the
// lessons and cards.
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
        timings.measure([&] { benchmark::DoNotOptimize(ZRBenchDatabase::readAll(statement, 5)); });
    }
    timings.report(state);
    state.SetItemsProcessed(state.iterations() * kCards);
}

void BM_DrawNextCard_Controller(benchmark::State& state)
{
    ZRLearnController& controller = runningSession(ZRLearningMethod::random().id());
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

// Arg: the learning method. Each iteration draws a card (untimed) and books an answer,
// right and wrong by turns.
void BM_BookAnswer_Controller(benchmark::State& state)
{
    ZRLearnController& controller = runningSession(int(state.range(0)));
    Timings timings;
    bool right = true;
    for (auto _ : state) {
        state.PauseTiming();
        controller.drawNextFileCard();
        if (controller.drawnFileCard() == nullptr) {
            // A round of the sequence method ended: the next draw starts the repetitions.
            controller.drawNextFileCard();
        }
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

// What one answer writes, made before the timing starts.
struct BareAnswer
{
    int card = 0;
    QString uuid;
    qint64 startTime = 0;
    qint64 answerTime = 0;
    int box = 0;
    QString lastLearned;
    qint64 changed = 0;
    QString device;
};

// The rows an answer writes, in one transaction, by bare SQL with values computed
// beforehand: the answer statistic, the card's learning-method and statistics rows, the
// day's history row with its counts (the one that ours stores for the method).
void BM_BookAnswer_BareSQL(benchmark::State& state)
{
    const int method = int(state.range(0));
    const QString hardwareId = ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString();
    exec(QStringLiteral("INSERT INTO ZRLearningHistory (fk_user, fk_learning_method_id, deviceID, "
                        "dateTimestamp) VALUES (1, %1, 'bare', 0)")
             .arg(method));
    std::mt19937 random(static_cast<std::mt19937::result_type>(11 + method));
    std::uniform_int_distribution<int> cards(kFirstCard, kFirstCard + kCards - 1);
    std::vector<BareAnswer> answers;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < kAnswers + 1; ++i) {
        BareAnswer answer;
        answer.card = cards(random);
        answer.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        answer.startTime = now + i * 5000;
        answer.answerTime = answer.startTime + 4000;
        answer.box = 1 + i % 6;
        answer.lastLearned =
            QDateTime::fromMSecsSinceEpoch(answer.answerTime).toString(Qt::ISODateWithMs);
        answer.changed = answer.answerTime;
        answer.device = hardwareId;
        answers.push_back(answer);
    }
    QSqlQuery answer(connection());
    answer.prepare(QStringLiteral(
        "INSERT INTO ZRAnswerStatistics (uuid, card_cloudID, fk_filecard, rightAnswer, "
        "fk_learning_method_id, currentBox, hardwareID, startTime, answerTime) VALUES (?, ?, ?, "
        "?, ?, ?, ?, ?, ?)"));
    QSqlQuery learningMethod(connection());
    learningMethod.prepare(QStringLiteral(
        "UPDATE ZRFilecardLearningMethod SET currentBox = ?, lastLearned = ?, activated = 1, "
        "object_changed_timestamp = ?, changed = 1 WHERE fk_filecard = ? AND "
        "fk_learning_method_id = ?"));
    QSqlQuery statistics(connection());
    statistics.prepare(QStringLiteral(
        "UPDATE ZRFilecardStatistics SET rightAnswerCount = ?, wrongAnswerCount = ?, "
        "object_changed_timestamp = ?, changed = 1 WHERE fk_filecard = ? AND hardwareID = ?"));
    QSqlQuery history(connection());
    history.prepare(QStringLiteral(
        "UPDATE ZRLearningHistory SET durationSecs = ?, rightAnswers = ?, wrongAnswers = ?, "
        "numberOfCardsViewed = ?, cardsInBox1 = ?, cardsInBox2 = ?, cardsInBox3 = ?, "
        "cardsInBox4 = ?, cardsInBox5 = ?, cardsInBox6 = ?, object_changed_timestamp = ?, "
        "changed = 1 WHERE deviceID = 'bare' AND fk_learning_method_id = ?"));
    Timings timings;
    std::size_t next = 0;
    for (auto _ : state) {
        const BareAnswer& values = answers.at(next++ % answers.size());
        timings.measure([&] {
            connection().transaction();
            answer.addBindValue(values.uuid);
            answer.addBindValue(values.card);
            answer.addBindValue(values.card);
            answer.addBindValue(1);
            answer.addBindValue(method);
            answer.addBindValue(values.box);
            answer.addBindValue(values.device);
            answer.addBindValue(values.startTime);
            answer.addBindValue(values.answerTime);
            answer.exec();
            learningMethod.addBindValue(values.box);
            learningMethod.addBindValue(values.lastLearned);
            learningMethod.addBindValue(values.changed);
            learningMethod.addBindValue(values.card);
            learningMethod.addBindValue(method);
            learningMethod.exec();
            statistics.addBindValue(int(next));
            statistics.addBindValue(int(next / 2));
            statistics.addBindValue(values.changed);
            statistics.addBindValue(values.card);
            statistics.addBindValue(values.device);
            statistics.exec();
            history.addBindValue(int(next * 4));
            history.addBindValue(int(next));
            history.addBindValue(int(next / 2));
            history.addBindValue(int(next));
            for (int box = 1; box <= 6; ++box) {
                history.addBindValue(kCards / 6 + box);
            }
            history.addBindValue(values.changed);
            history.addBindValue(method);
            history.exec();
            connection().commit();
        });
    }
    timings.report(state);
}

// The statements one answer of ours runs, printed once, so that the bare side can be
// checked against them.
void printStatementsOfOneAnswer()
{
    ZRLearnController controller(ZRLearningMethod::random(), lessonIds());
    controller.startLearning();
    controller.drawNextFileCard();
    ZRBenchStatements statements;
    controller.fileCardAnsweredRight();
    std::printf("The statements of one answer of ours:\n");
    statements.print();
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
BENCHMARK(BM_BookAnswer_Controller)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kAnswers);
BENCHMARK(BM_BookAnswer_BareSQL)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kAnswers);

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    QGuiApplication app(argc, argv);
    ZRLearningDefaultOptionsWriter writer;
    ZRDefaultOptionsWriter::install(&writer);
    if (!ZRBenchDatabase::open(dir, kKeyMaterial) || !fillCards()) {
        return 1;
    }
    printStatementsOfOneAnswer();
    benchmark::AddCustomContext("scale", "a learning session of 100,000 cards in 20 lessons");
    benchmark::AddCustomContext("compared with",
                                "*_BareSQL: the same rows read or written by bare SQL with "
                                "values computed beforehand, on the same enciphered file");
    std::printf(
        "%s\n",
        qPrintable(QStringLiteral("Scale: sessions of %1 cards in %2 lessons (boxes 1 to 6), card "
                                  "texts as the editor and the CSV importer write them.\n"
                                  "Each *_Controller step stands beside the *_BareSQL statements "
                                  "reading or writing the same rows on the same enciphered file; "
                                  "median_ms and worst_ms are the median and the slowest single "
                                  "operation.")
                       .arg(kCards)
                       .arg(kLessons)));
    ZRBenchComparison::run(argc, argv, {"_Controller", "_BareSQL", nullptr, "bare SQL"});
    // The sessions store their learning histories before the database closes.
    sessions().clear();
    getDatabase()->closeDatabaseConnection();
    ZRDefaultOptionsWriter::install(nullptr);
    return 0;
}
