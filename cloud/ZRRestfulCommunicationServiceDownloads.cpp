// The downloads of ZRRestfulCommunicationService: for each kind of learning object the
// objects that changed on the server since the last synchronisation, and the option
// rows whole.

#include "ZRJsonParser.h"
#include "ZRLogger.h"
#include "ZRRestfulCommunicationService.h"

#include <QMetaMethod>

void ZRRestfulCommunicationService::registerDownloadReplies()
{
    using S = ZRRestfulCommunicationService;
    registerReply(ZRAccessorGet, ZRFunctionDownloadHistory, {200}, &S::replyHistoryDownload);
    registerReply(ZRAccessorGet, ZRFunctionDownloadCategories, {200}, &S::replyCategoryDownload);
    registerReply(ZRAccessorGet, ZRFunctionDownloadLessons, {200}, &S::replyLessonDownload);
    registerReply(ZRAccessorGet, ZRFunctionDownloadFilecards, {200}, &S::replyFilecardDownload);
    registerReply(ZRAccessorGet, ZRFunctionDownloadUserdata, {200}, &S::replyUserdataDownload);
    registerReply(ZRAccessorGet, ZRFunctionDownloadNotes, {200}, &S::replyNoteDownload);
    registerReply(ZRAccessorGet, ZRFunctionDownloadMedia, {200}, &S::replyMediaDownload);
    registerReply(ZRAccessorGet, ZRFunctionDownloadSelections, {200}, &S::replySelectionDownload);
    registerReply(ZRAccessorGet, ZRFunctionDownloadMethodInfo, {200}, &S::replyMethodInfoDownload);
    registerReply(ZRAccessorGet, ZRFunctionDownloadStatistics, {200}, &S::replyStatisticsDownload);
    registerReply(ZRAccessorGet, ZRFunctionDownloadConfig, {200}, &S::replyConfigDownload);
}

// ---- Requests ------------------------------------------------------------------------

ZRCloudReply* ZRRestfulCommunicationService::startDownload(ZRFunctionType function,
                                                           const QDateTime& modifiedSince,
                                                           QMap<QString, QString> parameters)
{
    return replyTo(startRequest(ZRAccessorGet, ZRServiceKindUser, function, parameters, {},
                                QByteArray(), StandardFields, modifiedSince));
}

ZRCloudReply*
ZRRestfulCommunicationService::downloadLearningHistoryListOnlyModified(QDateTime modifiedSince)
{
    return startDownload(ZRFunctionDownloadHistory, modifiedSince);
}

ZRCloudReply*
ZRRestfulCommunicationService::downloadCategoryListOnlyModified(QDateTime modifiedSince)
{
    return startDownload(ZRFunctionDownloadCategories, modifiedSince);
}

ZRCloudReply* ZRRestfulCommunicationService::downloadLessonListOnlyModified(QDateTime modifiedSince)
{
    return startDownload(ZRFunctionDownloadLessons, modifiedSince);
}

ZRCloudReply*
ZRRestfulCommunicationService::downloadFilecardListOnlyModified(QDateTime modifiedSince)
{
    return startDownload(ZRFunctionDownloadFilecards, modifiedSince);
}

ZRCloudReply*
ZRRestfulCommunicationService::downloadFilecardUserdataListOnlyModified(QDateTime modifiedSince)
{
    return startDownload(ZRFunctionDownloadUserdata, modifiedSince);
}

ZRCloudReply*
ZRRestfulCommunicationService::downloadFilecardUserdataNoteListOnlyModified(QDateTime modifiedSince)
{
    return startDownload(ZRFunctionDownloadNotes, modifiedSince);
}

ZRCloudReply* ZRRestfulCommunicationService::downloadMediaListOnlyModified(QDateTime modifiedSince,
                                                                           bool brief)
{
    return startDownload(
        ZRFunctionDownloadMedia, modifiedSince,
        {{QStringLiteral("brief"), brief ? QStringLiteral("true") : QStringLiteral("false")}});
}

ZRCloudReply*
ZRRestfulCommunicationService::downloadLearnselectionListOnlyModified(QDateTime modifiedSince)
{
    return startDownload(ZRFunctionDownloadSelections, modifiedSince);
}

ZRCloudReply*
ZRRestfulCommunicationService::downloadFilecardLearningMethodsOnlyModified(QDateTime modifiedSince)
{
    return startDownload(ZRFunctionDownloadMethodInfo, modifiedSince);
}

ZRCloudReply*
ZRRestfulCommunicationService::downloadStatisticsListOnlyModified(QDateTime modifiedSince)
{
    return startDownload(ZRFunctionDownloadStatistics, modifiedSince);
}

ZRCloudReply* ZRRestfulCommunicationService::downloadConfigList()
{
    // The option rows are always asked for whole.
    return startDownload(ZRFunctionDownloadConfig, QDateTime());
}

