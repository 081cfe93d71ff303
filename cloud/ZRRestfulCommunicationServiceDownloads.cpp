// The downloads of ZRRestfulCommunicationService: for each kind of learning object the
// objects that changed on the server since the last synchronisation, and the option
// rows whole.

#include "ZRJsonParser.h"
#include "ZRRestfulCommunicationService.h"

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

void ZRRestfulCommunicationService::replyHistoryDownload(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalLearningHistoryListDownloadedModified,
           ZRJsonParser::getInstance()->parseHistoryList(reply.bytes));
}

void ZRRestfulCommunicationService::replyCategoryDownload(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalCategoriesModifiedDownloaded,
           ZRJsonParser::getInstance()->parseCategoryList(reply.bytes));
}

void ZRRestfulCommunicationService::replyLessonDownload(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalLessonListModifiedDownloaded,
           ZRJsonParser::getInstance()->parseLessonList(reply.bytes));
}

void ZRRestfulCommunicationService::replyFilecardDownload(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalFilecardListOnlyModifiedDownloaded,
           ZRJsonParser::getInstance()->parseFilecardList(reply.bytes));
}

void ZRRestfulCommunicationService::replyUserdataDownload(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalFilecardUserdataListOnlyModifiedDownloaded,
           ZRJsonParser::getInstance()->parseFilecardUserdataList(reply.bytes));
}

void ZRRestfulCommunicationService::replyNoteDownload(const Reply& reply)
{
    answer(reply,
           &ZRRestfulCommunicationService::signalFilecardUserdataNoteListOnlyModifiedDownloaded,
           ZRJsonParser::getInstance()->parseFilecardUserdataNoteList(reply.bytes));
}

void ZRRestfulCommunicationService::replyMediaDownload(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalMediaListModifiedDownloaded,
           ZRJsonParser::getInstance()->parseMediaList(reply.bytes));
}

void ZRRestfulCommunicationService::replySelectionDownload(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalLearnselectionListModifiedDownloaded,
           ZRJsonParser::getInstance()->parseLearnSelectionList(reply.bytes));
}

void ZRRestfulCommunicationService::replyMethodInfoDownload(const Reply& reply)
{
    answer(reply,
           &ZRRestfulCommunicationService::signalFilecardLearningMethodListDownloadedOnlyModified,
           ZRJsonParser::getInstance()->parseFilecardLearningMethodList(reply.bytes));
}

void ZRRestfulCommunicationService::replyStatisticsDownload(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalStatisticsDownloadedModified,
           ZRJsonParser::getInstance()->parseFilecardStatisticsList(reply.bytes));
}

void ZRRestfulCommunicationService::replyConfigDownload(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalConfigListDownloaded,
           ZRJsonParser::getInstance()->parseConfigList(reply.bytes));
}
