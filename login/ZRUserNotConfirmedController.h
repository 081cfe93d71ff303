#pragma once

#include "ZRLoginBaseController.h"

// The step for a local user whose account is not marked confirmed in the profile (the
// local sign-in failed with code 17). run(): the maintenance query; the typed
// credentials to the account holder; the user id by name (wrong credentials or a locked
// account end here); this computer as a device of the account (named after the user name
// as the account holder has it); this device's registration id, taken over through the
// crash-safe change of ZRUserService::setRegistrationID, which re-keys the open profile;
// the local user marked confirmed and "firsttime" set. Then signalLoginControllerFinished
// and true; the login window repeats the local sign-in.
//
// Nothing local changes before all three requests succeeded. When the id cannot be taken
// the learner is told, the user stays unconfirmed, the profile keeps opening with the id
// it had and the answer is false.
//
// Errors: bad credentials give the bad-credentials message (the held data stays), a
// locked account 402/4908, a refused database version signalDatabaseVersionInvalid, any
// other network error the network failure message; anything else is only logged.
class ZRUserNotConfirmedController : public ZRLoginBaseController
{
    Q_OBJECT
public:
    explicit ZRUserNotConfirmedController(QObject* parent = nullptr);

    bool run() override;
    void connectSignals() override;
    void disconnectSignals() override;

public slots:
    void slotHandleError(ErrorObject* error_obj);
};
