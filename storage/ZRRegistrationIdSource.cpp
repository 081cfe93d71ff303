#include "ZRRegistrationIdSource.h"

#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSettingsService.h"
#include "ZRSystemRegistryDAO.h"

namespace {

ZRRegistrationIdSource* g_installed = nullptr;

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
    const QString group = ZRSettingsService::getUserGroup(userName);
    ZRSystemRegistryDAO* store =
        ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PRIVATE_DAO);
    const QByteArray bytes =
        store->readFromSystemRegistry(ZRRegistryKeys::userKey(group, ZRRegistryKeys::kRegId))
            .toByteArray();
    return QString::fromLatin1(bytes);
}
