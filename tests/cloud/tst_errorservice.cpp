#include "ZRCommunicationErrorService.h"
#include "ZRErrorDialog.h"
#include "ZRErrorService.h"
#include "ZRLogger.h"
#include "ZRRecordingErrorDialog.h"
#include "ZRTestLog.h"
#include "ZRTextTable.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A receiver of signalErrorOccured that runs a test's reaction while connected.
class Receiver : public QObject
{
public:
    explicit Receiver(std::function<void(ErrorObject*)> reaction) : m_reaction(std::move(reaction))
    {
        connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, this,
                [this](ErrorObject* error) {
                    ++calls;
                    m_reaction(error);
                });
    }
    int calls = 0;

private:
    std::function<void(ErrorObject*)> m_reaction;
};

} // namespace

// The error service's tables and its handling of an error from receipt to deletion,
// and the typed signals of the communication error service.
class TestErrorService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void serverTableClassifies_data();
    void serverTableClassifies();
    void networkTableClassifies_data();
    void networkTableClassifies();
    void notModifiedOnlySignalsIt();
    void handledButNotShownIsShownHere();
    void boxFollowsEveryReceiverThatLeavesItUnshown();
    void unhandledErrorIsOnlyLogged();
    void nestedErrorGivesTheOuterOneBack();
    void currentErrorOutsideHandlingIsTheDefault();
    void typedSignalsOfAccessCodes_data();
    void typedSignalsOfAccessCodes();
    void accessErrorTexts();

private:
    ZRRecordingErrorDialog m_dialog;
};

void TestErrorService::initTestCase()
{
    ZRErrorDialog::install(&m_dialog);
    // Building the service registers the name the signals spell the error by.
    ZRErrorService::instance();
    QVERIFY(QMetaType::type("ErrorObject") != QMetaType::UnknownType);
}

void TestErrorService::init()
{
    m_dialog.shown.clear();
    m_dialog.onShow = nullptr;
}

void TestErrorService::serverTableClassifies_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<QString>("userMessage");

    QTest::newRow("bad credentials with any code")
        << 0 << 401 << "BAD_CREDENTIALS" << 33 << true << "Benutzername oder Passwort ist falsch!";
    QTest::newRow("bad credentials with another code")
        << 0 << 500 << "BAD_CREDENTIALS" << 33 << true << "Benutzername oder Passwort ist falsch!";
    QTest::newRow("the key in lower case")
        << 0 << 409 << "user_already_exists" << 34 << true << "Benutzername exisitert bereits";
    QTest::newRow("entity not valid needs 400")
        << 0 << 404 << "ENTITY_NOT_VALID" << 10 << false << "earlier text";
    QTest::newRow("entity not valid with 400")
        << 0 << 400 << "ENTITY_NOT_VALID" << 10 << true << "Objekt ist nicht valide";
    QTest::newRow("a network error is no server error")
        << 2 << 401 << "BAD_CREDENTIALS" << 33 << false << "earlier text";
    QTest::newRow("index without entry") << 0 << 500 << "WHATEVER" << 36 << false << "earlier text";
    QTest::newRow("another key") << 0 << 500 << "QUOTA_EXCEEDED" << 23 << false << "earlier text";
    QTest::newRow("quota") << 0 << 500 << "QUOTA_EXCEEDED" << 24 << true
                           << "Maximale Anzahl an erlaubten Bytes ist erreicht";
    QTest::newRow("deactivated as the server spells it")
        << 0 << 410 << "USER_DEACIVATED" << 31 << true << "Benutzer ist deaktiviert!";
}

void TestErrorService::serverTableClassifies()
{
    QFETCH(int, source);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(int, index);
    QFETCH(bool, matches);
    QFETCH(QString, userMessage);

    bool matched = !matches;
    QString seenUserMessage;
    Receiver receiver([&](ErrorObject* error) {
        matched = ZRErrorService::instance()->isServerError(index);
        seenUserMessage = error->getUserMessage();
        error->setHandledBy("TestErrorService", "serverTableClassifies", true);
    });
    auto* error = source == 0 ? new ZRErrorObj(code, message, "T-20260101-000001", QString())
                              : new ZRErrorObj(code, message, source, QString());
    error->setUserMessage(QStringLiteral("earlier text"));
    ZRErrorService::instance()->handleError(error);
    QCOMPARE(receiver.calls, 1);
    QCOMPARE(matched, matches);
    QCOMPARE(seenUserMessage, userMessage);
    QVERIFY(m_dialog.shown.isEmpty());
}

