#pragma once

#include "ZRCloudReply.h"
#include "ZRCommunicationAccessorService.h"
#include "ZREntityLists.h"
#include "ZRErrorObj.h"
#include "ZRJsonParser.h"
#include "ZRPendingObjectList.h"
#include "ZRQuotaStatistic.h"
#include "ZRServiceAccessError.h"
#include "ZRServiceTypes.h"
#include "ZRSyncIdMaps.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <initializer_list>

class QIODevice;
class ZRDeviceEntity;
class ZRServerAccountData;

// The one object through which the program talks to the cloud account. Every
// operation of the cloud service is a method of this class.
//
// Calling convention, for every caller: call the operation on instance(); it starts the
// request and returns at once with the request's ZRCloudReply (nullptr when nothing
// could be sent), a child of this service until it ends. Connect to the reply, with the
// asker as the receiver, and tell the reply its asker (ZRCloudReply::setAsker): the reply
// then emits finished(result) with what the operation's result signal carries, or
// failed(error), once, to that asker alone; an asker that gives up calls abort(), and
// one destroyed first aborts the reply, so neither ever hears of it again. Nothing else
// needs to be compared: the reply is the request.
//
// The operation's result signals of this class stay as the design names them: each
// relays its reply's result right after the reply finished, for receivers that listen
// to the whole service (while one is emitted, replyRequestSerial() and replyFunction()
// name the request it answers). The errors of a request that nobody watches on its reply
// go to ZRErrorService::signalErrorOccured, or signalContentNotModified for a download
// that found nothing changed. No result signal is emitted for a request that failed,
// none for one that was aborted.
//
// Replies: the accessor hands every reply that ended without a network or server
// error to slotNetworkAccessCompleted, which resets the error service's current error,
// routes the reply by the accessor's method and the function number to the
// operation's reply handler and then removes the accessor from the pending ones
// (after the final reply only: the blocks of a streamed reply, functions 33 and 63,
// come first under the same accessor). A handled accessor is released from the event
// loop afterwards; one whose exchange failed stays a child of the service.
//
// Each operation family lives in a source file of its own
// (ZRRestfulCommunicationServiceAccount.cpp for the account, device and legal
// operations, ...Downloads.cpp for the downloads of changed objects, ...Updates.cpp for
// the updates, creations and the pre-deletion, ...Media.cpp for media contents and the
// video address, ...Packages.cpp for news, sharing codes and packages), with a section
// of this header for its slots, signals and reply handlers,
// and registers its reply handlers from the constructor (registerAccountReplies and the
// like): registerReply(method, function, statuses, handler). statuses are the HTTP statuses that
// mean success for that reply; any other status reaches the waiting caller as an error of the error
// service with the status as its code, source 2 (network), an empty message, the request's identity
// (ZRErrorObj::setRequest) and the user message "Unknown Network Error -
// handle<Get|Post|Put>Response: Expected Http<OK|Created>"; the handler does not run
// then. An empty status list takes every status. A reply of a function without a
// handler is logged (text 10398) and dropped.
//
// Pending objects: an operation that sends objects adds them to the kind's pending
// list under its request's serial (ZRPendingObjectList::add with serialOf(accessor)), and
// the reply handler takes exactly that request's objects out again
// (ZRPendingObjectList::take with reply.requestSerial), in the order they were sent; the
// media update reply, which names ids, matches them as texts through a set, and what
// the server did not confirm goes back to its caller, never deleted here. The lists
// never own the objects: the caller that passed them keeps them and gets the same
// pointers back in the result signal. An object deleted while pending drops out by
// itself. The objects of a failed request stay pending until clearAllLists, which the
// synchronisation calls after every run.
//
// Requests in two steps: a creation's reply sends the update that completes it; that
// update continues the creation (ZRServiceAccessor::continueRequest), so its result
// signal and its errors name the creation's request, which is all its caller knows.
//
// Id lists: creation replies and the media update reply carry cloud ids as text;
// parseIdList reads them ("[12,13]" gives 12 and 13, "[5,,6]" gives 5, 0 and 6, and
// "[]" the one id 0).
//
// Errors of the server that carry a user message of the server's own (the
// maintenance note among them) are shown to the user by the error service, once per
// error, through ZRErrorDialog.
//
// GUI thread only. Replies are dispatched one at a time from the event loop; a handler
// may start new requests.
class ZRRestfulCommunicationService : public ZRCommunicationAccessorService
{
    Q_OBJECT
public:
    // The process-wide instance, built on first use and destroyed at exit.
    static ZRRestfulCommunicationService* instance();

