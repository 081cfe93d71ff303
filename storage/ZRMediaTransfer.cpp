#include "ZRMediaTransfer.h"

#include "ZREnumMapping.h"
#include "ZRException.h"
#include "ZRIODevice.h"
#include "ZRLogger.h"
#include "ZRMediaCopyRules.h"
#include "ZRMediaImportIndicator.h"
#include "ZRMediaKeyChange.h"
#include "ZRSettingsService.h"
#include "ZRTextTable.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 kTextCannotOpen = 11778;
constexpr qint64 kTextNoMediaFolder = 12900;
constexpr qint64 kTextBadName = 12901;
constexpr qint64 kTextNoKey = 12902;
constexpr qint64 kTextCannotRead = 12903;
constexpr qint64 kTextCannotWrite = 12904;
constexpr qint64 kTextDamaged = 12905;
constexpr qint64 kTextCancelled = 12906;

QString userText(qint64 id, const QString& name)
{
    return ZRTextTable::text(id).arg(name);
}

QString userText(qint64 id, const QString& name, const QString& detail)
{
    return ZRTextTable::text(id).arg(name, detail);
}

// Makes a file's data durable before it is renamed into place.
bool syncFile(QFile& file)
{
    return file.handle() < 0 || ::fsync(file.handle()) == 0;
}

// Makes a rename in the folder durable.
void syncFolderOf(const QString& path)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

} // namespace

ZRMediaTransfer::ZRMediaTransfer(int mode, QObject* parent)
    : QObject(parent)
    , m_pWatcher(std::make_unique<QFutureWatcher<void>>())
    , m_mode(mode)
    , m_importWiring(mode == ImportMode)
{
    auto source = std::make_unique<QFile>();
    auto target = std::make_unique<QFile>();
    m_pSourceFile = source.get();
    m_pTargetFile = target.get();
    if (m_importWiring) {
        m_pPlainFile = std::move(source);
        m_pDevice = std::make_unique<ZRIODevice>(target.release(), nullptr);
    } else {
        m_pPlainFile = std::move(target);
        m_pDevice = std::make_unique<ZRIODevice>(source.release(), nullptr);
    }
    m_plainStream.setDevice(m_pPlainFile.get());

    try {
        m_mediaFolder = ZRSettingsService::getMediaDirectory();
    } catch (const ZRException&) {
        ZRLogger::instance()->error(QStringLiteral(
            "ZRMediaService::ZRMediaService: Could not get the default media directory path!"));
        m_mediaFolder.clear();
    }

    m_videoSuffixes =
        QStringList{QStringLiteral("ogg"),  QStringLiteral("ogv"),  QStringLiteral("mp4"),
                    QStringLiteral("mpg"),  QStringLiteral("mpeg"), QStringLiteral("ps"),
                    QStringLiteral("avi"),  QStringLiteral("asf"),  QStringLiteral("wmv"),
                    QStringLiteral("wma"),  QStringLiteral("mkv"),  QStringLiteral("mka"),
                    QStringLiteral("webm"), QStringLiteral("divx"), QStringLiteral("m2ts"),
                    QStringLiteral("mts"),  QStringLiteral("mov"),  QStringLiteral("qt"),
                    QStringLiteral("flv"),  QStringLiteral("3gp")};
    m_audioSuffixes =
        QStringList{QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("aiff")};
    m_epubSuffixes = QStringList{QStringLiteral("epub")};
    m_documentSuffixes =
        QStringList{QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("odt"),
                    QStringLiteral("pdf"), QStringLiteral("txt"),  QStringLiteral("rtf"),
                    QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("ods"),
                    QStringLiteral("csv"), QStringLiteral("ppt"),  QStringLiteral("pptx"),
                    QStringLiteral("odp"), QStringLiteral("eml"),  QStringLiteral("html"),
                    QStringLiteral("md")};
}

ZRMediaTransfer::~ZRMediaTransfer()
{
    // The worker uses the files, the streams and the device until it has ended.
    m_cancelled = true;
    m_future.waitForFinished();
    discardTarget();
    endKeyedWrite();
}