void TestErrorService::networkTableClassifies_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<qint64>("textId");

    QTest::newRow("authentication required") << 2 << 204 << true << qint64(1318);
    QTest::newRow("handshake failed") << 2 << 6 << true << qint64(30505);
    QTest::newRow("unnamed status") << 2 << 299 << true << qint64(23571);
    QTest::newRow("server error with that code") << 0 << 204 << false << qint64(0);
    QTest::newRow("no network has no entry") << 2 << 501 << false << qint64(0);
}

void TestErrorService::networkTableClassifies()
{
    QFETCH(int, source);
    QFETCH(int, code);
    QFETCH(bool, matches);
    QFETCH(qint64, textId);

    bool matched = !matches;
    QString userMessage;
    Receiver receiver([&](ErrorObject* error) {
        matched = ZRErrorService::instance()->isNetworkError(code);
        userMessage = error->getUserMessage();
        error->setHandledBy("TestErrorService", "networkTableClassifies", true);
    });
    auto* error = source == 0 ? new ZRErrorObj(code, "X", QString(), QString())
                              : new ZRErrorObj(code, "any text of the reply", source, QString());
    ZRErrorService::instance()->handleError(error);
    QCOMPARE(matched, matches);
    if (matches) {
        QVERIFY(!userMessage.isEmpty());
        QCOMPARE(userMessage, ZRTextTable::text(textId));
    }
}

void TestErrorService::notModifiedOnlySignalsIt()
{
    Receiver receiver([](ErrorObject*) {});
    QSignalSpy unchanged(ZRErrorService::instance(), &ZRErrorService::signalContentNotModified);
    auto* error = new ZRErrorObj(304, "ENTITY_NOT_MODIFIED_SINCE", "T-1", QString());
    error->setRequest(12, 99);
    int status = -1;
    bool causedByItsRequest = false;
    QObject context;
    connect(ZRErrorService::instance(), &ZRErrorService::signalContentNotModified, &context, [&]() {
        status = ZRErrorService::instance()->currentError()->getStatus();
        causedByItsRequest = ZRErrorService::instance()->currentError()->isCausedBy(12, 99);
    });
    QPointer<ZRErrorObj> watched(error);
    ZRErrorService::instance()->handleError(error);
    QCOMPARE(unchanged.count(), 1);
    QCOMPARE(receiver.calls, 0);
    QCOMPARE(status, 4);
    QVERIFY(causedByItsRequest);
    QVERIFY(m_dialog.shown.isEmpty());
    QVERIFY(watched.isNull());
}

void TestErrorService::handledButNotShownIsShownHere()
{
    // The box comes inside the receiver's setHandledBy, before it returns.
    int boxesWhenMarked = -1;
    bool classified = false;
    int statusAfterMark = -1;
    Receiver receiver([&](ErrorObject* error) {
        classified = ZRErrorService::instance()->isServerError(ZRErrorService::BadCredentials);
        error->setHandledBy("ZRLoginBaseController", "slotHandleError", false);
        boxesWhenMarked = m_dialog.shown.size();
        statusAfterMark = error->getStatus();
    });
    ZRErrorService::instance()->handleError(
        new ZRErrorObj(401, "BAD_CREDENTIALS", "T-20260101-000007", QString()));
    QVERIFY(classified);
    QCOMPARE(statusAfterMark, 3);
    QCOMPARE(boxesWhenMarked, 1);
    QCOMPARE(m_dialog.shown.size(), 1);
    QCOMPARE(m_dialog.shown.first(),
             (QStringList{ZRTextTable::text(32630), "Benutzername oder Passwort ist falsch!",
                          ZRTextTable::text(16234)}));

    // The no-network error matches no table; its creator's text is what is shown.
    m_dialog.shown.clear();
    ZRErrorService::instance()->handleError(
        new ZRErrorObj(501, "NO_NETWORK", 2, ZRTextTable::text(29072)));
    QCOMPARE(m_dialog.shown.size(), 1);
    QCOMPARE(m_dialog.shown.first().at(1), ZRTextTable::text(29072));

    // Nothing to show without a user message.
    m_dialog.shown.clear();
    ZRErrorService::instance()->handleError(new ZRErrorObj(404, "SOMETHING", "T-2", QString()));
    QVERIFY(m_dialog.shown.isEmpty());
}

