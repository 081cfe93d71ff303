// The media step: the media records changed on the server, one per event-loop turn,
// each stored once its content has arrived.
#include "ZRSynchronizerDownload.h"

#include "ZRCryptoService.h"
#include "ZRDatabase.h"
#include "ZREnumMapping.h"
#include "ZRIODevice.h"
#include "ZRLogger.h"
#include "ZRMediaCopyRules.h"
#include "ZROpenSslAes.h"
#include "ZRPrivateFiles.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRSettingsService.h"
#include "ZRUserController.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

namespace {

// The media types by their number.
enum MediaType
{
    Image = 1,
    Video = 2,
    Audio = 3,
    Font = 5,
    StreamingVideo = 6,
    Epub = 7,
    Attachment = 8
};

// The content states the download gives.
constexpr int kContentFromServer = 3;
constexpr int kRemovedOnServer = 4;

bool isFileContent(int type)
{
    return type == Video || type == Audio || type == Attachment;
}

} // namespace

void ZRSynchronizerDownload::slotModifiedMediaLoaded(ZRMediaList list)
{
    auto release = qScopeGuard([&list]() { qDeleteAll(list); });
    if (!takeAnswer(Step::Media)) {
        return;
    }
    release.dismiss();
    ZRLogger::instance()->info(QStringLiteral("DL___ Modified Media (completely) loaded, size: "
                                              "%1. Now comparing server and local obects.")
                                   .arg(list.size()));
    if (list.isEmpty()) {
        loadModifiedLearnSelection();
        return;
    }
    qDeleteAll(m_mediaList);
    m_mediaList = list;
    m_processedMediaCount = 0;
    slotCompareModifiedMedia();
}

void ZRSynchronizerDownload::continueMediaLater()
{
    const quint64 run = m_run;
    QTimer::singleShot(0, this, [this, run]() {
        if (m_running && run == m_run) {
            slotCompareModifiedMedia();
        }
    });
}

void ZRSynchronizerDownload::slotCompareModifiedMedia()
{
    if (!m_running || m_currentProcessedMediaObject) {
        return;
    }
    emit signalCurrentObjectCount(ZRObjectTypeMedia, m_mediaList.size() - m_processedMediaCount);
    if (m_processedMediaCount >= m_mediaList.size()) {
        qDeleteAll(m_mediaList);
        m_mediaList.clear();
        m_processedMediaCount = 0;
        loadModifiedLearnSelection();
        return;
    }
    compareMedium(m_mediaList.at(m_processedMediaCount));
}

void ZRSynchronizerDownload::compareMedium(ZRMedia* medium)
{
    const qlonglong cloudId = medium->cloudID();
    const int cardKey = m_ids.value(medium->card_ref(), 0);
    const int lessonKey = m_ids.value(medium->lesson_ref(), 0);
    if (cardKey == 0 && lessonKey == 0) {
        ZRLogger::instance()->error(
            QStringLiteral("DL___ Parent filecard AND parent lesson of downloaded media object %1 "
                           "do NOT exist. Aborting download synchronization.")
                .arg(cloudId));
        ++m_processedMediaCount;
        continueMediaLater();
        return;
    }
    // The name becomes a file of the media folder: one plain file name only, or the
    // medium is refused before anything is removed or written.
    if (!ZRMediaCopyRules::isPlainFileName(medium->mediaName())) {
        ZRLogger::instance()->error(
            QStringLiteral("DL___ The media object %1 has a media name that is no plain file "
                           "name; it is ignored.")
                .arg(cloudId));
        ++m_processedMediaCount;
        continueMediaLater();
        return;
    }

    const bool newMedium = !m_times.contains(cloudId);
    if (!newMedium && !strictlyNewer(medium->lastModified(), m_times.value(cloudId))) {
        // The local medium is as new or newer.
        ++m_processedMediaCount;
        continueMediaLater();
        return;
    }

    medium->setChanged(false);
    medium->setFilecardKey(cardKey);
    medium->setLessonKey(lessonKey);
    if (newMedium) {
        medium->setSyncState(kContentFromServer);
    } else {
        const int localId = m_ids.value(cloudId, 0);
        ZRMedia local;
        const bool loaded = m_pDatabase->loadMediaByID(local, localId, cardKey);
        medium->setId(localId);
        if (medium->statusValue() == REMOVED) {
            medium->setSyncState(kRemovedOnServer);
        } else if (loaded && local.syncState() >= 0 && local.syncState() <= 2) {
            medium->setSyncState(local.syncState());
        } else {
            medium->setSyncState(kContentFromServer);
        }
    }
    m_currentProcessedMediaObject = medium;

    if (medium->typeValue() == StreamingVideo) {
        ZRLogger::instance()->info(
            newMedium ? QStringLiteral("DL___ Got a new and not existing streaming video, "
                                       "continuing with media-compare. We don't load data for "
                                       "those vids.")
                      : QStringLiteral("DL___ Got a streaming video, continuing with "
                                       "media-compare. We don't load data for those videos."));
        if (finishMedium(medium)) {
            continueMediaLater();
        }
        return;
    }
    qlonglong blockSize = 0;
    if (!prepareContent(medium, newMedium, blockSize)) {
        return;
    }
    requestContent(medium, blockSize);
}

