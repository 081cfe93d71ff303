#pragma once

#include <QString>
#include <QTime>
#include <QUrl>

// The texts the main window builds from what the pages report: the learning time of
// the learn page's control row, the path caption of the card being learned, and the
// address of the web shop.
class ZRMainViewCaptions
{
public:
    // The learning time as "<s>s", "<m>m <s>s" once a minute has passed and
    // "<h>h <m>m <s>s" once an hour has passed, without padding: 0:00:07 gives "7s",
    // 0:12:05 "12m 5s", 2:00:09 "2h 0m 9s". An invalid time reads as "0s".
    static QString learningTime(const QTime& time);

    // "<category label> <category>  |  <lesson label> <lesson>  |  <method label>
    // <method>"; an empty title leaves its place empty and keeps the separators.
    static QString learningPath(const QString& category, const QString& lesson,
                                const QString& learningMethod);

    // The shop's home address: the setting "ShopURL" of the plain store when it holds
    // one, else the built-in address.
    static QString shopAddress();
    // The shop page opened from the home page: the shop's address with the path "/shop"
    // and the query that tells the shop where the visitor came from.
    static QUrl shopPageUrl();
};