    explicit ZRRestfulCommunicationService(QObject* parent = nullptr);
    ~ZRRestfulCommunicationService() override;

    void handleGetResponse(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode, QByteArray bytes,
                           ZRFunctionType functionType,
                           QList<QNetworkReply::RawHeaderPair> rawHeaderPairs) override;
    void handlePostResponse(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode, QByteArray bytes,
                            ZRFunctionType functionType,
                            QList<QNetworkReply::RawHeaderPair> rawHeaderPairs) override;
    void handlePutResponse(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode, QByteArray bytes,
                           ZRFunctionType functionType,
                           QList<QNetworkReply::RawHeaderPair> rawHeaderPairs) override;

    // The request whose reply is being handled: its serial and function number; 0 and
    // -1 outside a reply handler.
    quint64 replyRequestSerial() const;
    // The caller of that download request waits for it no more (it failed, was stopped
    // or is gone): the list its reply brings is deleted unread instead of being emitted
    // to whoever else listens for the kind.
    void forsakeRequest(quint64 serial);
    int replyFunction() const;

    // The ids of an id-list reply: "[" and "]" removed, split at "," with empty parts
    // kept, each part a decimal 64-bit number (0 when empty or not a number).
    static QList<qlonglong> parseIdList(const QByteArray& bytes);
    // The same parts as texts, unconverted.
    static QStringList parseIdListParts(const QByteArray& bytes);

    // Runs a local event loop until the sender emits the signal (SIGNAL() form) or the
    // time-out ends it; true when the signal came first.
    static bool waitForSignal(QObject* sender, const char* signal, int timeoutMs);

    // What the reply to checkCurrentLegalConfirmation said last: whether the latest
    // legal version is confirmed, and that version (-1 before any reply).
    bool isLatestLegalVersionConfirmed() const { return m_latestLegalVersionConfirmed; }
    int getLatestLegalVersion() const { return m_latestLegalVersion; }

    // The user message of the error a reply with an unexpected status becomes.
    static QString unexpectedStatusMessage(int method, const QList<int>& statuses);

public slots:
    void setBaseUrl(QString url);
    QString getBaseUrl();
    // Empties every pending list without deleting an object.
    void clearAllLists();
    // The accessors whose replies have not been handled.
    int getSizeOfAccessoren();
    // 0 after construction; callers read 2 as a busy service.
    int getServiceState();
    void setServiceState(int state);
    void slotNetworkAccessCompleted(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode,
                                    QByteArray bytes, ZRFunctionType functionType,
                                    QList<QNetworkReply::RawHeaderPair> rawHeaderPairs) override;

    // ---- Account, device and legal operations ------------------------------------
    // Each answers the request's serial. "userID" and "hardwareID" travel as the
    // accessor service base adds them, unless a comment says otherwise.

    // 0, service kind 2: the server time. No "userID".
    ZRCloudReply* ping();
    // 1: a new account from the record (JSON without the ignored properties). No
    // "userID". The reply (201) stores the user id and token in the account holder and
    // gives the signed-in user the user id.
    ZRCloudReply* registerUser(ZRServerAccountData& userData,
                               QStringList ignoredProperties = ZRJsonParser::defaultIgnored());
    // 2: the end of the account's session.
    ZRCloudReply* logOut();
    // 3: the user id of a user name ("username" and "hardwareID" parameters, no
    // "userID"); stored in the account holder and given to the signed-in user.
    ZRCloudReply* loadUserIDByName(QString username);
    // 4: the account record; it replaces the held one, keeping the held password when
    // the record has none.
    ZRCloudReply* downloadUser();
    // 5: this device's registration id, stored in the account holder only.
    ZRCloudReply* downloadUserRegistrationID();
    // 8: the new password, sent as UTF-8 text.
    ZRCloudReply* updateUserpassword(QString password);
    // 9: a password-reset mail for the address ("username").
    ZRCloudReply* resendUserpassword(QString email);
    // 10: stores the device record ("hardwareID" also as a parameter).
    ZRCloudReply*
    createOrUpdateDevice(ZRDeviceEntity& device,
                         QStringList ignoredProperties = ZRJsonParser::defaultIgnored());
    // 34: confirms the latest legal documents.
    ZRCloudReply* confirmUserForLegals();
    // 35: whether the account confirmed the latest legal version; when not, the
    // documents of the reply replace the stored ones in the user's database.
    ZRCloudReply* checkCurrentLegalConfirmation(int confirmedVersion);
    // 36: the latest legal documents, handed to ZRLegalDocumentService. Neither "userID"
    // nor "hardwareID".
    ZRCloudReply* getLatestLegalDocuments();
    // 39: the account's quota figures.
    ZRCloudReply* getUserQuotaStatistic();
    // 50: confirms the e-mail address with the token of the registration.
    ZRCloudReply* confirmUser(QString token);
    // 51: whether the server is in maintenance.
    ZRCloudReply* isServerInMaintenanceMode();
    // 59: the user name of the sign-on cookie ("hardwareID" parameter, no "userID", no
    // Authorization); stored in the account holder.
    ZRCloudReply* loadUserNameByCookie();
    // ---- end of account, device and legal operations ----------------------------

