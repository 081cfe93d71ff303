// The reply objects of the REST service against the local test server: two askers whose
// requests of one operation overlap each hear only their own answer or error; an asker
// destroyed, or one that aborts, while its request is held by the server never hears of
// it; a timeout ends the reply once; a download that found nothing changed finishes its
// own reply.

#include "ZRCloudReply.h"
#include "ZRErrorService.h"
#include "ZRRestServiceFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace {

// One asker of a request: what its reply told it, counted.
class Asker : public QObject
{
public:
    // Asks for a password-reset mail for the address, as the password dialog does.
    void askReset(const QString& email)
    {
        reply = ZRRestfulCommunicationService::instance()->resendUserpassword(email);
        if (reply) {
            watch(reply);
        }
    }
    void watch(ZRCloudReply* asked)
    {
        reply = asked;
        serial = asked->serial();
        asked->setAsker(this);
        connect(asked, &ZRCloudReply::finished, this, [this]() { ++finished; });
        connect(asked, &ZRCloudReply::failed, this, [this](ErrorObject* error) {
            ++failed;
            errorFunction = error->getFunctionNumber();
            errorSerial = error->getRequestSerial();
            errorKey = error->getMessage();
            error->setHandledBy(QStringLiteral("tst_cloudreply"), QStringLiteral("Asker"), true);
        });
    }
    QPointer<ZRCloudReply> reply;
    quint64 serial = 0;
    int finished = 0;
    int failed = 0;
    int errorFunction = -1;
    quint64 errorSerial = 0;
    QString errorKey;
};

// What reached the whole service's error signal.
class ServiceWideErrors : public QObject
{
public:
    ServiceWideErrors()
    {
        connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, this,
                [this](ErrorObject* error) {
                    ++count;
                    error->setHandledBy(QStringLiteral("tst_cloudreply"),
                                        QStringLiteral("ServiceWideErrors"), true);
                });
    }
    int count = 0;
};

const QString kUnknownUser = QStringLiteral("nobody@example.org");

} // namespace

class tst_CloudReply : public ZRRestServiceFixture
{
    Q_OBJECT
private:
    // A hold fault on the password-reset requests; its id.
    int holdResets(int count)
    {
        return m_pServer->addFault(
            {{"kind", "hold"}, {"function", int(ZRFunctionResendPassword)}, {"count", count}});
    }
    // Waits until the server holds that many requests of the fault.
    bool waitHeld(int fault, int count)
    {
        return QTest::qWaitFor([&]() { return m_pServer->heldRequests(fault) == count; }, 15000);
    }
    // The logged password-reset requests.
    QJsonArray loggedResets()
    {
        QJsonArray found;
        for (const QJsonValue& value : m_pServer->requests()) {
            if (value.toObject().value("function").toInt() == ZRFunctionResendPassword) {
                found.append(value);
            }
        }
        return found;
    }

private slots:
    void init() { QVERIFY(startAsAccount()); }

    void overlappingAskersHearOnlyTheirOwn_data()
    {
        QTest::addColumn<QString>("firstEmail");
        QTest::addColumn<QString>("secondEmail");
        QTest::newRow("known, then unknown") << ZRRestTestAccount::kUser << kUnknownUser;
        QTest::newRow("unknown, then known") << kUnknownUser << ZRRestTestAccount::kUser;
        QTest::newRow("both known") << ZRRestTestAccount::kUser << ZRRestTestAccount::kUser;
    }
    void overlappingAskersHearOnlyTheirOwn()
    {
        QFETCH(QString, firstEmail);
        QFETCH(QString, secondEmail);
        ServiceWideErrors serviceWide;
        const int fault = holdResets(2);
        Asker first;
        Asker second;
        first.askReset(firstEmail);
        second.askReset(secondEmail);
        QVERIFY(first.reply && second.reply);
        QVERIFY(first.serial != second.serial);
        // Both requests wait at the server at once: they overlap.
        QVERIFY2(waitHeld(fault, 2), "the server never held both requests");
        QVERIFY(m_pServer->releaseHeld(fault));
        QVERIFY(QTest::qWaitFor(
            [&]() {
                return first.finished + first.failed == 1 && second.finished + second.failed == 1;
            },
            15000));
        QTest::qWait(20);

        const QJsonArray logged = loggedResets();
        QCOMPARE(logged.size(), 2);
        for (const QJsonValue& value : logged) {
            QCOMPARE(value.toObject().value("fault").toString(), QStringLiteral("hold"));
        }
        for (Asker* asker : {&first, &second}) {
            const bool known =
                (asker == &first ? firstEmail : secondEmail) == ZRRestTestAccount::kUser;
            QCOMPARE(asker->finished, known ? 1 : 0);
            QCOMPARE(asker->failed, known ? 0 : 1);
            if (!known) {
                QCOMPARE(asker->errorKey, QStringLiteral("USER_NAME_NOT_FOUND"));
                QCOMPARE(asker->errorFunction, int(ZRFunctionResendPassword));
                QCOMPARE(asker->errorSerial, asker->serial);
            }
        }
        // An error that travelled on its reply reached nobody else.
        QCOMPARE(serviceWide.count, 0);
        // Each reply goes once it ended.
        QVERIFY(QTest::qWaitFor([&]() { return !first.reply && !second.reply; }, 5000));
    }

