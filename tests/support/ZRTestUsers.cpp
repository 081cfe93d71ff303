#include "ZRTestUsers.h"

#include "ZRCryptoService.h"
#include "ZRInstallationValues.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSettingsService.h"
#include "ZRSystemInformation.h"
#include "ZRSystemRegistryDAO.h"

#include <QUuid>

#include <memory>

namespace ZRTestUsers {

QString currentVersionKey()
{
    return QString::fromLatin1(ZRInstallationValues::kCurrentVersionKey);
}

QString setupKey()
{
    return QString::fromLatin1(ZRInstallationValues::kSetupKey);
}

void setInstallation(ZRInjectedInstallationValues& values, const QString& key,
                     const QByteArray& productId, char keyByte, quint32 date)
{
    values.setValue(
        key, QStringLiteral("DigitalProductId"),
        ZRInjectedInstallationValues::digitalProductId(productId, QByteArray(15, keyByte)));
    values.setValue(key, QStringLiteral("InstallDate"),
                    ZRInjectedInstallationValues::installDate(date));
}

void installValues()
{
    auto values = std::make_shared<ZRInjectedInstallationValues>();
    setInstallation(*values, currentVersionKey(), "00330-80000-00000-AA123", '\1', 1577836800u);
    values->addKey(setupKey());
    setInstallation(*values, setupKey() + QStringLiteral("\\Source OS (Updated on 1/2/2019)"),
                    "00330-80000-00000-AA001", '\2', 1546300800u);
    setInstallation(*values, setupKey() + QStringLiteral("\\Source OS (Updated on 1/2/2020)"),
                    "00330-80000-00000-AA002", '\3', 1514764800u);
    ZRInstallationValues::setCurrent(values);
}

QString currentIdentifier()
{
    return ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString();
}

ZRSystemRegistryDAO* store(int kind)
{
    return ZRRegistryDAOAccessor::instance()->getDAO(kind);
}

QString regIdKey(const QString& userName)
{
    return ZRRegistryKeys::userKey(ZRSettingsService::getUserGroup(userName),
                                   ZRRegistryKeys::kRegId);
}

QString addUser(const QString& name, const QString& registrationId)
{
    ZRSettingsService::addUser(name, QUuid::createUuid());
    if (!registrationId.isNull()) {
        store(ZRRegistryDAOAccessor::PRIVATE_DAO)
            ->writeToSystemRegistry(regIdKey(name), registrationId.toLatin1());
    }
    return ZRSettingsService::getUserProfilePath(name);
}

QString keyFor(const QString& registrationId, const QString& identifier)
{
    return QString::fromLatin1(ZRCryptoService::buildKeyMaterial(registrationId, identifier));
}

} // namespace ZRTestUsers
