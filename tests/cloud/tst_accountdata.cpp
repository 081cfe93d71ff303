#include "ZRCommunicationUserService.h"

#include <QSignalSpy>
#include <QtTest>

// The process-wide holder of the account being signed in.
class TestAccountData : public QObject
{
    Q_OBJECT
private slots:
    void init() { ZRCommunicationUserService::instance()->clearUserData(); }

    void oneHolderPerProcess()
    {
        QCOMPARE(ZRCommunicationUserService::instance(), ZRCommunicationUserService::instance());
        QVERIFY(ZRCommunicationUserService::instance()->parent() == nullptr);
    }

    void nameAndPasswordNeedBoth_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("taken");

        QTest::newRow("both") << "ann@example.org"
                              << "geheim42" << true;
        QTest::newRow("no password") << "ann@example.org" << QString() << false;
        QTest::newRow("no e-mail") << QString() << "geheim42" << false;
    }

    void nameAndPasswordNeedBoth()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, taken);

        ZRCommunicationUserService* holder = ZRCommunicationUserService::instance();
        holder->setAccountData(QStringLiteral("old@example.org"), QStringLiteral("old-pass"));
        QSignalSpy spy(holder, &ZRCommunicationUserService::signalAccountDataSet);
        holder->setAccountData(email, password);
        QCOMPARE(spy.count(), taken ? 1 : 0);
        QCOMPARE(holder->getUsername(), taken ? email : QStringLiteral("old@example.org"));
        QCOMPARE(holder->getPassword(), taken ? password : QStringLiteral("old-pass"));
    }

    void wholeRecordReplacesTheToken()
    {
        ZRCommunicationUserService* holder = ZRCommunicationUserService::instance();
        holder->setToken(QStringLiteral("registration-token"));
        ZRServerAccountData data;
        data.setUsername(QStringLiteral("ann@example.org"));
        data.setUserID(QStringLiteral("1000001"));
        data.setRegistrationID(QStringLiteral("3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77"));
        data.setToken(QStringLiteral("later-token"));
        data.address().setCity(QStringLiteral("Köln"));
        QSignalSpy spy(holder, &ZRCommunicationUserService::signalAccountDataSet);
        holder->setAccountData(data);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(holder->getToken(), QStringLiteral("later-token"));
        QCOMPARE(holder->getUserID(), QStringLiteral("1000001"));
        QCOMPARE(holder->getAccountData().address().city(), QStringLiteral("Köln"));
    }

    void clearingKeepsTheToken()
    {
        ZRCommunicationUserService* holder = ZRCommunicationUserService::instance();
        holder->setAccountData(QStringLiteral("ann@example.org"), QStringLiteral("geheim42"));
        holder->setUserID(QStringLiteral("1000001"));
        holder->setRegistrationID(QStringLiteral("reg"));
        holder->setToken(QStringLiteral("registration-token"));
        ZRShopAddressData address;
        address.setCity(QStringLiteral("Bonn"));
        address.setMode(QStringLiteral("SHIPPING"));
        holder->setCustomerAddress(address);
        QCOMPARE(holder->getCustomerAddress().city(), QStringLiteral("Bonn"));

        holder->clearUserData();
        QCOMPARE(holder->getUserID(), QString());
        QCOMPARE(holder->getUsername(), QString());
        QCOMPARE(holder->getPassword(), QString());
        QCOMPARE(holder->getRegistrationID(), QString());
        QCOMPARE(holder->getToken(), QStringLiteral("registration-token"));
        QCOMPARE(holder->getCustomerAddress().city(), QString());
        QCOMPARE(holder->getCustomerAddress().modeValue(), 0);
        QCOMPARE(holder->getAccountData().statusValue(), 2);
    }

    void accountDataIsACopy()
    {
        ZRCommunicationUserService* holder = ZRCommunicationUserService::instance();
        holder->setAccountData(QStringLiteral("ann@example.org"), QStringLiteral("geheim42"));
        ZRServerAccountData copy = holder->getAccountData();
        copy.setUsername(QStringLiteral("bob@example.org"));
        copy.setPassword(QStringLiteral("other"));
        QCOMPARE(holder->getUsername(), QStringLiteral("ann@example.org"));
        QCOMPARE(holder->getPassword(), QStringLiteral("geheim42"));
    }
};

QTEST_GUILESS_MAIN(TestAccountData)
#include "tst_accountdata.moc"
