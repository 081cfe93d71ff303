// 1,000 updates of 100 cards each (operation 19) sent one after the other to the
// local cloud test server over TLS, enciphered as the program sends them, beside the
// same 1,000 updates with plain bodies (the server's plain switch on) and beside the
// client's own share of the work: writing the JSON of the 100 cards and enciphering
// the body with a bare ZROpenSslAes.

#include "ZRBenchCloud.h"
#include "ZRBenchRegistration.h"
#include "ZRBenchSandbox.h"
#include "ZRCloudTestServer.h"
#include "ZRCommunicationAccessorService.h"
#include "ZRCryptoService.h"
#include "ZRFileCard.h"
#include "ZRJsonParser.h"
#include "ZROpenSslAes.h"
#include "ZRServiceAccessor.h"
#include "ZRSystemInformation.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRequests = 1000;
constexpr int kCardsPerRequest = 100;
const QString kUser = QStringLiteral("ann@example.org");
const QString kRegistration = QStringLiteral("3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77");
const QString kUserId = QStringLiteral("1000001");

// Sends requests and waits for each reply.
class BenchService : public ZRCommunicationAccessorService
{
    Q_OBJECT
public:
    BenchService()
    {
        m_timeout.setSingleShot(true);
        connect(&m_timeout, &QTimer::timeout, &m_loop, &QEventLoop::quit);
    }

    void handleGetResponse(ZRServiceAccessor*, ZRHttpAttribute code, QByteArray body,
                           ZRFunctionType, QList<QNetworkReply::RawHeaderPair>) override
    {
        finish(code, body);
    }
    void handlePostResponse(ZRServiceAccessor*, ZRHttpAttribute code, QByteArray body,
                            ZRFunctionType, QList<QNetworkReply::RawHeaderPair>) override
    {
        finish(code, body);
    }
    void handlePutResponse(ZRServiceAccessor*, ZRHttpAttribute code, QByteArray body,
                           ZRFunctionType, QList<QNetworkReply::RawHeaderPair>) override
    {
        finish(code, body);
    }

    // The HTTP status of the reply, 0 when it failed or took longer than 30 s.
    int send(int kind, int function, const QMap<QString, QString>& parameters,
             const QByteArray& body, QByteArray* reply = nullptr)
    {
        m_status = 0;
        ZRServiceAccessor* accessor = createAccessor(kind, this);
        QMap<QString, QString> headers;
        addHardwareID(headers);
        accessor->access(0, function, parameters, headers, body);
        m_timeout.start(30000);
        m_loop.exec();
        m_timeout.stop();
        // Handled accessors are released at once, so a thousand requests keep none.
        removeAccessor(accessor);
        accessor->deleteLater();
        if (reply != nullptr) {
            *reply = m_body;
        }
        return m_status;
    }

public slots:
    void slotNetworkAccessCompleted(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode,
                                    QByteArray bytes, ZRFunctionType functionType,
                                    QList<QNetworkReply::RawHeaderPair> rawHeaderPairs) override
    {
        dispatchReply(accessor, httpCode, bytes, functionType, rawHeaderPairs);
    }

private:
    void finish(int code, const QByteArray& body)
    {
        m_status = code;
        m_body = body;
        m_loop.quit();
    }

    QEventLoop m_loop;
    QTimer m_timeout;
    int m_status = 0;
    QByteArray m_body;
};

BenchService* g_service = nullptr;
ZRCloudTestServer* g_server = nullptr;
QByteArray g_body;

QList<qlonglong> idsOf(const QByteArray& reply)
{
    QList<qlonglong> ids;
    for (const QJsonValue& id : QJsonDocument::fromJson(reply).array()) {
        ids.append(static_cast<qlonglong>(id.toDouble()));
    }
    return ids;
}

