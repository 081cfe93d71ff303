#pragma once

#include <QIODevice>
#include <QMutex>
#include <QString>

#include <memory>

class ZROpenSslAes;

// The random-access device through which a media file of the media folder is written
// and read, one file per media, named by the media's unique name.
//
// Modes:
//   PassThrough (1): the stored bytes move unchanged in both directions. This is how
//     stored media contents and lesson packages travel to and from the cloud service:
//     the file is sent or saved as it lies on disk.
//   Enciphered (0): every write is enciphered and every read deciphered under the
//     signed-in user's key material. This build does not provide it yet: opening a
//     device in this mode fails with a log line, and nothing is read or written.
//
// The file is opened when the device is opened (a QFile on the file name, created at
// open and freed at close) and closed when the device is closed or destroyed. A writer
// opens write-only, which empties the file; a reader opens read-only, and the file must
// exist. Reads hold the device's mutex, and so does close, so that a reader on another
// thread and the owner closing the device exclude each other.
//
// size() is the stored size, bytesAvailable() the stored bytes after the position and
// atEnd() whether the file is read to its end; without an open file they answer 0, 0
// and true, and reads and writes fail with -1. The device itself never buffers, so its
// position is always the file's.
class ZRIODevice : public QIODevice
{
    Q_OBJECT
public:
    enum Mode
    {
        Enciphered = 0,
        PassThrough = 1
    };

    ZRIODevice(const QString& fileName, QObject* parent, int mode);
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
    // Logs the state of the device and of the file under it.
    void dumpState() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    // The file under the device; made by open, freed by close.
    std::unique_ptr<QIODevice> m_pDevice;
    // The plain size of an enciphered file; not used in pass-through mode.
    qint64 m_plainSize = 0;
    // The cipher of an enciphered device, built at its first open.
    std::unique_ptr<ZROpenSslAes> m_pCipher;
    QString m_fileName;
    int m_mode;
    mutable QMutex m_mutex;
};
