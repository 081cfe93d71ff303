#pragma once

#include "ZRCommunicationAccessorService.h"
#include "ZREntityLists.h"
#include "ZRErrorObj.h"
#include "ZRPendingObjectList.h"
#include "ZRQuotaStatistic.h"
#include "ZRServiceAccessError.h"
#include "ZRServiceTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QIODevice;
class ZRDeviceEntity;
class ZRServerAccountData;

// The one object through which the program talks to the cloud account. Every
// operation of the cloud service is a slot of this class and every result comes back
// as a typed signal of this class.
//
// Calling convention, for every caller: call the operation's slot on instance(); it
// starts the request and returns at once with the request's serial (0 when nothing
// could be sent). Then wait, in the event loop, for the operation's result signal or
// for a failure from ZRErrorService (signalErrorOccured, or signalContentNotModified
// for a download that found nothing changed). A failure names its request:
// ZRErrorObj::isCausedBy(function, serial) tells a caller whether an error is its
// own. While a result signal is emitted, replyRequestSerial() and replyFunction() name
// the request it answers, so a caller that has several requests of one kind under way
// (a login step entered again while an earlier call still waits) takes only its own
// answer. No result signal is emitted for a request that failed.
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
// operations), with a section of this header for its slots, signals and reply handlers,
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
// (ZRPendingObjectList::take with reply.requestSerial), in the order they were sent; a
// reply that names ids matches them through a set (takeMatching), and what the server
// did not confirm goes back to its caller, never deleted here. The lists
// never own the objects: the caller that passed them keeps them and gets the same
// pointers back in the result signal. An object deleted while pending drops out by
// itself. The objects of a failed request stay pending until clearAllLists, which the
// synchronisation calls after every run.
//
// Id lists: creation replies and the media update reply carry cloud ids as text;
// parseIdList reads them ("[12,13]" gives 12 and 13, "[5,,6]" gives 5, 0 and 6, and
// "[]" the one id 0).
//
// Errors of the server that carry a user message of the server's own (the
// maintenance note among them) are shown to the user by processServerUserMessage, once
// per error, through ZRErrorDialog.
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
    // Shows the server's own user message of an error, if it has one.
    void processServerUserMessage(ErrorObject* eo);

    void slotNetworkAccessCompleted(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode,
                                    QByteArray bytes, ZRFunctionType functionType,
                                    QList<QNetworkReply::RawHeaderPair> rawHeaderPairs) override;

    // ---- Account, device and legal operations ------------------------------------
    // Each answers the request's serial. "userID" and "hardwareID" travel as the
    // accessor service base adds them, unless a comment says otherwise.

    // 0, service kind 2: the server time. No "userID".
    quint64 ping();
    // 1: a new account from the record (JSON without the ignored properties). No
    // "userID". The reply (201) stores the user id and token in the account holder and
    // gives the signed-in user the user id.
    quint64 registerUser(ZRServerAccountData& userData, QStringList ignoredProperties);
    quint64 registerUser(ZRServerAccountData& userData);
    // 2: the end of the account's session.
    quint64 logOut();
    // 3: the user id of a user name ("username" and "hardwareID" parameters, no
    // "userID"); stored in the account holder and given to the signed-in user.
    quint64 loadUserIDByName(QString username);
    // 4: the account record; it replaces the held one, keeping the held password when
    // the record has none.
    quint64 downloadUser();
    // 5: this device's registration id, stored in the account holder only.
    quint64 downloadUserRegistrationID();
    // 8: the new password, sent as UTF-8 text.
    quint64 updateUserpassword(QString password);
    // 9: a password-reset mail for the address ("username").
    quint64 resendUserpassword(QString email);
    // 10: stores the device record ("hardwareID" also as a parameter).
    quint64 createOrUpdateDevice(ZRDeviceEntity& device, QStringList ignoredProperties);
    quint64 createOrUpdateDevice(ZRDeviceEntity& device);
    // 34: confirms the latest legal documents.
    quint64 confirmUserForLegals();
    // 35: whether the account confirmed the latest legal version; when not, the
    // documents of the reply replace the stored ones in the user's database.
    quint64 checkCurrentLegalConfirmation(int confirmedVersion);
    // 36: the latest legal documents, handed to ZRLegalDocumentService. Neither "userID"
    // nor "hardwareID".
    quint64 getLatestLegalDocuments();
    // 39: the account's quota figures.
    quint64 getUserQuotaStatistic();
    // 50: confirms the e-mail address with the token of the registration.
    quint64 confirmUser(QString token);
    // 51: whether the server is in maintenance.
    quint64 isServerInMaintenanceMode();
    // 59: the user name of the sign-on cookie ("hardwareID" parameter, no "userID", no
    // Authorization); stored in the account holder.
    quint64 loadUserNameByCookie();
    // ---- end of account, device and legal operations ----------------------------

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

    // Which of the standard fields a request carries.
    enum RequestField
    {
        NoStandardFields = 0x0,
        UserIdParameter = 0x1,
        HardwareIdHeader = 0x2,
        StandardFields = UserIdParameter | HardwareIdHeader
    };
    // Creates the accessor of the method, adds the standard fields, sets the
    // modified-since time and sends the body. The accessor, whose serial names the
    // request (nullptr for an unknown method).
    ZRServiceAccessor* startRequest(ZRAccessorType method, ZRServiceKind serviceKind,
                                    ZRFunctionType function, QMap<QString, QString> parameters,
                                    QMap<QString, QString> headers, const QByteArray& body,
                                    int fields = StandardFields,
                                    const QDateTime& modifiedSince = QDateTime());
    // The same for a POST or PUT whose body is the device's content; the device becomes
    // a child of the accessor, which opens it for reading from its start. nullptr (the
    // device deleted) for a GET.
    ZRServiceAccessor* startDeviceRequest(ZRAccessorType method, ZRServiceKind serviceKind,
                                          ZRFunctionType function,
                                          QMap<QString, QString> parameters,
                                          QMap<QString, QString> headers, QIODevice* body,
                                          int fields = StandardFields);
    // The serial of a started request, 0 for none.
    static quint64 serialOf(const ZRServiceAccessor* accessor);

    // Hands a failure of the reply's request to the error service, stamped with its
    // request; the service takes the error over.
    void reportReplyError(const Reply& reply, ZRErrorObj* error);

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

    QHash<int, Route> m_routes;
    int m_serviceState = 0;
    // The reply being handled; nullptr outside a handler.
    const Reply* m_pCurrentReply = nullptr;
};
