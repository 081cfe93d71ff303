#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

class ZRInstallationValues;

// The program's version and the computer's unique identifier (hardware ID): the
// upper-case SHA-1 of "product ID/key field in 30 hex digits/install date", read from
// the values the operating system recorded at installation.
class ZRSystemInformation : public QObject
{
    Q_OBJECT
public:
    // The process-wide object, made on first use; reads ZRInstallationValues::current().
    // Throws ZRException code 22 when the installation key cannot be opened; the next
    // call tries again.
    static ZRSystemInformation* instance();

    // Reads the given source, or ZRInstallationValues::current() at each call when
    // nullptr. Throws ZRException code 22 when the installation key cannot be opened.
    explicit ZRSystemInformation(const ZRInstallationValues* source, QObject* parent = nullptr);
    ~ZRSystemInformation() override;

    // The identifier of one installation key; throws ZRException code 23 when one of its
    // two values cannot be read.
    static QString identifierOfKey(const ZRInstallationValues& source, const QString& keyPath);

public slots:
    QString getProgramVersionString();
    long getProgramVersion();
    long getInternalVersionNumber();
    qint64 getDatabaseUserVersion();

    // The override when set, else the identifier of the current installation; throws
    // ZRException code 23 when an installation value cannot be read.
    QString getUniqueSystemIdentifierAsString();
    // Identifiers of earlier installations, depth first, a key's own before its sub-keys'.
    QStringList getUniqueSystemIdentifierAlternativesAsString();
    // Sets the override; an empty text restores the computed identifier. The caller then
    // calls ZRRegistryDAOAccessor::reinitPrivateSystemRegistry.
    void overrideUniqueSystemIdentifier(const QString& identifier);

private:
    // The installation values behind an identifier: the product blob and the install date.
    static void readKeyValues(const ZRInstallationValues& source, const QString& keyPath,
                              QByteArray& values);
    static QString identifierOfValues(const QByteArray& values);
    const ZRInstallationValues& source() const;
    void collectAlternatives(const ZRInstallationValues& source, const QString& keyPath,
                             QStringList& identifiers, int depth);

    const int m_majorVersion;
    const int m_minorVersion;
    const int m_release;
    const int m_internalBuildNumber;
    QString m_overrideIdentifier;
    const ZRInstallationValues* m_pSource;
    // The identifier of the values last read.
    QMutex m_cacheMutex;
    QByteArray m_cachedValues;
    QString m_cachedIdentifier;
};
