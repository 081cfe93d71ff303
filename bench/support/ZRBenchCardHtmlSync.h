#pragma once

#include "ZRBenchDatabase.h"
#include "ZRBenchRegistration.h"
#include "ZRBenchSandbox.h"
#include "ZRBenchSync.h"
#include "ZRCardHtmlConverter.h"
#include "ZRHtmlProcessor.h"

#include <QApplication>
#include <QString>

#include <cstdio>

// The synchronisation benchmarks that run with the card HTML processor installed as the
// running program installs it (with its hidden pages, so under a QApplication with
// WebEngine's shared contexts).
namespace ZRBenchCardHtmlSync {

// The eleven list requests of ZRBenchSync::runRestDownloads() with the answers read into
// objects without the card HTML conversion: the transfer alone. Whether none failed.
inline bool runRestDownloadsWithoutConversion()
{
    ZRCardHtmlConverter* installed = ZRCardHtmlConverter::instance();
    ZRCardHtmlConverter::install(nullptr);
    const bool done = ZRBenchSync::runRestDownloads();
    ZRCardHtmlConverter::install(installed);
    return done;
}

// The main of such a benchmark: the sandbox, the application and the processor, the
// learner's registration, then `prepare(sandbox)` (a failure printed) and
// ZRBenchDatabase::run(); `release` runs before the processor goes.
template <typename Prepare, typename Release>
int run(int& argc, char** argv, Prepare prepare, Release release, const char* scale,
        const char* comparedWith, const QString& summary)
{
    ZRBenchSandbox sandbox;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    }
    QApplication application(argc, argv);
    ZRHtmlProcessor::instance();
    ZRBenchRegistration registrations(ZRBenchSync::kUser, ZRBenchSync::kRegistration);
    ZRRegistrationIdSource::install(&registrations);
    int result = 1;
    if (!prepare(sandbox)) {
        std::fprintf(stderr, "the benchmark could not be prepared\n");
    } else {
        result = ZRBenchDatabase::run(argc, argv, scale, comparedWith, summary);
    }
    release();
    ZRHtmlProcessor::deleteInstance();
    return result;
}

} // namespace ZRBenchCardHtmlSync
