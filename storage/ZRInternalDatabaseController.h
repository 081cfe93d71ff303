#pragma once

#include "ZRGenericDao.h"

#include <functional>

class QSqlQuery;

// Opens, keys, re-keys and closes the signed-in user's enciphered database and
// starts the schema work on it. The connection is added with the enciphering
// driver, which this class registers before it first adds a connection.
//
// Key material is empty or 40 upper-case hexadecimal characters. Only non-empty
// well-formed key material ever reaches the key or re-key statement: a file
// opened without key material stays unusable (the driver refuses statements on
// an unkeyed connection), so it can neither be read nor written in the clear.
class ZRInternalDatabaseController : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRInternalDatabaseController(const QString& connectionName, QObject* parent);
    ~ZRInternalDatabaseController() override;

    void setOptimizationsEnabled(bool enabled);
    bool optimizationsEnabled() const { return m_optimizationsEnabled; }

    // Throws ZRException (the settings service's for an unknown user, code 4 when
    // the file cannot be opened).
    void initDatabaseConnection(const QString& userName);
    void initDatabaseConnectionPrivate(const QString& filePath,
                                       const QString& databaseEncryptionKey,
                                       const QString& userName = QString());
    bool openWithAlternativeSystemIdentifiers(const QString& userName);
    bool closeDatabaseConnection();
    // Throws ZRException code 18 (schema error, a file that does not decipher) or
    // 19 (the stored version is newer than this program allows).
    void updateDatabase();
    bool createTables();
    // Re-keys the open file in one transaction. Empty key material does nothing and
    // answers true; malformed key material or a failed re-key is logged (without the
    // key) and answers false, so the caller can keep the old registration id. A re-key
    // counts as done only once a connection of its own reads the file with the new key;
    // after a failed one the connection is opened again with the old key. This re-keys
    // only: a change of a user's registration id goes through changeRegistrationID.
    bool storeRegistrationID(const QString& keyMaterial);
    // The crash-safe change of a user's registration id; the contract is stated at
    // ZRDatabase::changeRegistrationID, which forwards here.
    bool changeRegistrationID(const QString& userName, const QString& registrationId);

    // The points of changeRegistrationID, in their order.
    enum class RegistrationIdChangeStep
    {
        PreviousIdStored,   // the current id is kept as the previous one
        IdStored,           // the new id is stored
        Rekeying,           // the re-key statement is about to run
        Rekeyed,            // the re-key is committed: the file reads with the new key
        DroppingPreviousId, // the previous id is removed next
        Finished            // the previous id is gone
    };
    // Called at each point of changeRegistrationID; tests end the process there to prove
    // that the next opening still reads the file. Empty by default.
    static void
    setRegistrationIdChangeObserver(std::function<void(RegistrationIdChangeStep)> observer);

    // The wait while the upgrade notice is shown before a migration (5000 ms);
    // tests shorten it.
    static void setMigrationWaitMilliseconds(int milliseconds);
    static int migrationWaitMilliseconds();

    // Registers the enciphering driver under the driver name of the text table
    // (once per process) and answers that name.
    static QString registerDriver();

private:
    bool runKeyStatement(QSqlQuery& query, const QString& keyMaterial);
    // A change of the registration id that did not finish: the file may still have the
    // previous id's key. Keys the connection with it; true when the file reads.
    bool openWithPreviousRegistrationID(QSqlQuery& query, const QString& keyMaterial,
                                        const QString& userName);
    // Completes a change of the registration id that did not finish: re-keys a file that
    // still reads with the previous id to the current one, and then removes the previous id.
    void finishRegistrationIdChange(const QString& userName);
    // Whether a transaction is open on the connection.
    bool inTransaction() const;
    // Whether a connection of its own, read-only, reads the file with the key material.
    bool fileReadsWith(const QString& filePath, const QString& keyMaterial);
    // Moves the file from the earlier format to the current one through a copy beside it
    // (SQLCipher's migration on the copy, which then replaces the file), so that a process
    // that dies at any point leaves the file in one format or the other. Closes the
    // connection first and opens it again, unkeyed, on the file as it then is. True when
    // the file moved; false leaves it as it was.
    bool migrateEarlierFormat(const QString& filePath, const QString& keyMaterial);
    // Removes the copies an unfinished migration left beside the file: they are never the
    // only copy of anything, and while SQLCipher's is there every later migration fails.
    static void removeMigrationLeftovers(const QString& filePath);
    // The key scheme marker (ZRRegistryKeys::kKeySchemeCurrent, else its earlier name), as a
    // number: 0 when absent or not a number. Logs what it means.
    int readKeySchemeMarker();
    // Writes the marker 1 and drops its earlier name.
    void writeKeySchemeMarker();

    bool m_optimizationsEnabled = false;
    // The key material the open connection reads the file with; empty while it reads
    // nothing. Kept in memory only and never logged.
    QString m_keyMaterial;
};