    // ---- Downloads of changed learning objects ----------------------------------
    // Each asks for the objects of one kind that changed on the server since the time
    // (If-Modified-Since, milliseconds since the epoch in UTC; a null or invalid time
    // asks for all of them) and emits them as new objects without parent, which the
    // receiver owns. When nothing changed, the error service emits
    // signalContentNotModified instead.

    // 6: learning histories.
    ZRCloudReply* downloadLearningHistoryListOnlyModified(QDateTime modifiedSince);
    // 12: categories.
    ZRCloudReply* downloadCategoryListOnlyModified(QDateTime modifiedSince);
    // 15: lessons.
    ZRCloudReply* downloadLessonListOnlyModified(QDateTime modifiedSince);
    // 18: cards.
    ZRCloudReply* downloadFilecardListOnlyModified(QDateTime modifiedSince);
    // 21: card user data.
    ZRCloudReply* downloadFilecardUserdataListOnlyModified(QDateTime modifiedSince);
    // 24: card notes.
    ZRCloudReply* downloadFilecardUserdataNoteListOnlyModified(QDateTime modifiedSince);
    // 27: media records ("brief" = "true" or "false"; brief records carry only cloud id,
    // change time, type and status); brief false unless asked.
    ZRCloudReply* downloadMediaListOnlyModified(QDateTime modifiedSince, bool brief = false);
    // 43: learn selections.
    ZRCloudReply* downloadLearnselectionListOnlyModified(QDateTime modifiedSince);
    // 45: card learning methods.
    ZRCloudReply* downloadFilecardLearningMethodsOnlyModified(QDateTime modifiedSince);
    // 47: card statistics.
    ZRCloudReply* downloadStatisticsListOnlyModified(QDateTime modifiedSince);
    // 52: every option row, always whole.
    ZRCloudReply* downloadConfigList();
    // ---- end of downloads ---------------------------------------------------------

    // ---- Updates, creation and pre-deletion of learning objects --------------------
    // An update sends the objects as one JSON list (without the ignored properties;
    // by default "objectName") and, on status 200, hands the same
    // pointers back in its result signal. The caller keeps owning them throughout.
    //
    // A creation asks the server for as many new cloud ids as there are objects; its
    // reply (201) gives them to the objects in order, writes them into the user's
    // database (when that fails, the creation fails and sends nothing) and sends the
    // objects with the kind's update, whose reply emits the
    // kind's result signal. That update continues the creation: its result signal and
    // its errors name the creation's request (replyRequestSerial, ZRErrorObj::isCausedBy).

