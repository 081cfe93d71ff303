#pragma once

#include "ZRCloudTestServer.h"
#include "ZRCommunicationUserService.h"
#include "ZRSystemInformation.h"

#include <QJsonObject>
#include <QString>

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

} // namespace ZRBenchCloud
