// The media content transfer of ZRRestfulCommunicationService: the bytes behind a
// media record, down and up, and the address under which the server streams a video.

#include "ZREnumMapping.h"
#include "ZRIODevice.h"
#include "ZRJsonParser.h"
#include "ZRLogger.h"
#include "ZRModelFolders.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceAccessor.h"

#include <QFile>

#include <memory>

namespace {

const QString kBlockSize = QStringLiteral("blocksize");
const QString kMediaId = QStringLiteral("mediaID");

} // namespace

void ZRRestfulCommunicationService::registerMediaReplies()
{
    using S = ZRRestfulCommunicationService;
    registerReply(ZRAccessorGet, ZRFunctionMediaContentBlock, {200}, &S::replyMediaBlock);
    // An empty content answers 204.
    registerReply(ZRAccessorGet, ZRFunctionDownloadMediaContent, {200, 204}, &S::replyMediaContent);
    registerReply(ZRAccessorPut, ZRFunctionUploadMediaContent, {200},
                  &S::replyMediaContentUploaded);
    registerReply(ZRAccessorPut, ZRFunctionUploadMediaFile, {200}, &S::replyMediaContentUploaded);
    registerReply(ZRAccessorGet, ZRFunctionStreamingAddress, {200}, &S::replyStreamingAddress);
}

// ---- Requests ------------------------------------------------------------------------

ZRCloudReply* ZRRestfulCommunicationService::downloadMediaEntityAsOctet(qlonglong mediaID,
                                                                        qlonglong blocksize)
{
    QMap<QString, QString> parameters{{kMediaId, QString::number(mediaID)}};
    if (blocksize > 0) {
        parameters.insert(kBlockSize, QString::number(blocksize));
    }
    return replyTo(startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionDownloadMediaContent,
                                parameters, {}, QByteArray()));
}

ZRCloudReply* ZRRestfulCommunicationService::updateMediaEntityAsOctet(ZRMedia* media,
                                                                      qlonglong blocksize)
{
    if (media == nullptr) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRRestfulCommunicationService::updateMediaEntityAsOctet: no media"));
        return nullptr;
    }
    QMap<QString, QString> parameters{{kMediaId, QString::number(media->cloudID())}};
    if (blocksize > 0) {
        parameters.insert(kBlockSize, QString::number(blocksize));
    }
    const QMap<QString, QString> headers{
        {QStringLiteral("Content-Type"), QStringLiteral("application/octet-stream")}};

    ZRServiceAccessor* accessor = nullptr;
    const int type = media->typeValue();
    switch (type) {
    case IMAGE:
    case FONT:
    case EPUB:
        accessor = startRequest(ZRAccessorPut, ZRServiceKindUser, ZRFunctionUploadMediaContent,
                                parameters, headers, media->data());
        break;
    case VIDEO:
    case AUDIO:
    case STREAMINGVIDEO:
    case ATTACHMENT: {
        // The name comes from a record the server may have written: only one plain file
        // name inside the media folder is ever read.
        if (!ZRJsonParser::isPlainFileName(media->mediaName())) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRRestfulCommunicationService::updateMediaEntityAsOctet: the "
                               "media name \"%1\" is no plain file name; nothing is sent")
                    .arg(media->mediaName()));
            return nullptr;
        }
        const QString folder = ZRModelFolders::mediaDirectory();
        if (folder.isEmpty()) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRRestfulCommunicationService::updateMediaEntityAsOctet: Could "
                               "not get the default media directory path!"));
            return nullptr;
        }
        const QString path = QStringLiteral("%1/%2").arg(folder, media->mediaName());
        if (type == STREAMINGVIDEO || type == ATTACHMENT) {
            // The plain content: a video lesson lies enciphered and goes deciphered, an
            // attachment (and a video of an earlier version) lies plain and goes unchanged.
            QIODevice* content = nullptr;
            if (type == STREAMINGVIDEO) {
                auto deciphered =
                    std::make_unique<ZRIODevice>(path, nullptr, ZRIODevice::Enciphered);
                if (deciphered->open(QIODevice::ReadOnly)) {
                    deciphered->close();
                    content = deciphered.release();
                }
            }
            accessor =
                startDeviceRequest(ZRAccessorPut, ZRServiceKindUser, ZRFunctionUploadMediaFile,
                                   parameters, headers, content ? content : new QFile(path));
        } else {
            // The stored file as it lies in the media folder, in its block form.
            accessor = startDeviceRequest(ZRAccessorPut, ZRServiceKindUser,
                                          ZRFunctionUploadMediaContent, parameters, headers,
                                          new ZRIODevice(path, nullptr, ZRIODevice::PassThrough));
        }
        break;
    }
    default:
        ZRLogger::instance()->error(
            QStringLiteral("ZRRestfulCommunicationService::updateMediaEntityAsOctet: media %1 "
                           "has type %2, whose content is not sent")
                .arg(media->cloudID())
                .arg(type));
        return nullptr;
    }
    if (accessor != nullptr) {
        m_mediaToUpdate.add(serialOf(accessor), media);
    }
    return replyTo(accessor);
}

ZRCloudReply* ZRRestfulCommunicationService::getVideostreamingUrl(qlonglong mediaCloudID)
{
    return replyTo(startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionStreamingAddress,
                                {{kMediaId, QString::number(mediaCloudID)}}, {}, QByteArray()));
}

// ---- Replies -------------------------------------------------------------------------

void ZRRestfulCommunicationService::replyMediaBlock(const Reply& reply)
{
    relayBlock(reply, &ZRRestfulCommunicationService::signalMediaPartDownloaded, reply.bytes);
}

void ZRRestfulCommunicationService::replyMediaContent(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalSingleMediaDownloadedAsOctet, reply.bytes);
}

void ZRRestfulCommunicationService::replyMediaContentUploaded(const Reply& reply)
{
    const ZRMediaList uploaded = m_mediaToUpdate.take(reply.requestSerial);
    if (uploaded.isEmpty()) {
        ZRLogger::instance()->warn(
            QStringLiteral("ZRRestfulCommunicationService::handlePutResponse "
                           "UpdateMediaAsOctet: No media object found"));
        answer(reply, &ZRRestfulCommunicationService::signalSingleMediaUpdated, nullptr);
        return;
    }
    answer(reply, &ZRRestfulCommunicationService::signalSingleMediaUpdated, uploaded.first());
}

void ZRRestfulCommunicationService::replyStreamingAddress(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalVideostreamingUrlLoaded,
           QString::fromUtf8(reply.bytes));
}