void ZRMediaTransfer::beginKeyedWrite()
{
    if (!m_keyedWrite.exchange(true)) {
        ZRMediaKeyChange::beginWrite();
    }
}

void ZRMediaTransfer::endKeyedWrite()
{
    if (m_keyedWrite.exchange(false)) {
        ZRMediaKeyChange::endWrite();
    }
}

void ZRMediaTransfer::prepareOpen()
{
    m_future.waitForFinished();
    discardTarget();
    endKeyedWrite();
    m_cancelled = false;
    m_succeeded = false;
    m_opened = false;
    m_dataToStore.clear();
    m_plainStream.resetStatus();
    QMutexLocker locker(&m_outcomeMutex);
    m_lastError.clear();
}

QString ZRMediaTransfer::resolveTarget(const QString& target, bool targetIsFullPath,
                                       QString& failure) const
{
    if (targetIsFullPath) {
        return target;
    }
    if (m_mediaFolder.isEmpty()) {
        failure = userText(kTextNoMediaFolder, target);
        return QString();
    }
    if (!ZRMediaCopyRules::isPlainFileName(target)) {
        failure = userText(kTextBadName, target);
        return QString();
    }
    return QStringLiteral("%1/%2").arg(m_mediaFolder, target);
}

void ZRMediaTransfer::nameTarget(const QString& finalPath)
{
    m_finalTargetPath = finalPath;
    const QFileInfo info(finalPath);
    // Hidden and unique beside the target, so the rename stays inside one file system.
    m_pTargetFile->setFileName(QStringLiteral("%1/.%2.%3.part")
                                   .arg(info.path(), info.fileName(),
                                        QUuid::createUuid().toString(QUuid::Id128).left(12)));
}

void ZRMediaTransfer::openSourceAndTarget(const QString& sourcePath, const QString& target,
                                          bool targetIsFullPath)
{
    prepareOpen();
    m_pSourceFile->setFileName(sourcePath);
    QString failure;
    if (!m_pSourceFile->open(QIODevice::ReadOnly)) {
        failure = userText(kTextCannotOpen, QFileInfo(sourcePath).fileName()) +
                  QStringLiteral(" (") + m_pSourceFile->errorString() + QStringLiteral(")");
    }
    QString finalPath;
    if (failure.isEmpty()) {
        finalPath = resolveTarget(target, targetIsFullPath, failure);
    }
    if (!failure.isEmpty()) {
        ZRLogger::instance()->error(failure);
        closeFiles();
        throw std::runtime_error(failure.toUtf8().toStdString());
    }
    nameTarget(finalPath);
    m_displayName =
        m_importWiring ? QFileInfo(sourcePath).fileName() : QFileInfo(finalPath).fileName();
    // An import opens the file it writes (beside the target); an export only finds the
    // plain size of its source. The copy looks at the device again.
    if (m_importWiring) {
        beginKeyedWrite();
    }
    m_pDevice->open(m_importWiring ? QIODevice::WriteOnly : QIODevice::ReadOnly);
    m_targetPending = m_importWiring && m_pDevice->isOpen();
    m_opened = true;
    connect(this, &ZRMediaTransfer::signalFilesaved, this, &ZRMediaTransfer::slotFilesaved,
            Qt::UniqueConnection);
}

void ZRMediaTransfer::startCopyInBackground()
{
    m_future.waitForFinished();
    const bool import = m_mode == ImportMode;
    m_future = QtConcurrent::run(QThreadPool::globalInstance(), [this, import] {
        if (import) {
            processFileSourcePlain();
        } else {
            processFileSourceEncrypted();
        }
    });
    m_pWatcher->setFuture(m_future);
}

bool ZRMediaTransfer::waitForCopyToEnd(int timeoutMilliseconds)
{
    if (m_future.isRunning()) {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(m_pWatcher.get(), &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
        limit.start(qMax(0, timeoutMilliseconds));
        // The copy may have ended between the test above and the connection.
        if (m_future.isRunning()) {
            loop.exec();
        }
        if (m_future.isRunning()) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRMediaTransfer::waitForCopyToEnd: the copy of %1 did not end "
                               "within %2 ms; it is cancelled.")
                    .arg(m_displayName)
                    .arg(timeoutMilliseconds));
            cancelCopy();
            return false;
        }
    }
    return lastCopySucceeded();
}

