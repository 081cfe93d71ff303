// Opens a 20 MB EPUB book in the e-book reader until its first chapter is shown,
// beside what that costs at the least: reading the file and encoding it as Base64.
#include "ZRBenchSandbox.h"
#include "ZREbookReader.h"
#include "ZRMedia.h"
#include "ZRTestEpub.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPictureCount = 38;
constexpr int kPictureSize = 512 * 1024;

QString g_bookPath;

// Ten chapters of text and 38 pictures of half a megabyte that do not compress.
QByteArray makeBook()
{
    ZRTestEpub book;
    book.title = QStringLiteral("A Large Book");
    const QString paragraph =
        QStringLiteral("<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod "
                       "tempor incididunt ut labore et dolore magna aliqua.</p>");
    for (int i = 1; i <= 10; ++i) {
        book.chapters.append(
            {QStringLiteral("Chapter %1").arg(i),
             QStringLiteral("<h1>Chapter %1</h1>").arg(i) + paragraph.repeated(400)});
    }
    QRandomGenerator random(20);
    for (int i = 1; i <= kPictureCount; ++i) {
        QByteArray bytes(kPictureSize, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), kPictureSize / 4);
        book.files.append(
            {QStringLiteral("images/picture%1.jpg").arg(i), QStringLiteral("image/jpeg"), bytes});
    }
    return book.build();
}

bool firstChapterShown(QWebEnginePage* page)
{
    bool shown = false;
    QEventLoop loop;
    page->runJavaScript(
        QStringLiteral("window.bookreader&&bookreader.book.renderer.visible()==='visible'&&"
                       "document.querySelector('#viewer iframe').contentDocument.body"
                       ".textContent.indexOf('Chapter 1')>=0"),
        [&](const QVariant& result) {
            shown = result.toBool();
            loop.quit();
        });
    loop.exec();
    return shown;
}

void BM_ReadAndEncodeBook(benchmark::State& state)
{
    for (auto _ : state) {
        QFile file(g_bookPath);
        file.open(QIODevice::ReadOnly);
        const QByteArray base64 = file.readAll().toBase64();
        benchmark::DoNotOptimize(base64.size());
    }
}

void BM_OpenBookUntilFirstChapterShown(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget window;
        window.resize(1000, 700);
        auto* reader = new ZREbookReader(&window);
        reader->resize(window.size());
        window.show();

        QElapsedTimer clock;
        clock.start();
        ZRMedia media;
        {
            QFile file(g_bookPath);
            file.open(QIODevice::ReadOnly);
            media.setData(file.readAll());
        }
        reader->showEpub(&media);
        auto* view = reader->findChild<QWebEngineView*>();
        while (view && !firstChapterShown(view->page()) && clock.elapsed() < 120000) {
            QEventLoop wait;
            QTimer::singleShot(5, &wait, &QEventLoop::quit);
            wait.exec();
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        reader->closeEpub();
    }
}

} // namespace

BENCHMARK(BM_ReadAndEncodeBook)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenBookUntilFirstChapterShown)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

int main(int argc, char** argv)
{
    ZRBenchSandbox sandbox;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" &&
        qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        qputenv("QT_QUICK_BACKEND", "software");
    }
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    }
    QApplication app(argc, argv);

    const QByteArray book = makeBook();
    g_bookPath = sandbox.filePath(QStringLiteral("large.epub"));
    QFile file(g_bookPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(book) != book.size()) {
        return 1;
    }
    file.close();
    std::printf("Scale: one EPUB book of %.1f MB (10 chapters, %d pictures of %d KiB).\n"
                "Compared with: reading the file and encoding it as Base64, the least that the "
                "hand-over costs.\n",
                book.size() / 1e6, kPictureCount, kPictureSize / 1024);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
