// A medium of 10 MB and one of 40 MB sent to the local cloud test server and fetched
// back over TLS, the way the synchronisation moves audio and video: streamed, the
// stored file read as it goes out in 16400-byte units and the download written block
// by block through the pass-through media file device as its 16384-byte segments
// arrive. Beside them, the same contents as one message body held in memory (the way
// images travel). Each run reports its time, its throughput and how far the client's
// resident memory rose above where it stood before (its peak, read from the kernel's
// high-water mark after resetting it): streaming must stay flat as the medium grows,
// the whole body grows with it.

#include "ZRBenchCloud.h"
#include "ZRBenchMemory.h"
#include "ZRBenchRegistration.h"
#include "ZRBenchSandbox.h"
#include "ZRCloudTestServer.h"
#include "ZRCryptoService.h"
#include "ZRErrorObj.h"
#include "ZRErrorService.h"
#include "ZRIODevice.h"
#include "ZROpenSslAes.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRSettingsService.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

const QString kUser = QStringLiteral("ann@example.org");
const QString kRegistration = QStringLiteral("3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77");
const QString kUserId = QStringLiteral("1000001");

struct Medium
{
    qlonglong streamed = 0;
    qlonglong whole = 0;
    QByteArray plain;
    qint64 storedSize = 0;
};

ZRCloudTestServer* g_server = nullptr;
std::map<int, Medium> g_media;

// Runs the event loop until the service emits the signal or an error comes; false on an
// error or after two minutes.
bool waitFor(const char* signal)
{
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    bool failed = false;
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&]() {
        failed = true;
        loop.quit();
    });
    QObject::connect(rest, signal, &loop, SLOT(quit()));
    QObject::connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, &loop,
                     [&](ErrorObject* error) {
                         std::fprintf(stderr, "%s\n", qPrintable(error->toString()));
                         error->setHandledBy("BenchMediaTransfer", "waitFor", true);
                         failed = true;
                         loop.quit();
                     });
    timeout.start(120000);
    loop.exec();
    return !failed;
}

qlonglong seedMedia(const char* type, const QString& name)
{
    const QJsonObject reply =
        g_server
            ->control(
                "POST", QStringLiteral("/_control/objects"),
                {{"username", kUser},
                 {"kind", "media"},
                 {"objects", QJsonArray{QJsonObject{
                                 {"type", type}, {"status", "ACTIVE"}, {"mediaName", name}}}}})
            .object();
    return static_cast<qlonglong>(reply.value("ids").toArray().first().toDouble());
}

bool prepare()
{
    // Room for both media and the whole-body copies.
    g_server =
        ZRBenchCloud::signIn(kUser, kUserId, kRegistration, {{"quota", 1024LL * 1024 * 1024}});
    if (!g_server) {
        return false;
    }

    const QByteArray keyMaterial = ZRCryptoService::instance()->getUserKeyMaterial(kUser);
    ZROpenSslAes aes(ZRCryptoService::getPassphrase(keyMaterial),
                     ZRCryptoService::getSalt(keyMaterial));
    for (int megabytes : {10, 40}) {
        Medium medium;
        medium.plain = QByteArray(megabytes * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator random(static_cast<quint32>(megabytes));
        random.fillRange(reinterpret_cast<quint32*>(medium.plain.data()), medium.plain.size() / 4);
        // The stored file of the media folder, in its block form.
        const QString name = QStringLiteral("medium-%1.mp3").arg(megabytes);
        QFile file(ZRSettingsService::getMediaDirectory() + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly)) {
            return false;
        }
        for (int offset = 0; offset < medium.plain.size(); offset += 16384) {
            file.write(aes.encrypt(medium.plain.mid(offset, 16384)));
        }
        medium.storedSize = file.size();
        file.close();
        medium.streamed = seedMedia("AUDIO", name);
        medium.whole = seedMedia("IMAGE", QStringLiteral("medium-%1.png").arg(megabytes));
        if (medium.streamed <= 0 || medium.whole <= 0) {
            return false;
        }
        g_media[megabytes] = medium;
    }
    return true;
}