// ---- Replies -------------------------------------------------------------------------
//
// A body that is no JSON list (an HTML page of a proxy, say) is no answer at all: the
// request fails as a reply that could not be deciphered would, so that the download
// step fails and keeps its sync time. Only "[]" and the not-modified answer mean that
// nothing changed. A list that no receiver takes any more is deleted here.

template <typename T>
void ZRRestfulCommunicationService::deliverList(
    const Reply& reply, QList<T*> (ZRJsonParser::*parse)(QByteArray, bool*),
    void (ZRRestfulCommunicationService::*signal)(QList<T*>))
{
    bool isList = false;
    QList<T*> list = (ZRJsonParser::getInstance()->*parse)(reply.bytes, &isList);
    const bool forsaken = m_forsakenRequests.remove(reply.requestSerial);
    if (!isList) {
        qDeleteAll(list);
        ZRLogger::instance()->error(
            QStringLiteral("ZRRestfulCommunicationService: the reply of function %1 (%2 bytes) "
                           "is no JSON list; the request fails as ENCRYPTION_FAILED")
                .arg(reply.requestFunction)
                .arg(reply.bytes.size()));
        reportReplyError(
            reply, new ZRErrorObj(400, QStringLiteral("ENCRYPTION_FAILED"), QString(), QString()));
        return;
    }
    // The receivers own the objects: the signal's, or else the asker watching the request's
    // reply. An answer nobody waits for any more (its caller has given up) goes here.
    ZRCloudReply* const cloudReply = ZRCloudReply::runningReply(reply.requestSerial);
    const bool signalTaken = isSignalConnected(QMetaMethod::fromSignal(signal));
    const bool replyTaken = cloudReply != nullptr && cloudReply->isObservedForResult();
    if (forsaken || (!signalTaken && !replyTaken)) {
        qDeleteAll(list);
        finishReply(reply, QVariant());
        return;
    }
    answer(reply, signal, list);
}

void ZRRestfulCommunicationService::forsakeRequest(quint64 serial)
{
    if (serial != 0) {
        m_forsakenRequests.insert(serial);
    }
}

void ZRRestfulCommunicationService::replyHistoryDownload(const Reply& reply)
{
    deliverList(reply, &ZRJsonParser::parseHistoryList,
                &ZRRestfulCommunicationService::signalLearningHistoryListDownloadedModified);
}

void ZRRestfulCommunicationService::replyCategoryDownload(const Reply& reply)
{
    deliverList(reply, &ZRJsonParser::parseCategoryList,
                &ZRRestfulCommunicationService::signalCategoriesModifiedDownloaded);
}

void ZRRestfulCommunicationService::replyLessonDownload(const Reply& reply)
{
    deliverList(reply, &ZRJsonParser::parseLessonList,
                &ZRRestfulCommunicationService::signalLessonListModifiedDownloaded);
}

void ZRRestfulCommunicationService::replyFilecardDownload(const Reply& reply)
{
    deliverList(reply, &ZRJsonParser::parseFilecardList,
                &ZRRestfulCommunicationService::signalFilecardListOnlyModifiedDownloaded);
}

void ZRRestfulCommunicationService::replyUserdataDownload(const Reply& reply)
{
    deliverList(reply, &ZRJsonParser::parseFilecardUserdataList,
                &ZRRestfulCommunicationService::signalFilecardUserdataListOnlyModifiedDownloaded);
}

void ZRRestfulCommunicationService::replyNoteDownload(const Reply& reply)
{
    deliverList(
        reply, &ZRJsonParser::parseFilecardUserdataNoteList,
        &ZRRestfulCommunicationService::signalFilecardUserdataNoteListOnlyModifiedDownloaded);
}

void ZRRestfulCommunicationService::replyMediaDownload(const Reply& reply)
{
    deliverList(reply, &ZRJsonParser::parseMediaList,
                &ZRRestfulCommunicationService::signalMediaListModifiedDownloaded);
}

void ZRRestfulCommunicationService::replySelectionDownload(const Reply& reply)
{
    deliverList(reply, &ZRJsonParser::parseLearnSelectionList,
                &ZRRestfulCommunicationService::signalLearnselectionListModifiedDownloaded);
}

void ZRRestfulCommunicationService::replyMethodInfoDownload(const Reply& reply)
{
    deliverList(
        reply, &ZRJsonParser::parseFilecardLearningMethodList,
        &ZRRestfulCommunicationService::signalFilecardLearningMethodListDownloadedOnlyModified);
}

void ZRRestfulCommunicationService::replyStatisticsDownload(const Reply& reply)
{
    deliverList(reply, &ZRJsonParser::parseFilecardStatisticsList,
                &ZRRestfulCommunicationService::signalStatisticsDownloadedModified);
}

void ZRRestfulCommunicationService::replyConfigDownload(const Reply& reply)
{
    deliverList(reply, &ZRJsonParser::parseConfigList,
                &ZRRestfulCommunicationService::signalConfigListDownloaded);
}
