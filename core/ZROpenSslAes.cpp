#include "ZROpenSslAes.h"

#include "ZRException.h"
#include "ZRLogger.h"
#include "ZRTextTable.h"

#include <openssl/evp.h>

#include <QDebug>

namespace {

constexpr qint64 kKeySizeText = 29873;
constexpr qint64 kSaltSizeText = 29874;
constexpr int kKeyBytes = 32;
constexpr int kSaltBytes = 8;
constexpr int kIterations = 5;
constexpr int kBlockBytes = 16;

// Cleanses key material before the stack frame goes.
struct KeyMaterial
{
    unsigned char key[EVP_MAX_KEY_LENGTH] = {};
    unsigned char iv[EVP_MAX_IV_LENGTH] = {};
    ~KeyMaterial()
    {
        OPENSSL_cleanse(key, sizeof key);
        OPENSSL_cleanse(iv, sizeof iv);
    }
};

} // namespace

ZROpenSslAes::ZROpenSslAes(const QByteArray& passphrase, const QByteArray& salt)
{
    setUp(passphrase, salt, "SHA256");
}

ZROpenSslAes::ZROpenSslAes(const QByteArray& passphrase, const QByteArray& salt,
                           const char* digestName)
{
    setUp(passphrase, salt, digestName);
}

void ZROpenSslAes::setUp(const QByteArray& passphrase, const QByteArray& salt,
                         const char* digestName)
{
    KeyMaterial material;
    try {
        // The derivation reads exactly 8 salt bytes; a shorter salt would make it read
        // past the end of the given bytes.
        if (!salt.isEmpty() && salt.size() < kSaltBytes) {
            throw ZRException(ZRTextTable::text(kSaltSizeText).arg(salt.size()),
                              ZRException::General);
        }
        const EVP_CIPHER* cipher = EVP_aes_256_cbc();
        const EVP_MD* digest = EVP_get_digestbyname(digestName);
        const int keyLength =
            digest == nullptr
                ? 0
                : EVP_BytesToKey(cipher, digest,
                                 salt.isEmpty()
                                     ? nullptr
                                     : reinterpret_cast<const unsigned char*>(salt.constData()),
                                 reinterpret_cast<const unsigned char*>(passphrase.constData()),
                                 passphrase.size(), kIterations, material.key, material.iv);
        if (keyLength != kKeyBytes) {
            qDebug("Keysize not valid. Is: %d, should be: %d", keyLength * 8, kKeyBytes * 8);
            throw ZRException(ZRTextTable::text(kKeySizeText).arg(keyLength), ZRException::General);
        }
    } catch (...) {
        ZRLogger::instance()->error(
            QStringLiteral("ZROpenSslAes::ZROpenSslAes: Could not initialize AES Cipher"));
        return;
    }

    m_pEncryptContext = EVP_CIPHER_CTX_new();
    m_pDecryptContext = EVP_CIPHER_CTX_new();
    if (m_pEncryptContext == nullptr || m_pDecryptContext == nullptr ||
        EVP_EncryptInit_ex(m_pEncryptContext, EVP_aes_256_cbc(), nullptr, material.key,
                           material.iv) != 1 ||
        EVP_DecryptInit_ex(m_pDecryptContext, EVP_aes_256_cbc(), nullptr, material.key,
                           material.iv) != 1) {
        ZRLogger::instance()->error(
            QStringLiteral("ZROpenSslAes::ZROpenSslAes: Could not initialize AES Cipher"));
        return;
    }
    m_valid = true;
}

ZROpenSslAes::~ZROpenSslAes()
{
    EVP_CIPHER_CTX_free(m_pEncryptContext);
    EVP_CIPHER_CTX_free(m_pDecryptContext);
}

QByteArray ZROpenSslAes::encrypt(const QByteArray& plain)
{
    return runCipher(m_pEncryptContext, plain, "encrypt", "enciphered");
}

QByteArray ZROpenSslAes::decrypt(const QByteArray& enciphered)
{
    if (m_valid && enciphered.isEmpty()) {
        return QByteArray();
    }
    return runCipher(m_pDecryptContext, enciphered, "decrypt", "deciphered");
}

QByteArray ZROpenSslAes::decryptChecked(const QByteArray& enciphered, bool* ok)
{
    bool finished = false;
    QByteArray plain;
    if (!enciphered.isEmpty() && enciphered.size() % kBlockBytes == 0) {
        plain = runCipher(m_pDecryptContext, enciphered, "decryptChecked", "deciphered", &finished);
    }
    if (!finished) {
        plain.clear();
    }
    if (ok != nullptr) {
        *ok = finished;
    }
    return plain;
}

QByteArray ZROpenSslAes::runCipher(EVP_CIPHER_CTX* context, const QByteArray& input,
                                   const char* operation, const char* outcome, bool* finished)
{
    if (finished != nullptr) {
        *finished = false;
    }
    if (!m_valid) {
        ZRLogger::instance()->error(
            QStringLiteral("ZROpenSslAes::%1: The cipher is not set up; nothing %2")
                .arg(QLatin1String(operation), QLatin1String(outcome)));
        return QByteArray();
    }
    // One block of room beyond the input: padding on the way in, and the update step of
    // deciphering may ask for it too.
    QByteArray out(input.size() + kBlockBytes, Qt::Uninitialized);
    auto* buffer = reinterpret_cast<unsigned char*>(out.data());
    int updateLength = 0;
    int finalLength = 0;
    // Restart from the derived IV with the same key, keeping the context's direction.
    EVP_CipherInit_ex(context, nullptr, nullptr, nullptr, nullptr, -1);
    EVP_CipherUpdate(context, buffer, &updateLength,
                     reinterpret_cast<const unsigned char*>(input.constData()), input.size());
    // A wrong key or damaged input fails here; the whole blocks before stay the answer.
    if (EVP_CipherFinal_ex(context, buffer + updateLength, &finalLength) != 1) {
        finalLength = 0;
    } else if (finished != nullptr) {
        *finished = true;
    }
    out.resize(qMax(0, updateLength) + qMax(0, finalLength));
    return out;
}

QByteArray ZROpenSslAes::encryptString(const QString& text)
{
    return encrypt(text.toUtf8());
}

QString ZROpenSslAes::decryptToString(const QByteArray& enciphered)
{
    return QString::fromUtf8(decrypt(enciphered));
}