void TestErrorService::boxFollowsEveryReceiverThatLeavesItUnshown()
{
    Receiver first([](ErrorObject* error) {
        error->setUserMessage("Bitte erneut versuchen");
        error->setHandledBy("ZRSyncService", "slotHandleError", false);
    });
    Receiver second(
        [](ErrorObject* error) { error->setHandledBy("ZRMainView", "slotHandleError", false); });
    ZRErrorService::instance()->handleError(new ZRErrorObj(7, "X", 2, QString()));
    QCOMPARE(m_dialog.shown.size(), 2);

    m_dialog.shown.clear();
    Receiver third([](ErrorObject* error) {
        error->setHandledBy("ZRLoginMainView", "slotHandleError", true);
    });
    ZRErrorService::instance()->handleError(new ZRErrorObj(7, "X", 2, QString()));
    // Shown after the first two receivers; the third told the user itself.
    QCOMPARE(m_dialog.shown.size(), 2);
}

void TestErrorService::unhandledErrorIsOnlyLogged()
{
    Receiver receiver([](ErrorObject*) {});
    auto* error = new ZRErrorObj(500, "QUOTA_EXCEEDED", "T-3", QString());
    QPointer<ZRErrorObj> watched(error);
    ZRErrorService::instance()->handleError(error);
    QVERIFY(watched.isNull());
    QVERIFY(m_dialog.shown.isEmpty());
    QVERIFY(
        ZRTestLog::text().contains(QStringLiteral("Unhandled Error or Error was handled by more "
                                                  "error handler ")));
}

void TestErrorService::nestedErrorGivesTheOuterOneBack()
{
    // A receiver of the first error runs a modal dialog, in which a second error is
    // handled; the first error's own check still runs afterwards.
    bool innerSeen = false;
    bool outerIsCurrentAgain = false;
    bool outerStillClassifies = false;
    Receiver receiver([&](ErrorObject* error) {
        if (error->getMessage() == QLatin1String("INNER")) {
            innerSeen = true;
            error->setHandledBy("ZRInner", "slot", true);
            return;
        }
        ZRErrorService::instance()->handleError(new ZRErrorObj(400, "INNER", "T-5", QString()));
        outerIsCurrentAgain = ZRErrorService::instance()->currentError() == error;
        outerStillClassifies =
            ZRErrorService::instance()->isServerError(ZRErrorService::QuotaExceeded);
        error->setHandledBy("ZROuter", "slot", false);
    });
    ZRErrorService::instance()->handleError(
        new ZRErrorObj(500, "QUOTA_EXCEEDED", "T-4", QString()));
    QVERIFY(innerSeen);
    QVERIFY(outerIsCurrentAgain);
    QVERIFY(outerStillClassifies);
    QCOMPARE(m_dialog.shown.size(), 1);
    QCOMPARE(m_dialog.shown.first().at(1),
             QStringLiteral("Maximale Anzahl an erlaubten Bytes ist erreicht"));
    QCOMPARE(ZRErrorService::instance()->currentError()->getSource(), 4);
}

void TestErrorService::currentErrorOutsideHandlingIsTheDefault()
{
    ZRErrorObj* current = ZRErrorService::instance()->currentError();
    QCOMPARE(current->getSource(), 4);
    QCOMPARE(current->getCode(), 0);
    QCOMPARE(current->getStatus(), 4);
    // Outside handling the classification runs on the default error: an entry with
    // "any" code matches nothing of source 0, but the default's source 4 matches all.
    QVERIFY(ZRErrorService::instance()->isServerError(ZRErrorService::AccountLocked));
    QVERIFY(!ZRErrorService::instance()->isServerError(ZRErrorService::DeviceTypeIncorrect));
    ZRErrorService::instance()->resetCurrentError();
    QCOMPARE(ZRErrorService::instance()->currentError(), current);
    QCOMPARE(ZRErrorService::instance()->serverErrors().size(), 32);
    QCOMPARE(ZRErrorService::instance()->networkErrors().size(), 17);
}

