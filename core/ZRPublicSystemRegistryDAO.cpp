#include "ZRPublicSystemRegistryDAO.h"

ZRPublicSystemRegistryDAO::ZRPublicSystemRegistryDAO(QObject* parent) : ZRSystemRegistryDAO(parent)
{}

void ZRPublicSystemRegistryDAO::writeToSystemRegistry(const QString& key, const QVariant& value)
{
    setValue(key, value);
}

QVariant ZRPublicSystemRegistryDAO::readFromSystemRegistry(const QString& key,
                                                           const QVariant& defaultValue)
{
    return value(key, defaultValue);
}
