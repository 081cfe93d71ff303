// The download phase of a synchronisation at the scale of a large account: 100,000
// cards in 20 lessons of one category, each card with its user data, a learning-method
// record and a statistic (400,000 objects), brought from the local cloud test server over
// TLS into an empty enciphered database, with the card HTML processor installed as the
// running program installs it. The server holds the cards as an upload leaves them: the
// stored form of the pages the card editor (even cards) and the CSV importer (odd ones)
// write, about 460 bytes per text. Beside it, in the same run:
//  - RestOnly: the same eleven list requests made by the REST service alone, each answer
//    deciphered and read into objects (without the card HTML conversion) and then
//    dropped: the transfer's share;
//  - BareSQL: the same rows (the texts in the form the download stores, with their plain
//    texts) written into the database by bare prepared statements in one transaction,
//    every value computed beforehand: the storage's floor.
// Each prints its time, how far the client's resident memory rose at its peak (read from
// the kernel's high-water mark after resetting it) and the number of requests it sent.

#include "ZRBenchCardHtmlSync.h"
#include "ZRBenchCardTexts.h"
#include "ZRBenchCloud.h"
#include "ZRBenchDatabase.h"
#include "ZRBenchSync.h"
#include "ZRCloudTestServer.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRErrorService.h"
#include "ZRHtmlProcessor.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRSynchronizerDownload.h"
#include "ZRSystemInformation.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kCards = 100000;
constexpr int kLessons = 20;
constexpr qlonglong kSeeded = 1600000000000LL;

ZRCloudTestServer* g_server = nullptr;
qlonglong g_category = 0;
QList<qlonglong> g_lessons;
QList<qlonglong> g_cards;

// The texts of card i: what the server holds (the stored form of the editor's or the CSV
// importer's page), and what the download stores (its editor form and plain text).
struct CardTexts
{
    QString storedQuestion;
    QString storedAnswer;
    QString question;
    QString answer;
    QString plainQuestion;
    QString plainAnswer;
};
QVector<CardTexts> g_texts;

// The texts of every card, from the two kinds of page with the card's number in them.
void makeTexts()
{
    ZRHtmlProcessor* processor = ZRHtmlProcessor::instance();
    const auto storedForm = [processor](QString html) {
        processor->prepareHtmlForStorage(html, false, true);
        return html;
    };
    const auto editorForm = [processor](QString html) {
        processor->prepareHtmlForEditor(html, false, true);
        return html;
    };
    CardTexts forms[2];
    for (int imported = 0; imported < 2; ++imported) {
        const ZRBenchCardTexts::Texts page = ZRBenchCardTexts::cardTexts(imported == 1);
        CardTexts& form = forms[imported];
        form.storedQuestion = storedForm(page.question);
        form.storedAnswer = storedForm(page.answer);
        form.question = editorForm(form.storedQuestion);
        form.answer = editorForm(form.storedAnswer);
        form.plainQuestion = page.plainQuestion;
        form.plainAnswer = page.plainAnswer;
    }
    const QString placeholder = ZRBenchCardTexts::number();
    g_texts.resize(kCards);
    for (int i = 0; i < kCards; ++i) {
        const CardTexts& form = forms[i % 2];
        const QString number = QString::number(i);
        CardTexts& texts = g_texts[i];
        texts.storedQuestion = QString(form.storedQuestion).replace(placeholder, number);
        texts.storedAnswer = QString(form.storedAnswer).replace(placeholder, number);
        texts.question = QString(form.question).replace(placeholder, number);
        texts.answer = QString(form.answer).replace(placeholder, number);
        texts.plainQuestion = QString(form.plainQuestion).replace(placeholder, number);
        texts.plainAnswer = QString(form.plainAnswer).replace(placeholder, number);
    }
}

QList<qlonglong> seed(const QString& kind, const QJsonArray& objects)
{
    const QJsonObject reply = g_server
                                  ->control("POST", QStringLiteral("/_control/objects"),
                                            {{"username", ZRBenchSync::kUser},
                                             {"kind", kind},
                                             {"objects", objects},
                                             {"serverTime", kSeeded}})
                                  .object();
    QList<qlonglong> ids;
    for (const QJsonValue& id : reply.value("ids").toArray()) {
        ids.append(static_cast<qlonglong>(id.toDouble()));
    }
    return ids;
}

