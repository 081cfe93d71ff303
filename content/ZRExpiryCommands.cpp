#include "ZRExpiryCommands.h"

#include "ZRContentChanges.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRLogger.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

namespace {
constexpr qint64 kExpiryFailedText = 30923;
} // namespace

ZRCommandResult ZRExpiryCommands::disableExpired()
{
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (!database || !guard.isActive()) {
        ZRLogger::instance()->error(
            QStringLiteral("The expired lessons and cards could not be disabled: %1")
                .arg(guard.lastError().text()));
        return ZRCommandResult::failed(ZRTextTable::text(kExpiryFailedText));
    }
    // Expired cards are disabled whether or not a lesson expired, so that no expired
    // card is shown or uploaded as enabled.
    bool lessonsDisabled = false;
    bool cardsDisabled = false;
    QString cause;
    if (!database->disableExpiredLessons(lessonsDisabled)) {
        cause = QStringLiteral("the expired lessons could not be disabled");
    } else if (!database->disableExpiredFilecards(cardsDisabled)) {
        cause = QStringLiteral("the expired cards could not be disabled; the lessons stay "
                               "enabled with them");
    } else if (!guard.commit()) {
        cause = QStringLiteral("the commit failed: %1").arg(guard.lastError().text());
    }
    if (!cause.isEmpty()) {
        guard.rollback();
        ZRLogger::instance()->error(QStringLiteral("Nothing expired was disabled: %1").arg(cause));
        return ZRCommandResult::failed(ZRTextTable::text(kExpiryFailedText));
    }
    if (lessonsDisabled || cardsDisabled) {
        ZRContentChanges::instance()->announce();
    }
    return ZRCommandResult::done();
}