    // 7: learning histories; one whose exam_ref is 0 is sent without it.
    ZRCloudReply*
    updateLearningHistoryList(ZRLearningHistoryList l,
                              QStringList ignoredProperties = ZRJsonParser::defaultIgnored());
    // 13: categories.
    ZRCloudReply*
    updateCategoryList(ZRCategoryList categories,
                       QStringList ignoredProperties = ZRJsonParser::defaultIgnored());
    // 16: lessons. A top-level lesson (parent key 0) is sent without parent_ref; a
    // sub-lesson whose parent_ref is not set yet gets its parent's cloud id from the
    // user's database.
    ZRCloudReply* updateLessonList(ZRLessonList lessons,
                                   QStringList ignoredProperties = ZRJsonParser::defaultIgnored());
    // 19: cards.
    ZRCloudReply*
    updateFilecardList(ZRFilecardList filecards,
                       QStringList ignoredProperties = ZRJsonParser::defaultIgnored());
    // 22: card user data.
    ZRCloudReply*
    updateFilecardUserdataList(ZRFilecardUserdataList list,
                               QStringList ignoredProperties = ZRJsonParser::defaultIgnored());
    // 25: card notes.
    ZRCloudReply*
    updateFilecardUserdataNoteList(ZRFilecardUserdataNoteList list,
                                   QStringList ignoredProperties = ZRJsonParser::defaultIgnored());
    // 28: media records. A medium of no card (card key below 1) is sent without
    // card_ref, else one of no lesson without lesson_ref. The reply lists the media
    // the server stored: those come back in signalMediaUpdatedOrCreated, the others in
    // signalMediaUpdateUnconfirmed, emitted first. Both lists hold the caller's media,
    // alive; nothing is deleted here.
    ZRCloudReply* updateMediaList(ZRMediaList mediaEntities,
                                  QStringList ignoredProperties = ZRJsonParser::defaultIgnored());
    // 44: learn selections.
    ZRCloudReply*
    updateLearnselectionList(ZRLearnselectionList list,
                             QStringList ignoredProperties = ZRJsonParser::defaultIgnored());
    // 46: card learning methods.
    ZRCloudReply* updateFilecardLearningMethodList(
        ZRFilecardLearningMethodList list,
        QStringList ignoredProperties = ZRJsonParser::defaultIgnored());
    // 48: card statistics.
    ZRCloudReply*
    updateStatisticsList(ZRFilecardStatisticList list,
                         QStringList ignoredProperties = ZRJsonParser::defaultIgnored());
    // 49: answer statistics; kept in no pending list, the reply emits an empty list.
    ZRCloudReply*
    updateAllAnswerStatisticsList(ZRAnswerStatisticsList list,
                                  QStringList ignoredProperties = ZRJsonParser::defaultIgnored());
    // 53: option rows.
    ZRCloudReply*
    updateConfigValuesOfKey(ZRConfigList list,
                            QStringList ignoredProperties = ZRJsonParser::defaultIgnored());

    // 14, then 13: new categories.
    ZRCloudReply* createCategories(ZRCategoryList categories);
    // 17, then 16: new lessons. A sub-lesson created together with its parent gets the
    // parent's new cloud id straight from the reply; one whose parent has no cloud id
    // at all fails the request (CREATION_OF_OBJECTS_FAILED, code 500) and nothing is
    // stored or sent.
    ZRCloudReply* createLessons(ZRLessonList lessons);
    // 20, then 19: new cards.
    ZRCloudReply* createFilecards(ZRFilecardList filecards);
    // 23, then 22: new card user data.
    ZRCloudReply* createFilecardUserdata(ZRFilecardUserdataList filecardUserdataList);
    // 26, then 25: new card notes.
    ZRCloudReply* createFilecardUserdataNotes(ZRFilecardUserdataNoteList filecardUserdataNoteList);
    // 29, then 28: new media records; their content state becomes 0 (not on the server).
    ZRCloudReply* createMediaEntities(ZRMediaList mediaEntities);

    // 38: reports the objects deleted locally, by kind key ("categories", "lessons",
    // "filecards", "medias"), each entry its cloud id and change time. An empty map
    // sends "{}".
    ZRCloudReply* predeleteObjectsOnServer(ZRDeletedSyncObjectsMap& map);
    // ---- end of updates, creation and pre-deletion ----------------------------------

    // ---- Media content transfer and the video streaming address ---------------------
    // 30: the content of a medium as the server keeps it. With a block size above 0 it
    // streams: signalMediaPartDownloaded for every block as it arrives (any size), then
    // signalSingleMediaDownloadedAsOctet with the rest (usually empty). Without, the
    // whole content comes in signalSingleMediaDownloadedAsOctet. An empty content is
    // status 204 and empty bytes.
    ZRCloudReply* downloadMediaEntityAsOctet(qlonglong mediaID, qlonglong blocksize = 0);
    // 31 or 32: the content of a medium. Images, fonts and e-books send their bytes in
    // memory (31); audio and video the media file unchanged, in its stored block form
    // (31); streaming videos and attachments the file unchanged (32). The file is read
    // as it goes out, never whole into memory. The reply emits signalSingleMediaUpdated
    // with the medium. Answers 0 and sends nothing for another media type, a media name
    // that is not one plain file name, or when there is no media folder.
    ZRCloudReply* updateMediaEntityAsOctet(ZRMedia* media, qlonglong blocksize = 0);
    // 37: the address under which the server streams a video.
    ZRCloudReply* getVideostreamingUrl(qlonglong mediaCloudID);
    // ---- end of media content transfer ----------------------------------------------

