#include "ZROptionDao.h"

#include "ZRConfig.h"
#include "ZRDatabaseTexts.h"
#include "ZRTextTable.h"

#include <QSqlQuery>
#include <QVariant>

ZROptionDao::ZROptionDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

ZROptionDao::~ZROptionDao() = default;

void ZROptionDao::bindStore(QSqlQuery& query, const QString& option, const QString& value,
                            const QDateTime& time, bool changed)
{
    query.bindValue(1, option);
    query.bindValue(2, value);
    query.bindValue(3, time.toMSecsSinceEpoch());
    query.bindValue(4, changed ? 1 : 0);
}

bool ZROptionDao::storeOption(const QString& option, const QString& value, const QDateTime& time,
                              bool changed)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(ZRDatabaseTexts::StoreOption));
    bindStore(query, option, value, time, changed);
    return execInTransaction(query);
}

bool ZROptionDao::storeOption(ZRConfig* config)
{
    return storeOption(config->key(), config->value(), config->lastModifiedDateTime(),
                       config->isChanged());
}

bool ZROptionDao::storeOption(const QList<ZRConfig*>& config)
{
    if (!isValid()) {
        return false;
    }
    return execForEachRow(ZRTextTable::systemText(ZRDatabaseTexts::StoreOption),
                          [&](QSqlQuery& query) {
                              for (ZRConfig* record : config) {
                                  bindStore(query, record->key(), record->value(),
                                            record->lastModifiedDateTime(), record->isChanged());
                                  if (!execStatement(query)) {
                                      return false;
                                  }
                              }
                              return true;
                          });
}

bool ZROptionDao::loadOption(const QString& optionkey, QString& value)
{
    if (!isValid()) {
        return false;
    }
    return selectFirstRow(ZRTextTable::systemText(ZRDatabaseTexts::OptionValueOfKey), {optionkey},
                          [&value](const QSqlQuery& row) { value = row.value(0).toString(); });
}

bool ZROptionDao::loadOption(ZRConfig* option, const QString& optionKey)
{
    if (!isValid()) {
        return false;
    }
    return selectFirstRow(ZRTextTable::systemText(ZRDatabaseTexts::OptionRowOfKey), {optionKey},
                          [&](const QSqlQuery& row) {
                              option->setId(row.value(0).toInt());
                              option->setKey(optionKey);
                              option->setValue(row.value(2).toString());
                              option->setLastModifiedDateTime(QDateTime::fromMSecsSinceEpoch(
                                  row.value(3).toLongLong(), Qt::UTC));
                          });
}

void ZROptionDao::fillConfigFromQuery(ZRConfig& config, QSqlQuery& query)
{
    config.setId(query.value(0).toInt());
    config.setKey(query.value(1).toString());
    config.setValue(query.value(2).toString());
    config.setChanged(query.value(4).toInt() == 1);
    config.setLastModifiedDateTime(
        QDateTime::fromMSecsSinceEpoch(query.value(3).toLongLong(), Qt::UTC));
}
