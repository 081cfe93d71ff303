#include "ZRMediaService.h"
#include "ZRCategory.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCard.h"
#include "ZRFileDialogHandler.h"
#include "ZRInputDialog.h"
#include "ZRLesson.h"
#include "ZRMedia.h"
#include "ZRMediaLessonTarget.h"
#include "ZRMediaObjectInserter.h"

#include "ZREnumMapping.h"
#include "ZRException.h"
#include "ZRIODevice.h"
#include "ZRLogger.h"
#include "ZRMediaCopyRules.h"
#include "ZRMediaKeyChange.h"
#include "ZRSettingsService.h"
#include "ZRShopDialogHandler.h"
#include "ZRTextTable.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMediaContent>
#include <QMediaPlaylist>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QtConcurrent>

#include <taglib/fileref.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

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

// Whether an MPEG audio file holds at least one frame of sound.
bool holdsMpegFrames(const QString& path)
{
    if (QFileInfo(path).size() <= 0) {
        return false;
    }
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    return file.isValid() && file.firstFrameOffset() >= 0;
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

ZRMediaService::ZRMediaService(int mode, QObject* parent)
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

ZRMediaService::~ZRMediaService()
{
    // The worker uses the files, the streams and the device until it has ended.
    m_cancelled = true;
    m_future.waitForFinished();
    discardTarget();
    endKeyedWrite();
}

void ZRMediaService::beginKeyedWrite()
{
    if (!m_keyedWrite.exchange(true)) {
        ZRMediaKeyChange::beginWrite();
    }
}

void ZRMediaService::endKeyedWrite()
{
    if (m_keyedWrite.exchange(false)) {
        ZRMediaKeyChange::endWrite();
    }
}

void ZRMediaService::prepareOpen()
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

QString ZRMediaService::resolveTarget(const QString& target, bool targetIsFullPath,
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

void ZRMediaService::nameTarget(const QString& finalPath)
{
    m_finalTargetPath = finalPath;
    const QFileInfo info(finalPath);
    // Hidden and unique beside the target, so the rename stays inside one file system.
    m_pTargetFile->setFileName(QStringLiteral("%1/.%2.%3.part")
                                   .arg(info.path(), info.fileName(),
                                        QUuid::createUuid().toString(QUuid::Id128).left(12)));
}

void ZRMediaService::openSourceAndTarget(const QString& sourcePath, const QString& target,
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
    connect(this, &ZRMediaService::signalFilesaved, this, &ZRMediaService::slotFilesaved,
            Qt::UniqueConnection);
}

void ZRMediaService::startCopyInBackground()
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

bool ZRMediaService::waitForCopyToEnd(int timeoutMilliseconds)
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
                QStringLiteral("ZRMediaService::waitForCopyToEnd: the copy of %1 did not end "
                               "within %2 ms; it is cancelled.")
                    .arg(m_displayName)
                    .arg(timeoutMilliseconds));
            cancelCopy();
            return false;
        }
    }
    return lastCopySucceeded();
}

bool ZRMediaService::isCopyRunning() const
{
    return m_future.isRunning();
}

bool ZRMediaService::lastCopySucceeded() const
{
    return m_succeeded;
}

QString ZRMediaService::lastError() const
{
    QMutexLocker locker(&m_outcomeMutex);
    return m_lastError;
}

QString ZRMediaService::targetPath() const
{
    return m_finalTargetPath;
}

void ZRMediaService::cancelCopy()
{
    m_cancelled = true;
}

void ZRMediaService::slotFilesaved() {}

void ZRMediaService::setMode(int mode)
{
    m_mode = mode;
}

bool ZRMediaService::mayRetryDeviceOpen() const
{
    // The open made by openSourceAndTarget on the GUI thread built the device's cipher,
    // unless it found no key material; building it reads the settings stores, which belong
    // to the GUI thread, so the worker does not try that again: the copy fails for want of
    // a key.
    return !m_pDevice->isOpen() && m_pDevice->lastFailure() != ZRIODevice::Failure::NoKeyMaterial;
}

qint64 ZRMediaService::readPiece(char* buffer)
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

QString ZRMediaService::deviceFailure(const QString& name, bool writing) const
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

