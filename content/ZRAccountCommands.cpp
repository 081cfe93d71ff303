#include "ZRAccountCommands.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRLogger.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"
#include "ZRUser.h"

#include <functional>

namespace {

constexpr qint64 kAccountNotStoredText = 30921;
constexpr qint64 kSyncReminderNotStoredText = 30922;
constexpr qint64 kLegalConfirmationNotStoredText = 30924;
// The profile's own user.
constexpr int kLocalUserId = 1;

// Runs the steps in one guard; the first that fails (by its cause) ends the share, which
// then is rolled back and answered with the message.
ZRCommandResult runGuarded(qint64 messageId, const std::function<QString(ZRDatabase&)>& steps)
{
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    QString cause;
    if (!database || !guard.isActive()) {
        cause = QStringLiteral("no transaction could begin: %1").arg(guard.lastError().text());
    } else {
        cause = steps(*database);
        if (cause.isEmpty() && !guard.commit()) {
            cause = QStringLiteral("the commit failed: %1").arg(guard.lastError().text());
        }
    }
    if (cause.isEmpty()) {
        return ZRCommandResult::done();
    }
    guard.rollback();
    ZRLogger::instance()->error(
        QStringLiteral("The local user's account data were not stored: %1").arg(cause));
    return ZRCommandResult::failed(ZRTextTable::text(messageId));
}

} // namespace

QString ZRAccountCommands::storedCloudUserId()
{
    ZRDatabase* database = getDatabase();
    return database ? database->getUserCloudIDForLocalID(kLocalUserId) : QString();
}

bool ZRAccountCommands::confirmedLegalVersion(int& version)
{
    ZRDatabase* database = getDatabase();
    return database && database->loadLegalVersion(version);
}

ZRCommandResult ZRAccountCommands::storeCloudUserId(const QString& cloudUserId)
{
    return runGuarded(kAccountNotStoredText, [&cloudUserId](ZRDatabase& database) {
        return database.updateCloudIDForUser(cloudUserId)
                   ? QString()
                   : QStringLiteral("the cloud user id could not be stored");
    });
}

ZRCommandResult ZRAccountCommands::markUserConfirmed()
{
    return runGuarded(kAccountNotStoredText, [](ZRDatabase& database) {
        return database.setUserConfirmed(true)
                   ? QString()
                   : QStringLiteral("the user could not be marked confirmed");
    });
}

ZRCommandResult ZRAccountCommands::recordLegalConfirmation(int legalVersion,
                                                           const QString& userUuid)
{
    return runGuarded(kLegalConfirmationNotStoredText,
                      [legalVersion, &userUuid](ZRDatabase& database) {
                          return database.storeLegalConfirmation(legalVersion, userUuid, true)
                                     ? QString()
                                     : QStringLiteral("the confirmation of legal version %1 "
                                                      "could not be stored")
                                           .arg(legalVersion);
                      });
}

ZRCommandResult ZRAccountCommands::completeNewProfile(const QString& cloudUserId,
                                                      const QUuid& fallbackUuid)
{
    return runGuarded(kAccountNotStoredText, [&](ZRDatabase& database) {
        ZRUser stored;
        const QUuid owner =
            database.loadUser(kLocalUserId, stored) ? stored.getUserid() : fallbackUuid;
        if (!database.storeLegalConfirmation(0, owner.toString(), true)) {
            return QStringLiteral("the first legal confirmation could not be stored");
        }
        if (!database.updateCloudIDForUser(cloudUserId)) {
            return QStringLiteral("the cloud user id could not be stored; the legal "
                                  "confirmation is undone with it");
        }
        return QString();
    });
}

ZRCommandResult ZRAccountCommands::storeSyncReminderTime(ZRUser& user, const QDateTime& time)
{
    const QDateTime before = user.lastSyncReminder();
    user.setSyncReminderTime(time);
    const ZRCommandResult result =
        runGuarded(kSyncReminderNotStoredText, [&user](ZRDatabase& database) {
            return database.storeUser(&user) ? QString()
                                             : QStringLiteral("the user could not be stored");
        });
    if (!result.isDone()) {
        user.setSyncReminderTime(before);
    }
    return result;
}

void ZRAccountCommands::closeProfile()
{
    if (ZRDatabase* database = getDatabase()) {
        // A database that does not close cleanly leaves nothing to do for a sign-in that
        // is given up or a process that ends: the file keeps its last committed state.
        if (!database->closeDatabaseConnection()) {
            ZRLogger::instance()->warn(QStringLiteral("The profile's database did not close "
                                                      "cleanly"));
        }
    }
}
