#pragma once

#include <QString>

// Where a user's registration id is kept, and the id it replaces while a change of the id
// is under way. The user service of the login layer keeps the id; the storage layer below
// it reads and changes it through this interface. The default source keeps both in the
// private registry store ("Users/<group>/RegId" and "Users/<group>/RegIdPrevious"),
// exactly as the user service reads and writes them; tests install their own.
//
// Every operation throws the settings service's ZRException for a user name that is not
// registered.
class ZRRegistrationIdSource
{
public:
    virtual ~ZRRegistrationIdSource();

    // The user's registration id, empty when none is stored.
    virtual QString getRegistrationID(const QString& userName) = 0;
    // Stores the user's registration id; false when it did not reach the settings file.
    // Only ZRDatabase::changeRegistrationID changes the id of a user whose database exists.
    virtual bool setRegistrationID(const QString& userName, const QString& registrationId) = 0;
    // The id the user's database was keyed with before a change that has not finished;
    // empty when no change is under way.
    virtual QString getPreviousRegistrationID(const QString& userName) = 0;
    // Stores that id; an empty id removes it. False when the file did not take the change.
    virtual bool setPreviousRegistrationID(const QString& userName,
                                           const QString& registrationId) = 0;

    // The registration id a new profile holds until the server has assigned one; it
    // keys nothing and travels as an empty header.
    static QString placeholderRegistrationID();
    // Whether the id is one the server assigned: neither empty nor the placeholder.
    static bool isAssignedRegistrationID(const QString& id);

    // The installed source, or the default one.
    static ZRRegistrationIdSource* instance();
    // Installs a source (not owned); nullptr returns to the default one.
    static void install(ZRRegistrationIdSource* source);
};

// The default source: the private registry store, each id as the Latin-1 bytes of its text.
class ZRRegistryRegistrationIdSource : public ZRRegistrationIdSource
{
public:
    QString getRegistrationID(const QString& userName) override;
    bool setRegistrationID(const QString& userName, const QString& registrationId) override;
    QString getPreviousRegistrationID(const QString& userName) override;
    bool setPreviousRegistrationID(const QString& userName, const QString& registrationId) override;
};
