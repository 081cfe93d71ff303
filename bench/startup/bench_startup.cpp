// The program's start: from starting the process to the login window on screen, beside a
// minimal Qt WebEngine window (an application object and one web view showing an empty
// page) measured the same way in the same run. Each iteration starts this executable anew
// as a child process in one of two roles:
//   program        the program's own start-up (ZRStartup) in a sandbox without profiles,
//                  its cloud address a closed local port;
//   minimal window the minimal WebEngine window.
// A child takes the time from the moment before its process was started (passed on by
// the parent) to the first paint of its first window, prints it and ends.
// Run it on a window system (tests/support/with-xvfb.sh build/bench/bench_startup); on the
// offscreen platform Qt WebEngine draws in software.
#include "SingleApplication.h"
#include "ZRBenchComparison.h"
#include "ZRBenchSandbox.h"
#include "ZRStartup.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kRoleVariable = "MINDORRA_BENCH_START_ROLE";
const char* const kStartVariable = "MINDORRA_BENCH_START_NS";
const char* const kFolderVariable = "MINDORRA_BENCH_PROGRAM_FOLDER";
const char* const kProgramRole = "program";
const char* const kMinimalRole = "minimal";
const int kChildLimitMs = 60000;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// In a child: once the first window of the given class has painted, prints the time since
// the parent started the process and, when asked to, ends the event loop.
class FirstPaint : public QObject
{
public:
    FirstPaint(const char* windowClass, bool exitAfter)
        : m_windowClass(windowClass), m_exitAfter(exitAfter)
    {
        QCoreApplication::instance()->installEventFilter(this);
        // A window that never paints ends the child without a figure.
        QTimer::singleShot(kChildLimitMs, [] { QCoreApplication::exit(1); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
            QWidget* window = static_cast<QWidget*>(watched)->window();
            if (window->inherits(m_windowClass)) {
                m_seen = true;
                // The window paints and goes to the screen right after this event, before
                // anything else runs.
                const qint64 painted = nowNs();
                QTimer::singleShot(0, [this, painted] {
                    const qint64 start = qEnvironmentVariable(kStartVariable).toLongLong();
                    std::printf("first-paint-ns %lld\n", static_cast<long long>(painted - start));
                    std::fflush(stdout);
                    if (m_exitAfter) {
                        QCoreApplication::exit(0);
                    }
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const char* m_windowClass;
    bool m_exitAfter;
    bool m_seen = false;
};

int runProgram(int argc, char** argv)
{
    // The path of ZRStartup::main, with a program folder that holds a stand-in Patchwell.
    const QStringList arguments{QString::fromLocal8Bit(argv[0]),
                                QStringLiteral("https://127.0.0.1:9/")};
    ZRStartup::setupHighDpiScaling(arguments);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    SingleApplication application(argc, argv, QStringLiteral(ZR_PRODUCT_NAME));
    FirstPaint watch("ZRLoginMainView", false);
    ZRStartup startup(application, arguments);
    startup.setProgramFolder(qEnvironmentVariable(kFolderVariable));
    // The program ends as it does at any time once it runs: with both windows built.
    startup.setWindowsBuilt(
        [](ZRStartup&) { QTimer::singleShot(0, [] { QCoreApplication::exit(0); }); });
    startup.run();
    return 0;
}

int runMinimalWindow(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    FirstPaint watch("QWebEngineView", true);
    QWebEngineView view;
    view.setHtml(QStringLiteral("<html><body></body></html>"));
    view.show();
    return QApplication::exec();
}

// Starts this executable in the role; the seconds to its first paint, or -1.
double startChild(const char* role, const QString& programFolder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kRoleVariable), QString::fromLatin1(role));
    environment.insert(QString::fromLatin1(kFolderVariable), programFolder);
    // As the tests run Qt WebEngine: without the GPU, in software on the offscreen platform.
    if (!environment.contains(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"))) {
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                           QStringLiteral("--disable-gpu"));
    }
    if (environment.value(QStringLiteral("QT_QPA_PLATFORM")) == QLatin1String("offscreen") &&
        !environment.contains(QStringLiteral("QT_QUICK_BACKEND"))) {
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    }
    if (geteuid() == 0) {
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    environment.insert(QString::fromLatin1(kStartVariable), QString::number(nowNs()));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    if (!child.waitForFinished(kChildLimitMs + 30000)) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("first-paint-ns ")) {
            return line.mid(15).toDouble() / 1e9;
        }
    }
    return -1;
}

QString& programFolder()
{
    static QString folder;
    return folder;
}

void measure(benchmark::State& state, const char* role)
{
    for (auto _ : state) {
        const double seconds = startChild(role, programFolder());
        if (seconds < 0) {
            state.SkipWithError("the child did not paint its window");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_StartToFirstWindow_Program(benchmark::State& state)
{
    measure(state, kProgramRole);
}

void BM_StartToFirstWindow_MinimalWindow(benchmark::State& state)
{
    measure(state, kMinimalRole);
}

} // namespace

BENCHMARK(BM_StartToFirstWindow_Program)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstWindow_MinimalWindow)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const QByteArray role = qgetenv(kRoleVariable);
    if (role == kProgramRole) {
        return runProgram(argc, argv);
    }
    if (role == kMinimalRole) {
        return runMinimalWindow(argc, argv);
    }
    // The parent: one sandbox (no profiles, no settings) for every child, a program folder
    // with the file start-up requires beside it.
    ZRBenchSandbox sandbox;
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    QFile installer(folder.filePath(QStringLiteral(ZR_INSTALLER_FILE_NAME)));
    if (!installer.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "the program folder could not be made\n");
        return 1;
    }
    installer.write("#!/bin/sh\n");
    installer.close();
    programFolder() = folder.path();
    benchmark::AddCustomContext("scale", "one start of the program without profiles");
    benchmark::AddCustomContext("compared with",
                                "*_MinimalWindow: an application object and one Qt WebEngine "
                                "view with an empty page, started the same way");
    std::printf("From starting the process to the end of the first paint of the login window "
                "(*_Program) and of a minimal Qt WebEngine window (*_MinimalWindow), each a "
                "new process.\n");
    ZRBenchComparison::run(argc, argv, {"_Program", "_MinimalWindow", nullptr, "minimal window"});
    return 0;
}