// Runs one transfer per iteration and reports the peak growth of resident memory over
// all of them.
template <typename Transfer>
void measure(benchmark::State& state, qint64 bytes, Transfer transfer)
{
    long peakGrowthKb = 0;
    int failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QCoreApplication::processEvents();
        const long before = ZRBenchMemory::statusKb("VmRSS");
        ZRBenchMemory::resetPeak();
        state.ResumeTiming();
        if (!transfer()) {
            ++failures;
        }
        state.PauseTiming();
        peakGrowthKb = std::max(peakGrowthKb, ZRBenchMemory::statusKb("VmHWM") - before);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["peak_rss_growth_MB"] = static_cast<double>(peakGrowthKb) / 1024.0;
    state.counters["failures"] = failures;
}

void BM_StreamedUpload(benchmark::State& state)
{
    const Medium& medium = g_media.at(static_cast<int>(state.range(0)));
    ZRMedia media;
    media.setCloudID(medium.streamed);
    media.setType(QStringLiteral("AUDIO"));
    media.setMediaName(QStringLiteral("medium-%1.mp3").arg(state.range(0)));
    measure(state, medium.storedSize, [&]() {
        ZRCloudReply::serialOf(
            ZRRestfulCommunicationService::instance()->updateMediaEntityAsOctet(&media, 16400));
        return waitFor(SIGNAL(signalSingleMediaUpdated(ZRMedia*)));
    });
}

void BM_StreamedDownload(benchmark::State& state)
{
    const Medium& medium = g_media.at(static_cast<int>(state.range(0)));
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    const QString path = ZRSettingsService::getMediaDirectory() +
                         QStringLiteral("/download-%1.mp3").arg(state.range(0));
    measure(state, medium.storedSize, [&]() {
        ZRIODevice file(path, nullptr, ZRIODevice::PassThrough);
        if (!file.open(QIODevice::WriteOnly)) {
            return false;
        }
        const QMetaObject::Connection blocks =
            QObject::connect(rest, &ZRRestfulCommunicationService::signalMediaPartDownloaded, &file,
                             [&file](const QByteArray& bytes) { file.write(bytes); });
        ZRCloudReply::serialOf(rest->downloadMediaEntityAsOctet(medium.streamed, 16384));
        const bool done = waitFor(SIGNAL(signalSingleMediaDownloadedAsOctet(QByteArray)));
        QObject::disconnect(blocks);
        return done && file.size() == medium.storedSize;
    });
}

void BM_WholeBodyUpload(benchmark::State& state)
{
    const Medium& medium = g_media.at(static_cast<int>(state.range(0)));
    measure(state, medium.plain.size(), [&]() {
        // The content is in memory before the transfer starts, as an image's is.
        ZRMedia media;
        media.setCloudID(medium.whole);
        media.setType(QStringLiteral("IMAGE"));
        media.setData(medium.plain);
        ZRCloudReply::serialOf(
            ZRRestfulCommunicationService::instance()->updateMediaEntityAsOctet(&media));
        return waitFor(SIGNAL(signalSingleMediaUpdated(ZRMedia*)));
    });
}

void BM_WholeBodyDownload(benchmark::State& state)
{
    const Medium& medium = g_media.at(static_cast<int>(state.range(0)));
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    measure(state, medium.plain.size(), [&]() {
        qint64 received = 0;
        const QMetaObject::Connection whole = QObject::connect(
            rest, &ZRRestfulCommunicationService::signalSingleMediaDownloadedAsOctet, rest,
            [&received](const QByteArray& bytes) { received = bytes.size(); });
        ZRCloudReply::serialOf(rest->downloadMediaEntityAsOctet(medium.whole));
        const bool done = waitFor(SIGNAL(signalSingleMediaDownloadedAsOctet(QByteArray)));
        QObject::disconnect(whole);
        return done && received == medium.plain.size();
    });
}

} // namespace

// The whole-body uploads put the contents the whole-body downloads fetch, so they run
// first.
BENCHMARK(BM_StreamedUpload)
    ->Arg(10)
    ->Arg(40)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_StreamedDownload)
    ->Arg(10)
    ->Arg(40)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WholeBodyUpload)
    ->Arg(10)
    ->Arg(40)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WholeBodyDownload)
    ->Arg(10)
    ->Arg(40)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    return ZRBenchRegistration::runAs(
        argc, argv, kUser, kRegistration, [](const ZRBenchSandbox&) { return prepare(); },
        [&] {
            std::printf("Scale: media of 10 MB and 40 MB (plain); streamed in 16400-byte units up "
                        "and 16384-byte segments down, beside one whole message body each way\n");
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            return 0;
        });
}
