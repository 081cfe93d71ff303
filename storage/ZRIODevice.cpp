#include "ZRIODevice.h"

#include "ZRCryptoService.h"
#include "ZRException.h"
#include "ZRLogger.h"
#include "ZRMediaFileFormat.h"
#include "ZRMediaKeyUser.h"
#include "ZROpenSslAes.h"
#include "ZRPrivateFiles.h"

#include <QFile>
#include <QMutexLocker>
#include <QThread>

#include <cstring>

namespace {

// The access flags that matter when the device's mode and its file's are compared.
constexpr QIODevice::OpenMode kAccessFlags = QIODevice::ReadOnly | QIODevice::WriteOnly |
                                             QIODevice::Append | QIODevice::Truncate |
                                             QIODevice::Text;

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

ZRIODevice::ZRIODevice(const QString& fileName, QObject* parent, int mode)
    : QIODevice(parent), m_fileName(fileName), m_mode(mode)
{}

ZRIODevice::ZRIODevice(QIODevice* device, QObject* parent)
    : QIODevice(parent), m_pDevice(device), m_mode(Enciphered), m_givenDevice(device != nullptr)
{
    if (m_pDevice) {
        // Owned through the pointer alone, whatever parent it had.
        m_pDevice->setParent(nullptr);
    }
}

ZRIODevice::~ZRIODevice()
{
    close();
    if (m_pDevice && m_pDevice->isOpen()) {
        m_pDevice->close();
    }
}

bool ZRIODevice::isSequential() const
{
    return false;
}

bool ZRIODevice::open(OpenMode mode)
{
    const OpenMode access = mode & kAccessFlags;
    if (m_mode == Enciphered) {
        return openEnciphered(access);
    }
    if (m_mode != PassThrough) {
        ZRLogger::instance()->error(QStringLiteral("ZRIODevice::open: %1: there is no mode %2")
                                        .arg(m_fileName)
                                        .arg(m_mode));
        return false;
    }
    if (!openFile(mode, access)) {
        return false;
    }
    m_pDevice->seek(0);
    return true;
}

bool ZRIODevice::openFile(OpenMode mode, OpenMode access)
{
    if (!m_pDevice) {
        m_pDevice = std::make_unique<QFile>(m_fileName);
    }
    // The device adds no buffer of its own, so its position and the file's never part.
    if (!isOpen()) {
        QIODevice::open(mode | QIODevice::Unbuffered);
    }
    if (!openInner(access)) {
        return failOpen(
            Failure::CannotOpen,
            QStringLiteral("the file cannot be opened: %1").arg(m_pDevice->errorString()),
            m_pDevice->errorString());
    }
    m_failure = Failure::None;
    m_fileError.clear();
    return true;
}

bool ZRIODevice::openEnciphered(OpenMode access)
{
    if ((access & ~QIODevice::Truncate) != QIODevice::ReadOnly &&
        (access & ~QIODevice::Truncate) != QIODevice::WriteOnly) {
        return failOpen(Failure::CannotOpen,
                        QStringLiteral("an enciphered media file opens read-only or write-only"));
    }
    QMutexLocker locker(&m_mutex);
    // The key comes first: a writer's open empties the file, which must not happen when
    // nothing could be written to it.
    if (!buildCiphers()) {
        return failOpen(Failure::NoKeyMaterial,
                        QStringLiteral("the signed-in user has no usable key material"));
    }
    const bool innerWasOpen = m_pDevice && m_pDevice->isOpen();
    if (!openFile(access, access)) {
        return false;
    }
    m_pFileCipher = m_pCipher.get();
    if (access & QIODevice::WriteOnly) {
        // A media file is the learner's alone, whatever the umask made it.
        if (auto* file = qobject_cast<QFileDevice*>(m_pDevice.get())) {
            ZRPrivateFiles::restrict(*file);
        }
        m_plainSize = 0;
        return true;
    }
    m_plainSize = ZRMediaFileFormat::plainSize(*m_pDevice, *m_pCipher);
    if (m_plainSize < 0 && m_pPreviousCipher) {
        m_pFileCipher = m_pPreviousCipher.get();
        m_plainSize = ZRMediaFileFormat::plainSize(*m_pDevice, *m_pPreviousCipher);
    }
    if (m_plainSize < 0) {
        if (!innerWasOpen) {
            m_pDevice->close();
        }
        return failOpen(Failure::DoesNotDecipher,
                        QStringLiteral("the file does not decipher under the user's key; it is "
                                       "damaged, not enciphered or another user's"));
    }
    return true;
}

bool ZRIODevice::buildCiphers()
{
    // The settings stores that hold the registration ids belong to the device's own
    // thread; an open on another one (a copy's worker) works with the ciphers it has.
    if (QThread::currentThread() != thread()) {
        return m_pCipher != nullptr;
    }
    const QString userName = m_keyUser.isEmpty() ? ZRMediaKeyUser::currentUserName() : m_keyUser;
    QByteArray current;
    QByteArray previous;
    try {
        current = ZRCryptoService::instance()->getUserKeyMaterial(userName);
        previous = ZRCryptoService::instance()->getPreviousUserKeyMaterial(userName);
    } catch (const ZRException&) {
        // No profile for the user name: no key material either.
        current.clear();
        previous.clear();
    }
    if (m_pCipher && current == m_keyMaterial && previous == m_previousKeyMaterial) {
        return true;
    }
    m_pFileCipher = nullptr;
    m_pPreviousCipher.reset();
    m_keyMaterial.clear();
    m_previousKeyMaterial.clear();
    m_pCipher = ZRMediaFileFormat::cipherFor(current);
    if (!m_pCipher) {
        return false;
    }
    if (previous != current) {
        m_pPreviousCipher = ZRMediaFileFormat::cipherFor(previous);
    }
    m_keyUser = userName;
    m_keyMaterial = current;
    m_previousKeyMaterial = previous;
    return true;
}

bool ZRIODevice::openInner(OpenMode access)
{
    if (m_pDevice->isOpen()) {
        return (m_pDevice->openMode() & kAccessFlags) == access;
    }
    // A file the device opens itself is unbuffered too, so a failing write of the disk
    // reaches the writer at that write and not at a close that cannot report it.
    OpenMode innerMode = access;
    if (qobject_cast<QFileDevice*>(m_pDevice.get()) != nullptr) {
        innerMode |= QIODevice::Unbuffered;
    }
    return m_pDevice->open(innerMode);
}

bool ZRIODevice::failOpen(Failure failure, const QString& reason, const QString& fileError)
{
    QString name = m_fileName;
    if (auto* file = qobject_cast<QFile*>(m_pDevice.get()); name.isEmpty() && file != nullptr) {
        name = file->fileName();
    }
    ZRLogger::instance()->error(QStringLiteral("ZRIODevice::open: %1: %2").arg(name, reason));
    m_plainSize = 0;
    m_pFileCipher = nullptr;
    QIODevice::close();
    if (m_pDevice && !m_givenDevice && !m_pDevice->isOpen()) {
        m_pDevice.reset();
    }
    setErrorString(reason);
    m_failure = failure;
    m_fileError = fileError;
    return false;
}

void ZRIODevice::fail(const char* operation, Failure failure, const QString& reason,
                      const QString& fileError)
{
    ZRLogger::instance()->error(
        QStringLiteral("ZRIODevice::%1: %2: %3").arg(QLatin1String(operation), m_fileName, reason));
    setErrorString(reason);
    m_failure = failure;
    m_fileError = fileError;
}

ZRIODevice::Failure ZRIODevice::lastFailure() const
{
    QMutexLocker locker(&m_mutex);
    return m_failure;
}

QString ZRIODevice::fileError() const
{
    QMutexLocker locker(&m_mutex);
    return m_fileError;
}

void ZRIODevice::close()
{
    QMutexLocker locker(&m_mutex);
    if (isOpen()) {
        QIODevice::close();
    }
    m_plainSize = 0;
    m_pFileCipher = nullptr;
    if (!m_pDevice) {
        return;
    }
    m_pDevice->close();
    auto* file = qobject_cast<QFile*>(m_pDevice.get());
    if (!m_givenDevice && file != nullptr && file->fileName() == m_fileName) {
        while (file->isOpen()) {
            ZRLogger::instance()->notice(QStringLiteral("Waiting until file ") + m_fileName +
                                         QStringLiteral(" is closed..."));
            file->close();
        }
        m_pDevice.reset();
    }
}

qint64 ZRIODevice::size() const
{
    if (m_mode != PassThrough) {
        return m_plainSize;
    }
    return m_pDevice ? m_pDevice->size() : 0;
}

bool ZRIODevice::seek(qint64 pos)
{
    if (!isOpen() || !m_pDevice) {
        return false;
    }
    if (m_mode != PassThrough) {
        // Reads and writes place the file themselves: a plain position is no stored one.
        return QIODevice::seek(pos);
    }
    return QIODevice::seek(pos) && m_pDevice->seek(pos);
}

bool ZRIODevice::atEnd() const
{
    if (m_mode != PassThrough) {
        return !m_pDevice || !isOpen() || pos() >= m_plainSize;
    }
    return !m_pDevice || m_pDevice->atEnd();
}

qint64 ZRIODevice::bytesAvailable() const
{
    if (!m_pDevice) {
        return 0;
    }
    const qint64 available =
        m_mode == PassThrough ? m_pDevice->size() - m_pDevice->pos() : m_plainSize - pos();
    return qMax<qint64>(available, 0);
}

bool ZRIODevice::readsWithPreviousKey() const
{
    QMutexLocker locker(&m_mutex);
    return m_pFileCipher != nullptr && m_pFileCipher == m_pPreviousCipher.get();
}

qint64 ZRIODevice::readData(char* data, qint64 maxSize)
{
    if (!m_pDevice) {
        return -1;
    }
    if (m_mode == Enciphered) {
        return readEnciphered(data, maxSize);
    }
    if (m_mode != PassThrough) {
        return -1;
    }
    QMutexLocker locker(&m_mutex);
    if (!m_pDevice->isOpen() && !m_pDevice->open(QIODevice::ReadOnly)) {
        return -1;
    }
    return m_pDevice->read(data, maxSize);
}

qint64 ZRIODevice::readEnciphered(char* data, qint64 maxSize)
{
    QMutexLocker locker(&m_mutex);
    if (!m_pDevice || !m_pDevice->isOpen() || m_pFileCipher == nullptr || maxSize < 0) {
        return -1;
    }
    const qint64 position = pos();
    const qint64 wanted = qMin(maxSize, m_plainSize - position);
    if (wanted <= 0) {
        return 0;
    }
    const qint64 storedSize = m_pDevice->size();
    qint64 block = position / ZRMediaFileFormat::PieceSize;
    qint64 offset = position - block * ZRMediaFileFormat::PieceSize;
    qint64 copied = 0;
    while (copied < wanted) {
        const qint64 length = ZRMediaFileFormat::blockLength(storedSize, block);
        bool ok = length > 0 && m_pDevice->seek(block * ZRMediaFileFormat::BlockSize);
        QByteArray stored;
        if (ok) {
            stored = m_pDevice->read(length);
            ok = stored.size() == length;
        }
        QByteArray plain;
        if (ok) {
            plain = ZRMediaFileFormat::decipherBlock(*m_pFileCipher, stored, &ok);
        }
        const qint64 count = qMin<qint64>(plain.size() - offset, wanted - copied);
        if (!ok || count <= 0) {
            fail("readData", Failure::DoesNotDecipher,
                 QStringLiteral("block %1 of the file does not decipher; the file is damaged")
                     .arg(block));
            // What was read before the damaged block is sound; the next read reports it.
            return copied > 0 ? copied : -1;
        }
        memcpy(data + copied, plain.constData() + offset, static_cast<size_t>(count));
        copied += count;
        offset = 0;
        ++block;
    }
    return copied;
}

qint64 ZRIODevice::writeData(const char* data, qint64 size)
{
    if (!m_pDevice) {
        return -1;
    }
    if (m_mode == Enciphered) {
        return writeEnciphered(data, size);
    }
    if (m_mode != PassThrough) {
        return -1;
    }
    QMutexLocker locker(&m_mutex);
    return m_pDevice->write(data, size);
}

qint64 ZRIODevice::writeEnciphered(const char* data, qint64 size)
{
    QMutexLocker locker(&m_mutex);
    if (!m_pDevice || !m_pDevice->isOpen() || m_pFileCipher == nullptr || size < 0) {
        return -1;
    }
    if (pos() != m_plainSize || m_plainSize % ZRMediaFileFormat::PieceSize != 0) {
        fail("writeData", Failure::WriteRefused,
             QStringLiteral("the content ended with a short piece or the position left its "
                            "end; a further write would make the file unreadable"));
        return -1;
    }
    if (!m_pDevice->seek(ZRMediaFileFormat::storedSize(m_plainSize))) {
        fail("writeData", Failure::WriteFailed,
             QStringLiteral("the file cannot be positioned: %1").arg(m_pDevice->errorString()),
             m_pDevice->errorString());
        return -1;
    }
    qint64 taken = 0;
    while (taken < size) {
        const qint64 length = qMin(ZRMediaFileFormat::PieceSize, size - taken);
        const QByteArray block =
            m_pFileCipher->encrypt(QByteArray::fromRawData(data + taken, static_cast<int>(length)));
        if (block.isEmpty()) {
            fail("writeData", Failure::WriteFailed,
                 QStringLiteral("a piece could not be enciphered"));
            return -1;
        }
        // A short write is followed by another, which then tells why the file took no more.
        qint64 written = 0;
        while (written < block.size()) {
            const qint64 count =
                m_pDevice->write(block.constData() + written, block.size() - written);
            if (count <= 0) {
                fail("writeData", Failure::WriteFailed,
                     QStringLiteral("the file cannot be written: %1").arg(m_pDevice->errorString()),
                     m_pDevice->errorString());
                return -1;
            }
            written += count;
        }
        taken += length;
        m_plainSize += length;
    }
    return taken;
}

void ZRIODevice::dumpState() const
{
    ZRLogger* log = ZRLogger::instance();
    if (!m_pDevice) {
        log->error(QStringLiteral("UD is NULL"));
        return;
    }
    log->info(QStringLiteral("UD filename: %1").arg(m_fileName));
    log->info(QStringLiteral("UD isOpen: %1").arg(flag(m_pDevice->isOpen())));
    log->info(QStringLiteral("UD isReadable: %1").arg(flag(m_pDevice->isReadable())));
    log->info(QStringLiteral("UD at end: %1").arg(flag(m_pDevice->atEnd())));
    log->info(QStringLiteral("PD at end: %1").arg(flag(atEnd())));
    log->info(QStringLiteral("UD size: %1").arg(m_pDevice->size()));
    log->info(QStringLiteral("PD size: %1").arg(size()));
    log->info(QStringLiteral("current position UD: %1").arg(m_pDevice->pos()));
    log->info(QStringLiteral("current position PD: %1").arg(pos()));
    log->info(QStringLiteral("bytesAvailable: %1").arg(bytesAvailable()));
}
