#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

class ZRNews;

// What the home page reads: the cards due per day and the news. False when the read
// failed; the caller then shows none rather than a part.
class ZRHomeQueries
{
public:
    // The cards of the whole collection due on each day by the long-time intervals.
    [[nodiscard]] static bool dueCardsPerDay(QMap<QDate, int>& dueCards);
    // The stored news in the language (its short name, "de"), newest first.
    [[nodiscard]] static bool news(QList<ZRNews>& items, const QString& language);
};
