#include "ZRErrorObj.h"

#include <QSignalSpy>
#include <QtTest>

class TestErrorObj : public QObject
{
    Q_OBJECT
private slots:
    void defaultErrorStandsForNoError();
    void logTextOfADefaultError();
    void logTextKeepsMarkersOfItsFields();
    void handledByRecordsEveryHandler_data();
    void handledByRecordsEveryHandler();
    void handledBySignalsEveryCall();
    void equalityComparesMessageCodeAndTicket_data();
    void equalityComparesMessageCodeAndTicket();
    void constructorsSetSourceAndStatus();
    void copiesCarryTheRecordButKeepTheirParent();
    void matchesTableEntries_data();
    void matchesTableEntries();
    void networkErrorNeedsACode();
    void requestIdentifiesItsOwnErrors();
};

void TestErrorObj::defaultErrorStandsForNoError()
{
    QObject parent;
    ZRErrorObj error(&parent);
    QCOMPARE(error.parent(), &parent);
    QCOMPARE(error.getSource(), 4);
    QCOMPARE(error.getCode(), 0);
    QCOMPARE(error.getStatus(), 4);
    QVERIFY(error.getMessage().isEmpty());
    QVERIFY(error.getTicket().isEmpty());
    QVERIFY(error.getUserMessage().isEmpty());
    QVERIFY(error.getHandledBy().isEmpty());
    QVERIFY(error.getServerUserMessage().isNull());
    QVERIFY(error.isHandled());
    QVERIFY(error.isShown());
    QVERIFY(!error.isNetworkError());
}

void TestErrorObj::logTextOfADefaultError()
{
    QCOMPARE(ZRErrorObj().toString(),
             QStringLiteral("Error Code [0] - Message [] - Source [4] \n UserMessage [] - "
                            "Ticket [] \n Status [4] - HandledBy []"));
}

void TestErrorObj::logTextKeepsMarkersOfItsFields()
{
    ZRErrorObj error(404, QStringLiteral("KEY %2"), QStringLiteral("T-1"), QStringLiteral("s"));
    error.setUserMessage(QStringLiteral("user %1"));
    QCOMPARE(error.toString(),
             QStringLiteral("Error Code [404] - Message [KEY %2] - Source [0] \n UserMessage "
                            "[user %1] - Ticket [T-1] \n Status [0] - HandledBy []"));
}

void TestErrorObj::handledByRecordsEveryHandler_data()
{
    QTest::addColumn<QList<bool>>("shownFlags");
    QTest::addColumn<QString>("handledBy");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("shown");

    QTest::newRow("one handler, not shown")
        << QList<bool>{false} << QStringLiteral("ZRSyncService::slotHandleError") << 2 << false;
    QTest::newRow("one handler, shown")
        << QList<bool>{true} << QStringLiteral("ZRSyncService::slotHandleError") << 3 << true;
    QTest::newRow("the last handler's flag counts: shown")
        << QList<bool>{false, true}
        << QStringLiteral("ZRSyncService::slotHandleError | ZRMainView::slotHandleError") << 3
        << true;
    QTest::newRow("the last handler's flag counts: not shown")
        << QList<bool>{true, false}
        << QStringLiteral("ZRSyncService::slotHandleError | ZRMainView::slotHandleError") << 2
        << false;
}

void TestErrorObj::handledByRecordsEveryHandler()
{
    QFETCH(QList<bool>, shownFlags);
    QFETCH(QString, handledBy);
    QFETCH(int, status);
    QFETCH(bool, shown);

    const QStringList classes{QStringLiteral("ZRSyncService"), QStringLiteral("ZRMainView")};
    ZRErrorObj error(500, QStringLiteral("QUOTA_EXCEEDED"), 0, QString());
    QCOMPARE(error.getStatus(), 0);
    QVERIFY(!error.isHandled());
    for (int i = 0; i < shownFlags.size(); ++i) {
        error.setHandledBy(classes.at(i), QStringLiteral("slotHandleError"), shownFlags.at(i));
    }
    QCOMPARE(error.getHandledBy(), handledBy);
    QCOMPARE(error.getStatus(), status);
    QVERIFY(error.isHandled());
    QCOMPARE(error.isShown(), shown);
}