    // ---- News, lesson sharing, package export and import ---------------------------
    // 54, service kind 3: the latest news; they replace the stored news.
    ZRCloudReply* loadLatestNews(int amount);
    // 55, service kind 3: all news; they replace the stored news.
    ZRCloudReply* loadAllNews();
    // 57, service kind 4: a sharing code for the lesson.
    ZRCloudReply* createLessonSharingToken(qlonglong lessonCloudID);
    // 60, 61, 62: a package of the whole account, of a category or of a lesson,
    // streamed: signalCloudExportPartDownloaded per block in arrival order and
    // signalCloudExportProgress with the bytes received, then signalCloudExportDone.
    ZRCloudReply* cloudExportAll(qlonglong blocksize);
    ZRCloudReply* cloudExportCategory(qlonglong categoryId, qlonglong blocksize);
    ZRCloudReply* cloudExportLesson(qlonglong lessonId, qlonglong blocksize);
    // 64, 65, 66: the package file at path, sent unchanged as it is read, into the
    // account (with "reimport" and "deleteNonUpdated"), a category or a lesson;
    // signalCloudImportProgress with the bytes sent and their total, then
    // signalCloudImportDone(true) on status 200. Every failure comes from the error
    // service, a file that cannot be read among them.
    ZRCloudReply* cloudImportRoot(QString path, qlonglong blocksize, bool reimport,
                                  bool deleteNonUpdated);
    ZRCloudReply* cloudImportCategory(qlonglong categoryId, QString path, qlonglong blocksize);
    ZRCloudReply* cloudImportLesson(qlonglong lessonId, QString path, qlonglong blocksize);
    // Forward an accessor's transfer counts.
    void slotCloudExportProgress(qlonglong a, qlonglong b);
    void slotCloudImportProgress(qlonglong a, qlonglong b);
    // ---- end of news, sharing and packages ------------------------------------------

signals:
    // Declared for receivers that may connect to them; nothing emits them.
    void signalNetworkAccessCompleted(ZRServiceAccessor* accessor, ZRServiceAccessCode code,
                                      QByteArray bytes,
                                      QList<QNetworkReply::RawHeaderPair> replyHeader);
    void signalAuthenticationError(ZRServiceAuthenticationCode authenticationCode, QString message);
    void signalGeneralError(ZRHttpAttribute code);
    void signalRequestedContentNotFoundError(ZRServiceAccessCode code, QString message);
    void signalSingleMediaDownloaded(ZRMedia* media);
    void signalLoadingLatestLegalDocumentsFailed();
    void signalFilecardLearningMethodListDownloaded(ZRFilecardLearningMethodList methodList);
    void signalReceivingLessonSharingFailed();

    // ---- Results of the account, device and legal operations ----------------------
    void signalServerTimeUTCReceived(QDateTime time);
    void signalRegistrationSuccessful();
    void signalUserLoggedOut();
    void signalUserIDDownloaded();
    void signalUserDownloaded();
    void signalUserRegistrationIDDownloaded();
    void signalUserpasswordSuccessfullyUpdated();
    void signalUserpasswordSuccessfullyResend();
    void signalDeviceCreatedOrUpdated();
    void signalLegalsSuccessfullyConfirmed(int latestLegalVersion);
    void signalLegalConfirmationFailed();
    void signalUserHasConfirmedLatestLegalVersion(bool confirmed, int latestLegalVersion);
    void signalLatestLegalDocumentsLoaded();
    void signalQuotaStatisticReceived(QMap<ZRQuotaStatistic, qlonglong> statistic);
    void signalEmailVerificated();
    void signalMaintenanceModeReceived(bool serverIsInMaintenance);
    void signalUserNameDownloaded();
    // ---- end of results of the account, device and legal operations ---------------

    // ---- Results of the downloads ---------------------------------------------------
    void signalLearningHistoryListDownloadedModified(ZRLearningHistoryList list);
    void signalCategoriesModifiedDownloaded(ZRCategoryList downloadedCategories);
    void signalLessonListModifiedDownloaded(ZRLessonList lessons);
    void signalFilecardListOnlyModifiedDownloaded(ZRFilecardList downloadedFilecards);
    void signalFilecardUserdataListOnlyModifiedDownloaded(
        ZRFilecardUserdataList downloadedFilecardUserdata);
    void signalFilecardUserdataNoteListOnlyModifiedDownloaded(
        ZRFilecardUserdataNoteList downloadedFilecardNotices);
    void signalMediaListModifiedDownloaded(ZRMediaList mediaList);
    void signalLearnselectionListModifiedDownloaded(ZRLearnselectionList selectionList);
    void
    signalFilecardLearningMethodListDownloadedOnlyModified(ZRFilecardLearningMethodList methodList);
    void signalStatisticsDownloadedModified(ZRFilecardStatisticList list);
    void signalConfigListDownloaded(ZRConfigList list);

