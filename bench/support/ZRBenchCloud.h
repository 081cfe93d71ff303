#pragma once

#include "ZRBenchMemory.h"
#include "ZRCloudTestServer.h"
#include "ZRCommunicationUserService.h"
#include "ZRSystemInformation.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

// The local cloud test server a benchmark talks to, with its one learner signed in.
namespace ZRBenchCloud {

// Starts the server for the client, registers this machine for the user, opens the
// user's account when one is given (its fields as the server's control takes them) and
// gives the client the user's credentials. Null, printed, when the server did not start.
inline ZRCloudTestServer* signIn(const QString& user, const QString& userId,
                                 const QString& registration,
                                 const QJsonObject& account = QJsonObject())
{
    ZRCloudTestServer* server = ZRCloudTestServer::instance();
    if (!server->isRunning()) {
        std::fprintf(stderr, "%s\n", qPrintable(server->errorString()));
        return nullptr;
    }
    server->useForClient();
    server->control(
        "POST", QStringLiteral("/_control/devices"),
        {{"username", user},
         {"hardwareID", ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString()},
         {"registrationID", registration}});
    if (!account.isEmpty()) {
        QJsonObject named = account;
        named.insert(QStringLiteral("username"), user);
        server->addAccount(named);
    }
    ZRCommunicationUserService::instance()->setAccountData(user, QStringLiteral("geheim42"));
    ZRCommunicationUserService::instance()->setUserID(userId);
    return server;
}

// Runs `step` once per iteration after the untimed `setUp` (each answers whether it
// worked); reports how far the resident memory rose at its peak during a step, the
// requests the server logged for the last step and the failures of both.
template <typename SetUp, typename Step>
void measure(benchmark::State& state, ZRCloudTestServer* server, SetUp setUp, Step step)
{
    long peakGrowthKb = 0;
    qlonglong requests = 0;
    int failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!setUp()) {
            ++failures;
        }
        QCoreApplication::processEvents();
        const qlonglong firstRequest = server->nextRequestSeq();
        const long before = ZRBenchMemory::statusKb("VmRSS");
        ZRBenchMemory::resetPeak();
        state.ResumeTiming();
        if (!step()) {
            ++failures;
        }
        state.PauseTiming();
        peakGrowthKb = std::max(peakGrowthKb, ZRBenchMemory::statusKb("VmHWM") - before);
        requests = server->nextRequestSeq() - firstRequest;
        state.ResumeTiming();
    }
    state.counters["peak_rss_growth_MB"] = static_cast<double>(peakGrowthKb) / 1024.0;
    state.counters["requests"] = static_cast<double>(requests);
    state.counters["failures"] = failures;
}

} // namespace ZRBenchCloud