bool prepare()
{
    g_server = ZRBenchCloud::signIn(kUser, kUserId, kRegistration);
    if (!g_server) {
        return false;
    }

    QByteArray reply;
    g_service->send(ZRAccessorPost, ZRFunctionCreateCategories,
                    {{"userID", kUserId}, {"number", "1"}}, QByteArray(), &reply);
    const qlonglong category = idsOf(reply).value(0);
    g_service->send(ZRAccessorPost, ZRFunctionCreateLessons, {{"userID", kUserId}, {"number", "1"}},
                    QByteArray(), &reply);
    const qlonglong lesson = idsOf(reply).value(0);
    g_service->send(ZRAccessorPost, ZRFunctionCreateFilecards,
                    {{"userID", kUserId}, {"number", QString::number(kCardsPerRequest)}},
                    QByteArray(), &reply);
    const QList<qlonglong> cards = idsOf(reply);
    g_service->send(ZRAccessorPost, ZRFunctionUpdateCategories, {{"userID", kUserId}},
                    QStringLiteral("[{\"category\":{\"title\":\"Biologie\",\"cloudID\":%1,"
                                   "\"status\":\"ACTIVE\"}}]")
                        .arg(category)
                        .toUtf8());
    g_service->send(ZRAccessorPost, ZRFunctionUpdateLessons, {{"userID", kUserId}},
                    QStringLiteral("[{\"lesson\":{\"title\":\"Zellkern\",\"cloudID\":%1,"
                                   "\"category_ref\":%2,\"status\":\"ACTIVE\"}}]")
                        .arg(lesson)
                        .arg(category)
                        .toUtf8());
    if (category <= 0 || lesson <= 0 || cards.size() != kCardsPerRequest) {
        std::fprintf(stderr, "the server did not reserve the ids\n");
        return false;
    }

    std::vector<std::unique_ptr<ZRFileCard>> objects;
    QList<QObject*> list;
    for (int i = 0; i < kCardsPerRequest; ++i) {
        auto card = std::make_unique<ZRFileCard>();
        card->setCloudID(cards.at(i));
        card->setLesson_ref(lesson);
        card->setOrderID(i);
        card->setQuestion(QStringLiteral("<p>Welche Aufgabe hat der Zellkern in Zelle %1? "
                                         "Beschreiben Sie Aufbau und Funktion.</p>")
                              .arg(i));
        card->setAnswer(QStringLiteral("<p>Er enthält die Erbinformation (DNA) und steuert die "
                                       "Proteinsynthese; Karte %1.</p>")
                            .arg(i));
        list.append(card.get());
        objects.push_back(std::move(card));
    }
    g_body = ZRJsonParser::getInstance()->convertObjectListToJson(list, {"objectName"});
    std::printf("Scale: %d updates of %d cards each, body %d bytes of JSON\n", kRequests,
                kCardsPerRequest, static_cast<int>(g_body.size()));
    return g_service->send(ZRAccessorPost, ZRFunctionUpdateFilecards, {{"userID", kUserId}},
                           g_body) == 200;
}

void sendUpdates(benchmark::State& state, bool enciphered)
{
    g_service->setSecurityEnabled(enciphered);
    g_server->control("POST", QStringLiteral("/_control/config"), {{"plainBodies", !enciphered}});
    int failures = 0;
    for (auto _ : state) {
        if (g_service->send(ZRAccessorPost, ZRFunctionUpdateFilecards, {{"userID", kUserId}},
                            g_body) != 200) {
            ++failures;
        }
    }
    g_service->setSecurityEnabled(true);
    state.counters["requests_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["failures"] = failures;
}

void BM_EncipheredUpdates(benchmark::State& state)
{
    sendUpdates(state, true);
}

void BM_PlainUpdates(benchmark::State& state)
{
    sendUpdates(state, false);
}

void BM_Ping(benchmark::State& state)
{
    for (auto _ : state) {
        g_service->send(ZRAccessorGet, ZRFunctionPing, {}, QByteArray());
    }
}

void BM_WriteCardJson(benchmark::State& state)
{
    std::vector<std::unique_ptr<ZRFileCard>> cards;
    QList<QObject*> list;
    for (int i = 0; i < kCardsPerRequest; ++i) {
        cards.push_back(std::make_unique<ZRFileCard>());
        cards.back()->setQuestion(QStringLiteral("<p>Frage %1</p>").arg(i));
        list.append(cards.back().get());
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ZRJsonParser::getInstance()->convertObjectListToJson(list, {"objectName"}));
    }
}

void BM_BareEncipher(benchmark::State& state)
{
    const QByteArray key = ZRCryptoService::buildKeyMaterial(
        kRegistration, ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString());
    ZROpenSslAes aes(ZRCryptoService::getPassphrase(key), ZRCryptoService::getSalt(key));
    for (auto _ : state) {
        benchmark::DoNotOptimize(aes.encrypt(g_body));
    }
    state.SetBytesProcessed(state.iterations() * g_body.size());
}

} // namespace

BENCHMARK(BM_EncipheredUpdates)
    ->Iterations(kRequests)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PlainUpdates)->Iterations(kRequests)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ping)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteCardJson)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareEncipher)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    ZRBenchSandbox sandbox;
    QCoreApplication application(argc, argv);
    ZRBenchRegistration registrations(kUser, kRegistration);
    ZRRegistrationIdSource::install(&registrations);
    BenchService service;
    g_service = &service;
    if (!prepare()) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "bench_cloud_transport.moc"
