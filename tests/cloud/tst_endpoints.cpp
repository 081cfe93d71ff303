#include "ZRServerUrlProvider.h"
#include "ZRServiceTypes.h"
#include "ZRTextTable.h"

#include <QtTest>

// The endpoint catalogue: the base address and how a request's address is built.
class TestEndpoints : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(ZRServerUrlProvider::instance()->setBaseUrl("https://127.0.0.1:47443/"));
    }

    void defaultBaseIsTheTextTables()
    {
        QCOMPARE(ZRServerUrlProvider::defaultBaseUrl(), ZRTextTable::text(15295));
        QCOMPARE(ZRServerUrlProvider::defaultBaseUrl(), QStringLiteral("https://127.0.0.1:47443/"));
    }

    void baseAddresses_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("stored");

        QTest::newRow("slash appended")
            << "https://cloud.example.test:8443" << true << "https://cloud.example.test:8443/";
        QTest::newRow("with a path prefix")
            << " https://cloud.example.test/api " << true << "https://cloud.example.test/api/";
        QTest::newRow("plain http refused")
            << "http://cloud.example.test/" << false << "https://127.0.0.1:47443/";
        QTest::newRow("other scheme refused")
            << "ftp://cloud.example.test/" << false << "https://127.0.0.1:47443/";
        QTest::newRow("no host refused") << "https://" << false << "https://127.0.0.1:47443/";
    }

    void baseAddresses()
    {
        QFETCH(QString, given);
        QFETCH(bool, taken);
        QFETCH(QString, stored);
        QCOMPARE(ZRServerUrlProvider::instance()->setBaseUrl(given), taken);
        QCOMPARE(ZRServerUrlProvider::instance()->getBaseUrl(), stored);
    }

    void requestAddresses_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("function");
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QString>("address");

        const QString base = QStringLiteral("https://127.0.0.1:47443/");
        QTest::newRow("password reset")
            << base << 9 << QStringList{"userID", "1000001", "username", "ann@example.org"}
            << base + "User/PassRecovery?username=ann%40example.org";
        QTest::newRow("empty user id")
            << base << 2 << QStringList{"userID", ""} << base + "User//logout";
        QTest::newRow("ids in the path, block size in the query")
            << base << 30
            << QStringList{"userID", "1000001", "mediaID", "1040", "blocksize", "16384"}
            << base + "User/1000001/media/1040/content?blocksize=16384";
        QTest::newRow("no block size below 1")
            << base << 31 << QStringList{"userID", "1000001", "mediaID", "1040", "blocksize", "-1"}
            << base + "User/1000001/media/1040/content";
        QTest::newRow("query in key order")
            << base << 64 << QStringList{"userID",           "7",    "reimport",  "false",
                                         "deleteNonUpdated", "true", "blocksize", "16384"}
            << base + "User/7/import?blocksize=16384&deleteNonUpdated=true&reimport=false";
        QTest::newRow("language name in the path")
            << base << 55 << QStringList{} << base + "News/German/all";
        QTest::newRow("sharing") << base << 57 << QStringList{"userID", "7", "lessonID", "1014"}
                                 << base + "Share/7/lesson/1014";
        QTest::newRow("export of a category")
            << base << 61 << QStringList{"userID", "7", "categoryId", "1012"}
            << base + "User/7/export/category/1012";
        QTest::newRow("every byte outside the unreserved ones")
            << base << 3 << QStringList{"username", "a+b c~d_ä/é@x"}
            << base + "User/id?username=a%2Bb%20c~d_%C3%A4%2F%C3%A9%40x";
        QTest::newRow("a base with a path prefix")
            << "https://cloud.example.test/api/" << 0 << QStringList{}
            << "https://cloud.example.test/api/Ping";
        QTest::newRow("user name of the cookie") << base << 59 << QStringList{"hardwareID", "AB12"}
                                                 << base + "User/name?hardwareID=AB12";
    }

    void requestAddresses()
    {
        QFETCH(QString, base);
        QFETCH(int, function);
        QFETCH(QStringList, parameters);
        QFETCH(QString, address);

        QVERIFY(ZRServerUrlProvider::instance()->setBaseUrl(base));
        QMap<QString, QString> map;
        for (int i = 0; i + 1 < parameters.size(); i += 2) {
            map.insert(parameters.at(i), parameters.at(i + 1));
        }
        const ZRServerUrlProvider::Endpoint* endpoint = ZRServerUrlProvider::endpoint(function);
        QVERIFY(endpoint != nullptr);
        const QString built =
            ZRServerUrlProvider::instance()->buildUrlText(endpoint->serviceKind, function, map);
        QCOMPARE(built, address);
        // The address travels exactly so.
        QCOMPARE(QString::fromLatin1(ZRServerUrlProvider::instance()
                                         ->buildUrl(endpoint->serviceKind, function, map)
                                         .toEncoded()),
                 address);
    }

    void unknownFunctionHasNoAddress()
    {
        for (int function : {11, 33, 42, 56, 58, 63, 67}) {
            QVERIFY(ZRServerUrlProvider::endpoint(function) == nullptr);
            QVERIFY(ZRServerUrlProvider::instance()->buildUrl(0, function, {}).isEmpty());
        }
    }

    void howBodiesTravel_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<bool>("enciphered");
        QTest::addColumn<bool>("notModified");
        QTest::addColumn<QString>("method");

        QTest::newRow("history download") << 6 << true << true << "GET";
        QTest::newRow("registration") << 1 << false << false << "POST";
        QTest::newRow("registration id") << 5 << false << false << "GET";
        QTest::newRow("device") << 10 << false << false << "PUT";
        QTest::newRow("content upload") << 31 << true << false << "PUT";
        QTest::newRow("file upload") << 32 << false << false << "PUT";
        QTest::newRow("stream address") << 37 << true << false << "GET";
        QTest::newRow("options never not modified") << 52 << true << false << "GET";
        QTest::newRow("card statistics") << 47 << true << true << "GET";
        QTest::newRow("quota") << 39 << false << false << "GET";
        QTest::newRow("import") << 64 << false << false << "POST";
    }

    void howBodiesTravel()
    {
        QFETCH(int, function);
        QFETCH(bool, enciphered);
        QFETCH(bool, notModified);
        QFETCH(QString, method);
        QCOMPARE(ZRServerUrlProvider::isEnciphered(function), enciphered);
        QCOMPARE(ZRServerUrlProvider::mayAnswerNotModified(function), notModified);
        QCOMPARE(QString::fromLatin1(ZRServerUrlProvider::endpoint(function)->method), method);
    }
};

QTEST_GUILESS_MAIN(TestEndpoints)
#include "tst_endpoints.moc"
