// The upload phase of a synchronisation at the scale of a busy learner: 10,000 new cards
// in 10 lessons of one category, each card with its user data, a learning-method record,
// a statistic and two answers (50,000 progress records and answers), sent to the local
// cloud test server over TLS from an enciphered database. Beside it, in the same run:
//  - BareSQL: the same changed rows read by bare prepared statements: the storage's floor
//    of what the upload must read.
// Each prints its time, how far the client's resident memory rose at its peak and the
// number of requests it sent.

#include "ZRBenchCloud.h"
#include "ZRBenchDatabase.h"
#include "ZRBenchSync.h"
#include "ZRCloudTestServer.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRSynchronizerUpload.h"
#include "ZRSystemInformation.h"

#include <QEventLoop>
#include <QSqlQuery>
#include <QTimer>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kCards = 10000;
constexpr int kLessons = 10;
constexpr qlonglong kSeeded = 1600000000000LL;

ZRCloudTestServer* g_server = nullptr;

bool prepare(const ZRBenchSandbox& sandbox)
{
    g_server = ZRBenchSync::signInWithDatabase(sandbox, {{"filecards", 1000 * kCards}});
    return g_server != nullptr;
}

// The learner's new content, every row changed and without cloud id.
bool writeChangedContent()
{
    for (const char* table :
         {"ZRCategory", "ZRLesson", "ZRFileCard", "ZRFilecardUserdata", "ZRFilecardLearningMethod",
          "ZRFilecardStatistics", "ZRAnswerStatistics", "ZRMedia", "ZROption", "ZRLearnSelection",
          "ZRLearningHistory"}) {
        if (!ZRBenchDatabase::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)))) {
            return false;
        }
    }
    QSqlDatabase db = ZRBenchDatabase::connection();
    if (!db.transaction()) {
        return false;
    }
    const QString hardwareId = ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString();
    bool ok = ZRBenchDatabase::exec(QStringLiteral(
        "INSERT INTO ZRCategory (id, title, fk_user, object_changed_timestamp, changed) VALUES "
        "(1, 'Biologie', 1, 1600000000000, 1)"));
    for (int i = 0; ok && i < kLessons; ++i) {
        ok = ZRBenchDatabase::exec(
            QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category, "
                           "object_changed_timestamp, changed) VALUES (%1, 'Lektion %1', 1, "
                           "1600000000000, 1)")
                .arg(i + 1));
    }
    QSqlQuery card(db);
    card.prepare(QStringLiteral("INSERT INTO ZRFileCard (id, question, answer, "
                                "fk_lesson_filecard, object_changed_timestamp, changed) VALUES "
                                "(?, ?, ?, ?, ?, 1)"));
    QSqlQuery userdata(db);
    userdata.prepare(QStringLiteral("INSERT INTO ZRFilecardUserdata (is_favourite, fk_filecard, "
                                    "object_changed_timestamp, changed) VALUES (?, ?, ?, 1)"));
    QSqlQuery method(db);
    method.prepare(QStringLiteral("INSERT INTO ZRFilecardLearningMethod (fk_filecard, currentBox, "
                                  "fk_learning_method_id, activated, object_changed_timestamp, "
                                  "changed) VALUES (?, ?, 1, 1, ?, 1)"));
    QSqlQuery statistic(db);
    statistic.prepare(QStringLiteral("INSERT INTO ZRFilecardStatistics (fk_filecard, "
                                     "rightAnswerCount, wrongAnswerCount, hardwareID, "
                                     "object_changed_timestamp, changed) VALUES (?, ?, ?, ?, ?, "
                                     "1)"));
    QSqlQuery answer(db);
    answer.prepare(QStringLiteral("INSERT INTO ZRAnswerStatistics (uuid, card_cloudID, "
                                  "fk_filecard, rightAnswer, fk_learning_method_id, currentBox, "
                                  "hardwareID, startTime, answerTime) VALUES (?, 0, ?, ?, 1, 1, "
                                  "?, ?, ?)"));
    for (int i = 0; ok && i < kCards; ++i) {
        const int id = i + 1;
        card.addBindValue(id);
        card.addBindValue(
            QStringLiteral("<p>Frage %1: Was ist das Kraftwerk der Zelle?</p>").arg(i));
        card.addBindValue(QStringLiteral("<p>Antwort %1: Mitochondrium</p>").arg(i));
        card.addBindValue(1 + i % kLessons);
        card.addBindValue(kSeeded);
        userdata.addBindValue(i % 7 == 0 ? 1 : 0);
        userdata.addBindValue(id);
        userdata.addBindValue(kSeeded);
        method.addBindValue(id);
        method.addBindValue(1 + i % 6);
        method.addBindValue(kSeeded);
        statistic.addBindValue(id);
        statistic.addBindValue(i % 5);
        statistic.addBindValue(i % 3);
        statistic.addBindValue(hardwareId);
        statistic.addBindValue(kSeeded);
        ok = ZRBenchDatabase::exec(card) && ZRBenchDatabase::exec(userdata) &&
             ZRBenchDatabase::exec(method) && ZRBenchDatabase::exec(statistic);
        for (int a = 0; ok && a < 2; ++a) {
            answer.addBindValue(QUuid::createUuid().toString(QUuid::WithBraces));
            answer.addBindValue(id);
            answer.addBindValue(a);
            answer.addBindValue(hardwareId);
            answer.addBindValue(kSeeded + a * 1000);
            answer.addBindValue(kSeeded + a * 1000 + 500);
            ok = ZRBenchDatabase::exec(answer);
        }
    }
    return db.commit() && ok;
}

