#pragma once

#include "ZRCloudReply.h"
#include "ZRErrorObj.h"
#include "ZRLoginStepState.h"
#include "ZRServerAccountData.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariant>

#include <array>

// The base of the login steps. A step carries out a short, fixed sequence of requests
// of the cloud service one after another on the GUI thread: it sends a request through
// ZRRestfulCommunicationService and blocks in a local event loop (waitForSignal) until
// the answer of that request, an error of one of the step's own requests or a time-out
// ends the wait. Other signals, timers and input are processed meanwhile.
//
// Outcome of an operation, for every caller:
//  - its boolean result;
//  - isOffline() after it: the operation ended because the service was unreachable (a
//    wait timed out, a network error reached the maintenance query) or is in
//    maintenance. An operation clears it when it starts and leaves it when it ends;
//  - the step's signals, emitted before the operation returns: signalLoginControllerFinished
//    when the step reached its goal, signalDatabaseVersionInvalid when the server refused
//    the local database version, and signalLoginControllerFailed with the title, body
//    and button text of a message for the learner (the error's copy where there is
//    one). A step never shows a message itself and never throws.
// state() is RUNNING while an operation runs and IDLE again when it has returned; in
// between it turns FAILED (an error of the step's own requests was handled or a wait
// timed out) or MAINTENANCE.
//
// Own requests: every wait listens to the reply of the request it waits for
// (ZRCloudReply), and the step's error handlers hear the errors of those replies alone
// (signalOwnRequestError); an error of any other request neither fails the step nor ends
// its wait, and is left to whoever sent that request. A wait that ends without its
// answer (a time-out, an error) gives its request up, so nothing of it arrives later,
// and a step destroyed while it waits is never called.
//
// Every error a handler takes is marked handled and shown and answered by the row of the
// error table that matches it first: bad credentials (the server's BAD_CREDENTIALS or the
// network's "authentication required", 204), a locked account, a refused database
// version, any other network error, anything else. The base handler answers the
// maintenance query's errors; a step with a handler of its own answers them first, and
// the base then only records a network error as offline, so the learner gets one
// message.
//
// The waits last 6000 ms for a request, 2500 ms for the legal query and 3500 ms for the
// log-out of the wrong-password step (WaitTimes; tests shorten them). Nothing here logs a
// password, "LoginMask" or a registration id.
//
// A step is not guarded against being started again while one of its operations waits;
// the login window and the sync service each keep their own objects. GUI thread only.
class ZRLoginBaseController : public QObject
{
    Q_OBJECT
public:
    struct WaitTimes
    {
        int requestMs = 6000;
        int legalQueryMs = 2500;
        int logoutMs = 3500;
    };

    explicit ZRLoginBaseController(QObject* parent = nullptr);
    ~ZRLoginBaseController() override;

    // The step's main operation.
    virtual bool run() = 0;
    // Begin and end of an operation: the first sets RUNNING and clears the offline flag,
    // the second sets IDLE and keeps the offline flag.
    virtual void connectSignals() = 0;
    virtual void disconnectSignals() = 0;

    // The learner this step works for: the user name, the password (with
    // fromRememberedPassword the remembered one, "LoginMask", instead of the given one;
    // empty when none is remembered) and the cloud user id stored in the open profile
    // database (empty when none). The account holder (ZRCommunicationUserService) gets a
    // copy, which the requests authenticate with.
    void setCredentials(const QString& userName, const QString& password,
                        bool fromRememberedPassword);
    // Clears the step's account data and the account holder's.
    virtual void resetAccount();

    // Asks the service whether it is in maintenance and waits for the answer (the request
    // time): MAINTENANCE and offline when it is; FAILED when an error was handled; the
    // state stays RUNNING when it is not or when no answer came in time (an answer that
    // comes later still counts).
    void checkMaintenanceMode();

    // Runs a local event loop until the sender emits the signal (SIGNAL() form), one of
    // the further signals (signature to sender) is emitted, or timeoutMs pass; on a
    // time-out the receiver's slot (SLOT() form) runs first, when a receiver is given.
    // True when a signal came first, false on the time-out.
    bool waitForSignal(QObject* sender, const char* signal, int timeoutMs, QObject* timeoutReceiver,
                       const char* timeoutSlot, QMap<QByteArray, QObject*> furtherSignals);
    bool waitForSignal(QObject* sender, const char* signal, int timeoutMs);

    ZRLoginStepState state() const { return m_state; }
    bool hasFailed() const { return m_state == FAILED; }
    bool isInMaintenance() const { return m_state == MAINTENANCE; }
    bool isOffline() const { return m_offline; }

    WaitTimes waitTimes() const { return m_waitTimes; }
    void setWaitTimes(const WaitTimes& times) { m_waitTimes = times; }

    // A copy of the step's account data.
    ZRServerAccountData accountData() const { return m_accountData; }

