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

quint64 ZRRestfulCommunicationService::startDownload(ZRFunctionType function,
                                                     const QDateTime& modifiedSince,
                                                     QMap<QString, QString> parameters)
{
    return serialOf(startRequest(ZRAccessorGet, ZRServiceKindUser, function, parameters, {},
                                 QByteArray(), StandardFields, modifiedSince));
}

quint64
ZRRestfulCommunicationService::downloadLearningHistoryListOnlyModified(QDateTime modifiedSince)
{
    return startDownload(ZRFunctionDownloadHistory, modifiedSince);
}

quint64 ZRRestfulCommunicationService::downloadCategoryListOnlyModified(QDateTime modifiedSince)
{
    return startDownload(ZRFunctionDownloadCategories, modifiedSince);
}

quint64 ZRRestfulCommunicationService::downloadLessonListOnlyModified(QDateTime modifiedSince)
{
    return startDownload(ZRFunctionDownloadLessons, modifiedSince);
}

quint64 ZRRestfulCommunicationService::downloadFilecardListOnlyModified(QDateTime modifiedSince)
{
    return startDownload(ZRFunctionDownloadFilecards, modifiedSince);
}

quint64
ZRRestfulCommunicationService::downloadFilecardUserdataListOnlyModified(QDateTime modifiedSince)
{
    return startDownload(ZRFunctionDownloadUserdata, modifiedSince);
}

quint64
ZRRestfulCommunicationService::downloadFilecardUserdataNoteListOnlyModified(QDateTime modifiedSince)
{
    return startDownload(ZRFunctionDownloadNotes, modifiedSince);
}

quint64 ZRRestfulCommunicationService::downloadMediaListOnlyModified(QDateTime modifiedSince,
                                                                     bool brief)
{
    return startDownload(
        ZRFunctionDownloadMedia, modifiedSince,
        {{QStringLiteral("brief"), brief ? QStringLiteral("true") : QStringLiteral("false")}});
}

quint64
ZRRestfulCommunicationService::downloadLearnselectionListOnlyModified(QDateTime modifiedSince)
{
    return startDownload(ZRFunctionDownloadSelections, modifiedSince);
}

quint64
ZRRestfulCommunicationService::downloadFilecardLearningMethodsOnlyModified(QDateTime modifiedSince)
{
    return startDownload(ZRFunctionDownloadMethodInfo, modifiedSince);
}

quint64 ZRRestfulCommunicationService::downloadStatisticsListOnlyModified(QDateTime modifiedSince)
{
    return startDownload(ZRFunctionDownloadStatistics, modifiedSince);
}

quint64 ZRRestfulCommunicationService::downloadConfigList()
{
    // The option rows are always asked for whole.
    return startDownload(ZRFunctionDownloadConfig, QDateTime());
}

// ---- Replies -------------------------------------------------------------------------

void ZRRestfulCommunicationService::replyHistoryDownload(const Reply& reply)
{
    emit signalLearningHistoryListDownloadedModified(
        ZRJsonParser::getInstance()->parseHistoryList(reply.bytes));
}

void ZRRestfulCommunicationService::replyCategoryDownload(const Reply& reply)
{
    emit signalCategoriesModifiedDownloaded(
        ZRJsonParser::getInstance()->parseCategoryList(reply.bytes));
}

void ZRRestfulCommunicationService::replyLessonDownload(const Reply& reply)
{
    emit signalLessonListModifiedDownloaded(
        ZRJsonParser::getInstance()->parseLessonList(reply.bytes));
}

void ZRRestfulCommunicationService::replyFilecardDownload(const Reply& reply)
{
    emit signalFilecardListOnlyModifiedDownloaded(
        ZRJsonParser::getInstance()->parseFilecardList(reply.bytes));
}

void ZRRestfulCommunicationService::replyUserdataDownload(const Reply& reply)
{
    emit signalFilecardUserdataListOnlyModifiedDownloaded(
        ZRJsonParser::getInstance()->parseFilecardUserdataList(reply.bytes));
}

void ZRRestfulCommunicationService::replyNoteDownload(const Reply& reply)
{
    emit signalFilecardUserdataNoteListOnlyModifiedDownloaded(
        ZRJsonParser::getInstance()->parseFilecardUserdataNoteList(reply.bytes));
}

void ZRRestfulCommunicationService::replyMediaDownload(const Reply& reply)
{
    emit signalMediaListModifiedDownloaded(
        ZRJsonParser::getInstance()->parseMediaList(reply.bytes));
}

void ZRRestfulCommunicationService::replySelectionDownload(const Reply& reply)
{
    emit signalLearnselectionListModifiedDownloaded(
        ZRJsonParser::getInstance()->parseLearnSelectionList(reply.bytes));
}

void ZRRestfulCommunicationService::replyMethodInfoDownload(const Reply& reply)
{
    emit signalFilecardLearningMethodListDownloadedOnlyModified(
        ZRJsonParser::getInstance()->parseFilecardLearningMethodList(reply.bytes));
}

void ZRRestfulCommunicationService::replyStatisticsDownload(const Reply& reply)
{
    emit signalStatisticsDownloadedModified(
        ZRJsonParser::getInstance()->parseFilecardStatisticsList(reply.bytes));
}

void ZRRestfulCommunicationService::replyConfigDownload(const Reply& reply)
{
    emit signalConfigListDownloaded(ZRJsonParser::getInstance()->parseConfigList(reply.bytes));
}