void TestErrorObj::handledBySignalsEveryCall()
{
    ZRErrorObj error(501, QStringLiteral("NO_NETWORK"), 2, QString());
    QSignalSpy spy(&error, &ZRErrorObj::signalErrorHandled);
    int statusSeenByReceiver = -1;
    connect(&error, &ZRErrorObj::signalErrorHandled,
            [&]() { statusSeenByReceiver = error.getStatus(); });
    error.setHandledBy(QStringLiteral("A"), QStringLiteral("b"), true);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(statusSeenByReceiver, 3);
    error.setHandledBy(QStringLiteral("C"), QStringLiteral("d"), false);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(statusSeenByReceiver, 2);
}

void TestErrorObj::equalityComparesMessageCodeAndTicket_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("ticket");
    QTest::addColumn<QString>("userMessage");
    QTest::addColumn<bool>("equalToDefault");

    QTest::newRow("user message alone") << 0 << QString() << QString() << "U" << true;
    QTest::newRow("code") << 404 << QString() << QString() << QString() << false;
    QTest::newRow("message") << 0 << "ACCESS_DENIED" << QString() << QString() << false;
    QTest::newRow("ticket") << 0 << QString() << "T-7" << QString() << false;
}

void TestErrorObj::equalityComparesMessageCodeAndTicket()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QString, ticket);
    QFETCH(QString, userMessage);
    QFETCH(bool, equalToDefault);

    // Source, status and user message do not count.
    ZRErrorObj error(code, message, ticket, QStringLiteral("server text"));
    error.setUserMessage(userMessage);
    error.setStatus(1);
    QCOMPARE(error == ZRErrorObj(), equalToDefault);
    QCOMPARE(error != ZRErrorObj(), !equalToDefault);
}

void TestErrorObj::constructorsSetSourceAndStatus()
{
    const ZRErrorObj server(409, QStringLiteral("USER_ALREADY_EXISTS"), QStringLiteral("T-9"),
                            QStringLiteral("Schon da"));
    QCOMPARE(server.getSource(), 0);
    QCOMPARE(server.getStatus(), 0);
    QCOMPARE(server.getCode(), 409);
    QCOMPARE(server.getMessage(), QStringLiteral("USER_ALREADY_EXISTS"));
    QCOMPARE(server.getTicket(), QStringLiteral("T-9"));
    QCOMPARE(server.getServerUserMessage(), QStringLiteral("Schon da"));
    QVERIFY(server.getUserMessage().isEmpty());
    QVERIFY(server.parent() == nullptr);

    const ZRErrorObj network(501, QStringLiteral("NO_NETWORK"), 2, QStringLiteral("offline"));
    QCOMPARE(network.getSource(), 2);
    QCOMPARE(network.getStatus(), 0);
    QCOMPARE(network.getUserMessage(), QStringLiteral("offline"));
    QVERIFY(network.getTicket().isEmpty());
    QVERIFY(network.getServerUserMessage().isNull());
}

void TestErrorObj::copiesCarryTheRecordButKeepTheirParent()
{
    QObject parentA;
    QObject parentB;
    ZRErrorObj original(&parentA);
    original = ZRErrorObj(500, QStringLiteral("QUOTA_EXCEEDED"), QStringLiteral("T-1"),
                          QStringLiteral("server says"));
    QCOMPARE(original.parent(), &parentA);
    original.setUserMessage(QStringLiteral("Quota"));
    original.setHandledBy(QStringLiteral("A"), QStringLiteral("b"), false);
    original.setRequest(17, 42);

    const ZRErrorObj copy(original);
    QCOMPARE(copy.parent(), &parentA);
    QCOMPARE(copy.toString(), original.toString());
    QVERIFY(copy == original);
    QCOMPARE(copy.getFunctionNumber(), 17);
    QCOMPARE(copy.getRequestSerial(), quint64(42));

    ZRErrorObj assigned(&parentB);
    assigned = original;
    QCOMPARE(assigned.parent(), &parentB);
    QCOMPARE(assigned.toString(), original.toString());
    QVERIFY(assigned.isCausedBy(17, 42));
}