    void destroyedOrAbortingAskerNeverHears_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("destroy");
        QTest::newRow("destroyed, answer follows") << ZRRestTestAccount::kUser << true;
        QTest::newRow("destroyed, error follows") << kUnknownUser << true;
        QTest::newRow("aborts, answer follows") << ZRRestTestAccount::kUser << false;
        QTest::newRow("aborts, error follows") << kUnknownUser << false;
    }
    void destroyedOrAbortingAskerNeverHears()
    {
        QFETCH(QString, email);
        QFETCH(bool, destroy);
        ServiceWideErrors serviceWide;
        QSignalSpy answers(m_pRest,
                           &ZRRestfulCommunicationService::signalUserpasswordSuccessfullyResend);
        const int shownBefore = m_dialog.shown.size();
        const int fault = holdResets(1);
        auto asker = std::make_unique<Asker>();
        asker->askReset(email);
        QPointer<ZRCloudReply> reply = asker->reply;
        QVERIFY(reply);
        // A reply's own signals, counted apart from the asker.
        int ended = 0;
        connect(reply, &ZRCloudReply::finished, this, [&]() { ++ended; });
        connect(reply, &ZRCloudReply::failed, this, [&]() { ++ended; });
        QVERIFY(waitHeld(fault, 1));
        if (destroy) {
            asker.reset();
        } else {
            reply->abort();
            QVERIFY(reply->isAborted());
            reply->abort();
        }
        QVERIFY(m_pServer->releaseHeld(fault));
        // The server answered; whatever came back went nowhere.
        QVERIFY(QTest::qWaitFor([&]() { return !reply; }, 5000));
        QTest::qWait(100);
        QCOMPARE(ended, 0);
        if (asker) {
            QCOMPARE(asker->finished + asker->failed, 0);
        }
        QCOMPARE(answers.count(), 0);
        QCOMPARE(serviceWide.count, 0);
        QCOMPARE(m_dialog.shown.size(), shownBefore);
    }

    void timeoutEndsTheReplyOnce()
    {
        ServiceWideErrors serviceWide;
        const int fault = holdResets(1);
        Asker asker;
        asker.askReset(ZRRestTestAccount::kUser);
        QVERIFY(asker.reply);
        asker.reply->setTimeout(50);
        QVERIFY(waitHeld(fault, 1));
        QVERIFY(QTest::qWaitFor([&]() { return asker.failed == 1; }, 5000));
        QCOMPARE(asker.errorSerial, asker.serial);
        QCOMPARE(asker.errorKey, QStringLiteral("ZRServiceAccessCodeServerTimeout"));
        // The exchange is stopped, so the server's late answer changes nothing.
        QVERIFY(m_pServer->releaseHeld(fault));
        QTest::qWait(200);
        QCOMPARE(asker.failed, 1);
        QCOMPARE(asker.finished, 0);
        QCOMPARE(serviceWide.count, 0);
        QVERIFY(!asker.reply);
    }

    void notModifiedFinishesItsOwnReply()
    {
        ServiceWideErrors serviceWide;
        QSignalSpy notModified(ZRErrorService::instance(),
                               &ZRErrorService::signalContentNotModified);
        Asker asker;
        asker.watch(
            m_pRest->downloadCategoryListOnlyModified(QDateTime::currentDateTimeUtc().addDays(1)));
        QPointer<ZRCloudReply> reply = asker.reply;
        bool sawNotModified = false;
        connect(reply, &ZRCloudReply::finished, this,
                [&]() { sawNotModified = reply->isNotModified(); });
        QVERIFY(QTest::qWaitFor([&]() { return asker.finished + asker.failed > 0; }, 15000));
        QCOMPARE(asker.finished, 1);
        QVERIFY(sawNotModified);
        QCOMPARE(notModified.count(), 0);
        QCOMPARE(serviceWide.count, 0);
    }

    void unwatchedErrorsStayServiceWide()
    {
        // A caller that keeps to the service's signals still gets its errors there.
        ServiceWideErrors serviceWide;
        ZRCloudReply* reply = m_pRest->resendUserpassword(kUnknownUser);
        QVERIFY(reply);
        QPointer<ZRCloudReply> guard = reply;
        QVERIFY(QTest::qWaitFor([&]() { return serviceWide.count == 1; }, 15000));
        QVERIFY(QTest::qWaitFor([&]() { return !guard; }, 5000));
    }
};

QTEST_GUILESS_MAIN(tst_CloudReply)
#include "tst_cloudreply.moc"
