#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

// The values the operating system records when it is installed, read as from a tree
// of keys below the local machine: "SOFTWARE\MICROSOFT\Windows NT\CurrentVersion" holds
// "DigitalProductId" and "InstallDate", and "SYSTEM\Setup" records earlier
// installations as sub-keys holding both values. Key paths use "\" between key names;
// a key name itself may hold "/".
//
// Reads answer a status number in the manner of the system's registry calls, so the
// identifier logic reports failures with the same numbers on every platform.
class ZRInstallationValues
{
public:
    enum Status : long
    {
        Success = 0,
        FileNotFound = 2,
        AccessDenied = 5,
        MoreData = 234
    };

    static const char* const kCurrentVersionKey; // "SOFTWARE\MICROSOFT\Windows NT\CurrentVersion"
    static const char* const kSetupKey;          // "SYSTEM\Setup"
    static const char* const kDigitalProductId;  // "DigitalProductId"
    static const char* const kInstallDate;       // "InstallDate"

    virtual ~ZRInstallationValues();

    // Whether the key exists and may be read.
    virtual bool openKey(const QString& keyPath) const = 0;
    // Copies a value into buffer, which offers *size bytes, and sets *size to the
    // value's length. A value longer than the offer answers MoreData and copies nothing.
    virtual long queryValue(const QString& keyPath, const QString& name, char* buffer,
                            quint32* size) const = 0;
    // Names of the values of a key, and of its sub-keys, in the order the source keeps them.
    virtual QStringList valueNames(const QString& keyPath) const = 0;
    virtual QStringList subKeys(const QString& keyPath) const = 0;

    // The source the program reads: the one installed with setCurrent, else the default
    // source of this computer.
    static const ZRInstallationValues* current();
    // Installs a source (tests install their own); nullptr restores the default source.
    static void setCurrent(std::shared_ptr<ZRInstallationValues> source);
};

// A source held in memory; tests fill it with exactly the values they need.
class ZRInjectedInstallationValues : public ZRInstallationValues
{
public:
    // Makes the key with every missing parent; values and sub-keys keep their order of
    // insertion.
    void addKey(const QString& keyPath);
    void setValue(const QString& keyPath, const QString& name, const QByteArray& bytes);
    void removeValue(const QString& keyPath, const QString& name);
    // Marks a key as present but not readable.
    void setAccessDenied(const QString& keyPath, bool denied);

    bool openKey(const QString& keyPath) const override;
    long queryValue(const QString& keyPath, const QString& name, char* buffer,
                    quint32* size) const override;
    QStringList valueNames(const QString& keyPath) const override;
    QStringList subKeys(const QString& keyPath) const override;

    // Helpers for the two values of an installation.
    static QByteArray digitalProductId(const QByteArray& productId, const QByteArray& keyField);
    static QByteArray installDate(quint32 seconds);

private:
    struct Key
    {
        QStringList valueOrder;
        QMap<QString, QByteArray> values;
        QStringList subKeys;
        bool denied = false;
    };
    static QString normalised(const QString& keyPath);

    QMap<QString, Key> m_keys; // by lower-case path, as key names ignore case
};

// The default source: a stable product ID, key field and install date derived from the
// machine identifier that systemd and D-Bus keep, with no earlier installations.
class ZRMachineIdInstallationValues : public ZRInstallationValues
{
public:
    // Reads the first readable file; a missing or malformed identifier leaves the
    // installation key unopenable.
    explicit ZRMachineIdInstallationValues(const QStringList& machineIdFiles = {
                                               QStringLiteral("/etc/machine-id"),
                                               QStringLiteral("/var/lib/dbus/machine-id")});

    bool openKey(const QString& keyPath) const override;
    long queryValue(const QString& keyPath, const QString& name, char* buffer,
                    quint32* size) const override;
    QStringList valueNames(const QString& keyPath) const override;
    QStringList subKeys(const QString& keyPath) const override;

private:
    ZRInjectedInstallationValues m_values;
    bool m_valid = false;
};