    // ---- Results of the updates, creations and the pre-deletion -------------------
    void signalLearningHistoryListUpdated(ZRLearningHistoryList list);
    void signalCategoriesCreatedOrUpdated(ZRCategoryList createdCategories);
    void signalLessonsCreatedOrUpdated(ZRLessonList createdLessons);
    void signalFilecardsCreatedOrUpdated(ZRFilecardList createdFilecards);
    void signalFilecardUserdataCreatedOrUpdated(ZRFilecardUserdataList createdFilecardUserdata);
    void
    signalFilecardUserdataNoteCreatedOrUpdated(ZRFilecardUserdataNoteList createdFilecardNotices);
    void signalMediaUpdatedOrCreated(ZRMediaList mediaList);
    // The media of a media update that the server did not store, handed back to their
    // owner alive; emitted before signalMediaUpdatedOrCreated, and only when there are
    // any.
    void signalMediaUpdateUnconfirmed(ZRMediaList unconfirmedMedia);
    void signalLearnselectionListUpdated(ZRLearnselectionList selectionList);
    void signalFilecardLearningMethodListUpdated(ZRFilecardLearningMethodList methodList);
    void signalStatisticListUpdated(ZRFilecardStatisticList statList);
    void signalAnswerStatisticsListUpdated(ZRAnswerStatisticsList statList);
    void signalConfigValuesOfKeyUpdated(ZRConfigList list);
    void signalObjectsSuccessfullyPreDeleted();

    // ---- Results of the media content transfer -----------------------------------
    void signalMediaPartDownloaded(QByteArray bytes);
    void signalSingleMediaDownloadedAsOctet(QByteArray bytes);
    void signalSingleMediaUpdated(ZRMedia* media);
    void signalVideostreamingUrlLoaded(QString url);

    // ---- Results of news, sharing, export and import -----------------------------
    void signalNewsLoaded();
    void signalReceivedLessonSharingCode(QString code);
    void signalCloudExportPartDownloaded(QByteArray bytes);
    void signalCloudExportProgress(qlonglong a);
    void signalCloudExportDone();
    void signalCloudImportProgress(qlonglong a, qlonglong b);
    void signalCloudImportDone(bool done);

protected:
    // One reply as the handlers see it.
    struct Reply
    {
        ZRServiceAccessor* accessor = nullptr;
        int method = -1;
        ZRHttpAttribute httpCode = 0;
        QByteArray bytes;
        // The number the reply arrived under (33 and 63 for blocks).
        ZRFunctionType function = ZRFunctionPing;
        QList<QNetworkReply::RawHeaderPair> headers;
        // The request that caused it: the accessor's serial and function number.
        quint64 requestSerial = 0;
        int requestFunction = -1;
    };
    using ReplyHandler = void (ZRRestfulCommunicationService::*)(const Reply& reply);

    // The handler of the replies of one method (ZRAccessorType) and function; the
    // statuses that mean success (empty: any).
    void registerReply(ZRAccessorType method, ZRFunctionType function,
                       std::initializer_list<int> statuses, ReplyHandler handler);

    // The same as startRequest for a POST or PUT whose body is the device's content; the device
    // becomes a child of the accessor, which opens it for reading from its start. nullptr (the
    // device deleted) for a GET.
    ZRServiceAccessor* startDeviceRequest(ZRAccessorType method, ZRServiceKind serviceKind,
                                          ZRFunctionType function,
                                          QMap<QString, QString> parameters,
                                          QMap<QString, QString> headers, QIODevice* body,
                                          int fields = StandardFields);

    // Hands a failure of the reply's request to the error service, stamped with its
    // request; the service takes the error over, and it ends the request's ZRCloudReply.
    void reportReplyError(const Reply& reply, ZRErrorObj* error);