bool ZRSynchronizerDownload::prepareContent(ZRMedia* medium, bool newMedium, qlonglong& blockSize)
{
    blockSize = 0;
    const int type = medium->typeValue();
    if (!isFileContent(type)) {
        return true;
    }
    const QString path = mediaPath(*medium);
    if (path.isEmpty() || !checkLocalMediaFileExistence(path)) {
        ZRLogger::instance()->error(
            QStringLiteral("DL___ ZRSynchronizerDownload::checkLocalMediaFileExistence: Failed "
                           "to delete local file. ") +
            medium->mediaName());
        m_currentProcessedMediaObject = nullptr;
        if (newMedium) {
            slotDownloadFailed(ZRServiceAccessCodeNoNetwork,
                               QStringLiteral("ZRSynchronizerDownload::"
                                              "checkLocalMediaFileExistence: Failed to delete "
                                              "local file."));
        } else {
            ++m_processedMediaCount;
            continueMediaLater();
        }
        return false;
    }
    m_pContentDevice = std::make_unique<ZRIODevice>(path, nullptr, ZRIODevice::PassThrough);
    if (!m_pContentDevice->open(QIODevice::WriteOnly)) {
        m_pContentDevice.reset();
        m_currentProcessedMediaObject = nullptr;
        slotDownloadFailed(QStringLiteral("DL___ The media file %1 could not be written.")
                               .arg(medium->mediaName()));
        return false;
    }
    ZRPrivateFiles::restrict(path);
    m_contentPath = path;
    m_attachmentBuffer.clear();
    m_pAttachmentCipher.reset();
    if (type == Attachment) {
        const QString userName = ZRUserController::instance()->getCurrentUser()->username();
        const QByteArray keyMaterial = ZRCryptoService::instance()->getUserKeyMaterial(userName);
        if (keyMaterial.isEmpty()) {
            discardContent();
            slotDownloadFailed(
                QStringLiteral("DL___ No key material to decipher the attachment %1.")
                    .arg(medium->cloudID()));
            return false;
        }
        m_pAttachmentCipher = std::make_unique<ZROpenSslAes>(
            ZRCryptoService::getPassphrase(keyMaterial), ZRCryptoService::getSalt(keyMaterial));
    }
    blockSize = kMediaBlockSize;
    return true;
}

void ZRSynchronizerDownload::requestContent(ZRMedia* medium, qlonglong blockSize)
{
    const quint64 run = m_run;
    const qlonglong cloudId = medium->cloudID();
    m_pendingStep = Step::Media;
    QTimer::singleShot(0, this, [this, run, cloudId, blockSize]() {
        if (!m_running || run != m_run || !m_currentProcessedMediaObject) {
            return;
        }
        ZRCloudReply* reply = ZRRestfulCommunicationService::instance()->downloadMediaEntityAsOctet(
            cloudId, blockSize);
        if (reply == nullptr) {
            slotDownloadFailed(
                QStringLiteral("DL___ The content of media object %1 could not be requested.")
                    .arg(cloudId));
            return;
        }
        waitFor(reply);
        connect(reply, &ZRCloudReply::blockReceived, this,
                &ZRSynchronizerDownload::slotMediaDataLoaded);
        connect(reply, &ZRCloudReply::finished, this, [this](const QVariant& content) {
            slotSingleMediaProcessed(content.toByteArray());
        });
    });
}

