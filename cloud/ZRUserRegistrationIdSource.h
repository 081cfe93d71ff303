#pragma once

#include "ZRRegistrationIdSource.h"

// The registration id as the user service keeps it ("Users/<group>/RegId" in the
// enciphered registry store, ZRUserService::getRegistrationID), handed to the storage
// layer, so the database key, the message-body cipher and the request headers read one
// value. The id it replaces while a change of the id is under way lies beside it
// ("Users/<group>/RegIdPrevious"). Installed by ZRUserService::installRegistrationIdSource.
//
// setRegistrationID writes the value only: it is the step of
// ZRDatabase::changeRegistrationID that stores the new id, which re-keys the file itself.
class ZRUserRegistrationIdSource : public ZRRegistrationIdSource
{
public:
    QString getRegistrationID(const QString& userName) override;
    bool setRegistrationID(const QString& userName, const QString& registrationId) override;
    QString getPreviousRegistrationID(const QString& userName) override;
    bool setPreviousRegistrationID(const QString& userName, const QString& registrationId) override;
};
