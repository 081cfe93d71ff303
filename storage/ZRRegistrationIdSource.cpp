#include "ZRRegistrationIdSource.h"

#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSettingsService.h"
#include "ZRSystemRegistryDAO.h"

namespace {

ZRRegistrationIdSource* g_installed = nullptr;

ZRSystemRegistryDAO* privateStore()
{
    return ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PRIVATE_DAO);
}

QString userKey(const QString& userName, const QString& name)
{
    return ZRRegistryKeys::userKey(ZRSettingsService::getUserGroup(userName), name);
}

QString readId(const QString& userName, const QString& name)
{
    const QString key = userKey(userName, name);
    return QString::fromLatin1(privateStore()->readFromSystemRegistry(key).toByteArray());
}

} // namespace

ZRRegistrationIdSource::~ZRRegistrationIdSource() = default;

QString ZRRegistrationIdSource::placeholderRegistrationID()
{
    return QStringLiteral("00000000-0000-0000-0000-000000000000");
}

bool ZRRegistrationIdSource::isAssignedRegistrationID(const QString& id)
{
    return !id.isEmpty() && id != placeholderRegistrationID();
}

ZRRegistrationIdSource* ZRRegistrationIdSource::instance()
{
    static ZRRegistryRegistrationIdSource defaultSource;
    return g_installed ? g_installed : &defaultSource;
}

void ZRRegistrationIdSource::install(ZRRegistrationIdSource* source)
{
    g_installed = source;
}

QString ZRRegistryRegistrationIdSource::getRegistrationID(const QString& userName)
{
    return readId(userName, ZRRegistryKeys::kRegId);
}

bool ZRRegistryRegistrationIdSource::setRegistrationID(const QString& userName,
                                                       const QString& registrationId)
{
    const QString key = userKey(userName, ZRRegistryKeys::kRegId);
    return privateStore()->writeToSystemRegistry(key, registrationId.toLatin1());
}

QString ZRRegistryRegistrationIdSource::getPreviousRegistrationID(const QString& userName)
{
    return readId(userName, ZRRegistryKeys::kRegIdPrevious);
}

bool ZRRegistryRegistrationIdSource::setPreviousRegistrationID(const QString& userName,
                                                               const QString& registrationId)
{
    const QString key = userKey(userName, ZRRegistryKeys::kRegIdPrevious);
    if (registrationId.isEmpty()) {
        return privateStore()->remove(key);
    }
    return privateStore()->writeToSystemRegistry(key, registrationId.toLatin1());
}
