#pragma once

#include "ZRErrorObj.h"

#include <QMap>
#include <QObject>

#include <memory>

// The one place every server and network error passes through. Whoever detects a
// failed call creates a ZRErrorObj on the heap and hands it to handleError, which
// takes it over: it is logged, dispatched synchronously and deleted afterwards. The
// error of a request whose ZRCloudReply someone watches goes to that reply alone
// (ZRCloudReply::failed); any other error to every receiver of signalErrorOccured. The
// server's report that nothing changed since the given time finishes the request's
// watched reply as not modified, or becomes signalContentNotModified() instead. An
// error of an aborted request reaches nobody. A server error that carries a user message
// of the server's own shows that message first, through ZRErrorDialog.
//
// Receivers classify the error they were given with isServerError and
// isNetworkError while they handle the signal, and mark it with
// ZRErrorObj::setHandledBy. An error marked handled but not shown that carries a
// user message is shown here, through ZRErrorDialog.
//
// GUI thread only. A receiver may run a local event loop (a modal dialog) in which
// a second error is handled; the first is the current error again once the second
// is done.
class ZRErrorService : public QObject
{
    Q_OBJECT
public:
    // Indices of the server-error table; the indices not named have no entry.
    enum ServerError
    {
        AccountLocked = 0,
        DefaultMaskedErrorMessage = 1,
        DeviceTypeIncorrect = 2,
        HardwareIdMissing = 4,
        DbVersionIncompatible = 5,
        CreationOfObjectsFailed = 6,
        EncryptionFailed = 7,
        CannotAssignAlreadyAssignedLesson = 8,
        CannotInitializeCopyForForeignFileCard = 9,
        EntityNotValid = 10,
        EntityHasNoCloudId = 11,
        EntityDoesNotExist = 12,
        EntityDoesNotBelongToUser = 13,
        EntityNotModifiedSince = 14,
        HardwareIdNotFound = 15,
        EntityIdNotFound = 16,
        ErroneousToken = 18,
        InvalidCard = 19,
        ErroneousTokenType = 20,
        InvalidLesson = 21,
        FilecardsExceeded = 23,
        QuotaExceeded = 24,
        RegIdNotFound = 25,
        ShareTargetCategoryDoesNotBelongToUser = 27,
        UserIdNotFound = 28,
        UserNameNotFound = 29,
        UserNotOwnerOfAddress = 30,
        UserDeactivated = 31,
        StatusMustBeActiveOrRemoved = 32,
        BadCredentials = 33,
        UserAlreadyExists = 34,
        DeletedLesson = 35
    };

    // The process-wide service, built on first use.
    static ZRErrorService* instance();

    explicit ZRErrorService(QObject* parent = nullptr);
    ~ZRErrorService() override;

    // Takes the error over and handles it; returns when every receiver has run.
    void handleError(ZRErrorObj* error);
    // Whether the current error matches the entry of the server-error table; a match
    // gives the current error the entry's user message. False for an index without
    // entry.
    bool isServerError(int index);
    // The same against the network-code table, looked up by the network code.
    bool isNetworkError(int code);
    // After dispatch: shows the current error's user message when a receiver marked
    // it handled without telling the user.
    void checkLastError();
    // Makes the default error the current error.
    void resetCurrentError();
    // The error being handled; the default error (source 4, code 0) outside
    // handleError. Valid only while it is being handled.
    ZRErrorObj* currentError() const { return m_pCurrentError; }

    const QMap<int, ZRErrorObj>& serverErrors() const { return m_serverErrors; }
    const QMap<int, ZRErrorObj>& networkErrors() const { return m_networkErrors; }

signals:
    void signalErrorOccured(ErrorObject* error);
    // While it is emitted, currentError() is the server's answer, with the request
    // that caused it (ZRErrorObj::isCausedBy).
    void signalContentNotModified();

public slots:
    void slotErrorHandled();

private:
    void buildServerErrorTable();
    void buildNetworkErrorTable();
    void checkError(ZRErrorObj* error);
    // The server's own user message of the error (the maintenance note among them), shown
    // once, before the error is dispatched.
    void showServerUserMessage(const ZRErrorObj* error);

    ZRErrorObj* m_pCurrentError = nullptr;
    std::unique_ptr<ZRErrorObj> m_pDefaultError;
    QMap<int, ZRErrorObj> m_serverErrors;
    QMap<int, ZRErrorObj> m_networkErrors;
};