bool ZRMediaTransfer::isCopyRunning() const
{
    return m_future.isRunning();
}

bool ZRMediaTransfer::lastCopySucceeded() const
{
    return m_succeeded;
}

QString ZRMediaTransfer::lastError() const
{
    QMutexLocker locker(&m_outcomeMutex);
    return m_lastError;
}

QString ZRMediaTransfer::targetPath() const
{
    return m_finalTargetPath;
}

void ZRMediaTransfer::cancelCopy()
{
    m_cancelled = true;
}

void ZRMediaTransfer::slotFilesaved() {}

void ZRMediaTransfer::setMode(int mode)
{
    m_mode = mode;
}

bool ZRMediaTransfer::mayRetryDeviceOpen() const
{
    // The open made by openSourceAndTarget on the GUI thread built the device's cipher,
    // unless it found no key material; building it reads the settings stores, which belong
    // to the GUI thread, so the worker does not try that again: the copy fails for want of
    // a key.
    return !m_pDevice->isOpen() && m_pDevice->lastFailure() != ZRIODevice::Failure::NoKeyMaterial;
}

qint64 ZRMediaTransfer::readPiece(char* buffer)
{
    qint64 filled = 0;
    while (filled < PieceSize && !m_plainStream.atEnd()) {
        const int count = m_plainStream.readRawData(buffer + filled, int(PieceSize - filled));
        if (count < 0) {
            return -1;
        }
        if (count == 0) {
            break;
        }
        filled += count;
    }
    return filled;
}

QString ZRMediaTransfer::deviceFailure(const QString& name, bool writing) const
{
    switch (m_pDevice->lastFailure()) {
    case ZRIODevice::Failure::NoKeyMaterial:
        return userText(kTextNoKey, name);
    case ZRIODevice::Failure::DoesNotDecipher:
        return userText(kTextDamaged, name);
    case ZRIODevice::Failure::CannotOpen:
        return writing ? userText(kTextCannotWrite, name, m_pDevice->fileError())
                       : userText(kTextCannotOpen, name);
    case ZRIODevice::Failure::None:
    case ZRIODevice::Failure::WriteRefused:
    case ZRIODevice::Failure::WriteFailed:
        break;
    }
    const QString detail = m_pDevice->fileError();
    return userText(kTextCannotWrite, name, detail.isEmpty() ? m_pDevice->errorString() : detail);
}

void ZRMediaTransfer::processFileSourcePlain()
{
    if (ZRMediaImportIndicator* indicator = ZRMediaImportIndicator::installed()) {
        indicator->importBegins();
    }
    QString failure;
    if (!m_opened || !m_importWiring) {
        failure = userText(kTextCannotOpen, m_displayName);
        ZRLogger::instance()->error(
            QStringLiteral("ZRMediaTransfer::processFileSourcePlain: no import was opened for "
                           "this copy."));
    } else {
        if (mayRetryDeviceOpen()) {
            m_pDevice->open(QIODevice::WriteOnly);
            m_targetPending = m_pDevice->isOpen();
        }
        if (!m_pDevice->isOpen()) {
            qDebug("ZRMediaService: can't open destination file for writing.");
            failure = deviceFailure(m_displayName, true);
        }
    }
    if (failure.isEmpty()) {
        emit signalBytesTotal(m_pSourceFile->size());
        QByteArray piece(int(PieceSize), Qt::Uninitialized);
        qint64 count = 0;
        while (failure.isEmpty() && !m_plainStream.atEnd()) {
            if (m_cancelled) {
                failure = userText(kTextCancelled, m_displayName);
                break;
            }
            const qint64 read = readPiece(piece.data());
            if (read < 0) {
                failure = userText(kTextCannotRead, m_displayName, m_pSourceFile->errorString());
            } else if (read == 0) {
                break;
            } else if (m_pDevice->write(piece.constData(), read) != read) {
                failure = deviceFailure(m_displayName, true);
            } else {
                count += read;
                emit signalBytesProcessed(count);
            }
        }
    }
    finishCopy(failure);
    if (ZRMediaImportIndicator* indicator = ZRMediaImportIndicator::installed()) {
        indicator->importEnds();
    }
}

