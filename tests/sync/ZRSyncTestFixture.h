#pragma once

#include "../cloud/ZRCloudClientTestSupport.h"
#include "../cloud/ZRRestTestAccount.h"
#include "ZRCloudTestServer.h"
#include "ZRDatabase.h"
#include "ZRErrorDialog.h"
#include "ZRErrorService.h"
#include "ZRRegistrationIdSource.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRSilentErrorDialog.h"
#include "ZRTestDatabase.h"
#include "ZRTestSql.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// What the synchronisation tests share: the local test server with the account of the
// learner and this computer as its device, the learner's enciphered database with the
// local user of that account, and the seeding of the server's store through its control
// calls (the server's content stands for what another device uploaded).
namespace ZRSyncTestFixture {

using ZRRestTestAccount::hardwareId;
using ZRRestTestAccount::kPassword;
using ZRRestTestAccount::kRegistration;
using ZRRestTestAccount::kUser;
using ZRRestTestAccount::kUserId;
using MapRegistrationIdSource = ZRCloudClientTestSupport::MapRegistrationIdSource;
constexpr int kWait = 30000;

// The server, the registration id and the error dialog for the whole executable.
inline bool setUpOnce(ZRCloudTestServer*& server, MapRegistrationIdSource& registrations,
                      ZRSilentErrorDialog& dialog, ZRTestDatabase& database)
{
    server = ZRCloudTestServer::instance();
    if (!server->isRunning()) {
        qWarning() << server->errorString();
        return false;
    }
    ZRRegistrationIdSource::install(&registrations);
    ZRErrorDialog::install(&dialog);
    return database.open();
}

// The server back to its seed with this computer as the account's device, the account
// signed in, and a learner's database without content whose local user is the account.
inline bool setUpEach(ZRCloudTestServer* server, MapRegistrationIdSource& registrations)
{
    if (!ZRRestTestAccount::startAsAccount(*server, registrations)) {
        return false;
    }
    ZRRestfulCommunicationService::instance()->clearAllLists();
    if (!ZRTestDatabase::clearContent() || !ZRTestSql::exec(QStringLiteral("DELETE FROM ZRUser")) ||
        !ZRTestSql::exec(QStringLiteral("DELETE FROM ZROption")) ||
        !ZRTestSql::exec(QStringLiteral("DELETE FROM ZRSync"))) {
        return false;
    }
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    user->setId(0);
    user->setUsername(kUser);
    user->setUserid(kUserId);
    return ZRTestDatabase::database()->storeUser(user) && user->id() > 0;
}

// Puts objects of a kind into the account's store as the server would have them after
// another device's upload; the cloud ids of cloud-id kinds.
// With anyMediaName the server keeps even a media name that is no plain file name.
inline QList<qlonglong> seed(ZRCloudTestServer* server, const QString& kind,
                             const QJsonArray& objects, qlonglong serverTime,
                             bool anyMediaName = false)
{
    int status = 0;
    const QJsonObject reply = server
                                  ->control("POST", QStringLiteral("/_control/objects"),
                                            {{"username", kUser},
                                             {"kind", kind},
                                             {"objects", objects},
                                             {"serverTime", serverTime},
                                             {"anyMediaName", anyMediaName}},
                                            &status)
                                  .object();
    if (status != 200) {
        qWarning() << "seeding" << kind << "failed with" << status;
    }
    QList<qlonglong> ids;
    for (const QJsonValue& id : reply.value("ids").toArray()) {
        ids.append(static_cast<qlonglong>(id.toDouble()));
    }
    return ids;
}

} // namespace ZRSyncTestFixture
