#pragma once

#include "ZRCloudClientTestSupport.h"
#include "ZRCloudTestServer.h"
#include "ZRCommunicationUserService.h"
#include "ZRNetworkManager.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRSystemInformation.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QString>

// The account the REST service tests work as, on the local test server: its name,
// password, registration id and user id, and this machine's device of it.
namespace ZRRestTestAccount {

const QString kUser = QStringLiteral("ann@example.org");
const QString kPassword = QStringLiteral("geheim42");
const QString kRegistration = QStringLiteral("3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77");
const QString kUserId = QStringLiteral("1000001");

inline QString hardwareId()
{
    return ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString();
}

// A fresh server with the account's device registered, the client pointed at it and
// signed in as the account (its registration id known, no cookies, security on).
// False when the server could not be reset or refused the device.
inline bool startAsAccount(ZRCloudTestServer& server,
                           ZRCloudClientTestSupport::MapRegistrationIdSource& registrations)
{
    if (!server.reset()) {
        return false;
    }
    server.useForClient();
    int status = 0;
    server.control(
        "POST", QStringLiteral("/_control/devices"),
        {{"username", kUser}, {"hardwareID", hardwareId()}, {"registrationID", kRegistration}},
        &status);
    if (status != 200) {
        return false;
    }
    registrations.ids.clear();
    registrations.ids.insert(kUser, kRegistration);
    ZRCommunicationUserService::instance()->clearUserData();
    ZRCommunicationUserService::instance()->setAccountData(kUser, kPassword);
    ZRCommunicationUserService::instance()->setUserID(kUserId);
    ZRNetworkManager::instance()->getNetworkAccessManager()->setCookieJar(new QNetworkCookieJar);
    ZRRestfulCommunicationService::instance()->setSecurityEnabled(true);
    return true;
}

} // namespace ZRRestTestAccount
