#pragma once

#include "ZRSystemRegistryDAO.h"

#include <memory>

class ZROpenSslAes;

// The enciphered store: byte arrays only, enciphered under key material derived from
// the computer's identifier and kept as base64 text in the same location as the plain
// store. No value of this store is ever written to the log.
class ZRPrivateSystemRegistryDAO : public ZRSystemRegistryDAO
{
    Q_OBJECT
public:
    // Salt: characters 0 to 7 of the identifier; passphrase: characters 8 to 39, each as
    // one Latin-1 byte. Throws ZRException code 0 for an identifier of fewer than 40
    // characters.
    explicit ZRPrivateSystemRegistryDAO(const QString& systemIdentifier, QObject* parent = nullptr);
    // A store without key material: it writes nothing and reads empty bytes, so callers
    // keep working while no identifier could be read.
    explicit ZRPrivateSystemRegistryDAO(QObject* parent = nullptr);
    ~ZRPrivateSystemRegistryDAO() override;

    // Byte arrays only; anything else, or a store without key material, writes nothing and
    // answers false. The value reaches the file before this returns.
    bool writeToSystemRegistry(const QString& key, const QVariant& value) override;
    QVariant readFromSystemRegistry(const QString& key,
                                    const QVariant& defaultValue = QVariant()) override;

    // Whether the store has working key material.
    bool hasKey() const;

private:
    std::unique_ptr<ZROpenSslAes> m_pOpenSslAesCryptoObject;
};