bool prepare(const ZRBenchSandbox& sandbox)
{
    g_server = ZRBenchSync::signInWithDatabase(sandbox, {{"filecards", 10 * kCards}});
    if (!g_server) {
        return false;
    }

    std::printf("Seeding the server...\n");
    std::fflush(stdout);
    makeTexts();
    g_category =
        seed("category",
             {QJsonObject{{"title", "Biologie"}, {"status", "ACTIVE"}, {"lastModified", kSeeded}}})
            .value(0);
    QJsonArray lessons;
    for (int i = 0; i < kLessons; ++i) {
        lessons.append(QJsonObject{{"title", QStringLiteral("Lektion %1").arg(i)},
                                   {"status", "ACTIVE"},
                                   {"category_ref", g_category},
                                   {"lastModified", kSeeded}});
    }
    g_lessons = seed("lesson", lessons);
    QJsonArray cards;
    for (int i = 0; i < kCards; ++i) {
        cards.append(QJsonObject{{"type", "TEXT"},
                                 {"displayType", "CLOZE"},
                                 {"status", "ACTIVE"},
                                 {"question", g_texts[i].storedQuestion},
                                 {"answer", g_texts[i].storedAnswer},
                                 {"lesson_ref", g_lessons.at(i % kLessons)},
                                 {"lastModified", kSeeded}});
    }
    g_cards = seed("filecard", cards);
    if (g_cards.size() != kCards) {
        std::fprintf(stderr, "seeding the cards failed\n");
        return false;
    }
    QJsonArray userdata;
    QJsonArray methods;
    QJsonArray statistics;
    for (int i = 0; i < kCards; ++i) {
        const qlonglong card = g_cards.at(i);
        userdata.append(QJsonObject{{"status", "ACTIVE"},
                                    {"card_ref", card},
                                    {"is_favourite", i % 7 == 0},
                                    {"lastModified", kSeeded}});
        methods.append(QJsonObject{{"status", "ACTIVE"},
                                   {"method_ref", 1},
                                   {"card_ref", card},
                                   {"currentBox", 1 + i % 6},
                                   {"lastModified", kSeeded}});
        statistics.append(QJsonObject{{"status", "ACTIVE"},
                                      {"card_ref", card},
                                      {"rightAnswerCount", i % 5},
                                      {"wrongAnswerCount", i % 3},
                                      {"lastModified", kSeeded}});
    }
    seed("filecarduserdata", userdata);
    seed("methodInfo", methods);
    seed("statistics", statistics);
    return true;
}

// Runs one measured step per iteration on the prepared database.
template <typename Step>
void measure(benchmark::State& state, Step step)
{
    ZRBenchCloud::measure(state, g_server, ZRBenchSync::clearContent, step);
}

bool runPhase()
{
    QSqlQuery count(ZRBenchDatabase::connection());
    const bool succeeded = ZRBenchSync::runDownloadPhase();
    count.exec(QStringLiteral("SELECT count(*) FROM ZRFileCard"));
    return succeeded && count.next() && count.value(0).toInt() == kCards;
}

void BM_DownloadPhase(benchmark::State& state)
{
    measure(state, runPhase);
}

void BM_RestOnly(benchmark::State& state)
{
    measure(state, ZRBenchCardHtmlSync::runRestDownloadsWithoutConversion);
}

