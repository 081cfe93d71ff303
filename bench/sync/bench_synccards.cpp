// A lesson of 20,000 cards as the CSV importer writes them (a page of card HTML with its
// style header for every text, about 460 bytes), synchronised with the card HTML processor
// installed as the running program installs it, to and from the local cloud test server
// over TLS from an enciphered database. Beside each phase, in the same run:
//  - UploadRestOnly: the same creations and updates in the same parts through the REST
//    service alone, of the same objects the upload sends (the cards, whose stored forms
//    were computed beforehand, and their user data, read beforehand): the transfer's
//    share of the upload;
//  - DownloadRestOnly: the same eleven list requests through the REST service alone, each
//    answer read into objects (without the card HTML conversion) and dropped.
// Each prints its time, how far the client's resident memory rose at its peak and the
// number of requests it sent.

#include "ZRBenchCardHtmlSync.h"
#include "ZRBenchCloud.h"
#include "ZRBenchDatabase.h"
#include "ZRBenchSync.h"
#include "ZRCardHtmlConverter.h"
#include "ZRCategory.h"
#include "ZRCloudReply.h"
#include "ZRCloudTestServer.h"
#include "ZRCsvFileImporter.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDatabaseTexts.h"
#include "ZRFileCard.h"
#include "ZRFilecardUserdata.h"
#include "ZRHtmlProcessor.h"
#include "ZRLesson.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kCards = 20000;
constexpr int kPartSize = 500;
const QJsonObject kAccount{{"filecards", 10 * kCards}};

ZRCloudTestServer* g_server = nullptr;
// The imported lesson as the importer built it: its cards are the objects the REST-only
// upload sends.
std::unique_ptr<ZRCategory> g_category;
// The user data of those cards as the database holds them: the upload sends them too.
std::vector<std::unique_ptr<ZRFilecardUserdata>> g_userdata;

int count(const QString& statement)
{
    QSqlQuery query(ZRBenchDatabase::connection());
    return query.exec(statement) && query.next() ? query.value(0).toInt() : -1;
}

// The CSV file of a learner's vocabulary: question, answer and crib on each line.
bool writeCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QByteArray bytes;
    for (int i = 0; i < kCards; ++i) {
        bytes += QStringLiteral("Wie heißt Nr. %1 auf Französisch: \"der Fuchs\"?;le renard "
                                "(%1);Tiere im Wald, Lektion %2\r\n")
                     .arg(i)
                     .arg(i % 40)
                     .toUtf8();
    }
    return file.write(bytes) == bytes.size();
}

bool prepare(const ZRBenchSandbox& sandbox)
{
    g_server = ZRBenchSync::signInWithDatabase(sandbox, kAccount);
    if (!g_server) {
        return false;
    }
    const QString path = sandbox.filePath(QStringLiteral("vokabeln.csv"));
    if (!writeCsv(path)) {
        return false;
    }
    std::printf("Importing the CSV lesson...\n");
    std::fflush(stdout);
    g_category = std::make_unique<ZRCategory>();
    g_category->setTitle(QStringLiteral("Französisch"));
    if (!getDatabase()->storeCategory(g_category.get(),
                                      ZRUserController::instance()->getCurrentUser()->id())) {
        return false;
    }
    QFile file(path);
    ZRCsvFileImporter importer(&file);
    importer.setEncoding(QStringLiteral("UTF-8"));
    importer.setFont(QFont(QStringLiteral("Arial"), 12));
    if (!importer.importLesson(g_category.get(), QStringLiteral("Wortschatz"))) {
        return false;
    }
    // The lesson's cards as objects, for the upload through the REST service alone.
    ZRLesson* lesson = g_category->lessons().value(0);
    if (!lesson ||
        (lesson->filecards().isEmpty() && !getDatabase()->loadAllFilecardsForLesson(lesson)) ||
        lesson->filecards().size() != kCards) {
        std::fprintf(stderr, "the imported lesson's cards could not be loaded\n");
        return false;
    }
    // The cards' user data as objects, read once.
    QList<ZRBusinessLogicObject*> userdata;
    if (!getDatabase()->loadChangedObjectsOfType(
            ZRTextTable::systemText(ZRDatabaseTexts::UserdataTable), userdata)) {
        return false;
    }
    for (ZRBusinessLogicObject* object : qAsConst(userdata)) {
        g_userdata.emplace_back(qobject_cast<ZRFilecardUserdata*>(object));
        if (!g_userdata.back()) {
            delete object;
            return false;
        }
    }
    if (g_userdata.size() != static_cast<size_t>(kCards)) {
        std::fprintf(stderr, "the imported lesson's user data could not be loaded\n");
        return false;
    }
    // Only the content goes: the learning records of the import are not part of it.
    return ZRBenchDatabase::exec(QStringLiteral("DELETE FROM ZRFilecardLearningMethod")) &&
           ZRBenchDatabase::exec(QStringLiteral("DELETE FROM ZRFilecardStatistics")) &&
           count(QStringLiteral("SELECT count(*) FROM ZRFileCard")) == kCards;
}

// A server that knows nothing of the learner's content, and the content new again.
bool freshUpload()
{
    g_server->reset();
    if (!ZRBenchCloud::signIn(ZRBenchSync::kUser, ZRBenchSync::kUserId, ZRBenchSync::kRegistration,
                              kAccount)) {
        return false;
    }
    for (const char* table : {"ZRCategory", "ZRLesson", "ZRFileCard", "ZRFilecardUserdata"}) {
        if (!ZRBenchDatabase::exec(
                QStringLiteral("UPDATE %1 SET cloudID = 0, changed = 1").arg(table))) {
            return false;
        }
    }
    return true;
}

