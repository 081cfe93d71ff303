#pragma once

#include <QIODevice>
#include <QMutex>
#include <QString>

#include <memory>

class ZROpenSslAes;

// The random-access device through which a media file of the media folder is written
// and read, one file per media, named by the media's unique name. Enciphered media files
// are read and written through this device only; their stored form is stated at
// ZRMediaFileFormat.h.
//
// Modes:
//   Enciphered (0): every write is enciphered and every read deciphered under the key
//     material of the user signed in at the device's first open (ZRMediaKeyUser, which
//     the sign-in installs; ZRCryptoService), so that users see only plain bytes.
//   PassThrough (1): the stored bytes move unchanged in both directions. This is how
//     stored media contents and lesson packages travel to and from the cloud service:
//     the file is sent or saved as it lies on disk. It needs no key material.
//
// Inner device: a device built on a file name makes a QFile on it at open and frees it at
// close; a device built over a given device (always enciphered) takes ownership of it,
// opens it at open unless it is open already (then its access mode must be the one asked
// for), closes it at close and deletes it when it is destroyed. A writer opens write-only,
// which empties the file; a reader opens read-only, and the file must exist. The device
// itself never buffers: its position is what readData and writeData work from.
//
// Enciphered mode, in detail:
// - Key: the device belongs to the user signed in at its first open that found key
//   material; later opens keep that user, whoever is signed in by then. Each open on the
//   device's own thread takes that user's key material afresh: the current registration
//   id's and, while a change of the id is under way (ZRDatabase::changeRegistrationID),
//   the previous id's. So a device kept open and closed across a change writes new files
//   under the new id's key, which stays readable once the previous id is dropped. An open
//   on another thread (a copy's worker) uses the keys of the last open, since the
//   registration ids lie in settings stores of the device's thread. Without usable key
//   material (no registration id, or no profile for the user name) the open fails with a
//   log line before the file is touched, so nothing is ever written under a key anyone
//   could derive.
// - Open read-only: the file must decipher under the current key, else under the previous
//   one (its first full block and its tail are checked); a file that deciphers under
//   neither (another user's, damaged, or not enciphered) fails to open. size() is then the
//   plain size and bytesAvailable() the plain bytes after the position.
// - Open write-only, or read-write or append in this mode: only write-only is allowed, and
//   it always writes under the current key.
// - readData deciphers the blocks that hold the asked range, from the block of the current
//   position; nothing is cached, so readers read whole pieces (16384 bytes) from a piece
//   boundary, or everything at once. A block that does not decipher makes the read fail
//   with -1 (errorString() says so): no wrong bytes ever come out.
// - writeData cuts what it is given into pieces of 16384 bytes and stores each as one
//   block; it answers the number of plain bytes it took (a full piece answers 16384). A
//   piece shorter than 16384 bytes is the last of the content: a later write fails with -1,
//   as does a write after a seek away from the end of what was written, since either would
//   leave a file that no longer reads. A failing write of the file answers -1.
// - atEnd() is whether the position reached the plain size.
//
// Pass-through mode: size() is the stored size, bytesAvailable() the stored bytes after
// the position, reads and writes move the stored bytes as they are.
//
// Without an open inner device size(), bytesAvailable() and atEnd() answer 0, 0 and true,
// seek() is false, and reads and writes fail with -1.
//
// Threads: reads, writes, the key check of open and close hold the device's mutex, so a
// copy reading on a worker thread and its owner closing the device on the GUI thread
// exclude each other. Writes come from one thread at a time.
class ZRIODevice : public QIODevice
{
    Q_OBJECT
public:
    enum Mode
    {
        Enciphered = 0,
        PassThrough = 1
    };

    // A device on the file path in the given mode; nothing is opened yet.
    // Why the last open, read or write failed; None after a success.
    enum class Failure
    {
        None,
        NoKeyMaterial,   // the signed-in user has no usable key material
        CannotOpen,      // the file cannot be opened, or only in another mode
        DoesNotDecipher, // a block is damaged, or the file is another user's or plain
        WriteRefused,    // the content already ended, or the position left its end
        WriteFailed      // the file did not take the bytes (a full disk)
    };

    ZRIODevice(const QString& fileName, QObject* parent, int mode);
    // A device over the given device, in enciphered mode, with an empty file name; takes
    // ownership of the device.
    ZRIODevice(QIODevice* device, QObject* parent);
    ~ZRIODevice() override;

    bool isSequential() const override;
    bool open(OpenMode mode) override;
    void close() override;
    qint64 size() const override;
    bool seek(qint64 pos) override;
    bool atEnd() const override;
    qint64 bytesAvailable() const override;

    QString fileName() const { return m_fileName; }
    int mode() const { return m_mode; }
    // The kind of the last failure, and the system's own words for a failure of the file
    // (empty for the others); errorString() says the whole.
    Failure lastFailure() const;
    QString fileError() const;
    // Whether the open file reads under the key of the previous registration id (a change
    // of the id is under way and has not reached this file yet).
    bool readsWithPreviousKey() const;
    // Logs the state of the device and of the device under it.
    void dumpState() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool openEnciphered(OpenMode access);
    // Builds the ciphers for the key material of the device's user, anew when it changed
    // since the last open; false without usable key material.
    bool buildCiphers();
    // Opens the inner device in the access mode (or checks the mode of one already open).
    bool openInner(OpenMode access);
    // Makes the file device when there is none, opens this device (mode, unbuffered) and
    // the file (access); on failure as failOpen.
    bool openFile(OpenMode mode, OpenMode access);
    // Ends a failed open: logs the reason, closes what this open opened.
    bool failOpen(Failure failure, const QString& reason, const QString& fileError = QString());
    // Records a failure of a read or write (the mutex held) and logs it.
    void fail(const char* operation, Failure failure, const QString& reason,
              const QString& fileError = QString());
    qint64 readEnciphered(char* data, qint64 maxSize);
    qint64 writeEnciphered(const char* data, qint64 size);

    // The device under this one: made by open for a file name, else the given one.
    std::unique_ptr<QIODevice> m_pDevice;
    // The plain size of an enciphered file: found by open, grown by writes; 0 after a
    // failed open. Not used in pass-through mode.
    qint64 m_plainSize = 0;
    // The ciphers of the current and of the previous registration id (null when no change
    // is under way), built by an open in enciphered mode from the key material beside
    // them, of the user the device belongs to; m_pFileCipher is the one the open file
    // reads or writes with.
    std::unique_ptr<ZROpenSslAes> m_pCipher;
    std::unique_ptr<ZROpenSslAes> m_pPreviousCipher;
    QString m_keyUser;
    QByteArray m_keyMaterial;
    QByteArray m_previousKeyMaterial;
    ZROpenSslAes* m_pFileCipher = nullptr;
    QString m_fileName;
    int m_mode;
    // Whether the device was given its inner device rather than made it on the file name.
    bool m_givenDevice = false;
    Failure m_failure = Failure::None;
    QString m_fileError;
    mutable QMutex m_mutex;
};
