#include "ZRIODevice.h"

#include "ZRLogger.h"
#include "ZROpenSslAes.h"

#include <QFile>
#include <QMutexLocker>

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
    if (m_mode != PassThrough) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRIODevice::open: %1: mode %2 is not available; only the "
                           "pass-through mode (1) is")
                .arg(m_fileName)
                .arg(m_mode));
        return false;
    }
    if (!m_pDevice) {
        m_pDevice = std::make_unique<QFile>(m_fileName);
    }
    // The file under the device keeps its own buffer; the device adds none, so its
    // position and the file's never part.
    if (!isOpen()) {
        QIODevice::open(mode | QIODevice::Unbuffered);
    }
    bool opened = false;
    if (m_pDevice->isOpen()) {
        opened = (m_pDevice->openMode() & kAccessFlags) == (mode & kAccessFlags);
    } else {
        opened = m_pDevice->open(mode & kAccessFlags);
    }
    if (!opened) {
        ZRLogger::instance()->error(QStringLiteral("ZRIODevice::open: %1 cannot be opened: %2")
                                        .arg(m_fileName, m_pDevice->errorString()));
        m_plainSize = 0;
        QIODevice::close();
        if (!m_pDevice->isOpen()) {
            m_pDevice.reset();
        }
        return false;
    }
    m_pDevice->seek(0);
    return true;
}

void ZRIODevice::close()
{
    QMutexLocker locker(&m_mutex);
    if (isOpen()) {
        QIODevice::close();
    }
    if (!m_pDevice) {
        return;
    }
    m_pDevice->close();
    auto* file = qobject_cast<QFile*>(m_pDevice.get());
    if (file != nullptr && file->fileName() == m_fileName) {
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
    return QIODevice::seek(pos) && m_pDevice->seek(pos);
}

bool ZRIODevice::atEnd() const
{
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

qint64 ZRIODevice::readData(char* data, qint64 maxSize)
{
    if (!m_pDevice || m_mode != PassThrough) {
        return -1;
    }
    QMutexLocker locker(&m_mutex);
    if (!m_pDevice->isOpen() && !m_pDevice->open(QIODevice::ReadOnly)) {
        return -1;
    }
    return m_pDevice->read(data, maxSize);
}

qint64 ZRIODevice::writeData(const char* data, qint64 size)
{
    if (!m_pDevice || m_mode != PassThrough) {
        return -1;
    }
    return m_pDevice->write(data, size);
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