void ZRMediaService::processFileSourcePlain()
{
    ZRShopDialogHandler::instance()->slotShowOverlay(0.7, OVERLAY_DIMMING);
    QString failure;
    if (!m_opened || !m_importWiring) {
        failure = userText(kTextCannotOpen, m_displayName);
        ZRLogger::instance()->error(
            QStringLiteral("ZRMediaService::processFileSourcePlain: no import was opened for "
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
    ZRShopDialogHandler::instance()->slotRestoreWindowOpacity();
}

void ZRMediaService::processFileSourceEncrypted()
{
    QString failure;
    if (!m_opened || m_importWiring) {
        failure = userText(kTextCannotOpen, m_displayName);
        ZRLogger::instance()->error(
            QStringLiteral("ZRMediaService::processFileSourceEncrypted: no export was opened "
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
                    QStringLiteral("ZRMediaService::processFileSourceEncrypted: cannot open "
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

bool ZRMediaService::commitTarget(QString& failure)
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

void ZRMediaService::closeFiles()
{
    if (m_pSourceFile->isOpen()) {
        m_pSourceFile->close();
    }
    if (m_pTargetFile->isOpen()) {
        m_pTargetFile->close();
    }
    m_pDevice->close();
}

void ZRMediaService::discardTarget()
{
    closeFiles();
    if (m_targetPending) {
        QFile::remove(m_pTargetFile->fileName());
        m_targetPending = false;
    }
}

void ZRMediaService::finishCopy(QString failure)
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
        ZRLogger::instance()->error(QStringLiteral("ZRMediaService: ") + failure);
        emit signalCopyFailed(failure);
    }
    emit signalFilesaved();
}

bool ZRMediaService::openTargetForData(const QByteArray& data, const QString& mediaName)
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
        ZRLogger::instance()->error(QStringLiteral("ZRMediaService::openTargetForData: ") +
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
    connect(this, &ZRMediaService::signalFilesaved, this, &ZRMediaService::slotFilesaved,
            Qt::UniqueConnection);
    return true;
}

bool ZRMediaService::writeDataInBlocks()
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

void ZRMediaService::getMediaTypeOfSuffix(bool& found, int& mediaType, const QString& suffix) const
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

void ZRMediaService::checkMediaFile(const QString& path, bool& playable, QString& errorText,
                                    bool& tooLarge)
{
    QMediaPlaylist playlist;
    const QFileInfo info(path);
    if (info.exists() && info.isFile()) {
        playable = playlist.addMedia(QMediaContent(QUrl::fromLocalFile(info.absoluteFilePath())));
    } else {
        const QUrl url(path, QUrl::StrictMode);
        if (url.isValid()) {
            playable = playlist.addMedia(QMediaContent(url));
        }
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.size() > MaximumMediaFileSize) {
        tooLarge = true;
    }
    if (!playable) {
        errorText = playlist.errorString();
    }
}

void ZRMediaService::stripMp3Tags(QString& path, bool& stripped)
{
    const QByteArray encodedPath = QFile::encodeName(path);
    {
        TagLib::FileRef reference(encodedPath.constData(), true, TagLib::AudioProperties::Accurate);
        auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(reference.file());
        // Any tag counts, a picture or a comment alone too.
        if (mpeg == nullptr || !mpeg->isValid() ||
            !(mpeg->hasID3v2Tag() || mpeg->hasID3v1Tag() || mpeg->hasAPETag())) {
            stripped = false;
            return;
        }
    }
    if (m_mediaFolder.isEmpty()) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRTextEdit::insertFromMimeData: There is no media-directory to store "
                           "the media to. Aborting import!"));
        return;
    }
    const QString copyPath = m_mediaFolder + QLatin1Char('/') + QFileInfo(path).fileName();
    if (!QFile::copy(path, copyPath)) {
        stripped = false;
        return;
    }
    bool saved = false;
    {
        TagLib::MPEG::File copy(QFile::encodeName(copyPath).constData(), false);
        if (copy.isValid()) {
            saved = copy.strip(TagLib::MPEG::File::AllTags, true) &&
                    copy.save(TagLib::MPEG::File::NoTags, TagLib::File::StripOthers);
        }
    }
    if (saved && !holdsMpegFrames(copyPath)) {
        // A tag that claims the whole file takes the sound with it: the file stays as it
        // came, tags and all.
        ZRLogger::instance()->warn(
            QStringLiteral("ZRMediaService::stripMp3Tags: without its tags nothing of %1 would "
                           "be left; it is imported as it is.")
                .arg(QFileInfo(path).fileName()));
        QFile::remove(copyPath);
        stripped = false;
        return;
    }
    if (!saved) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRMediaService::stripMp3Tags: the tags of %1 could not be removed.")
                .arg(QFileInfo(path).fileName()));
        QFile::remove(copyPath);
        stripped = false;
        return;
    }
    path = copyPath;
    stripped = true;
}

namespace {
constexpr qint64 kImportErrorTitle = 18137;
constexpr qint64 kUnsupportedTitle = 32418;
constexpr qint64 kUnsupportedText = 29198;
constexpr qint64 kButtonOk = 16234;
constexpr qint64 kCannotOpen = 11778;
constexpr qint64 kVideoRefused = 27926;
constexpr qint64 kAttachmentTooLarge = 25279;
constexpr qint64 kAttachmentEmpty = 14560;
constexpr qint64 kAttachmentWrongType = 10511;
constexpr qint64 kChooserCaption = 22344;
constexpr qint64 kVideoKind = 2564;
constexpr qint64 kAudioKind = 2704;
constexpr int kMediaFolderKey = 1;
constexpr int kAttachmentLimitMiB = 10;
// The longest wait for the copy of a video lesson (a file of any size).
constexpr int kLessonCopyTimeLimit = 3600000;

void showImportError(qint64 title, const QString& text)
{
    ZRInputDialog::showError(nullptr, ZRTextTable::text(title), text, ZRTextTable::text(kButtonOk));
}

QString chooseFile(const QString& filter)
{
    return ZRFileDialogHandler::getOpenFileName(kMediaFolderKey, ZRTextTable::text(kChooserCaption),
                                                QString(), filter, QApplication::activeWindow());
}

QString chooserFilter(qint64 kind, const QStringList& suffixes)
{
    QString filter = QStringLiteral("%1 ( ").arg(ZRTextTable::text(kind));
    for (const QString& suffix : suffixes) {
        filter += QStringLiteral("*.%1 ").arg(suffix);
    }
    return filter + QLatin1Char(')');
}

bool hasSuffixIn(const QStringList& list, const QString& suffix)
{
    return list.contains(suffix, Qt::CaseInsensitive);
}
} // namespace

QString ZRMediaService::selectVideoFile() const
{
    return chooseFile(chooserFilter(kVideoKind, m_videoSuffixes));
}

QString ZRMediaService::selectAudioFile() const
{
    return chooseFile(chooserFilter(kAudioKind, m_audioSuffixes));
}

QString ZRMediaService::selectEpubFile() const
{
    return chooseFile(QStringLiteral("Epub (*.epub) "));
}

bool ZRMediaService::copyIntoMediaFolder(const QString& sourcePath, const QString& mediaName) const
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
        QStringLiteral("ZRMediaService::copyIntoMediaFolder: %1 could not be copied")
            .arg(mediaName));
    return false;
}