    // The product name some texts take.
    static QString productName();

signals:
    void signalLoginControllerFinished();
    void signalDatabaseVersionInvalid();
    void signalLoginControllerFailed(QString title, QString body, QString buttonText = QString(),
                                     ZRErrorObj error = ZRErrorObj());
    // Emitted by a handler once it has answered an error of the step's own requests: the
    // step's waits end on it.
    void signalOwnRequestFailed();
    // An error of a request the step waits for; the step's error handler connects here
    // (connectStandardSignals).
    void signalOwnRequestError(ErrorObject* error);

public slots:
    // A wait timed out: FAILED and offline.
    void slotTimertimeout();
    // The answer of the step's maintenance query.
    void slotMaintenanceModeReceived(bool isInMaintenance);
    void slotMaintenanceCallFailed();
    // The errors of the step's maintenance query.
    void slotBaseHandleError(ErrorObject* error_obj);

protected:
    // How a step waits for the answer of a request.
    enum class WaitKind
    {
        // The step as time-out receiver and its further signals (its own errors).
        Standard,
        // The step as time-out receiver, no further signals: only the answer or the
        // time-out ends the wait.
        WithoutFurtherSignals,
        // No time-out receiver and no further signals: a time-out leaves the state alone.
        Short
    };

    // The first matching row of the error table.
    enum class ErrorKind
    {
        BadCredentials,
        AccountLocked,
        DatabaseVersion,
        Network,
        Other
    };

    // The standard pair of the steps with an error handler of their own: RUNNING, offline
    // false, the handler connected (the connection given) and the step's own errors
    // among the further signals; and back.
    void connectStandardSignals(const QMetaObject::Connection& errorHandler);
    void disconnectStandardSignals();

    // The opening of most operations: connectSignals and the maintenance query; false,
    // after disconnectSignals, when the server is in maintenance (with the maintenance
    // message) or the query failed (the handlers have spoken).
    bool openOperation();

    // Waits for the answer of the request; its errors go to signalOwnRequestError
    // meanwhile. True when the answer came, with its result in result (unless null). A
    // request that could not be sent (nullptr) fails the step at once; one still running
    // when the wait ends is aborted.
    bool awaitReply(ZRCloudReply* reply, int timeoutMs, WaitKind kind = WaitKind::Standard,
                    QVariant* result = nullptr);
    // awaitReply with the request time; true when the step has not failed afterwards.
    bool ask(ZRCloudReply* reply);

    // The start of every step handler: false for no error; otherwise FAILED, the handler
    // disconnected and the error marked handled and shown by the class.
    bool takeOwnError(ErrorObject* error, const QString& className);
    // The end of every step handler: the step's waits end.
    void finishOwnError();
    // The row of the error table the error service's current error matches first.
    ErrorKind classify(const ErrorObject* error) const;

    // What a step does with an error of one row of the table.
    enum class Reaction
    {
        // Nothing beyond the log line.
        None,
        // The message of the row's title and body.
        Fail,
        // The message of the row's title and body with a copy of the error.
        FailWithError,
        // The network failure message (failNetwork).
        Network,
        // signalDatabaseVersionInvalid.
        DatabaseVersion
    };
    struct ErrorRow
    {
        // The log line (nullptr for none) and its level.
        const char* logLine;
        int logLevel;
        // The account holder's data cleared (ZRCommunicationUserService::clearUserData).
        bool clearAccount;
        Reaction reaction;
        qint64 titleId;
        qint64 bodyId;
    };
    // One row per ErrorKind, in the order of the enumeration.
    using ErrorTable = std::array<ErrorRow, 5>;
    // The whole handler of a step: an error that is not the step's own is left alone;
    // otherwise takeOwnError, the row of the error's kind, finishOwnError.
    void handleStepError(ErrorObject* error, const QString& className, const ErrorTable& table);
    // Rows the steps share.
    static ErrorRow badCredentialsRow(const char* logLine, bool clearAccount);
    static ErrorRow accountLockedRow(const char* logLine);
    static ErrorRow databaseVersionRow();

    // Emits signalLoginControllerFailed with the texts (the body's %1 the product name)
    // and the OK button.
    void fail(qint64 titleId, qint64 bodyId, const ZRErrorObj& error = ZRErrorObj());
    // The network failure message: 30990/12557 while the account holder has no cloud user
    // id, 18679/6959 otherwise; both with a copy of the error.
    void failNetwork(const ErrorObject* error);

    // Takes over a registration id for the user through the one crash-safe change
    // (ZRUserService::setRegistrationID, ZRDatabase::changeRegistrationID): the profile
    // database is re-keyed with it. False, with the message of a failed change, when it
    // could not be taken: the profile keeps opening with the id it had (see
    // ZRDatabase::changeRegistrationID).
    bool takeRegistrationID(const QString& userName, const QString& registrationId);

    // Steps 2 to 4 of the steps that activate an account on this computer: the step's
    // account data to the account holder, then the user id by name, the device record of
    // this computer ("Mindorra von " + deviceUserName, DESKTOP_WIN, enabled, the hardware
    // ID) and this device's registration id, each awaited with the request time. False,
    // after disconnectSignals, as soon as one of them failed.
    bool registerThisDevice(bool deviceNameFromAccountHolder);
    // The last part of those steps, once the id is taken: the local user confirmed and
    // "firsttime" set for the user name, disconnectSignals, signalLoginControllerFinished.
    bool finishActivation(const QString& userName);

    ZRServerAccountData m_accountData;
    ZRLoginStepState m_state = IDLE;
    QMap<QByteArray, QObject*> m_extraSignals;
    bool m_offline = false;

private:
    // awaitReply without routing the reply's errors; the further signals also end the wait.
    bool awaitAnswer(ZRCloudReply* reply, int timeoutMs, WaitKind kind, QVariant* result,
                     QMap<QByteArray, QObject*> further);

    WaitTimes m_waitTimes;
    QMetaObject::Connection m_errorHandler;
    // The error a step handler answered last, so the base handler does not answer it again.
    const ErrorObject* m_pAnsweredByStep = nullptr;
};