    // The ZRCloudReply of a started request, nullptr for none. An exchange that continues
    // an earlier request (a creation's update) carries that request's reply on.
    ZRCloudReply* replyTo(ZRServiceAccessor* accessor);
    // Finishes the ZRCloudReply of the reply's request with the result.
    void finishReply(const Reply& reply, const QVariant& result);
    // Finishes the reply's request with the values, then relays them on the service's
    // result signal.
    template <typename... Params, typename... Args>
    void answer(const Reply& reply, void (ZRRestfulCommunicationService::*signal)(Params...),
                const Args&... values)
    {
        finishReply(reply, packResult(values...));
        (this->*signal)(values...);
    }
    // A block of a streamed reply: on the request's ZRCloudReply, then on the signal.
    void relayBlock(const Reply& reply, void (ZRRestfulCommunicationService::*signal)(QByteArray),
                    const QByteArray& bytes);
    static QVariant packResult() { return QVariant(); }
    template <typename T>
    static QVariant packResult(const T& value)
    {
        return QVariant::fromValue(value);
    }
    template <typename T, typename U, typename... Rest>
    static QVariant packResult(const T& first, const U& second, const Rest&... rest)
    {
        return QVariantList{QVariant::fromValue(first), QVariant::fromValue(second),
                            QVariant::fromValue(rest)...};
    }

    // ---- Pending object lists ------------------------------------------------------
    ZRPendingObjectList<ZRCategory> m_categoriesToCreate;
    ZRPendingObjectList<ZRCategory> m_categoriesToUpdate;
    ZRPendingObjectList<ZRLesson> m_lessonsToCreate;
    ZRPendingObjectList<ZRLesson> m_lessonsToUpdate;
    ZRPendingObjectList<ZRFileCard> m_filecardsToCreate;
    ZRPendingObjectList<ZRFileCard> m_filecardsToUpdate;
    ZRPendingObjectList<ZRMedia> m_mediaToCreate;
    ZRPendingObjectList<ZRMedia> m_mediaToUpdate;
    ZRPendingObjectList<ZRFilecardUserdata> m_filecardUserdataToCreate;
    ZRPendingObjectList<ZRFilecardUserdata> m_filecardUserdataToUpdate;
    ZRPendingObjectList<ZRFilecardUserdataNote> m_filecardUserdataNotesToCreate;
    ZRPendingObjectList<ZRFilecardUserdataNote> m_filecardUserdataNotesToUpdate;
    ZRPendingObjectList<ZRLearnSelection> m_learnSelectionsToUpdate;
    ZRPendingObjectList<ZRFilecardLearningMethod> m_filecardLearningMethodsToUpdate;
    ZRPendingObjectList<ZRLearningHistory> m_learningHistoriesToUpdate;
    ZRPendingObjectList<ZRFilecardStatistics> m_filecardStatisticsToUpdate;
    ZRPendingObjectList<ZRConfig> m_configsToUpdate;

private:
    struct Route
    {
        QList<int> statuses;
        ReplyHandler handler = nullptr;
    };
    static int routeKey(int method, int function) { return method * 1000 + function; }
    void handleReply(int method, ZRServiceAccessor* accessor, ZRHttpAttribute httpCode,
                     const QByteArray& bytes, ZRFunctionType functionType,
                     const QList<QNetworkReply::RawHeaderPair>& rawHeaderPairs);
    // After a final reply: fails the request's ZRCloudReply when its handler left it
    // running and no exchange continues it.
    void settleReply(const Reply& reply);

    // ---- Reply handlers of the account, device and legal operations ----------------
    void registerAccountReplies();
    void replyPing(const Reply& reply);
    void replyRegistration(const Reply& reply);
    void replyLogout(const Reply& reply);
    void replyUserId(const Reply& reply);
    void replyUser(const Reply& reply);
    void replyRegistrationId(const Reply& reply);
    void replyPasswordUpdated(const Reply& reply);
    void replyPasswordResent(const Reply& reply);
    void replyDeviceStored(const Reply& reply);
    void replyLegalsConfirmed(const Reply& reply);
    void replyLegalState(const Reply& reply);
    void replyLatestLegalDocuments(const Reply& reply);
    void replyQuota(const Reply& reply);
    void replyEmailConfirmed(const Reply& reply);
    void replyMaintenance(const Reply& reply);
    void replyUserName(const Reply& reply);
    // ---- end of reply handlers of the account, device and legal operations ---------

