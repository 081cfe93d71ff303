#pragma once

#include "ZRCloudTestServer.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRErrorDialog.h"
#include "ZRRegistrationIdSource.h"
#include "ZRSettingsService.h"
#include "ZRSilentErrorDialog.h"
#include "ZRTestUsers.h"
#include "ZRUser.h"
#include "ZRUserService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QtTest>

// The base of the account form tests (the sign-up form, the password reset and change
// dialog): its slots start the local cloud test server and record the server's own
// messages (the maintenance note) instead of showing them, for the whole test case.
class ZRAccountFormFixture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_pServer = ZRCloudTestServer::instance();
        QVERIFY2(m_pServer->isRunning(), qPrintable(m_pServer->errorString()));
        ZRTestUsers::installValues();
        ZRUser::setPasswordIterations(1000);
        ZRUserService::installRegistrationIdSource();
        ZRErrorDialog::install(&m_serverMessages);
    }

    void cleanupTestCase()
    {
        ZRErrorDialog::install(nullptr);
        ZRRegistrationIdSource::install(nullptr);
        ZRUser::setPasswordIterations(ZRUser::kDefaultPasswordIterations);
    }

protected:
    // Closes the database and removes every local profile.
    static void removeProfiles()
    {
        getDatabase()->closeDatabaseConnection();
        for (const QString& name : ZRSettingsService::getUsers()) {
            ZRUserService::deleteUser(name);
        }
    }

    // The logged requests of the function since the sequence number.
    QJsonArray requestsOf(int function, qlonglong since)
    {
        QJsonArray found;
        for (const QJsonValue& request : m_pServer->requests(since)) {
            if (request.toObject().value("function").toInt() == function) {
                found.append(request);
            }
        }
        return found;
    }

    ZRCloudTestServer* m_pServer = nullptr;
    // Keeps the messages of the service off the screen.
    ZRSilentErrorDialog m_serverMessages;
};
