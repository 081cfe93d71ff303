#include "ZRPrivateSystemRegistryDAO.h"

#include "ZRException.h"
#include "ZRLogger.h"
#include "ZROpenSslAes.h"
#include "ZRTextTable.h"

namespace {
constexpr qint64 kIdentifierTooShortText = 29875;
constexpr int kSaltLength = 8;
constexpr int kIdentifierLength = 40;
} // namespace

ZRPrivateSystemRegistryDAO::ZRPrivateSystemRegistryDAO(const QString& systemIdentifier,
                                                       QObject* parent)
    : ZRSystemRegistryDAO(parent)
{
    if (systemIdentifier.size() < kIdentifierLength) {
        throw ZRException(ZRTextTable::text(kIdentifierTooShortText), ZRException::General);
    }
    const QByteArray salt = systemIdentifier.left(kSaltLength).toLatin1();
    const QByteArray passphrase =
        systemIdentifier.mid(kSaltLength, kIdentifierLength - kSaltLength).toLatin1();
    m_pOpenSslAesCryptoObject = std::make_unique<ZROpenSslAes>(passphrase, salt);
}

ZRPrivateSystemRegistryDAO::ZRPrivateSystemRegistryDAO(QObject* parent)
    : ZRSystemRegistryDAO(parent)
{}

ZRPrivateSystemRegistryDAO::~ZRPrivateSystemRegistryDAO() = default;

bool ZRPrivateSystemRegistryDAO::hasKey() const
{
    return m_pOpenSslAesCryptoObject && m_pOpenSslAesCryptoObject->isValid();
}

bool ZRPrivateSystemRegistryDAO::writeToSystemRegistry(const QString& key, const QVariant& value)
{
    // The value itself never reaches the log, only its key and type.
    if (value.userType() != QMetaType::QByteArray) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRPrivateSystemRegistryDAO::writeToSystemRegistry: Failed to write key "
                           "%1 with a value of type %2. No valid QByteArray!")
                .arg(key, QString::fromLatin1(value.isValid() ? value.typeName() : "invalid")));
        return false;
    }
    if (!hasKey()) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRPrivateSystemRegistryDAO::writeToSystemRegistry: Failed to write key "
                           "%1. The store has no key material.")
                .arg(key));
        return false;
    }
    const QByteArray enciphered = m_pOpenSslAesCryptoObject->encrypt(value.toByteArray());
    // Written to the file at once, as the plain store writes: a registration id that
    // stayed in memory would be gone after a crash while the database already uses it.
    return setValue(key, QString::fromLatin1(enciphered.toBase64()));
}

QVariant ZRPrivateSystemRegistryDAO::readFromSystemRegistry(const QString& key,
                                                            const QVariant& defaultValue)
{
    if (!hasKey()) {
        return QVariant(QByteArray());
    }
    const QByteArray stored = value(key, defaultValue).toByteArray();
    return QVariant(m_pOpenSslAesCryptoObject->decrypt(QByteArray::fromBase64(stored)));
}