void TestErrorObj::matchesTableEntries_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("entrySource");
    QTest::addColumn<int>("entryCode");
    QTest::addColumn<QString>("entryMessage");
    QTest::addColumn<bool>("matches");

    QTest::newRow("default error, any code, server entry")
        << 4 << 0 << QString() << 0 << -1 << "SOME_KEY" << true;
    QTest::newRow("default error, any code, network entry")
        << 4 << 0 << QString() << 2 << -1 << QString() << true;
    QTest::newRow("server key in lower case")
        << 0 << 409 << "user_already_exists" << 0 << 409 << "USER_ALREADY_EXISTS" << true;
    QTest::newRow("server key differs")
        << 0 << 409 << "BAD_CREDENTIALS" << 0 << 409 << "USER_ALREADY_EXISTS" << false;
    QTest::newRow("server code differs")
        << 0 << 401 << "USER_ALREADY_EXISTS" << 0 << 409 << "USER_ALREADY_EXISTS" << false;
    QTest::newRow("network error, server entry")
        << 2 << 3 << "USER_ALREADY_EXISTS" << 0 << -1 << "USER_ALREADY_EXISTS" << false;
    QTest::newRow("network error, network entry, other text")
        << 2 << 3 << "Host not found" << 2 << 3 << "HOST_NOT_FOUND" << true;
    QTest::newRow("network error, other code") << 2 << 3 << "x" << 2 << 5 << "x" << false;
    QTest::newRow("server error, any-source entry")
        << 0 << 500 << "quota_exceeded" << 4 << -1 << "QUOTA_EXCEEDED" << true;
}

void TestErrorObj::matchesTableEntries()
{
    QFETCH(int, source);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(int, entrySource);
    QFETCH(int, entryCode);
    QFETCH(QString, entryMessage);
    QFETCH(bool, matches);

    ZRErrorObj error;
    if (source != 4) {
        error = ZRErrorObj(code, message, source, QString());
    }
    error.setUserMessage(QStringLiteral("before"));
    const ZRErrorObj entry(entryCode, entryMessage, entrySource, QStringLiteral("entry text"));
    QCOMPARE(error.matches(entry), matches);
    QCOMPARE(error.getUserMessage(),
             matches ? QStringLiteral("entry text") : QStringLiteral("before"));
}

void TestErrorObj::networkErrorNeedsACode()
{
    QVERIFY(ZRErrorObj(501, QString(), 2, QString()).isNetworkError());
    QVERIFY(!ZRErrorObj(0, QStringLiteral("x"), 2, QString()).isNetworkError());
    QVERIFY(!ZRErrorObj(501, QString(), 0, QString()).isNetworkError());
}

void TestErrorObj::requestIdentifiesItsOwnErrors()
{
    ZRErrorObj error(500, QStringLiteral("X"), 0, QString());
    QVERIFY(!error.isCausedBy(ZRErrorObj::kNoFunction, 0));
    error.setRequest(30, 7);
    QVERIFY(error.isCausedBy(30, 7));
    QVERIFY(!error.isCausedBy(30, 8));
    QVERIFY(!error.isCausedBy(31, 7));
    // Not part of the record's identity or of its log text.
    QVERIFY(error == ZRErrorObj(500, QStringLiteral("X"), 2, QString()));
    QVERIFY(!error.toString().contains(QLatin1String("30")));
}

QTEST_GUILESS_MAIN(TestErrorObj)
#include "tst_errorobj.moc"
