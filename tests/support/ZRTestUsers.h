#pragma once

#include <QByteArray>
#include <QString>

class ZRInjectedInstallationValues;
class ZRSystemRegistryDAO;

// Local users and the installation values behind their database keys, for the tests
// that open user databases as the login does.
namespace ZRTestUsers {

// The registry keys of the current installation and of the earlier ones.
QString currentVersionKey();
QString setupKey();

// Gives an installation its product id, key bytes and install date.
void setInstallation(ZRInjectedInstallationValues& values, const QString& key,
                     const QByteArray& productId, char keyByte, quint32 date);
// Injects the current installation and two earlier ones under "SYSTEM\Setup".
void installValues();
// The hardware ID the injected values give.
QString currentIdentifier();

// The settings store of that kind (ZRRegistryDAOAccessor).
ZRSystemRegistryDAO* store(int kind);
// The key of a user's registration id in the private store.
QString regIdKey(const QString& userName);
// Adds a local user with the registration id (none when null); the path of the user's
// database file.
QString addUser(const QString& name, const QString& registrationId);
// The key material of a registration id on a computer.
QString keyFor(const QString& registrationId, const QString& identifier);

} // namespace ZRTestUsers