void ZRMediaTransfer::processFileSourceEncrypted()
{
    QString failure;
    if (!m_opened || m_importWiring) {
        failure = userText(kTextCannotOpen, m_displayName);
        ZRLogger::instance()->error(
            QStringLiteral("ZRMediaTransfer::processFileSourceEncrypted: no export was opened "
                           "for this copy."));
    } else {
        if (mayRetryDeviceOpen()) {
            m_pDevice->open(QIODevice::ReadOnly);
        }
        if (!m_pDevice->isOpen()) {
            failure = deviceFailure(QFileInfo(m_pSourceFile->fileName()).fileName(), false);
        } else if (!m_pTargetFile->isOpen()) {
            if (m_pTargetFile->open(QIODevice::WriteOnly)) {
                m_targetPending = true;
            } else {
                ZRLogger::instance()->error(
                    QStringLiteral("ZRMediaTransfer::processFileSourceEncrypted: cannot open "
                                   "destination file for writing. Path: ") +
                    m_finalTargetPath +
                    QStringLiteral("\nError: %1, Report: %2")
                        .arg(int(m_pTargetFile->error()))
                        .arg(m_pTargetFile->errorString()));
                failure = userText(kTextCannotWrite, m_displayName, m_pTargetFile->errorString());
            }
        }
    }
    if (failure.isEmpty()) {
        m_pDevice->seek(0);
        QByteArray piece(int(PieceSize), Qt::Uninitialized);
        const qint64 total = m_pDevice->size();
        qint64 count = 0;
        while (count < total) {
            if (m_cancelled) {
                failure = userText(kTextCancelled, m_displayName);
                break;
            }
            const qint64 read = m_pDevice->read(piece.data(), PieceSize);
            // A damaged block, or a file that ends before its plain size: the loop ends
            // and the export fails.
            if (read <= 0) {
                failure = deviceFailure(QFileInfo(m_pSourceFile->fileName()).fileName(), false);
                break;
            }
            if (m_plainStream.writeRawData(piece.constData(), int(read)) != read) {
                failure = userText(kTextCannotWrite, m_displayName, m_pTargetFile->errorString());
                break;
            }
            count += read;
            emit signalBytesProcessed(count);
        }
    }
    finishCopy(failure);
}

bool ZRMediaTransfer::commitTarget(QString& failure)
{
    QString reason;
    if (m_pTargetFile->isOpen() && (!m_pTargetFile->flush() || !syncFile(*m_pTargetFile))) {
        reason = m_pTargetFile->errorString();
        if (reason.isEmpty() || m_pTargetFile->error() == QFileDevice::NoError) {
            reason = QString::fromLocal8Bit(std::strerror(errno));
        }
    }
    if (reason.isEmpty() && !m_targetPending) {
        reason = QStringLiteral("nothing was written");
    }
    closeFiles();
    if (reason.isEmpty() && std::rename(QFile::encodeName(m_pTargetFile->fileName()).constData(),
                                        QFile::encodeName(m_finalTargetPath).constData()) != 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!reason.isEmpty()) {
        failure = userText(kTextCannotWrite, QFileInfo(m_finalTargetPath).fileName(), reason);
        return false;
    }
    m_targetPending = false;
    syncFolderOf(m_finalTargetPath);
    return true;
}

void ZRMediaTransfer::closeFiles()
{
    if (m_pSourceFile->isOpen()) {
        m_pSourceFile->close();
    }
    if (m_pTargetFile->isOpen()) {
        m_pTargetFile->close();
    }
    m_pDevice->close();
}

void ZRMediaTransfer::discardTarget()
{
    closeFiles();
    if (m_targetPending) {
        QFile::remove(m_pTargetFile->fileName());
        m_targetPending = false;
    }
}

