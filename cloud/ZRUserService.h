#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QObject;
class ZRCategory;
class ZRLesson;
class ZRUser;

// The local user profiles of this computer and the values each user keeps in the
// registry stores. Every operation is a static function; the class has no state.
//
// A profile is a local user of the settings service (ZRSettingsService: the group
// "Users/<identifier>" with the user name and the path of the profile database) and its
// enciphered database, which holds the one user row (local id 1) with the password
// record (ZRUser::passwordDigest: salted, never the password) and this device's row.
// Profiles are found by user name, the e-mail address of the cloud account, compared
// case-sensitively; only checkEmail ignores case, so no two profiles differ by case
// alone.
//
// Failures are ZRException throws; their codes decide the login step that follows:
//  15 the user name has no profile (the settings service's exception, passed on),
//   2 the profile's database file is missing (text 25327),
//  30 the password does not match the profile (text 24924: the code's message, the name),
//  17 the account is not confirmed (text 1526),
//   0 the stored user's name is not the given one (text 21835), or the schema could not
//     be brought up to date for another reason than a ZRException
//     ("Unspecified error: Could not update Database."); a ZRException of the schema work
//     (for example 19, a database newer than the program) is passed on unchanged,
//  28 a profile with this e-mail address exists already, ignoring case (text 10583),
//  31 the e-mail address and its repetition differ, or the address is no address,
//  32 the password and its repetition differ.
// The per-user registry functions throw the settings service's code 15 for a name
// without profile. A database connection that cannot be opened is only logged (the
// schema step then fails as it must). Nothing here logs a password, a password record,
// a registration id or key material.
//
// The registration id of this device for a user lives in the enciphered registry store
// ("Users/<group>/RegId"); a new profile holds the placeholder registration id
// (ZRRegistrationIdSource::placeholderRegistrationID) until a login step stores the id
// the server assigned, and the request headers send it empty. The database key, the
// message-body cipher and the request headers all read this one value:
// installRegistrationIdSource makes it the storage layer's ZRRegistrationIdSource.
//
// GUI thread only; the operations that open a database work on the storage facade
// (getDatabase()) and leave the profile open on it.
class ZRUserService
{
public:
    // A new profile: the password record, a new UUID as the registry group, the
    // settings entry, "Lastuser", the placeholder registration id, the enciphered
    // database with its schema, the user row (ACTIVE, not confirmed, with the cloud user
    // id) and this device's row. The two-argument form has no cloud user id. A
    // ZRException of the schema work reaches the caller.
    static void createUser(const QString& userName, const QString& password);
    static void createUser(const QString& userName, const QString& password, const QString& userId);
    static void createUserPrivate(const QString& userName, const QString& password,
                                  const QString& userId);

    // The local sign-in: clears the user, opens the profile database of the name,
    // brings it to the current schema, loads the user row into the user and checks, in
    // this order, the password, the confirmation and the user name (codes above); then
    // loads the user's categories into it. A profile still holding a legacy password
    // record gets a salted one once the sign-in has succeeded.
    static void loginWithPassword(ZRUser& user, const QString& userName, const QString& password);

    // Removes the profile: with removeFromRegistry its settings entry (and the login
    // values), with deleteFile its database file. False for a name without profile, a
    // settings entry that cannot be removed or a file that cannot be deleted. The short
    // forms remove both.
    static bool deleteUser(const QString& userName, bool removeFromRegistry, bool deleteFile);
    static bool deleteUser(const QString& userName);
    static bool deleteUser(ZRUser* user);
    // Stores the user row (ZRDatabase::storeUser).
    static bool storeUser(ZRUser* user);

    // The checks of the registration form (codes 31, 28 and 32 above).
    static void checkEmail(const QString& email, const QString& repeatedEmail);
    static void checkPassword(const QString& password, const QString& repeatedPassword);

    // This device's registration id for the user; empty when none is stored.
    static QString getRegistrationID(const QString& userName);
    // Stores the user's registration id. While the user has no database file yet (a new
    // profile) the value is written as it is; once the file exists the change goes through
    // ZRDatabase::changeRegistrationID, which re-keys the open file crash-safely, so the
    // database must be open on the facade for that user. False when the id was not taken.
    static bool setRegistrationID(const QString& userName, const QString& registrationId);
    // Makes this value the storage layer's registration id source (start-up).
    static void installRegistrationIdSource();

    // Main window geometry and state ("Wndg", "Wnds").
    static void storeWindowGeometry(const QString& userName, const QByteArray& geometry,
                                    const QByteArray& state);
    static QByteArray loadWindowGeometry(const QString& userName);
    static QByteArray loadWindowState(const QString& userName);
    // The formula dialog's geometry ("WndgLa"); the loader reads the signed-in user's.
    static void storeFormulaDialogGeometry(const QString& userName, const QByteArray& geometry);
    static QByteArray loadFormulaDialogGeometry();
    // The learn view's splitter states ("WndgLearnQuestion", "WndgLearnAnswer"); the
    // loaders read the signed-in user's.
    static void storeLearnViewStates(const QString& userName, const QByteArray& questionState,
                                     const QByteArray& answerState);
    static QByteArray loadLearnQuestionState();
    static QByteArray loadLearnAnswerState();
    // Whether the profile still waits for its first synchronisation ("firsttime", plain
    // store); true when never stored.
    static void setFirstTime(const QString& userName, bool firstTime);
    static bool isFirstTime(const QString& userName);

    // Builds the lesson tree of a flat list: each lesson whose parent reference names
    // another lesson of the list becomes that lesson's last sub-lesson (its order id the
    // number of sub-lessons before it); the lessons without parent reference go into the
    // owner's lesson list with the given parent object. Every entry of the flat list is
    // set to null: the tree owns the lessons now.
    static void buildLessonTree(ZRCategory* owner, QList<ZRLesson*>& lessons, QObject* parent);

    // The raw registry value behind the registration id, for the installed source.
    static bool writeRegistrationValue(const QString& userName, const QString& registrationId);

private:
    ZRUserService() = delete;
};
