#pragma once

#include "ZRGenericDao.h"

#include <QString>

class QSqlQuery;
class ZRUser;

// The local user of a user database, with the legal documents downloaded from the
// cloud service and the user's confirmations of legal versions.
//
// A user database holds one user row. The first storeUser of a record with id 0
// inserts it (id 1 in a new database); every later store of the loaded record
// replaces it. The row keeps the password text exactly as the record carries it (the
// login stores a digest there) and lives only in the enciphered file: the statement
// names its password column, so a failure never logs the bound password
// (ZRGenericDao::logSqlError hides the text values of such a statement).
//
// Times: the change time is milliseconds since the epoch, read back in UTC; the time
// of the last reminder to synchronise is milliseconds since the epoch, read back as
// local time. Flags are stored as 1 or 0 and read back as "not 0" (deleted flag,
// confirmed flag) or "exactly 1" (changed flag); the changed flag is applied before
// the change time, so loading never re-stamps the record.
//
// Legal documents are rows of (language number 1 "de", 2 "en", 3 "pt", kind of
// ZRLegalDocumentKind, text), replaced as a whole after a download: the REST service
// calls deleteAllLegalDocuments and then storeLegalDocument for every document.
// Reading a document takes the one stored last for its language and kind.
//
// Every operation answers false while the connection is not valid, without a log. A
// failing statement is logged with logSqlError and gives false, except where a
// comment says otherwise.
class ZRUserDao : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRUserDao(const QString& connectionName, QObject* parent);

    // Inserts the record (id 0: the database gives the id, which the record takes) or
    // replaces the row of its id, under a transaction guard (which joins a caller's
    // transaction). The record's changed flag and time stay as they are. When the
    // share is rolled back (a failing commit, or the caller's transaction) a new
    // record gets id 0 back. False for a null record.
    bool storeUser(ZRUser* user);
    // Fills the record from the row of the id: every column, the local user id
    // included. False, with the record as it was, when no row has the id.
    bool loadUser(int id, ZRUser& user);
    // Writes the confirmed flag (1 or 0) of the user row.
    bool setUserConfirmed(bool confirmed);
    // Writes the cloud user id of the user row.
    bool updateCloudIDForUser(const QString& cloudID);
    // True when the stored user has exactly this cloud id; false for any other id,
    // and when no cloud id (or an empty one) is stored.
    bool checkUserCloudIDExistence(const QString& cloudID);

    // Stores a confirmation of a legal version for the user UUID (braced text). An
    // empty text, or one that is no UUID, takes the stored user's UUID instead; false
    // without a log when there is no user row then. No transaction.
    bool storeLegalConfirmation(int legalVersion, const QString& userUuid, bool confirmed);
    // Stores one document's text under its language number and kind.
    bool storeLegalDocument(int language, int kind, const QString& text);
    // The highest legal version the user has confirmed; false (version as it was)
    // when none is stored. A failing statement answers false without a log.
    bool loadLegalVersion(int& version);
    // The text of a document; false (text as it was) when none is stored.
    bool loadLegalDocumentText(int language, int kind, QString& text);
    // Removes every stored legal document.
    bool deleteAllLegalDocuments();

private:
    // A statement of the user store with the user table's name and the column list
    // filled in where it has placeholders for them.
    QString userStatement(qint64 textId) const;
    // The user's fields from a row of the user-by-id statement.
    static void fillUser(ZRUser& user, const QSqlQuery& query);
};
