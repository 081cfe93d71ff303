#pragma once

#include "ZRLoginBaseController.h"

// The step for a typed password that does not match the local profile (the local sign-in
// failed with code 30): the password may have been changed on the cloud account. run():
// the maintenance query; a log-out of the cloud service, awaited for the log-out time
// without ending early on errors (a silent time-out is no failure); the typed credentials
// to the account holder; the user id by name. When the service accepts the typed
// password, it becomes the local password (ZRUserController::changeLocalPassword), then
// signalLoginControllerFinished and true; the login window repeats the local sign-in.
// The local password changes only after the service accepted the typed one.
//
// Errors: bad credentials clear the account holder and give the bad-credentials message,
// a locked account 402/4908, a refused database version signalDatabaseVersionInvalid,
// any other network error the network failure message 18679/6959 with the error;
// anything else is logged and answered with the bad-credentials message.
class ZRWrongPasswordController : public ZRLoginBaseController
{
    Q_OBJECT
public:
    explicit ZRWrongPasswordController(QObject* parent = nullptr);

    bool run() override;
    void connectSignals() override;
    void disconnectSignals() override;

public slots:
    void slotHandleError(ErrorObject* error_obj);
};
