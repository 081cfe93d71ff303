#pragma once

#include <QString>

// Where the key material takes a user's registration id from. The user service of
// the login layer keeps the id; the storage layer below it reads it through this
// interface. The default source reads "Users/<group>/RegId" from the private
// registry store, exactly as the user service writes it; tests install their own.
class ZRRegistrationIdSource
{
public:
    virtual ~ZRRegistrationIdSource();

    // The user's registration id, empty when none is stored. Throws the settings
    // service's ZRException for a user name that is not registered.
    virtual QString getRegistrationID(const QString& userName) = 0;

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

// The default source: the private registry store.
class ZRRegistryRegistrationIdSource : public ZRRegistrationIdSource
{
public:
    QString getRegistrationID(const QString& userName) override;
};
