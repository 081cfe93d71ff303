// A 500 MB medium imported into the media folder and exported out of it by the media
// service, the way the card editor and the XML exchange copy sounds and videos: read and
// enciphered in pieces of 16384 bytes on a worker of the global thread pool, each piece
// one block of the enciphered media file, the target written beside its place, made
// durable and renamed into it. Beside them, in the same run:
//   - openssl enc (AES-256-CBC, the same key and IV) enciphering and deciphering the same
//     file as one stream, its output made durable too: the cipher's own speed plus the
//     disk's;
//   - a plain copy of the file (read and written in 16384-byte pieces, made durable): the
//     floor that the disk alone sets.
// Every figure reports its throughput. The files are written fresh before the run and lie
// in the page cache, so the figures show the cost of the copy, not of the disk's reads.
// Each runs three times, interleaved; the medians are the figures.

#include "ZRBenchComparison.h"
#include "ZRBenchRegistration.h"
#include "ZRBenchSandbox.h"
#include "ZRCryptoService.h"
#include "ZRException.h"
#include "ZRIODevice.h"
#include "ZRMediaService.h"
#include "ZRSettingsService.h"
#include "ZRUserController.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>

#include <unistd.h>

namespace {

const QString kUser = QStringLiteral("bea@example.org");
const QString kRegistration = QStringLiteral("6c1d7e92-4b3a-4f08-8e5d-2a9f0b7c3e14");
constexpr qint64 kMediumBytes = 500LL * 1024 * 1024;
constexpr int kCopyTimeoutMs = 10 * 60 * 1000;

struct Paths
{
    QString source;        // the plain medium
    QString mediaName;     // its name in the media folder
    QString mediaFile;     // the enciphered medium the import leaves
    QString exported;      // the export's plain target
    QString opensslCipher; // openssl's enciphered stream
    QString opensslPlain;  // openssl's deciphered stream
    QString plainCopy;     // the plain copy
    QByteArray keyHex;
    QByteArray ivHex;
};

Paths g_paths;

bool syncPath(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && ::fsync(file.handle()) == 0;
}

bool writeMedium(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QRandomGenerator random(500);
    QByteArray chunk(4 * 1024 * 1024, Qt::Uninitialized);
    for (qint64 written = 0; written < kMediumBytes; written += chunk.size()) {
        random.fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
        if (file.write(chunk) != chunk.size()) {
            return false;
        }
    }
    return file.flush() && ::fsync(file.handle()) == 0;
}

bool prepare(const ZRBenchSandbox& sandbox)
{
    ZRUserController::instance()->getCurrentUser()->setUsername(kUser);
    const QByteArray keyMaterial = ZRCryptoService::instance()->getUserKeyMaterial(kUser);
    const QByteArray salt = ZRCryptoService::getSalt(keyMaterial);
    const QByteArray passphrase = ZRCryptoService::getPassphrase(keyMaterial);
    unsigned char key[32];
    unsigned char iv[16];
    if (EVP_BytesToKey(EVP_aes_256_cbc(), EVP_sha256(),
                       reinterpret_cast<const unsigned char*>(salt.constData()),
                       reinterpret_cast<const unsigned char*>(passphrase.constData()),
                       passphrase.size(), 5, key, iv) != 32) {
        return false;
    }
    g_paths.keyHex = QByteArray(reinterpret_cast<const char*>(key), 32).toHex();
    g_paths.ivHex = QByteArray(reinterpret_cast<const char*>(iv), 16).toHex();

    g_paths.source = sandbox.filePath(QStringLiteral("medium.mp4"));
    g_paths.mediaName = QStringLiteral("bench-medium.mp4");
    g_paths.mediaFile =
        ZRSettingsService::getMediaDirectory() + QLatin1Char('/') + g_paths.mediaName;
    g_paths.exported = sandbox.filePath(QStringLiteral("exported.mp4"));
    g_paths.opensslCipher = sandbox.filePath(QStringLiteral("openssl.enc"));
    g_paths.opensslPlain = sandbox.filePath(QStringLiteral("openssl.mp4"));
    g_paths.plainCopy = sandbox.filePath(QStringLiteral("copy.mp4"));
    return writeMedium(g_paths.source);
}

bool runCopy(int mode, const QString& source, const QString& target, bool targetIsFullPath)
{
    ZRMediaService service(mode);
    try {
        service.openSourceAndTarget(source, target, targetIsFullPath);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return false;
    }
    service.startCopyInBackground();
    return service.waitForCopyToEnd(kCopyTimeoutMs);
}

bool runOpenssl(bool decipher, const QString& input, const QString& output)
{
    QStringList arguments{QStringLiteral("enc"), QStringLiteral("-aes-256-cbc")};
    if (decipher) {
        arguments << QStringLiteral("-d");
    }
    arguments << QStringLiteral("-K") << QString::fromLatin1(g_paths.keyHex)
              << QStringLiteral("-iv") << QString::fromLatin1(g_paths.ivHex)
              << QStringLiteral("-in") << input << QStringLiteral("-out") << output;
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(kCopyTimeoutMs) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        std::fprintf(stderr, "openssl: %s\n", openssl.readAllStandardError().constData());
        return false;
    }
    return syncPath(output);
}

