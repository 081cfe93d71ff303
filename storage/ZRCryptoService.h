#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

// Per-user key material and the message-body cipher. The key material is never
// stored: it is built at each call from the user's registration id and the
// computer's system identifier. It keys the user's database, the message bodies
// exchanged with the cloud service and the enciphered media files.
//
// It sits in the storage layer because opening the database needs it; the
// registration id comes through ZRRegistrationIdSource.
class ZRCryptoService : public QObject
{
    Q_OBJECT
public:
    static ZRCryptoService* instance();

    // 40 upper-case hexadecimal characters, or empty when the user has no
    // registration id.
    QByteArray getUserKeyMaterial(const QString& userName);
    // The key material of the registration id the user's database had before a change of
    // the id that has not finished (ZRDatabase::changeRegistrationID); empty when no change
    // is under way.
    QByteArray getPreviousUserKeyMaterial(const QString& userName);
    // SHA-1 over, for each character of the identifier and each of the
    // registration value, the identifier character then the registration
    // character (Latin-1; others give 0), in upper-case hexadecimal. An empty
    // registration value gives empty key material.
    static QByteArray buildKeyMaterial(const QString& registrationValue,
                                       const QString& systemIdentifier);
    // Characters 0 to 7 and 8 to 39 of key material; empty below 40 characters.
    static QByteArray getSalt(const QByteArray& keyMaterial);
    static QByteArray getPassphrase(const QByteArray& keyMaterial);
    // Key material to the earlier system identifier it was built with, for every
    // earlier installation; ordered by key material.
    QMap<QString, QString> getAlternativeUserKeyMaterials(const QString& userName);

    // The user's cipher; without key material (no registration id) each of them
    // refuses and answers an empty result. A message body deciphers whole or not at
    // all: one that is cut, damaged or under another key answers empty bytes. For a
    // user name without a profile they throw the settings service's ZRException.
    QByteArray decryptMessageBody(const QByteArray& bytes, const QString& userName);
    QByteArray encryptMessageBody(const QByteArray& bytes, const QString& userName);
    QString decryptJsonArray(const QString& text, const QString& userName);

private:
    explicit ZRCryptoService(QObject* parent = nullptr);
    ~ZRCryptoService() override;
};
