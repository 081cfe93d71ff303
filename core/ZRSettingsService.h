#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QUuid;

// Settings that live outside a user's database: the local users with their profile
// databases, the remembered login, the program language and the program's folders.
// Everything goes through the plain registry store, and every write reaches the settings
// file before it returns. The writers answer nothing; when the file does not take a write
// (a full disk, a file that cannot be written) they log at ERROR what is lost, and the
// change holds for this run only.
class ZRSettingsService
{
public:
    // Local users. Each is the group "Users/<identifier>" with "UserName" and "Path";
    // names compare case-sensitively.
    static QStringList getUsers();
    // The group of a name; a later group wins over an earlier one with the same name.
    // Throws ZRException code 15 for an unknown name.
    static QString getUserGroup(const QString& name);
    // Stores a new local user with the profile "<profiles>/<identifier>.zdb".
    static void addUser(const QString& name, const QUuid& uuid);
    static void storeUserEntry(const QString& name, const QString& identifier,
                               const QString& profilePath);
    // Removes the user's group with all its values and clears the login values.
    // Throws code 15 for an unknown name, code 24 for an empty group.
    static void removeUser(const QString& name);
    // Removes the user's group only; the login values stay.
    static void removeUserGroup(const QString& name);
    // Throws code 15 for an unknown name.
    static QString getUserProfilePath(const QString& name);
    // The identifier text of a local user: the uuid without braces (36 characters).
    static QString userIdentifier(const QUuid& uuid);

    // The remembered login.
    static QString getLastUser();
    // Writes only a name that is one of getUsers().
    static void setLastUser(const QString& name);
    static bool getAutologin();
    static void setAutologin(bool autologin);
    // The remembered password's digest text, stored unchanged.
    static QString getPassword();
    static void setPassword(const QString& digest);
    // "Lastuser" and "Password" empty, "Autologin" false.
    static void clearLoginData();

    // The program language. This edition always shows its German texts.
    static QStringList getAvailableLanguages();
    static QString getLanguage();
    // Stores the code and makes the locale of the texts' language (getLanguage) the
    // default one, so that dates and weekdays speak the language of the texts whatever
    // code was stored.
    static void setLanguage(const QString& code);
    // The locale of a language code: German for "DE", English for "EN", Portuguese for
    // "PT" (no country), C for any other code.
    static QLocale localeOfLanguage(const QString& code);

    // Folders, each made when absent; a folder that cannot be made throws code 7. The
    // learner's own three (~/.Mindorra, its Profiles and its Media) are kept 0700.
    static QString getApplicationHomePath();
    static QString getProfilesDirectory();
    static QString getMediaDirectory();
    // The folder shared by all users of the computer.
    static QString getProgramDataPath();
    // "<shared folder>/Update.pkg"; not made.
    static QString getProgramUpdateFilePath();
    // "<shared folder>/Update.pkg.sha256", the package's digest file
    // (ZRUpdatePackageDigest); not made.
    static QString getProgramUpdateDigestFilePath();

    // The update package and its digest file in the shared folder.
    static const QString kUpdatePackageFileName;
    static const QString kUpdateDigestFileName;
};
