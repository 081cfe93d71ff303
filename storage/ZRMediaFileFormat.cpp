#include "ZRMediaFileFormat.h"

#include "ZRCryptoService.h"
#include "ZRKeyMaterial.h"
#include "ZROpenSslAes.h"

#include <QIODevice>

namespace {

constexpr qint64 kCipherBlock = 16;

// Reads exactly length bytes at offset; an empty answer when the device gives fewer.
QByteArray readAt(QIODevice& device, qint64 offset, qint64 length)
{
    if (!device.seek(offset)) {
        return QByteArray();
    }
    QByteArray bytes = device.read(length);
    return bytes.size() == length ? bytes : QByteArray();
}

} // namespace

qint64 ZRMediaFileFormat::storedSize(qint64 plainSize)
{
    if (plainSize <= 0) {
        return 0;
    }
    const qint64 full = plainSize / PieceSize;
    const qint64 rest = plainSize % PieceSize;
    return full * BlockSize + (rest > 0 ? kCipherBlock * (rest / kCipherBlock + 1) : 0);
}

qint64 ZRMediaFileFormat::blockLength(qint64 storedSize, qint64 index)
{
    const qint64 start = index * BlockSize;
    if (index < 0 || start >= storedSize) {
        return 0;
    }
    return qMin(BlockSize, storedSize - start);
}

QByteArray ZRMediaFileFormat::decipherBlock(ZROpenSslAes& cipher, const QByteArray& block, bool* ok)
{
    bool deciphered = false;
    QByteArray plain;
    if (block.size() <= BlockSize) {
        plain = cipher.decryptChecked(block, &deciphered);
    }
    // Checked deciphering already refuses a length that is no multiple of 16; a full block
    // must in addition hold exactly one full piece (its padding is a whole block).
    const bool fits =
        deciphered && !plain.isEmpty() &&
        (block.size() == BlockSize ? plain.size() == PieceSize : plain.size() < PieceSize);
    if (!fits) {
        plain.clear();
    }
    if (ok != nullptr) {
        *ok = fits;
    }
    return plain;
}

qint64 ZRMediaFileFormat::plainSize(QIODevice& stored, ZROpenSslAes& cipher)
{
    const qint64 size = stored.size();
    const qint64 fullBlocks = size / BlockSize;
    const qint64 tailLength = size % BlockSize;
    qint64 result = fullBlocks * PieceSize;
    bool ok = true;
    if (fullBlocks > 0) {
        decipherBlock(cipher, readAt(stored, 0, BlockSize), &ok);
    }
    if (ok && tailLength > 0) {
        result +=
            decipherBlock(cipher, readAt(stored, fullBlocks * BlockSize, tailLength), &ok).size();
    }
    stored.seek(0);
    return ok ? result : -1;
}

std::unique_ptr<ZROpenSslAes> ZRMediaFileFormat::cipherFor(const QByteArray& keyMaterial)
{
    if (!ZRKeyMaterial::canKey(QString::fromLatin1(keyMaterial))) {
        return nullptr;
    }
    auto cipher = std::make_unique<ZROpenSslAes>(ZRCryptoService::getPassphrase(keyMaterial),
                                                 ZRCryptoService::getSalt(keyMaterial));
    if (!cipher->isValid()) {
        return nullptr;
    }
    return cipher;
}