bool ZRMediaService::copyIntoNewMedia(const QFileInfo& info, ZRMedia& media) const
{
    media.appendExtension(info.suffix());
    if (copyIntoMediaFolder(info.filePath(), media.mediaName())) {
        return true;
    }
    showImportError(kImportErrorTitle, ZRTextTable::text(kCannotOpen).arg(info.fileName()));
    return false;
}

bool ZRMediaService::importVideoIntoFilecard(ZRFileCard* card, ZRMediaObjectInserter* edit)
{
    if (!card || !edit) {
        return false;
    }
    const QString path = selectVideoFile();
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    if (!hasSuffixIn(m_videoSuffixes, info.suffix()) || info.size() < 1 ||
        info.size() >= MaximumMediaFileSize) {
        showImportError(kImportErrorTitle, ZRTextTable::text(kVideoRefused));
        return false;
    }
    ZRMedia media;
    if (!copyIntoNewMedia(info, media)) {
        return false;
    }
    media.setFilecardKey(card->id());
    media.setOriginalName(info.fileName());
    media.setTypeValue(STREAMINGVIDEO);
    media.setChanged(true);
    ZRDatabase* database = getDatabase();
    if (!database || !database->storeMedia(media)) {
        QFile::remove(QStringLiteral("%1/%2").arg(m_mediaFolder, media.mediaName()));
        return false;
    }
    edit->insertMediaObject(&media, QSize());
    return true;
}

bool ZRMediaService::mayImportLesson(ZRMediaLessonTarget* tree) const
{
    if (!tree) {
        return false;
    }
    const QString refusal = tree->mediaLessonRefusal();
    if (refusal.isEmpty()) {
        return true;
    }
    showImportError(kImportErrorTitle, refusal);
    return false;
}

bool ZRMediaService::encipherIntoNewMedia(const QFileInfo& info, ZRMedia& media) const
{
    media.appendExtension(info.suffix());
    // Enciphered like every other medium of the media folder; the players decipher it.
    ZRMediaService copy(ImportMode);
    QString failure;
    try {
        copy.openSourceAndTarget(info.filePath(), media.mediaName(), false);
        copy.startCopyInBackground();
        if (!copy.waitForCopyToEnd(kLessonCopyTimeLimit)) {
            failure = copy.lastError();
        }
    } catch (const std::runtime_error& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure.isEmpty()) {
        return true;
    }
    showImportError(kImportErrorTitle, failure);
    return false;
}