    // ---- Reply handlers of the downloads -------------------------------------------
    void registerDownloadReplies();
    ZRCloudReply* startDownload(ZRFunctionType function, const QDateTime& modifiedSince,
                                QMap<QString, QString> parameters = {});
    // Reads the reply's list and emits it with the signal; a body that is no JSON list
    // fails the request (as ENCRYPTION_FAILED, code 400) instead, and a list whose signal
    // has no receiver is deleted.
    template <typename T>
    void deliverList(const Reply& reply, QList<T*> (ZRJsonParser::*parse)(QByteArray, bool*),
                     void (ZRRestfulCommunicationService::*signal)(QList<T*>));
    void replyHistoryDownload(const Reply& reply);
    void replyCategoryDownload(const Reply& reply);
    void replyLessonDownload(const Reply& reply);
    void replyFilecardDownload(const Reply& reply);
    void replyUserdataDownload(const Reply& reply);
    void replyNoteDownload(const Reply& reply);
    void replyMediaDownload(const Reply& reply);
    void replySelectionDownload(const Reply& reply);
    void replyMethodInfoDownload(const Reply& reply);
    void replyStatisticsDownload(const Reply& reply);
    void replyConfigDownload(const Reply& reply);

    // ---- Reply handlers of the updates, creations and the pre-deletion -------------
    void registerUpdateReplies();
    // Sends the objects as an update list, the names that ignoredFor gives an object
    // left out of it in addition, and keeps them pending in the list (unless null).
    template <typename T>
    ZRCloudReply* sendUpdate(ZRFunctionType function, const QList<T*>& objects,
                             const QStringList& ignoredProperties, ZRPendingObjectList<T>* pending,
                             const std::function<QStringList(T*)>& ignoredFor = nullptr);
    template <typename T>
    ZRCloudReply* sendCreation(ZRFunctionType function, const QList<T*>& objects,
                               ZRPendingObjectList<T>& pending);
    // Gives the reply's ids to the request's pending objects in order and stores the
    // pairs in the table; the objects that got an id.
    template <typename T>
    QList<T*> takeCreated(const Reply& reply, ZRPendingObjectList<T>& pending, qint64 tableText,
                          QMap<qlonglong, qlonglong>& localToCloud);
    // Stores the new ids of a creation in the table; when that fails, reports the reply
    // as failed (CREATION_OF_OBJECTS_FAILED) and answers false: the caller then sends no
    // update for the objects.
    bool storeCreatedIds(const Reply& reply, qint64 tableText,
                         const QMap<qlonglong, qlonglong>& localToCloud);
    void replyHistoriesUpdated(const Reply& reply);
    void replyCategoriesUpdated(const Reply& reply);
    void replyLessonsUpdated(const Reply& reply);
    void replyFilecardsUpdated(const Reply& reply);
    void replyUserdataUpdated(const Reply& reply);
    void replyNotesUpdated(const Reply& reply);
    void replyMediaUpdated(const Reply& reply);
    void replySelectionsUpdated(const Reply& reply);
    void replyMethodInfoUpdated(const Reply& reply);
    void replyStatisticsUpdated(const Reply& reply);
    void replyAnswerStatisticsUpdated(const Reply& reply);
    void replyConfigUpdated(const Reply& reply);
    void replyCategoriesCreated(const Reply& reply);
    void replyLessonsCreated(const Reply& reply);
    void replyFilecardsCreated(const Reply& reply);
    void replyUserdataCreated(const Reply& reply);
    void replyNotesCreated(const Reply& reply);
    void replyMediaCreated(const Reply& reply);
    void replyPreDeleted(const Reply& reply);
    // The creation whose follow-up update is being sent, nullptr otherwise.
    const Reply* m_pContinuedCreation = nullptr;

    // ---- Reply handlers of the media content transfer ------------------------------
    void registerMediaReplies();
    void replyMediaBlock(const Reply& reply);
    void replyMediaContent(const Reply& reply);
    void replyMediaContentUploaded(const Reply& reply);
    void replyStreamingAddress(const Reply& reply);

    // ---- Reply handlers of news, sharing, export and import ------------------------
    void registerPackageReplies();
    ZRCloudReply* startExport(ZRFunctionType function, QMap<QString, QString> parameters,
                              qlonglong blocksize);
    ZRCloudReply* startImport(ZRFunctionType function, QMap<QString, QString> parameters,
                              const QString& path, qlonglong blocksize);
    void replyNews(const Reply& reply);
    void replySharingCode(const Reply& reply);
    void replyExportBlock(const Reply& reply);
    void replyExportDone(const Reply& reply);
    void replyImportDone(const Reply& reply);

    QHash<int, Route> m_routes;
    int m_serviceState = 0;
    // The reply being handled; nullptr outside a handler.
    const Reply* m_pCurrentReply = nullptr;
    // The download requests whose callers wait no more (forsakeRequest).
    QSet<quint64> m_forsakenRequests;
};