void TestErrorService::typedSignalsOfAccessCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("typedSignal");

    QTest::newRow("204") << 204 << QByteArray("signalServerAuthenticationRequired");
    QTest::newRow("2") << 2 << QByteArray("signalServerConnectionLost");
    QTest::newRow("4") << 4 << QByteArray("signalServerConnectionLost");
    QTest::newRow("7") << 7 << QByteArray("signalServerConnectionLost");
    QTest::newRow("6") << 6 << QByteArray("signalSSLError");
    QTest::newRow("101") << 101 << QByteArray("signalProxyConnectionLost");
    QTest::newRow("104") << 104 << QByteArray("signalProxyConnectionLost");
    QTest::newRow("105") << 105 << QByteArray("signalProxyAuthenticationRequired");
    QTest::newRow("99") << 99 << QByteArray("signalUnknownError");
    QTest::newRow("199") << 199 << QByteArray("signalUnknownError");
    QTest::newRow("501") << 501 << QByteArray("signalUnknownError");
    QTest::newRow("201") << 201 << QByteArray("signalServerContentAccessDenied");
    QTest::newRow("202") << 202 << QByteArray("signalServerCredentialsIncorrect");
    QTest::newRow("203") << 203 << QByteArray("signalServerContentNotFound");
    QTest::newRow("399") << 399 << QByteArray("signalProtocolFailure");
    QTest::newRow("403") << 403 << QByteArray("signalAccessDenied");
    QTest::newRow("410") << 410 << QByteArray("signalUserCannotBeRegistered");
    QTest::newRow("0") << 0 << QByteArray();
    QTest::newRow("299") << 299 << QByteArray();
    QTest::newRow("not in the table") << 777 << QByteArray();
}

void TestErrorService::typedSignalsOfAccessCodes()
{
    QFETCH(int, code);
    QFETCH(QByteArray, typedSignal);

    ZRCommunicationErrorService service;
    QStringList emitted;
    const QMetaObject* meta = service.metaObject();
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal) {
            spies.push_back(std::make_unique<QSignalSpy>(
                &service, ("2" + method.methodSignature()).constData()));
        }
    }
    const auto accessCode = static_cast<ZRServiceAccessCode>(code);
    service.handleServiceAccessError(accessCode, QStringLiteral("m"),
                                     ZRServiceAccessError(accessCode, QStringLiteral("m")));
    QByteArrayList fired;
    for (const auto& spy : spies) {
        for (int i = 0; i < spy->count(); ++i) {
            fired.append(spy->signal().left(spy->signal().indexOf('(')));
            QCOMPARE(spy->at(i).at(0).value<ZRServiceAccessCode>(), accessCode);
            QCOMPARE(spy->at(i).at(1).toString(), QStringLiteral("m"));
        }
    }
    QByteArrayList expected{"signalErrorOccured"};
    if (!typedSignal.isEmpty()) {
        expected.append(typedSignal);
    }
    QCOMPARE(fired, expected);
    QCOMPARE(service.lastError().getCode(), accessCode);

    // The slot for an error object emits the general signal alone.
    QSignalSpy general(&service, &ZRCommunicationErrorService::signalErrorOccured);
    QSignalSpy lost(&service, &ZRCommunicationErrorService::signalServerConnectionLost);
    service.slotHandleError(ZRErrorObj(2, QStringLiteral("closed"), 2, QString()));
    QCOMPARE(general.count(), 1);
    QCOMPARE(lost.count(), 0);
}

void TestErrorService::accessErrorTexts()
{
    QVERIFY(ZRServiceAccessError(ZRServiceAccessCodeAccessDenied).getText().isEmpty());
    QVERIFY(ZRServiceAccessError(static_cast<ZRServiceAccessCode>(404)).getText().isEmpty());
    QCOMPARE(ZRServiceAccessError(ZRServiceAccessCodeNoNetwork).getText(),
             ZRTextTable::text(25571));
    QCOMPARE(ZRServiceAccessError().getCode(), ZRServiceAccessCodeNoNetwork);
    for (int code : {0,   2,   4,   6,   7,   99,  101, 102, 103, 104,
                     105, 199, 201, 202, 203, 204, 299, 399, 410, 501}) {
        QVERIFY2(!ZRServiceAccessError(static_cast<ZRServiceAccessCode>(code)).getText().isEmpty(),
                 qPrintable(QString::number(code)));
    }
}

QTEST_GUILESS_MAIN(TestErrorService)
#include "tst_errorservice.moc"
