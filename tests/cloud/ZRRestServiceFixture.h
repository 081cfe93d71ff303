#pragma once

#include "ZRCloudClientTestSupport.h"
#include "ZRCloudTestServer.h"
#include "ZRErrorDialog.h"
#include "ZRRecordingErrorDialog.h"
#include "ZRRegistrationIdSource.h"
#include "ZRRestTestAccount.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRTestDatabase.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QtTest>

// The base of the REST service tests against the local test server: its slots start the
// server, install the account's registration ids and a recorder of the messages the
// service would show, and open the user's database, for the whole test case.
class ZRRestServiceFixture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_pServer = ZRCloudTestServer::instance();
        QVERIFY2(m_pServer->isRunning(), qPrintable(m_pServer->errorString()));
        ZRRegistrationIdSource::install(&m_registrations);
        ZRErrorDialog::install(&m_dialog);
        QVERIFY(m_database.open());
        m_pRest = ZRRestfulCommunicationService::instance();
    }

    void cleanupTestCase()
    {
        ZRErrorDialog::install(nullptr);
        ZRRegistrationIdSource::install(nullptr);
    }

protected:
    // A fresh server with the account signed in (ZRRestTestAccount::startAsAccount).
    bool startAsAccount() { return ZRRestTestAccount::startAsAccount(*m_pServer, m_registrations); }

    ZRCloudTestServer* m_pServer = nullptr;
    ZRCloudClientTestSupport::MapRegistrationIdSource m_registrations;
    // The messages the service showed, instead of dialogs.
    ZRRecordingErrorDialog m_dialog;
    ZRTestDatabase m_database;
    ZRRestfulCommunicationService* m_pRest = nullptr;
};
