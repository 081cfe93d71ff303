#pragma once

#include "ZRCloudTestServer.h"
#include "ZRCommunicationUserService.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRErrorObj.h"
#include "ZRErrorService.h"
#include "ZRException.h"
#include "ZRLegalsConfirmationCheck.h"
#include "ZRLegalsNotConfirmedController.h"
#include "ZRLoginUtilsController.h"
#include "ZRRegistrationIdSource.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceTypes.h"
#include "ZRSettingsService.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestUsers.h"
#include "ZRTestWriteLock.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRUserNotConfirmedController.h"
#include "ZRUserNotFoundController.h"
#include "ZRUserService.h"
#include "ZRWrongPasswordController.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

#include <functional>
#include <memory>

// What the login step tests share: the local cloud test server, local profiles as the
// login window leaves them before each step, the steps and what one operation of a step
// did.
namespace ZRLoginStepTest {

inline const QString kName = QStringLiteral("ann@example.org");
inline const QString kPassword = QStringLiteral("geheim42");
inline const QString kCloudId = QStringLiteral("1000001");
inline const QString kServerId = QStringLiteral("3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77");
inline const QString kOtherId = QStringLiteral("9d1c0b2a-1111-4222-8333-444455556666");
inline const QString kProbe = QStringLiteral("probe");

// The steps of the error table; Legals stands for the base handler, which answers the
// maintenance query of the legals step.
enum Step
{
    Legals,
    LoginUtils,
    NotConfirmed,
    NotFound,
    WrongPassword
};

// One message a step emitted.
struct Message
{
    QString title;
    QString body;
    QString button;
    int errorCode = 0;
};

// What one operation of a step did.
struct Outcome
{
    bool result = false;
    bool offline = false;
    int finished = 0;
    int databaseVersion = 0;
    QList<Message> messages;
    QString log;
};

inline QString text(qint64 id)
{
    return ZRTextTable::text(id);
}

inline QString bodyText(qint64 id)
{
    const QString raw = text(id);
    return raw.contains(QLatin1String("%1")) ? raw.arg(QStringLiteral("Mindorra")) : raw;
}

inline QString placeholder()
{
    return ZRRegistrationIdSource::placeholderRegistrationID();
}

// The code of the ZRException the call throws; -1 when it throws none.
inline int codeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ZRException& exception) {
        return exception.errorCode();
    }
    return -1;
}

inline int signIn(const QString& name, const QString& password)
{
    bool autoLogin = false;
    return codeOf([&]() { ZRUserController::instance()->login(name, password, autoLogin); });
}

// What a profile was made with (the probe option and the number of cards), read on a
// fresh opening with the stored id.
inline QString probeAfterReopening(const QString& name, const QString& password)
{
    getDatabase()->closeDatabaseConnection();
    if (signIn(name, password) != -1) {
        return QStringLiteral("(the profile does not open)");
    }
    QString value;
    if (!getDatabase()->loadOption(kProbe, value)) {
        return QStringLiteral("(no probe option)");
    }
    QSqlQuery cards(QSqlDatabase::database(getDatabase()->connectionName()));
    if (!cards.exec(QStringLiteral("SELECT COUNT(*) FROM ZRFileCard")) || !cards.next()) {
        return QStringLiteral("(no cards)");
    }
    return value + QStringLiteral(", %1 cards").arg(cards.value(0).toInt());
}

inline const QString kMadeWith = QStringLiteral("42, 3 cards");

inline QJsonArray functionsSince(ZRCloudTestServer* server, qlonglong since)
{
    QJsonArray functions;
    for (const QJsonValue& request : server->requests(since)) {
        functions.append(request.toObject().value("function"));
    }
    return functions;
}

} // namespace ZRLoginStepTest

Q_DECLARE_METATYPE(ZRLoginStepTest::Step)

// The base of the login step tests: its slots set up the server and the sandboxed
// profiles for every test function; the helpers build the local state a step expects
// and run a step.
class ZRLoginStepFixture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

protected:
    using Step = ZRLoginStepTest::Step;
    using Outcome = ZRLoginStepTest::Outcome;

    // A local profile, its database closed; with a probe option and three cards that a
    // fresh opening reads.
    void makeProfile(const QString& name, const QString& password, bool confirmed,
                     const QString& cloudId);
    // The local state the step expects, as the login window leaves it.
    void prepare(Step step);
    std::unique_ptr<ZRLoginBaseController> makeStep(Step step);
    // Runs the step's operation with the typed credentials and records what it did.
    Outcome run(ZRLoginBaseController* step, Step kind);
    void setRegistrationOnServer(const QString& registrationId);

    ZRCloudTestServer* m_pServer = nullptr;
};
