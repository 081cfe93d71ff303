#pragma once

#include "ZRCommandResult.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

class ZRUser;

// What the sign-in and the main window change on the local user of the open profile
// (the user with the local id 1): its cloud user id, its confirmation, the legal
// documents it confirmed and the time of its sync reminder. Each write is one guard
// and lands whole or not at all, answering with the learner's message when it did not;
// the sign-in goes on either way and asks the server again next time. Nothing here is
// content the pages list, so nothing is announced through ZRContentChanges.
class ZRAccountCommands
{
public:
    // The cloud user id stored for the local user; empty when it has none (or when it
    // cannot be read: the caller then asks the server for it).
    static QString storedCloudUserId();
    // The version of the legal documents the local user confirmed; false when it
    // cannot be read.
    [[nodiscard]] static bool confirmedLegalVersion(int& version);

    // Stores the cloud user id for the local user.
    static ZRCommandResult storeCloudUserId(const QString& cloudUserId);
    // Marks the local user as confirmed at the service.
    static ZRCommandResult markUserConfirmed();
    // Records that the user (its uuid) confirmed the version of the legal documents.
    static ZRCommandResult recordLegalConfirmation(int legalVersion, const QString& userUuid);
    // Completes a profile that was just created for a new account: the first version of
    // the legal documents counts as confirmed by the profile's own user (fallbackUuid
    // when that user cannot be read) and the account's cloud user id is stored. Both or
    // neither.
    static ZRCommandResult completeNewProfile(const QString& cloudUserId,
                                              const QUuid& fallbackUuid);
    // Gives the user the time of its last sync reminder and stores the user; when that
    // fails the user keeps the time it had.
    static ZRCommandResult storeSyncReminderTime(ZRUser& user, const QDateTime& time);

    // Closes the open profile's database (a sign-in that is given up, or a process that
    // ends at once).
    static void closeProfile();
};