// The same rows by bare prepared statements in one transaction.
bool runBareSql()
{
    QSqlDatabase db = ZRBenchDatabase::connection();
    if (!db.transaction()) {
        return false;
    }
    const QString hardwareId = ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString();
    QSqlQuery category(db);
    category.prepare(QStringLiteral("INSERT INTO ZRCategory (title, fk_user, cloudID, "
                                    "object_changed_timestamp) VALUES (?, 1, ?, ?)"));
    category.addBindValue(QStringLiteral("Biologie"));
    category.addBindValue(g_category);
    category.addBindValue(kSeeded);
    bool ok = ZRBenchDatabase::exec(category);
    const int categoryId = category.lastInsertId().toInt();
    QSqlQuery lesson(db);
    lesson.prepare(QStringLiteral("INSERT INTO ZRLesson (title, fk_category, cloudID, "
                                  "object_changed_timestamp) VALUES (?, ?, ?, ?)"));
    QList<int> lessonIds;
    for (int i = 0; ok && i < kLessons; ++i) {
        lesson.addBindValue(QStringLiteral("Lektion %1").arg(i));
        lesson.addBindValue(categoryId);
        lesson.addBindValue(g_lessons.at(i));
        lesson.addBindValue(kSeeded);
        ok = ZRBenchDatabase::exec(lesson);
        lessonIds.append(lesson.lastInsertId().toInt());
    }
    QSqlQuery card(db);
    card.prepare(QStringLiteral("INSERT INTO ZRFileCard (question, answer, fk_lesson_filecard, "
                                "cloudID, object_changed_timestamp, plain_question, "
                                "plain_answer) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery userdata(db);
    userdata.prepare(QStringLiteral("INSERT INTO ZRFilecardUserdata (cloudID, "
                                    "object_changed_timestamp, is_favourite, fk_filecard) "
                                    "VALUES (?, ?, ?, ?)"));
    QSqlQuery method(db);
    method.prepare(QStringLiteral("INSERT INTO ZRFilecardLearningMethod (fk_filecard, "
                                  "currentBox, fk_learning_method_id, object_changed_timestamp) "
                                  "VALUES (?, ?, 1, ?)"));
    QSqlQuery statistic(db);
    statistic.prepare(QStringLiteral("INSERT INTO ZRFilecardStatistics (fk_filecard, "
                                     "rightAnswerCount, wrongAnswerCount, hardwareID, "
                                     "card_cloudID, object_changed_timestamp) VALUES (?, ?, ?, "
                                     "?, ?, ?)"));
    for (int i = 0; ok && i < kCards; ++i) {
        const CardTexts& texts = g_texts[i];
        card.addBindValue(texts.question);
        card.addBindValue(texts.answer);
        card.addBindValue(lessonIds.at(i % kLessons));
        card.addBindValue(g_cards.at(i));
        card.addBindValue(kSeeded);
        card.addBindValue(texts.plainQuestion);
        card.addBindValue(texts.plainAnswer);
        ok = ZRBenchDatabase::exec(card);
        const int cardId = card.lastInsertId().toInt();
        userdata.addBindValue(0);
        userdata.addBindValue(kSeeded);
        userdata.addBindValue(i % 7 == 0 ? 1 : 0);
        userdata.addBindValue(cardId);
        method.addBindValue(cardId);
        method.addBindValue(1 + i % 6);
        method.addBindValue(kSeeded);
        statistic.addBindValue(cardId);
        statistic.addBindValue(i % 5);
        statistic.addBindValue(i % 3);
        statistic.addBindValue(hardwareId);
        statistic.addBindValue(g_cards.at(i));
        statistic.addBindValue(kSeeded);
        ok = ok && ZRBenchDatabase::exec(userdata) && ZRBenchDatabase::exec(method) &&
             ZRBenchDatabase::exec(statistic);
    }
    return ok ? db.commit() : (db.rollback(), false);
}

void BM_BareSQL(benchmark::State& state)
{
    measure(state, runBareSql);
}

} // namespace

BENCHMARK(BM_DownloadPhase)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RestOnly)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSQL)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return ZRBenchCardHtmlSync::run(
        argc, argv, prepare, []() { g_texts.clear(); },
        "100,000 cards in 20 lessons (card HTML of about 460 bytes per text), each with "
        "user data, a learning-method record and a statistic (400,000 objects), with the "
        "card HTML processor installed",
        "the same answers through the REST service alone; the same rows by bare SQL",
        QStringLiteral("Scale: 100,000 cards with their records from the local cloud test "
                       "server into an empty enciphered database; beside it the REST "
                       "transfer alone and the rows written by bare SQL"));
}
