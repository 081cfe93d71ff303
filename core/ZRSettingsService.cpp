#include "ZRSettingsService.h"

#include "ZRException.h"
#include "ZRLanguageList.h"
#include "ZRLogger.h"
#include "ZRPrivateFiles.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSharedDataLocation.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTextTable.h"
#include "ZRUpdatePackageDigest.h"

#include <QDir>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QUuid>

const QString ZRSettingsService::kUpdatePackageFileName = QStringLiteral("Update.pkg");
const QString ZRSettingsService::kUpdateDigestFileName = QStringLiteral("Update.pkg.sha256");

namespace {

constexpr qint64 kFolderNotMadeText = 29876;
constexpr qint64 kEmptyUserGroupText = 29877;
constexpr qint64 kNoProfilePathText = 12158;

ZRSystemRegistryDAO* publicStore()
{
    return ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO);
}

// The settings store has logged the failed write itself (file and key); this line says
// what it means for the learner.
void logUnstored(const char* operation, const QString& consequence)
{
    ZRLogger::instance()->error(
        QStringLiteral("ZRSettingsService::%1: the settings file did not take the change; %2")
            .arg(QLatin1String(operation), consequence));
}

QString madeFolder(const QString& path)
{
    if (!QDir(path).exists() && !QDir().mkpath(path)) {
        throw ZRException(ZRTextTable::text(kFolderNotMadeText).arg(path),
                          ZRException::FolderNotCreated);
    }
    return path;
}

// A folder of the learner's own data: only the learner may enter it.
QString madePrivateFolder(const QString& path)
{
    if (!ZRPrivateFiles::makeFolder(path) && !QDir(path).exists()) {
        throw ZRException(ZRTextTable::text(kFolderNotMadeText).arg(path),
                          ZRException::FolderNotCreated);
    }
    return path;
}

} // namespace

// --- Local users ---

QString ZRSettingsService::userIdentifier(const QUuid& uuid)
{
    static const QRegularExpression kUnsafe(QStringLiteral("[\\\\/:*?\"<>|{}]"));
    return uuid.toString().remove(kUnsafe);
}

QStringList ZRSettingsService::getUsers()
{
    ZRSystemRegistryDAO* store = publicStore();
    QStringList names;
    for (const QString& group : store->childGroups(ZRRegistryKeys::kUsers)) {
        const QString name =
            store->value(ZRRegistryKeys::userKey(group, ZRRegistryKeys::kUserName)).toString();
        if (!name.isEmpty()) {
            names.append(name);
        }
    }
    return names;
}

QString ZRSettingsService::getUserGroup(const QString& name)
{
    ZRSystemRegistryDAO* store = publicStore();
    QMap<QString, QString> groupOfName;
    for (const QString& group : store->childGroups(ZRRegistryKeys::kUsers)) {
        groupOfName.insert(
            store->value(ZRRegistryKeys::userKey(group, ZRRegistryKeys::kUserName)).toString(),
            group);
    }
    auto it = groupOfName.constFind(name);
    if (it == groupOfName.constEnd()) {
        throw ZRException(ZRException::messageForCode(ZRException::UserNotFound),
                          ZRException::UserNotFound);
    }
    return it.value();
}

void ZRSettingsService::addUser(const QString& name, const QUuid& uuid)
{
    const QString identifier = userIdentifier(uuid);
    QString folder;
    try {
        folder = getProfilesDirectory();
    } catch (const ZRException&) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRSettingsService::addUser: Could not get the default profiles "
                           "directory for user %1 with filename %1 and uuid %2")
                .arg(name, uuid.toString()));
    }
    storeUserEntry(name, identifier, QStringLiteral("%1/%2.zdb").arg(folder, identifier));
}

void ZRSettingsService::storeUserEntry(const QString& name, const QString& identifier,
                                       const QString& profilePath)
{
    // Name and path in one write: a user with a name but no path could not be opened.
    const bool stored = publicStore()->setValues(
        {{ZRRegistryKeys::userKey(identifier, ZRRegistryKeys::kUserName), name},
         {ZRRegistryKeys::userKey(identifier, ZRRegistryKeys::kPath), profilePath}});
    if (!stored) {
        logUnstored("storeUserEntry", QStringLiteral("the local user %1 (%2) is known to this "
                                                     "run only and not at the next start.")
                                          .arg(name, identifier));
    }
}

void ZRSettingsService::removeUser(const QString& name)
{
    const QString group = getUserGroup(name);
    if (group.isEmpty()) {
        throw ZRException(ZRTextTable::text(kEmptyUserGroupText), ZRException::EmptyUserGroup);
    }
    clearLoginData();
    if (!publicStore()->remove(ZRRegistryKeys::userGroupKey(group))) {
        logUnstored("removeUser",
                    QStringLiteral("the local user %1 comes back at the next start.").arg(name));
    }
}

