#include "ZRSystemInformation.h"

#include "ZRApplicationSettings.h"
#include "ZRException.h"
#include "ZRInstallationValues.h"
#include "ZRLogger.h"
#include "ZRProgramVersion.h"
#include "ZRTextTable.h"

#include <QCryptographicHash>
#include <QMutexLocker>
#include <QtEndian>

#include <cstring>

namespace {

constexpr qint64 kKeyNotOpenedText = 29870;
constexpr qint64 kProductIdNotReadText = 29871;
constexpr qint64 kInstallDateNotReadText = 29872;

constexpr quint32 kProductBlobSize = 164;
constexpr int kProductIdOffset = 8;
constexpr int kProductIdSize = 24;
constexpr int kKeyFieldOffset = 52;
constexpr int kKeyFieldSize = 15;

// Earlier installations nest one level per upgrade; this bound only stops a source
// whose keys lead back into themselves.
constexpr int kMaximumSetupDepth = 64;

} // namespace

ZRSystemInformation* ZRSystemInformation::instance()
{
    // A throwing constructor leaves the static unmade, so the next call tries again.
    static ZRSystemInformation s_instance(nullptr);
    return &s_instance;
}

ZRSystemInformation::ZRSystemInformation(const ZRInstallationValues* source, QObject* parent)
    : QObject(parent)
    , m_majorVersion(ZRProgramVersion::kMajor)
    , m_minorVersion(ZRProgramVersion::kMinor)
    , m_release(ZRProgramVersion::kRelease)
    , m_internalBuildNumber(ZRProgramVersion::kInternalBuild)
    , m_pSource(source)
{
    if (!this->source().openKey(QString::fromLatin1(ZRInstallationValues::kCurrentVersionKey))) {
        throw ZRException(ZRTextTable::text(kKeyNotOpenedText),
                          ZRException::InstallationKeyNotOpened);
    }
}

ZRSystemInformation::~ZRSystemInformation() = default;

const ZRInstallationValues& ZRSystemInformation::source() const
{
    return m_pSource ? *m_pSource : *ZRInstallationValues::current();
}

QString ZRSystemInformation::getProgramVersionString()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(m_majorVersion)
        .arg(m_minorVersion)
        .arg(m_release)
        .arg(m_internalBuildNumber);
}

long ZRSystemInformation::getProgramVersion()
{
    return QStringLiteral("%1%2%3%4")
        .arg(m_majorVersion)
        .arg(m_minorVersion)
        .arg(m_release)
        .arg(m_internalBuildNumber)
        .toLong();
}

long ZRSystemInformation::getInternalVersionNumber()
{
    return m_internalBuildNumber;
}

qint64 ZRSystemInformation::getDatabaseUserVersion()
{
    return ZRApplicationSettings::instance()->getInternalDatabaseVersion();
}

void ZRSystemInformation::readKeyValues(const ZRInstallationValues& source, const QString& keyPath,
                                        QByteArray& values)
{
    static const QString kProductName =
        QString::fromLatin1(ZRInstallationValues::kDigitalProductId);
    static const QString kDateName = QString::fromLatin1(ZRInstallationValues::kInstallDate);
    // The product blob, then the four bytes of the install date.
    values.fill('\0', int(kProductBlobSize) + 4);
    quint32 size = kProductBlobSize;
    long status = source.queryValue(keyPath, kProductName, values.data(), &size);
    if (status != ZRInstallationValues::Success) {
        throw ZRException(ZRTextTable::text(kProductIdNotReadText).arg(status),
                          ZRException::InstallationValueNotRead);
    }
    size = 4;
    status = source.queryValue(keyPath, kDateName, values.data() + kProductBlobSize, &size);
    if (status != ZRInstallationValues::Success) {
        throw ZRException(ZRTextTable::text(kInstallDateNotReadText).arg(status),
                          ZRException::InstallationValueNotRead);
    }
}

QString ZRSystemInformation::identifierOfValues(const QByteArray& values)
{
    const char* blob = values.constData();
    const char* productField = blob + kProductIdOffset;
    const QByteArray productId(productField, int(qstrnlen(productField, kProductIdSize)));
    const QByteArray keyField = QByteArray(blob + kKeyFieldOffset, kKeyFieldSize).toHex();
    const quint32 installDate = qFromLittleEndian<quint32>(blob + kProductBlobSize);

    const QString filled = QStringLiteral("%1/%2/%3")
                               .arg(QString::fromLatin1(productId), QString::fromLatin1(keyField),
                                    QString::number(installDate));
    return QString::fromLatin1(
        QCryptographicHash::hash(filled.toLatin1(), QCryptographicHash::Sha1).toHex().toUpper());
}

QString ZRSystemInformation::identifierOfKey(const ZRInstallationValues& source,
                                             const QString& keyPath)
{
    QByteArray values;
    readKeyValues(source, keyPath, values);
    return identifierOfValues(values);
}

QString ZRSystemInformation::getUniqueSystemIdentifierAsString()
{
    if (!m_overrideIdentifier.isEmpty()) {
        return m_overrideIdentifier;
    }
    static const QString kCurrentKey =
        QString::fromLatin1(ZRInstallationValues::kCurrentVersionKey);
    // Every card asks for the identifier. The values are read each time, so a source
    // installed or changed since is seen at once; only the hashing is saved while they
    // stay the same.
    QByteArray values;
    readKeyValues(source(), kCurrentKey, values);
    QMutexLocker locker(&m_cacheMutex);
    if (m_cachedIdentifier.isEmpty() || values != m_cachedValues) {
        m_cachedIdentifier = identifierOfValues(values);
        m_cachedValues = values;
    }
    return m_cachedIdentifier;
}

QStringList ZRSystemInformation::getUniqueSystemIdentifierAlternativesAsString()
{
    QStringList identifiers;
    collectAlternatives(source(), QString::fromLatin1(ZRInstallationValues::kSetupKey), identifiers,
                        0);
    return identifiers;
}

void ZRSystemInformation::collectAlternatives(const ZRInstallationValues& source,
                                              const QString& keyPath, QStringList& identifiers,
                                              int depth)
{
    if (depth > kMaximumSetupDepth) {
        ZRLogger::instance()->warn(
            QStringLiteral("ZRSystemInformation::getUniqueSystemIdentifierAlternativesAsString: "
                           "Earlier installations nest too deep below %1")
                .arg(keyPath));
        return;
    }
    const QStringList names = source.valueNames(keyPath);
    if (names.contains(QString::fromLatin1(ZRInstallationValues::kDigitalProductId)) &&
        names.contains(QString::fromLatin1(ZRInstallationValues::kInstallDate))) {
        if (source.openKey(keyPath)) {
            try {
                identifiers.append(identifierOfKey(source, keyPath));
            } catch (const ZRException& e) {
                // A recorded installation that cannot be read is skipped.
                ZRLogger::instance()->warn(
                    QStringLiteral("ZRSystemInformation::"
                                   "getUniqueSystemIdentifierAlternativesAsString: Skipping %1: %2")
                        .arg(keyPath, QString::fromUtf8(e.what())));
            }
        }
    }
    for (const QString& child : source.subKeys(keyPath)) {
        collectAlternatives(source, keyPath + QLatin1Char('\\') + child, identifiers, depth + 1);
    }
}

void ZRSystemInformation::overrideUniqueSystemIdentifier(const QString& identifier)
{
    m_overrideIdentifier = identifier;
}