bool uploadPhase()
{
    return ZRBenchSync::runUploadPhase(kPartSize) &&
           count(QStringLiteral(
               "SELECT count(*) FROM ZRFileCard WHERE changed = 0 AND cloudID > 0")) == kCards;
}

// Sends one request, then waits for the answer the signal brings or an error.
template <typename Signal>
bool exchange(Signal signal, const std::function<ZRCloudReply*()>& send)
{
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    QEventLoop loop;
    bool answered = false;
    const auto done = QObject::connect(rest, signal, &loop, [&]() {
        answered = true;
        loop.quit();
    });
    const auto failed =
        QObject::connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, &loop,
                         [&](ErrorObject* error) {
                             std::fprintf(stderr, "%s\n", qPrintable(error->toString()));
                             error->setHandledBy("bench", "exchange", true);
                             loop.quit();
                         });
    if (send() != nullptr) {
        loop.exec();
    }
    QObject::disconnect(done);
    QObject::disconnect(failed);
    return answered;
}

// The card objects ready to be sent: the lesson's reference given, every stored form
// computed.
bool prepareRestUpload()
{
    if (!freshUpload()) {
        return false;
    }
    ZRLesson* lesson = g_category->lessons().first();
    for (ZRFileCard* card : lesson->filecards()) {
        card->setCloudID(0);
        card->question();
        card->answer();
        card->crib();
    }
    for (const std::unique_ptr<ZRFilecardUserdata>& data : g_userdata) {
        data->setCloudID(0);
        data->setCard_ref(0);
    }
    g_category->setCloudID(0);
    lesson->setCloudID(0);
    return true;
}

bool restUpload()
{
    using Rest = ZRRestfulCommunicationService;
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    ZRLesson* lesson = g_category->lessons().first();
    if (!exchange(&Rest::signalCategoriesCreatedOrUpdated,
                  [&]() { return rest->createCategories({g_category.get()}); })) {
        return false;
    }
    lesson->setCategory_ref(g_category->cloudID());
    if (!exchange(&Rest::signalLessonsCreatedOrUpdated,
                  [&]() { return rest->createLessons({lesson}); })) {
        return false;
    }
    const QList<ZRFileCard*> cards = lesson->filecards();
    for (ZRFileCard* card : cards) {
        card->setLesson_ref(lesson->cloudID());
    }
    for (int start = 0; start < cards.size(); start += kPartSize) {
        const QList<ZRFileCard*> part = cards.mid(start, kPartSize);
        if (!exchange(&Rest::signalFilecardsCreatedOrUpdated,
                      [&]() { return rest->createFilecards(part); })) {
            return false;
        }
    }
    // The user data name their cards by the cloud ids the cards were just given.
    QHash<qlonglong, qlonglong> cloudIdOfCard;
    cloudIdOfCard.reserve(cards.size());
    for (const ZRFileCard* card : cards) {
        cloudIdOfCard.insert(card->id(), card->cloudID());
    }
    ZRFilecardUserdataList userdata;
    userdata.reserve(static_cast<int>(g_userdata.size()));
    for (const std::unique_ptr<ZRFilecardUserdata>& data : g_userdata) {
        data->setCard_ref(cloudIdOfCard.value(data->filecardKey()));
        userdata.append(data.get());
    }
    for (int start = 0; start < userdata.size(); start += kPartSize) {
        const ZRFilecardUserdataList part = userdata.mid(start, kPartSize);
        if (!exchange(&Rest::signalFilecardUserdataCreatedOrUpdated,
                      [&]() { return rest->createFilecardUserdata(part); })) {
            return false;
        }
    }
    return true;
}

void BM_UploadPhase(benchmark::State& state)
{
    ZRBenchCloud::measure(state, g_server, freshUpload, uploadPhase);
}

void BM_UploadRestOnly(benchmark::State& state)
{
    ZRBenchCloud::measure(state, g_server, prepareRestUpload, restUpload);
}

// The server holds the lesson as the last upload left it.
bool downloadPhase()
{
    return ZRBenchSync::runDownloadPhase() &&
           count(QStringLiteral("SELECT count(*) FROM ZRFileCard")) == kCards;
}

void BM_DownloadPhase(benchmark::State& state)
{
    ZRBenchCloud::measure(state, g_server, ZRBenchSync::clearContent, downloadPhase);
}

void BM_DownloadRestOnly(benchmark::State& state)
{
    ZRBenchCloud::measure(
        state, g_server, []() { return true; },
        ZRBenchCardHtmlSync::runRestDownloadsWithoutConversion);
}

} // namespace

BENCHMARK(BM_UploadPhase)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UploadRestOnly)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadPhase)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadRestOnly)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return ZRBenchCardHtmlSync::run(
        argc, argv, prepare,
        []() {
            g_category.reset();
            g_userdata.clear();
        },
        "20,000 cards of a CSV lesson (card HTML of about 460 bytes per text), with the card "
        "HTML processor installed",
        "the same requests through the REST service alone",
        QStringLiteral("Scale: a CSV lesson of 20,000 cards uploaded to the local cloud test "
                       "server and downloaded into an empty enciphered database; beside each "
                       "the REST calls alone"));
}
