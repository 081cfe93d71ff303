#pragma once

#include "ZRGenericDao.h"

#include <QList>
#include <QString>

class ZRNews;

// The news of the home page: the list last downloaded from the cloud service, kept
// whole and read back by language. News are no synchronised objects: they carry no
// change time, changed flag or status.
//
// Both operations answer false while the connection is not valid, without a log.
class ZRNewsDao : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRNewsDao(const QString& connectionName, QObject* parent);

    // Replaces all stored news with the list, in list order. A failing delete is
    // logged and keeps the stored news; a failing insert answers false at once,
    // without a log, and keeps what was inserted before it (no transaction, as the
    // download expects: the next download replaces everything again). An empty list
    // deletes all news.
    bool updateAllNewsItems(QList<ZRNews>& newsItems);
    // Appends (without clearing the list) at most five news of the language whose
    // creation time is not later than now (ZRModelClock, compared in local time),
    // newest first; news created later are skipped and do not count. The language
    // code is bound as a value and compared exactly. False, without a log and with the
    // list as it was, when the language has no stored news or the statement fails.
    bool loadAllNewsItems(QList<ZRNews>& newsItems, const QString& languageShort);

    // The most news loadAllNewsItems appends.
    static constexpr int kMaximumItems = 5;
};
