#pragma once

#include <QByteArray>
#include <QString>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

// AES-256-CBC with PKCS#7 padding under a key and IV derived from a passphrase and an
// 8-byte salt (EVP_BytesToKey, SHA-256, 5 iterations). Each call restarts from the
// derived IV, so equal inputs give equal outputs. Not for use from two threads at once.
class ZROpenSslAes
{
public:
    // Derives key and IV from the passphrase and the salt's first 8 bytes (an empty salt
    // derives without salt). Never throws: a failure is logged and leaves an object
    // whose operations answer empty results.
    ZROpenSslAes(const QByteArray& passphrase, const QByteArray& salt);
    ~ZROpenSslAes();

    ZROpenSslAes(const ZROpenSslAes&) = delete;
    ZROpenSslAes& operator=(const ZROpenSslAes&) = delete;

    QByteArray encrypt(const QByteArray& plain);
    QByteArray decrypt(const QByteArray& enciphered);
    // Deciphers a whole message: the input must be a positive multiple of the block
    // size and end in sound padding. Anything else (a wrong key, a cut or damaged
    // body) answers empty bytes and false in ok, never the leading blocks.
    QByteArray decryptChecked(const QByteArray& enciphered, bool* ok = nullptr);
    QByteArray encryptString(const QString& text);
    QString decryptToString(const QByteArray& enciphered);

    // Whether key derivation and both contexts succeeded.
    bool isValid() const { return m_valid; }

protected:
    // Derives with the named digest instead of SHA-256; lets tests reach the failure path.
    ZROpenSslAes(const QByteArray& passphrase, const QByteArray& salt, const char* digestName);

private:
    void setUp(const QByteArray& passphrase, const QByteArray& salt, const char* digestName);
    // One restarted pass of the context over the input; operation and outcome name the
    // call in the log line of an object that is not set up.
    QByteArray runCipher(EVP_CIPHER_CTX* context, const QByteArray& input, const char* operation,
                         const char* outcome, bool* finished = nullptr);

    EVP_CIPHER_CTX* m_pEncryptContext = nullptr;
    EVP_CIPHER_CTX* m_pDecryptContext = nullptr;
    bool m_valid = false;
};
