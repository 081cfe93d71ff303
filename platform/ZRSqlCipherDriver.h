#pragma once

#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <QVector>

struct sqlite3;
struct sqlite3_stmt;
class ZRSqlCipherResult;

// Qt SQL driver for enciphered SQLite files on SQLCipher's C API.
//
// The key is given as a statement after opening: "PRAGMA key = '...'". Until a connection
// has been keyed with a non-empty key it refuses every statement except the cipher
// configuration pragmas ("PRAGMA key", "PRAGMA hexkey", "PRAGMA cipher", "PRAGMA cipher_...",
// "PRAGMA kdf_iter", "PRAGMA fast_kdf_iter"), so nothing is ever written to the file unenciphered.
// An empty key and a rekey to an empty key are refused on every connection. Once a statement has
// worked on the file under the key, the key and the cipher settings stay as they are for the life
// of the connection (a second "PRAGMA key" then would write pages under two keys and make the file
// unreadable); "PRAGMA rekey" changes the key of the whole file. Refusals are statement errors with
// the native code "23" (SQLite's SQLITE_AUTH); every other error carries SQLite's own primary
// result code, such as "26" for a file that does not decipher.
//
// Connect options (separated by ";"): QSQLITE_BUSY_TIMEOUT=<milliseconds> (default 5000),
// how long a statement waits for another connection's lock; QSQLITE_OPEN_READONLY.
class ZRSqlCipherDriver : public QSqlDriver
{
    Q_OBJECT

public:
    // Native error code of a statement the driver refuses by its keying rules.
    static constexpr int RefusedErrorCode = 23;
    // Busy timeout when the connect options name none.
    static constexpr int DefaultBusyTimeout = 5000;

    explicit ZRSqlCipherDriver(QObject* parent = nullptr);
    ~ZRSqlCipherDriver() override;

    // Makes the driver available to QSqlDatabase::addDatabase under the given name. Safe to
    // call any number of times from any thread: each name is registered once. Answers false
    // only for an empty name.
    static bool registerDriver(const QString& name);

    // Whether the open connection has been keyed with a non-empty key.
    bool isKeyed() const;
    // Whether a transaction is open on the connection, however it was begun (BEGIN,
    // SAVEPOINT); false once SQLite has rolled one back by itself after an error.
    bool isInTransaction() const;

#ifdef ZR_TEST_HOOKS
    // Test builds only (the fault harness). Every statement that a connection of this driver
    // runs counts once, whatever its outcome: each exec of a query and each BEGIN, COMMIT and
    // ROLLBACK of a transaction, on all connections of the process together.
    static quint64 statementsRun();
    // Ends the process with SIGKILL, as a crash would, right after the statement of that
    // number (counted as statementsRun counts) has run and before its caller learns how it
    // went; 0 never ends it.
    static void setKillAfterStatement(quint64 number);
#endif

    // The Qt type of a column declared with the given SQL type, after SQLite's affinity
    // rules; the type of the NULLs read from such a column.
    static QVariant::Type typeOfDeclaration(const QString& declared);

    bool hasFeature(DriverFeature feature) const override;
    bool open(const QString& db, const QString& user, const QString& password, const QString& host,
              int port, const QString& connOpts) override;
    void close() override;
    QSqlResult* createResult() const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    QStringList tables(QSql::TableType type) const override;
    QSqlRecord record(const QString& tableName) const override;
    QSqlIndex primaryIndex(const QString& tableName) const override;
    QString escapeIdentifier(const QString& identifier, IdentifierType type) const override;
    QString formatValue(const QSqlField& field, bool trimStrings) const override;
    QVariant handle() const override;

private:
    friend class ZRSqlCipherResult;

    // What a prepared statement does, as far as the keying rules care.
    struct StatementInfo
    {
        // It inserts rows.
        bool insert = false;
        // It is nothing but cipher configuration pragmas.
        bool cipherOnly = false;
    };

    // What the authorizer learnt about the statement being prepared.
    struct PrepareState
    {
        // One of our prepares runs (the authorizer is also asked while statements run).
        bool active = false;
        // The statement gives the main database a non-empty key.
        bool keysConnection = false;
        // The statement is a cipher pragma; what is asked after it comes from SQLCipher.
        bool cipherPragma = false;
        // The statement does anything else.
        bool otherAction = false;
        StatementInfo info;
        // Why the statement was refused, for the error.
        QString refusal;
    };

    // Prepares exactly one statement under the keying rules. On failure answers null and
    // fills the error (a statement error).
    sqlite3_stmt* prepareStatement(const QString& sql, StatementInfo* pInfo,
                                   QSqlError* error) const;
    // A statement of the given kind ran on the file.
    void noteExecuted(const StatementInfo& info) const;
    // A statement ran, whatever its outcome (counted in test builds only).
#ifdef ZR_TEST_HOOKS
    static void noteStatementRun();
#else
    static void noteStatementRun() {}
#endif
    // An error carrying the connection's current SQLite message and primary code.
    QSqlError connectionError(const QString& driverText, QSqlError::ErrorType type) const;
    bool runTransactionStatement(const QString& sql, const QString& driverText);
    void addResult(ZRSqlCipherResult* pResult) const;
    void removeResult(ZRSqlCipherResult* pResult) const;
    static int authorize(void* pContext, int action, const char* pArg1, const char* pArg2,
                         const char* pDatabase, const char* pTrigger);

    sqlite3* m_pDb = nullptr;
    bool m_keyed = false;
    // A statement other than the cipher pragmas has run on the file under the key.
    mutable bool m_keyInUse = false;
    mutable PrepareState m_prepare;
    mutable QVector<ZRSqlCipherResult*> m_results;
};