QString ZRSynchronizerDownload::mediaPath(const ZRMedia& medium) const
{
    const QString folder = ZRSettingsService::getMediaDirectory();
    if (folder.isEmpty() || !ZRMediaCopyRules::isPlainFileName(medium.mediaName())) {
        return QString();
    }
    return QStringLiteral("%1/%2").arg(folder, medium.mediaName());
}

bool ZRSynchronizerDownload::checkLocalMediaFileExistence(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        return true;
    }
    return QFile::remove(path);
}

void ZRSynchronizerDownload::slotMediaDataLoaded(QByteArray d)
{
    if (!m_running || !m_currentProcessedMediaObject || !m_pContentDevice || !isOwnAnswer()) {
        return;
    }
    if (!d.isEmpty() && !writeContent(d, false)) {
        slotDownloadFailed(
            QStringLiteral("DL___ The content of media object %1 could not be written.")
                .arg(m_currentProcessedMediaObject->cloudID()));
    }
}

bool ZRSynchronizerDownload::writeContent(const QByteArray& bytes, bool last)
{
    if (!m_pAttachmentCipher) {
        return bytes.isEmpty() || m_pContentDevice->write(bytes) == bytes.size();
    }
    // Attachments: each unit of one enciphered segment is deciphered on its own, however
    // the bytes arrive; the last, shorter unit when the content has ended.
    m_attachmentBuffer.append(bytes);
    int offset = 0;
    while (m_attachmentBuffer.size() - offset >= kMediaUnitSize ||
           (last && offset < m_attachmentBuffer.size())) {
        const int length = qMin(kMediaUnitSize, m_attachmentBuffer.size() - offset);
        const QByteArray plain =
            m_pAttachmentCipher->decryptChecked(m_attachmentBuffer.mid(offset, length));
        if (plain.isEmpty() || m_pContentDevice->write(plain) != plain.size()) {
            return false;
        }
        offset += length;
    }
    m_attachmentBuffer.remove(0, offset);
    return true;
}

void ZRSynchronizerDownload::slotSingleMediaProcessed(QByteArray bytes)
{
    if (!m_running || !isOwnAnswer()) {
        return;
    }
    m_pendingStep = Step::Count;
    m_pRequest = nullptr;
    ZRMedia* medium = m_currentProcessedMediaObject;
    if (!medium) {
        ZRLogger::instance()->error(
            QStringLiteral("DL___ m_currentProcessedMediaObject is NULL. Aborting Download."));
        ++m_processedMediaCount;
        slotCompareModifiedMedia();
        return;
    }
    if (isFileContent(medium->typeValue())) {
        if (!m_pContentDevice || !writeContent(bytes, true)) {
            slotDownloadFailed(
                QStringLiteral("DL___ The content of media object %1 could not be written.")
                    .arg(medium->cloudID()));
            return;
        }
        m_pContentDevice->close();
        m_pContentDevice.reset();
        m_pAttachmentCipher.reset();
        m_attachmentBuffer.clear();
        m_contentPath.clear();
    } else {
        medium->setData(bytes);
    }
    if (finishMedium(medium)) {
        slotCompareModifiedMedia();
    }
}

bool ZRSynchronizerDownload::finishMedium(ZRMedia* medium)
{
    if (!m_pDatabase->storeMedia(medium)) {
        m_currentProcessedMediaObject = nullptr;
        failStore(QStringLiteral("the media object %1").arg(medium->cloudID()));
        return false;
    }
    enter(medium->cloudID(), medium->id(), medium->lastModified());
    m_currentProcessedMediaObject = nullptr;
    ++m_processedMediaCount;
    return true;
}

void ZRSynchronizerDownload::discardContent()
{
    if (m_pContentDevice) {
        // A content that did not arrive whole leaves no file behind.
        m_pContentDevice->close();
        m_pContentDevice.reset();
        if (!m_contentPath.isEmpty()) {
            QFile::remove(m_contentPath);
        }
    }
    m_contentPath.clear();
    m_attachmentBuffer.clear();
    m_pAttachmentCipher.reset();
    m_currentProcessedMediaObject = nullptr;
}
