#pragma once

#include "ZRBenchCloud.h"
#include "ZRBenchDatabase.h"
#include "ZRBenchRegistration.h"
#include "ZRBenchSandbox.h"
#include "ZRCloudTestServer.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QJsonObject>
#include <QString>

// The learner a synchronisation benchmark syncs: signed in on the local cloud test
// server with enciphered requests, with an enciphered database of their own.
namespace ZRBenchSync {

inline const QString kUser = QStringLiteral("ann@example.org");
inline const QString kRegistration = QStringLiteral("3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77");
inline const QString kUserId = QStringLiteral("1000001");
inline const QString kKeyMaterial = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");

// Signs the learner in with the account's fields (ZRBenchCloud::signIn), turns on
// enciphered requests, opens bench.zdb in the sandbox and stores the learner as its
// user. The server, or null when a step failed.
inline ZRCloudTestServer* signInWithDatabase(const ZRBenchSandbox& sandbox,
                                             const QJsonObject& account)
{
    ZRCloudTestServer* server = ZRBenchCloud::signIn(kUser, kUserId, kRegistration, account);
    if (!server) {
        return nullptr;
    }
    ZRRestfulCommunicationService::instance()->setSecurityEnabled(true);
    if (!ZRBenchDatabase::open(sandbox, kKeyMaterial)) {
        return nullptr;
    }
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    user->setUsername(kUser);
    user->setUserid(kUserId);
    return getDatabase()->storeUser(user) ? server : nullptr;
}

// The main of a synchronisation benchmark: the learner's ZRBenchRegistration::runAs()
// with `prepare`, running ZRBenchDatabase::run().
inline int run(int& argc, char** argv, bool (*prepare)(const ZRBenchSandbox&), const char* scale,
               const char* comparedWith, const QString& summary)
{
    return ZRBenchRegistration::runAs(argc, argv, kUser, kRegistration, prepare, [&] {
        return ZRBenchDatabase::run(argc, argv, scale, comparedWith, summary);
    });
}

} // namespace ZRBenchSync
