#pragma once

#include "ZRGenericDao.h"

#include <QDateTime>
#include <QList>

class QSqlQuery;
class ZRConfig;

// The option rows of the user database: one row per key with its text value,
// change time and changed flag. Storing a key that exists replaces its row.
class ZROptionDao : public ZRGenericDao
{
    Q_OBJECT
public:
    ZROptionDao(const QString& connectionName, QObject* parent);
    ~ZROptionDao() override;

    bool storeOption(const QString& option, const QString& value, const QDateTime& time,
                     bool changed);
    bool storeOption(ZRConfig* config);
    // All records in one transaction; none stays stored when one fails.
    bool storeOption(const QList<ZRConfig*>& config);
    bool loadOption(const QString& optionkey, QString& value);
    bool loadOption(ZRConfig* option, const QString& optionKey);
    // Row reader for whole option rows (id, key, value, change time, changed).
    void fillConfigFromQuery(ZRConfig& config, QSqlQuery& query);

private:
    // Binds the record's values to the prepared store statement.
    static void bindStore(QSqlQuery& query, const QString& option, const QString& value,
                          const QDateTime& time, bool changed);
};
