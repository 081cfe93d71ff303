#pragma once

#include <QString>
#include <QtGlobal>

// The waits and the service address of an advertisement banner. The program uses
// the defaults; tests shorten the waits and name the local test server.
struct ZRAdBannerSettings
{
    // The service's base address; empty: text 15295 of the text table, whatever
    // the command line names. Only https addresses are spoken to.
    QString baseUrl;
    // The first refresh cycle after construction.
    int firstRefreshMs = 1000;
    // The next cycle after the view counts were reported with success.
    int refreshAfterReportMs = 21600000;
    // The next cycle when nothing was reported or the report failed.
    int refreshAfterFailureMs = 300000;
    // How long one request to the service may take before it is given up.
    int transferTimeoutMs = 30000;
    // Seed of the draw among the default ads; 0 seeds from the current time.
    quint32 randomSeed = 0;
};
