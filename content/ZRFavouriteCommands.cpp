#include "ZRFavouriteCommands.h"

#include "ZRContentChanges.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCard.h"
#include "ZRFilecardUserdata.h"
#include "ZRLogger.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

namespace {
constexpr qint64 kFavouriteNotStoredText = 30920;
} // namespace

ZRCommandResult ZRFavouriteCommands::setFavourite(ZRFileCard& card, bool favourite)
{
    ZRFilecardUserdata& userdata = card.userdata();
    if (userdata.is_favourite() == favourite) {
        return ZRCommandResult::done();
    }
    const bool wasChanged = userdata.isChanged();
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    QString cause;
    if (!database || !guard.isActive()) {
        cause = QStringLiteral("The favourite mark of card %1 could not begin: %2")
                    .arg(card.id())
                    .arg(guard.lastError().text());
    } else {
        userdata.setIs_favourite(favourite);
        userdata.setChanged(true);
        if (!database->storeFilecardUserdata(userdata, card.id())) {
            cause = QStringLiteral("The user data of card %1 could not be stored").arg(card.id());
        } else if (!guard.commit()) {
            cause = QStringLiteral("The favourite mark of card %1 could not be committed: %2")
                        .arg(card.id())
                        .arg(guard.lastError().text());
        }
    }
    if (!cause.isEmpty()) {
        guard.rollback();
        userdata.setIs_favourite(!favourite);
        userdata.setChanged(wasChanged);
        ZRLogger::instance()->error(cause);
        return ZRCommandResult::failed(ZRTextTable::text(kFavouriteNotStoredText));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}
