#pragma once

#include "ZRLoginBaseController.h"

#include <QString>

// The step the login window runs after every successful local sign-in: it makes sure the
// local user knows its cloud user id and, on the first sign-in of a user without one,
// downloads the cloud user id and this device's registration id.
//
// ensureUserCloudID: true at once, sending nothing, when the open profile holds a cloud
// user id; otherwise it asks for the id by name (no maintenance query) and stores it for
// the local user. False when the request failed or timed out.
//
// downloadUserID: the maintenance query, the user id by name (stored for the local user
// at once, so it stays when a later request fails), then this device's registration id.
// With S the server's id and L the one stored for the user name:
//  - L is the placeholder: S is taken over; true once it is taken;
//  - S is the placeholder or equals L: true;
//  - both assigned and different: S is taken over, the learner is told (23697/25060),
//    and the answer is false.
// An id is taken through the one crash-safe change of ZRUserService::setRegistrationID,
// which re-keys the open profile with it; when that fails the learner is told, the answer
// is false and the profile keeps opening (see ZRDatabase::changeRegistrationID).
//
// run() answers true and does nothing else. Errors of the step's requests: bad
// credentials clear the account holder and give the bad-credentials message, any other
// network error the network failure message, anything else is only logged.
class ZRLoginUtilsController : public ZRLoginBaseController
{
    Q_OBJECT
public:
    explicit ZRLoginUtilsController(QObject* parent = nullptr);

    bool run() override;
    void connectSignals() override;
    void disconnectSignals() override;

    bool ensureUserCloudID(const QString& userName);
    bool downloadUserID(const QString& userName);

public slots:
    void slotHandleError(ErrorObject* error_obj);

private:
    // Stores the id for the local user; a failure is logged, and the sign-in goes on.
    void storeCloudUserId(const QString& cloudUserId);
};
