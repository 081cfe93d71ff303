#include "ZROptionDao.h"

#include "ZRConfig.h"
#include "ZRDatabaseTexts.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

#include <QSqlQuery>
#include <QVariant>

ZROptionDao::ZROptionDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

ZROptionDao::~ZROptionDao() = default;

void ZROptionDao::prepareStore(QSqlQuery& query, const QString& option, const QString& value,
                               const QDateTime& time, bool changed)
{
    query.prepare(ZRTextTable::systemText(ZRDatabaseTexts::StoreOption));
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
    prepareStore(query, option, value, time, changed);
    return execInTransaction(query);
}

bool ZROptionDao::storeOption(ZRConfig* config)
{
    return storeOption(config->key(), config->value(), config->lastModifiedDateTime(),
                       config->isChanged());
}

bool ZROptionDao::storeOption(const QList<ZRConfig*>& config)
{
    ZRTransactionGuard guard(*this);
    if (!guard.isActive()) {
        return false;
    }
    for (ZRConfig* record : config) {
        QSqlQuery query(database());
        prepareStore(query, record->key(), record->value(), record->lastModifiedDateTime(),
                     record->isChanged());
        if (!execStatement(query)) {
            return false;
        }
    }
    return guard.commit();
}

bool ZROptionDao::loadOption(const QString& optionkey, QString& value)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(ZRDatabaseTexts::OptionValueOfKey));
    query.bindValue(0, optionkey);
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    if (!query.next()) {
        return false;
    }
    value = query.value(0).toString();
    return true;
}

bool ZROptionDao::loadOption(ZRConfig* option, const QString& optionKey)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(ZRDatabaseTexts::OptionRowOfKey));
    query.bindValue(0, optionKey);
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    if (!query.next()) {
        return false;
    }
    option->setId(query.value(0).toInt());
    option->setKey(optionKey);
    option->setValue(query.value(2).toString());
    option->setLastModifiedDateTime(
        QDateTime::fromMSecsSinceEpoch(query.value(3).toLongLong(), Qt::UTC));
    return true;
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
