#pragma once

#include "ZRLoginBaseController.h"

// The step for a learner with a cloud account but no usable local user on this computer
// (the local sign-in failed with code 15, no such user, or 2, its database file is
// missing). run(): the maintenance query; the typed credentials to the account holder;
// the user id by name (a wrong password ends here); this computer as a device of the
// account (named after the typed user name); this device's registration id. Only then
// does anything local change: a local user of exactly that name (case-sensitive) is
// removed from the settings (its file, if any, stays on disk), a new profile is created
// with the typed password and the cloud user id, the server's registration id is taken
// over through the crash-safe change (re-keying the new profile), the user is marked
// confirmed and "firsttime" set. Then signalLoginControllerFinished and true; the login
// window repeats the local sign-in.
//
// A profile that cannot be created or whose registration id cannot be taken gives a
// message and false.
//
// Errors: bad credentials clear the account holder and give the bad-credentials message,
// a locked account 402/4908, a refused database version signalDatabaseVersionInvalid,
// any other network error the network failure message; anything else is only logged.
class ZRUserNotFoundController : public ZRLoginBaseController
{
    Q_OBJECT
public:
    explicit ZRUserNotFoundController(QObject* parent = nullptr);

    bool run() override;
    void connectSignals() override;
    void disconnectSignals() override;

public slots:
    void slotHandleError(ErrorObject* error_obj);
};