void ZRSettingsService::removeUserGroup(const QString& name)
{
    const QString group = getUserGroup(name);
    // "Users/" alone would name every local user.
    if (group.isEmpty()) {
        throw ZRException(ZRTextTable::text(kEmptyUserGroupText), ZRException::EmptyUserGroup);
    }
    if (!publicStore()->remove(ZRRegistryKeys::userGroupKey(group))) {
        logUnstored("removeUserGroup",
                    QStringLiteral("the local user %1 comes back at the next start.").arg(name));
    }
}

QString ZRSettingsService::getUserProfilePath(const QString& name)
{
    QString group;
    try {
        group = getUserGroup(name);
    } catch (const ZRException&) {
        throw ZRException(ZRTextTable::text(kNoProfilePathText).arg(name),
                          ZRException::UserNotFound);
    }
    return publicStore()->value(ZRRegistryKeys::userKey(group, ZRRegistryKeys::kPath)).toString();
}

// --- Remembered login ---

QString ZRSettingsService::getLastUser()
{
    return publicStore()->readFromSystemRegistry(ZRRegistryKeys::kLastUser).toString();
}

void ZRSettingsService::setLastUser(const QString& name)
{
    if (getUsers().contains(name) &&
        !publicStore()->writeToSystemRegistry(ZRRegistryKeys::kLastUser, name)) {
        logUnstored("setLastUser", QStringLiteral("the last user is not remembered."));
    }
}

bool ZRSettingsService::getAutologin()
{
    return publicStore()->readFromSystemRegistry(ZRRegistryKeys::kAutologin, false).toBool();
}

void ZRSettingsService::setAutologin(bool autologin)
{
    if (!publicStore()->writeToSystemRegistry(ZRRegistryKeys::kAutologin, autologin)) {
        logUnstored("setAutologin", QStringLiteral("the automatic sign-in keeps its setting."));
    }
}

QString ZRSettingsService::getPassword()
{
    return publicStore()->readFromSystemRegistry(ZRRegistryKeys::kPassword).toString();
}

void ZRSettingsService::setPassword(const QString& digest)
{
    if (!publicStore()->writeToSystemRegistry(ZRRegistryKeys::kPassword, digest)) {
        logUnstored("setPassword", QStringLiteral("the remembered password keeps its value."));
    }
}

void ZRSettingsService::clearLoginData()
{
    const bool cleared = publicStore()->setValues({{ZRRegistryKeys::kLastUser, QString()},
                                                   {ZRRegistryKeys::kPassword, QString()},
                                                   {ZRRegistryKeys::kAutologin, false}});
    if (!cleared) {
        logUnstored("clearLoginData",
                    QStringLiteral("the remembered login is still there at the next start."));
    }
}

// --- Language ---

QStringList ZRSettingsService::getAvailableLanguages()
{
    return ZRLanguageList().keys();
}

QString ZRSettingsService::getLanguage()
{
    return QStringLiteral("DE");
}

void ZRSettingsService::setLanguage(const QString& code)
{
    if (!publicStore()->writeToSystemRegistry(ZRRegistryKeys::kLanguage, code)) {
        logUnstored("setLanguage",
                    QStringLiteral("the language %1 is used in this run only.").arg(code));
    }
    // The texts stay in getLanguage's language whatever was chosen; so do dates.
    QLocale::setDefault(localeOfLanguage(getLanguage()));
}

QLocale ZRSettingsService::localeOfLanguage(const QString& code)
{
    if (code == QLatin1String("DE")) {
        return QLocale(QLocale::German);
    }
    if (code == QLatin1String("EN")) {
        return QLocale(QLocale::English);
    }
    if (code == QLatin1String("PT")) {
        return QLocale(QLocale::Portuguese);
    }
    return QLocale::c();
}

// --- Folders ---

QString ZRSettingsService::getApplicationHomePath()
{
    return madePrivateFolder(
        QStringLiteral("%1/%2").arg(QDir::homePath(), QStringLiteral(".Mindorra")));
}

QString ZRSettingsService::getProfilesDirectory()
{
    return madePrivateFolder(
        QStringLiteral("%1/%2").arg(getApplicationHomePath(), QStringLiteral("Profiles")));
}

QString ZRSettingsService::getMediaDirectory()
{
    return madePrivateFolder(
        QStringLiteral("%1/%2").arg(getApplicationHomePath(), QStringLiteral("Media")));
}

QString ZRSettingsService::getProgramDataPath()
{
    return madeFolder(ZRSharedDataLocation::path());
}

QString ZRSettingsService::getProgramUpdateFilePath()
{
    QString folder;
    try {
        folder = getProgramDataPath();
    } catch (const ZRException&) {
        ZRLogger::instance()->error(QStringLiteral(
            "ZRSettingsService::getProgramUpdateFilePath: Could not get the Programdata "
            "Mindorra Path!"));
    }
    return folder + QLatin1Char('/') + kUpdatePackageFileName;
}

QString ZRSettingsService::getProgramUpdateDigestFilePath()
{
    return ZRUpdatePackageDigest::digestFilePath(getProgramUpdateFilePath());
}