bool plainCopy(const QString& input, const QString& output)
{
    QFile in(input);
    QFile out(output);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        return false;
    }
    QByteArray piece(16384, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(piece.data(), piece.size());
        if (read < 0) {
            return false;
        }
        if (read == 0) {
            break;
        }
        if (out.write(piece.constData(), read) != read) {
            return false;
        }
    }
    return out.flush() && ::fsync(out.handle()) == 0;
}

template <typename Copy>
void measure(benchmark::State& state, Copy copy)
{
    for (auto _ : state) {
        if (!copy()) {
            state.SkipWithError("the copy failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kMediumBytes);
}

void BM_Import_MediaService(benchmark::State& state)
{
    measure(state, [] {
        return runCopy(ZRMediaService::ImportMode, g_paths.source, g_paths.mediaName, false);
    });
}

void BM_Export_MediaService(benchmark::State& state)
{
    if (!QFile::exists(g_paths.mediaFile) &&
        !runCopy(ZRMediaService::ImportMode, g_paths.source, g_paths.mediaName, false)) {
        state.SkipWithError("the medium could not be imported");
        return;
    }
    measure(state, [] {
        return runCopy(ZRMediaService::ExportMode, g_paths.mediaFile, g_paths.exported, true);
    });
}

void BM_Encipher_OpensslEnc(benchmark::State& state)
{
    measure(state, [] { return runOpenssl(false, g_paths.source, g_paths.opensslCipher); });
}

void BM_Decipher_OpensslEnc(benchmark::State& state)
{
    if (!QFile::exists(g_paths.opensslCipher) &&
        !runOpenssl(false, g_paths.source, g_paths.opensslCipher)) {
        state.SkipWithError("openssl could not encipher the medium");
        return;
    }
    measure(state, [] { return runOpenssl(true, g_paths.opensslCipher, g_paths.opensslPlain); });
}

void BM_Copy_PlainFile(benchmark::State& state)
{
    measure(state, [] { return plainCopy(g_paths.source, g_paths.plainCopy); });
}

} // namespace

BENCHMARK(BM_Import_MediaService)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Export_MediaService)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Encipher_OpensslEnc)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Decipher_OpensslEnc)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Copy_PlainFile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return ZRBenchRegistration::runAs(argc, argv, kUser, kRegistration, prepare, [&] {
        std::printf("Scale: one medium of 500 MB (524,288,000 plain bytes, random); the media "
                    "service's import and export beside openssl enc of the same file and a plain "
                    "copy, each made durable\n");
        // Three runs each, interleaved, so a change of the machine's load weighs on all alike.
        std::vector<std::string> extra;
        std::vector<char*> arguments = ZRBenchComparison::withRepetitions(argc, argv, extra);
        int count = static_cast<int>(arguments.size()) - 1;
        benchmark::Initialize(&count, arguments.data());
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    });
}
