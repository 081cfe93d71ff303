#include "ZRHomeQueries.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRNews.h"

bool ZRHomeQueries::dueCardsPerDay(QMap<QDate, int>& dueCards)
{
    ZRDatabase* database = getDatabase();
    return database && database->countCardsLearnedPerDay(dueCards);
}

bool ZRHomeQueries::news(QList<ZRNews>& items, const QString& language)
{
    ZRDatabase* database = getDatabase();
    return database && database->loadAllNewsItems(items, language);
}