// Runs one measured step per iteration on the prepared database.
template <typename Step>
void measure(benchmark::State& state, Step step)
{
    ZRBenchCloud::measure(state, g_server, writeChangedContent, step);
}

bool runPhase()
{
    const bool succeeded = ZRBenchSync::runUploadPhase();
    QSqlQuery count(ZRBenchDatabase::connection());
    count.exec(
        QStringLiteral("SELECT count(*) FROM ZRFileCard WHERE changed = 0 AND cloudID <> 0"));
    return succeeded && count.next() && count.value(0).toInt() == kCards;
}

void BM_UploadPhase(benchmark::State& state)
{
    measure(state, runPhase);
}

// The changed rows the upload reads, by bare prepared statements.
bool runBareSql()
{
    qlonglong rows = 0;
    for (const char* statement :
         {"SELECT * FROM ZRCategory WHERE changed = 1", "SELECT * FROM ZRLesson WHERE changed = 1",
          "SELECT * FROM ZRFileCard WHERE changed = 1",
          "SELECT * FROM ZRFilecardUserdata WHERE changed = 1",
          "SELECT * FROM ZRFilecardLearningMethod WHERE changed = 1",
          "SELECT * FROM ZRFilecardStatistics WHERE changed = 1",
          "SELECT * FROM ZRAnswerStatistics"}) {
        QSqlQuery query(ZRBenchDatabase::connection());
        if (!query.exec(QString::fromLatin1(statement))) {
            return false;
        }
        while (query.next()) {
            ++rows;
        }
    }
    return rows > 5 * kCards;
}

void BM_BareSQL(benchmark::State& state)
{
    measure(state, runBareSql);
}

} // namespace

BENCHMARK(BM_UploadPhase)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSQL)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return ZRBenchSync::run(
        argc, argv, prepare,
        "10,000 new cards in 10 lessons, each with user data, a learning-method record, a "
        "statistic and two answers (60,000 objects)",
        "the same changed rows read by bare SQL",
        QStringLiteral("Scale: 10,000 changed cards with their user data and progress records "
                       "from an enciphered database to the local cloud test server; beside it "
                       "the rows read by bare SQL"));
}