bool ZRMediaService::importVideoIntoLesson(ZRMediaLessonTarget* tree)
{
    if (!mayImportLesson(tree)) {
        return false;
    }
    const QString path = selectVideoFile();
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    if (!hasSuffixIn(m_videoSuffixes, info.suffix())) {
        showImportError(kUnsupportedTitle, ZRTextTable::text(kUnsupportedText));
        return false;
    }
    if (info.size() < 1) {
        return false;
    }
    ZRMedia media;
    if (!encipherIntoNewMedia(info, media)) {
        return false;
    }
    return finishLessonImport(tree, media, info, STREAMINGVIDEO, true);
}

bool ZRMediaService::importEpubIntoLesson(ZRMediaLessonTarget* tree)
{
    if (!mayImportLesson(tree)) {
        return false;
    }
    const QString path = selectEpubFile();
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    if (!hasSuffixIn(m_epubSuffixes, info.suffix())) {
        showImportError(kUnsupportedTitle, ZRTextTable::text(kUnsupportedText));
        return false;
    }
    QFile book(info.filePath());
    if (!book.open(QIODevice::ReadOnly)) {
        showImportError(kImportErrorTitle, ZRTextTable::text(kCannotOpen).arg(info.fileName()));
        return false;
    }
    ZRMedia media;
    media.appendExtension(info.suffix());
    media.setData(book.readAll());
    return finishLessonImport(tree, media, info, EPUB, false);
}

bool ZRMediaService::selectAndImportAttachment(ZRMediaLessonTarget* tree)
{
    if (!mayImportLesson(tree)) {
        return false;
    }
    const QString path = chooseFile(QString());
    return importAttachmentIntoLesson(tree, path);
}

bool ZRMediaService::importAttachmentIntoLesson(ZRMediaLessonTarget* tree, const QString& path)
{
    if (path.isEmpty() || !mayImportLesson(tree)) {
        return false;
    }
    const QFileInfo info(path);
    const QString limit = QString::number(kAttachmentLimitMiB);
    if (!hasSuffixIn(m_documentSuffixes, info.suffix())) {
        QStringList dotted;
        for (const QString& suffix : qAsConst(m_documentSuffixes)) {
            dotted << QLatin1Char('.') + suffix;
        }
        showImportError(
            kImportErrorTitle,
            ZRTextTable::text(kAttachmentWrongType).arg(dotted.join(QStringLiteral(", "))));
        return false;
    }
    if (info.size() > MaximumAttachmentSize) {
        showImportError(kImportErrorTitle, ZRTextTable::text(kAttachmentTooLarge).arg(limit));
        return false;
    }
    if (info.size() < 1) {
        showImportError(kImportErrorTitle, ZRTextTable::text(kAttachmentEmpty).arg(limit));
        return false;
    }
    ZRMedia media;
    if (!copyIntoNewMedia(info, media)) {
        return false;
    }
    return finishLessonImport(tree, media, info, ATTACHMENT, true);
}

bool ZRMediaService::finishLessonImport(ZRMediaLessonTarget* tree, ZRMedia& media,
                                        const QFileInfo& info, int lessonType, bool copied)
{
    const QString copiedFile = QStringLiteral("%1/%2").arg(m_mediaFolder, media.mediaName());
    ZRLesson* lesson = tree->addMediaLesson(info.fileName());
    if (!lesson) {
        if (copied) {
            QFile::remove(copiedFile);
        }
        const QString refusal = tree->mediaLessonRefusal();
        showImportError(kImportErrorTitle, refusal.isEmpty()
                                               ? ZRTextTable::text(kCannotOpen).arg(info.fileName())
                                               : refusal);
        return false;
    }
    lesson->setLessonType(lessonType);
    media.setLessonKey(lesson->id());
    media.setOriginalName(info.fileName());
    media.setTypeValue(lessonType);
    media.setChanged(true);
    ZRDatabase* database = getDatabase();
    if (!database || !database->storeMedia(media)) {
        if (lessonType == ATTACHMENT) {
            ZRLogger::instance()->error(QStringLiteral("StoreMedia failed"));
        }
        if (copied) {
            QFile::remove(copiedFile);
        }
        return false;
    }
    // The lesson keeps the title the tree made unique from the file name.
    lesson->setMediaType(true);
    lesson->setMediaName(media.mediaName());
    lesson->setOriginalMediaName(media.originalName());
    lesson->setChanged(true);
    const ZRCategory* category = ZRCurrentSelection::instance()->getCurrentCategory();
    if (category) {
        lesson->setCategoryKey(category->id());
    }
    if (!database->storeLesson(lesson, lesson->categoryKey(), lesson->parentKey())) {
        ZRLogger::instance()->error(QStringLiteral("The media lesson could not be stored"));
    }
    tree->reselectCurrentLesson();
    return true;
}
