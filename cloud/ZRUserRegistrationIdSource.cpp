#include "ZRUserRegistrationIdSource.h"

#include "ZRUserService.h"

QString ZRUserRegistrationIdSource::getRegistrationID(const QString& userName)
{
    return ZRUserService::getRegistrationID(userName);
}

bool ZRUserRegistrationIdSource::setRegistrationID(const QString& userName,
                                                   const QString& registrationId)
{
    return ZRUserService::writeRegistrationValue(userName, registrationId);
}

QString ZRUserRegistrationIdSource::getPreviousRegistrationID(const QString& userName)
{
    // The previous id has one keeper, the storage layer's own source.
    ZRRegistryRegistrationIdSource registry;
    return registry.getPreviousRegistrationID(userName);
}

bool ZRUserRegistrationIdSource::setPreviousRegistrationID(const QString& userName,
                                                           const QString& registrationId)
{
    ZRRegistryRegistrationIdSource registry;
    return registry.setPreviousRegistrationID(userName, registrationId);
}
