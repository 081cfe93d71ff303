#include "ZRPublicSystemRegistryDAO.h"

ZRPublicSystemRegistryDAO::ZRPublicSystemRegistryDAO(QObject* parent) : ZRSystemRegistryDAO(parent)
{}

bool ZRPublicSystemRegistryDAO::writeToSystemRegistry(const QString& key, const QVariant& value)
{
    return setValue(key, value);
}

QVariant ZRPublicSystemRegistryDAO::readFromSystemRegistry(const QString& key,
                                                           const QVariant& defaultValue)
{
    return value(key, defaultValue);
}