void ZRMediaTransfer::finishCopy(QString failure)
{
    if (failure.isEmpty()) {
        commitTarget(failure);
    }
    if (!failure.isEmpty()) {
        discardTarget();
    }
    m_opened = false;
    m_dataToStore.clear();
    endKeyedWrite();
    {
        QMutexLocker locker(&m_outcomeMutex);
        m_lastError = failure;
    }
    m_succeeded = failure.isEmpty();
    if (!failure.isEmpty()) {
        ZRLogger::instance()->error(QStringLiteral("ZRMediaTransfer: ") + failure);
        emit signalCopyFailed(failure);
    }
    emit signalFilesaved();
}

bool ZRMediaTransfer::openTargetForData(const QByteArray& data, const QString& mediaName)
{
    prepareOpen();
    QString failure;
    if (!m_importWiring) {
        failure = QStringLiteral("only an import service stores data");
    }
    QString finalPath;
    if (failure.isEmpty()) {
        finalPath = resolveTarget(mediaName, false, failure);
    }
    if (!failure.isEmpty()) {
        ZRLogger::instance()->error(QStringLiteral("ZRMediaTransfer::openTargetForData: ") +
                                    failure);
        return false;
    }
    m_dataToStore = data;
    nameTarget(finalPath);
    m_displayName = mediaName;
    beginKeyedWrite();
    m_pDevice->open(QIODevice::WriteOnly);
    m_targetPending = m_pDevice->isOpen();
    m_opened = true;
    connect(this, &ZRMediaTransfer::signalFilesaved, this, &ZRMediaTransfer::slotFilesaved,
            Qt::UniqueConnection);
    return true;
}

bool ZRMediaTransfer::writeDataInBlocks()
{
    m_future.waitForFinished();
    QString failure;
    if (!m_opened || !m_importWiring) {
        failure = QStringLiteral("no data was opened for storing");
    } else {
        if (!m_pDevice->isOpen()) {
            m_pDevice->open(QIODevice::WriteOnly);
            m_targetPending = m_pDevice->isOpen();
        }
        if (!m_pDevice->isOpen()) {
            failure = deviceFailure(m_displayName, true);
        }
    }
    qint64 count = 0;
    while (failure.isEmpty() && count < m_dataToStore.size()) {
        const qint64 length = qMin<qint64>(PieceSize, m_dataToStore.size() - count);
        if (m_pDevice->write(m_dataToStore.constData() + count, length) != length) {
            failure = deviceFailure(m_displayName, true);
            break;
        }
        count += length;
        emit signalBytesProcessed(count);
    }
    finishCopy(failure);
    return failure.isEmpty();
}

void ZRMediaTransfer::getMediaTypeOfSuffix(bool& found, int& mediaType, const QString& suffix) const
{
    const struct
    {
        const QStringList& list;
        int type;
    } lists[] = {{m_audioSuffixes, AUDIO},
                 {m_epubSuffixes, EPUB},
                 {m_videoSuffixes, VIDEO},
                 {m_documentSuffixes, ATTACHMENT}};
    for (const auto& entry : lists) {
        if (entry.list.contains(suffix, Qt::CaseInsensitive)) {
            found = true;
            mediaType = entry.type;
            return;
        }
    }
    found = false;
}

bool ZRMediaTransfer::copyIntoMediaFolder(const QString& sourcePath, const QString& mediaName) const
{
    if (m_mediaFolder.isEmpty() || !ZRMediaCopyRules::isPlainFileName(mediaName)) {
        return false;
    }
    const QString target = QStringLiteral("%1/%2").arg(m_mediaFolder, mediaName);
    QDir().mkpath(m_mediaFolder);
    QFile::remove(target);
    if (QFile::copy(sourcePath, target)) {
        return true;
    }
    QFile::remove(target);
    ZRLogger::instance()->error(
        QStringLiteral("ZRMediaTransfer::copyIntoMediaFolder: %1 could not be copied")
            .arg(mediaName));
    return false;
}
