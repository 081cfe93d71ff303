// The news, lesson sharing and package transfer of ZRRestfulCommunicationService: the
// home page's news, a sharing code for a lesson, and packaged lessons streamed from the
// cloud account into a file and from a file into the account.

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRIODevice.h"
#include "ZRJsonParser.h"
#include "ZRLogger.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceAccessor.h"

namespace {

const QString kBlockSize = QStringLiteral("blocksize");

QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

void ZRRestfulCommunicationService::registerPackageReplies()
{
    using S = ZRRestfulCommunicationService;
    registerReply(ZRAccessorGet, ZRFunctionLatestNews, {200}, &S::replyNews);
    registerReply(ZRAccessorGet, ZRFunctionAllNews, {200}, &S::replyNews);
    registerReply(ZRAccessorGet, ZRFunctionSharingCode, {200}, &S::replySharingCode);
    registerReply(ZRAccessorGet, ZRFunctionExportBlock, {200}, &S::replyExportBlock);
    registerReply(ZRAccessorGet, ZRFunctionExportAll, {200}, &S::replyExportDone);
    registerReply(ZRAccessorGet, ZRFunctionExportCategory, {200}, &S::replyExportDone);
    registerReply(ZRAccessorGet, ZRFunctionExportLesson, {200}, &S::replyExportDone);
    registerReply(ZRAccessorPost, ZRFunctionImportAll, {200}, &S::replyImportDone);
    registerReply(ZRAccessorPost, ZRFunctionImportCategory, {200}, &S::replyImportDone);
    registerReply(ZRAccessorPost, ZRFunctionImportLesson, {200}, &S::replyImportDone);
}

// ---- Requests ------------------------------------------------------------------------

ZRCloudReply* ZRRestfulCommunicationService::loadLatestNews(int amount)
{
    return replyTo(startRequest(ZRAccessorGet, ZRServiceKindNews, ZRFunctionLatestNews,
                                {{QStringLiteral("amount"), QString::number(amount)}}, {},
                                QByteArray()));
}

ZRCloudReply* ZRRestfulCommunicationService::loadAllNews()
{
    return replyTo(
        startRequest(ZRAccessorGet, ZRServiceKindNews, ZRFunctionAllNews, {}, {}, QByteArray()));
}

ZRCloudReply* ZRRestfulCommunicationService::createLessonSharingToken(qlonglong lessonCloudID)
{
    return replyTo(startRequest(ZRAccessorGet, ZRServiceKindSharing, ZRFunctionSharingCode,
                                {{QStringLiteral("lessonID"), QString::number(lessonCloudID)}}, {},
                                QByteArray()));
}

ZRCloudReply* ZRRestfulCommunicationService::startExport(ZRFunctionType function,
                                                         QMap<QString, QString> parameters,
                                                         qlonglong blocksize)
{
    if (blocksize > 0) {
        parameters.insert(kBlockSize, QString::number(blocksize));
    }
    ZRServiceAccessor* accessor =
        startRequest(ZRAccessorGet, ZRServiceKindUser, function, parameters, {}, QByteArray());
    if (accessor != nullptr) {
        connect(accessor, &ZRServiceAccessor::signalDownloadProgress, this,
                &ZRRestfulCommunicationService::slotCloudExportProgress);
    }
    return replyTo(accessor);
}

ZRCloudReply* ZRRestfulCommunicationService::cloudExportAll(qlonglong blocksize)
{
    return startExport(ZRFunctionExportAll, {}, blocksize);
}

ZRCloudReply* ZRRestfulCommunicationService::cloudExportCategory(qlonglong categoryId,
                                                                 qlonglong blocksize)
{
    return startExport(ZRFunctionExportCategory,
                       {{QStringLiteral("categoryId"), QString::number(categoryId)}}, blocksize);
}

ZRCloudReply* ZRRestfulCommunicationService::cloudExportLesson(qlonglong lessonId,
                                                               qlonglong blocksize)
{
    return startExport(ZRFunctionExportLesson,
                       {{QStringLiteral("lessonId"), QString::number(lessonId)}}, blocksize);
}

ZRCloudReply* ZRRestfulCommunicationService::startImport(ZRFunctionType function,
                                                         QMap<QString, QString> parameters,
                                                         const QString& path, qlonglong blocksize)
{
    if (blocksize > 0) {
        parameters.insert(kBlockSize, QString::number(blocksize));
    }
    const QMap<QString, QString> headers{
        {QStringLiteral("Content-Type"), QStringLiteral("application/octet-stream")}};
    // The package goes out unchanged, read from the file as it is sent.
    ZRServiceAccessor* accessor =
        startDeviceRequest(ZRAccessorPost, ZRServiceKindUser, function, parameters, headers,
                           new ZRIODevice(path, nullptr, ZRIODevice::PassThrough));
    if (accessor != nullptr) {
        connect(accessor, &ZRServiceAccessor::signalDownloadProgress, this,
                &ZRRestfulCommunicationService::slotCloudImportProgress);
    }
    return replyTo(accessor);
}

ZRCloudReply* ZRRestfulCommunicationService::cloudImportRoot(QString path, qlonglong blocksize,
                                                             bool reimport, bool deleteNonUpdated)
{
    return startImport(ZRFunctionImportAll,
                       {{QStringLiteral("reimport"), flagText(reimport)},
                        {QStringLiteral("deleteNonUpdated"), flagText(deleteNonUpdated)}},
                       path, blocksize);
}

ZRCloudReply* ZRRestfulCommunicationService::cloudImportCategory(qlonglong categoryId, QString path,
                                                                 qlonglong blocksize)
{
    return startImport(ZRFunctionImportCategory,
                       {{QStringLiteral("categoryId"), QString::number(categoryId)}}, path,
                       blocksize);
}

ZRCloudReply* ZRRestfulCommunicationService::cloudImportLesson(qlonglong lessonId, QString path,
                                                               qlonglong blocksize)
{
    return startImport(ZRFunctionImportLesson,
                       {{QStringLiteral("lessonId"), QString::number(lessonId)}}, path, blocksize);
}

// The network layer reports 0 of 0 bytes once an exchange is over; that says nothing
// and would throw a progress bar back to its start.

void ZRRestfulCommunicationService::slotCloudExportProgress(qlonglong a, qlonglong b)
{
    if (a != 0 || b != 0) {
        emit signalCloudExportProgress(a);
    }
}

void ZRRestfulCommunicationService::slotCloudImportProgress(qlonglong a, qlonglong b)
{
    if (a != 0 || b != 0) {
        emit signalCloudImportProgress(a, b);
    }
}

// ---- Replies -------------------------------------------------------------------------

void ZRRestfulCommunicationService::replyNews(const Reply& reply)
{
    ZRNewsList news = ZRJsonParser::getInstance()->parseNewsList(reply.bytes);
    if (!getDatabase()->updateAllNewsItems(news)) {
        ZRLogger::instance()->error(QStringLiteral(
            "ZRRestfulCommunicationService::handleGetResponse: the news could not be stored"));
    }
    answer(reply, &ZRRestfulCommunicationService::signalNewsLoaded);
}

void ZRRestfulCommunicationService::replySharingCode(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalReceivedLessonSharingCode,
           QString::fromUtf8(reply.bytes));
}

void ZRRestfulCommunicationService::replyExportBlock(const Reply& reply)
{
    relayBlock(reply, &ZRRestfulCommunicationService::signalCloudExportPartDownloaded, reply.bytes);
}

void ZRRestfulCommunicationService::replyExportDone(const Reply& reply)
{
    if (reply.accessor != nullptr) {
        disconnect(reply.accessor, &ZRServiceAccessor::signalDownloadProgress, this,
                   &ZRRestfulCommunicationService::slotCloudExportProgress);
    }
    // Bytes that came only with the end of the reply (all of them when the accessor did
    // not stream) are still part of the package.
    if (!reply.bytes.isEmpty()) {
        relayBlock(reply, &ZRRestfulCommunicationService::signalCloudExportPartDownloaded,
                   reply.bytes);
    }
    answer(reply, &ZRRestfulCommunicationService::signalCloudExportDone);
}

void ZRRestfulCommunicationService::replyImportDone(const Reply& reply)
{
    if (reply.accessor != nullptr) {
        disconnect(reply.accessor, &ZRServiceAccessor::signalDownloadProgress, this,
                   &ZRRestfulCommunicationService::slotCloudImportProgress);
    }
    answer(reply, &ZRRestfulCommunicationService::signalCloudImportDone, true);
}
