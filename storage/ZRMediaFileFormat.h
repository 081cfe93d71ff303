#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

class QIODevice;
class ZROpenSslAes;

// The stored form of an enciphered media file of the media folder, which the media file
// device (cloud/ZRIODevice) writes and reads and a change of the registration id moves to
// the new key (ZRMediaKeyChange):
// - the plain content is cut into pieces of PieceSize (16384) bytes, every piece full but
//   the last, which holds 1 to 16384 bytes; an empty content has no piece (an empty file);
// - each piece is enciphered on its own by ZROpenSslAes (AES-256-CBC with PKCS#7 padding,
//   restarted with the same key and IV for every piece) and the blocks lie back to back,
//   with no header, trailer or checksum;
// - a full piece becomes a block of BlockSize (16400) bytes, a last piece of m bytes one of
//   16 * (m / 16 + 1) bytes; block i starts at stored offset 16400 * i, so a stored file of
//   S bytes is S / 16400 full blocks followed by a tail of S % 16400 bytes;
// - the key comes from the 40 characters of the user's key material: characters 1 to 8 are
//   the salt, 9 to 40 the passphrase (ZRCryptoService::getSalt, getPassphrase).
// The same block form travels to the cloud service unchanged (pass-through uploads).
//
// The format has no integrity check of its own; what tells a file that deciphers from one
// that does not is the padding of each block, which a full block must end with a whole
// padding block (16 bytes of 16). A full block that deciphers to anything but exactly one
// piece, or a tail that is no multiple of 16 bytes or does not end in sound padding, is a
// damaged file or one under another key.
class ZRMediaFileFormat
{
public:
    static constexpr qint64 PieceSize = 16384;
    static constexpr qint64 BlockSize = 16400;

    // The stored size of a plain content of that many bytes.
    static qint64 storedSize(qint64 plainSize);
    // The stored length of block index of a file of storedSize bytes: BlockSize for a full
    // block, the tail's length for the last, 0 beyond the end.
    static qint64 blockLength(qint64 storedSize, qint64 index);
    // Deciphers one stored block; a block of BlockSize bytes must give exactly one piece,
    // a shorter one 1 to PieceSize bytes. ok tells whether it did; the answer is empty
    // when not.
    static QByteArray decipherBlock(ZROpenSslAes& cipher, const QByteArray& block, bool* ok);

    // The plain size of the stored content of device (open for reading) under the cipher,
    // found from its first full block and its tail, which both must decipher; -1 when the
    // content does not decipher under it (another key, a damaged or a plain file). Leaves
    // the device's position at 0.
    static qint64 plainSize(QIODevice& stored, ZROpenSslAes& cipher);

    // The cipher of a user's media files from key material; null when the material cannot
    // key a file (ZRKeyMaterial::canKey) or the cipher cannot be set up.
    static std::unique_ptr<ZROpenSslAes> cipherFor(const QByteArray& keyMaterial);
};
