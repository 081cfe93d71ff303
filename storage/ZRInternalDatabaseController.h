#pragma once

#include "ZRGenericDao.h"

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
    // Re-keys the open file. Empty key material does nothing and answers true;
    // malformed key material or a failed re-key is logged (without the key) and
    // answers false, so the caller can keep the old registration id.
    bool storeRegistrationID(const QString& keyMaterial);

    // The wait while the upgrade notice is shown before a migration (5000 ms);
    // tests shorten it.
    static void setMigrationWaitMilliseconds(int milliseconds);
    static int migrationWaitMilliseconds();

    // Registers the enciphering driver under the driver name of the text table
    // (once per process) and answers that name.
    static QString registerDriver();

private:
    bool runKeyStatement(QSqlQuery& query, const QString& keyMaterial);
    int readNixan();
    void writeNixan();

    bool m_optimizationsEnabled = false;
};
