#include "ZRCryptoService.h"

#include "ZRLogger.h"
#include "ZROpenSslAes.h"
#include "ZRPrivateSystemRegistryDAO.h"
#include "ZRRegistrationIdSource.h"
#include "ZRRegistryKeys.h"
#include "ZRSettingsService.h"
#include "ZRSystemInformation.h"

#include <QCryptographicHash>
#include <QStringList>

namespace {

// Without key material the cipher would run on an empty passphrase, a key anyone
// can derive: the operation refuses and gives an empty result, which the callers
// treat as a failure.
bool hasKey(const QByteArray& keyMaterial, const char* operation)
{
    if (!keyMaterial.isEmpty()) {
        return true;
    }
    ZRLogger::instance()->warn(
        QStringLiteral("ZRCryptoService::%1: the user has no key material; refused.")
            .arg(QLatin1String(operation)));
    return false;
}

} // namespace

ZRCryptoService::ZRCryptoService(QObject* parent) : QObject(parent) {}

ZRCryptoService::~ZRCryptoService() = default;

ZRCryptoService* ZRCryptoService::instance()
{
    static ZRCryptoService s_instance;
    return &s_instance;
}

QByteArray ZRCryptoService::buildKeyMaterial(const QString& registrationValue,
                                             const QString& systemIdentifier)
{
    if (registrationValue.isEmpty()) {
        return QByteArray();
    }
    auto latin1 = [](QChar c) {
        return c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '\0';
    };
    QByteArray sequence;
    sequence.reserve(2 * systemIdentifier.size() * registrationValue.size());
    for (const QChar h : systemIdentifier) {
        for (const QChar r : registrationValue) {
            sequence.append(latin1(h));
            sequence.append(latin1(r));
        }
    }
    return QCryptographicHash::hash(sequence, QCryptographicHash::Sha1).toHex().toUpper();
}

QByteArray ZRCryptoService::getUserKeyMaterial(const QString& userName)
{
    const QString registration = ZRRegistrationIdSource::instance()->getRegistrationID(userName);
    const QString identifier = ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString();
    return buildKeyMaterial(registration, identifier);
}

QByteArray ZRCryptoService::getPreviousUserKeyMaterial(const QString& userName)
{
    const QString registration =
        ZRRegistrationIdSource::instance()->getPreviousRegistrationID(userName);
    const QString identifier = ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString();
    return buildKeyMaterial(registration, identifier);
}

QByteArray ZRCryptoService::getSalt(const QByteArray& keyMaterial)
{
    return keyMaterial.size() >= 40 ? keyMaterial.left(8) : QByteArray();
}

QByteArray ZRCryptoService::getPassphrase(const QByteArray& keyMaterial)
{
    return keyMaterial.size() >= 40 ? keyMaterial.mid(8, 32) : QByteArray();
}

QMap<QString, QString> ZRCryptoService::getAlternativeUserKeyMaterials(const QString& userName)
{
    const QString group = ZRSettingsService::getUserGroup(userName);
    QMap<QString, QString> result;
    const QStringList identifiers =
        ZRSystemInformation::instance()->getUniqueSystemIdentifierAlternativesAsString();
    for (const QString& identifier : identifiers) {
        ZRPrivateSystemRegistryDAO store(identifier);
        const QString registration = QString::fromLatin1(
            store
                .readFromSystemRegistry(ZRRegistryKeys::userKey(group, ZRRegistryKeys::kRegId),
                                        QByteArray())
                .toByteArray());
        result.insert(QString::fromLatin1(buildKeyMaterial(registration, identifier)), identifier);
    }
    return result;
}

QByteArray ZRCryptoService::decryptMessageBody(const QByteArray& bytes, const QString& userName)
{
    const QByteArray key = getUserKeyMaterial(userName);
    if (!hasKey(key, "decryptMessageBody")) {
        return QByteArray();
    }
    ZROpenSslAes cipher(getPassphrase(key), getSalt(key));
    return cipher.decryptChecked(bytes);
}

QByteArray ZRCryptoService::encryptMessageBody(const QByteArray& bytes, const QString& userName)
{
    const QByteArray key = getUserKeyMaterial(userName);
    if (!hasKey(key, "encryptMessageBody")) {
        return QByteArray();
    }
    ZROpenSslAes cipher(getPassphrase(key), getSalt(key));
    return cipher.encrypt(bytes);
}

QString ZRCryptoService::decryptJsonArray(const QString& text, const QString& userName)
{
    const QByteArray key = getUserKeyMaterial(userName);
    if (!hasKey(key, "decryptJsonArray")) {
        return QString();
    }
    ZROpenSslAes cipher(getPassphrase(key), getSalt(key));
    auto decipher = [&cipher](const QString& piece) {
        return QString::fromUtf8(cipher.decrypt(QByteArray::fromBase64(piece.toLatin1())));
    };
    QString result;
    const QStringList pieces = text.split(QLatin1Char(','));
    for (const QString& piece : pieces) {
        const bool opens = piece.startsWith(QLatin1Char('['));
        const bool closes = piece.endsWith(QLatin1Char(']'));
        if (opens && closes && piece.size() >= 2) {
            result +=
                QLatin1Char('[') + decipher(piece.mid(1, piece.size() - 2)) + QLatin1Char(']');
        } else if (opens) {
            result += QLatin1Char('[') + decipher(piece.mid(1)) + QLatin1Char(',');
        } else if (closes) {
            result += decipher(piece.left(piece.size() - 1)) + QLatin1Char(']');
        } else {
            result += decipher(piece) + QLatin1Char(',');
        }
    }
    return result;
}
