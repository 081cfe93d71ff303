#include "ZRSqlCipherDriver.h"

#include "ZRSqlCipherResult.h"

#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringView>

#ifdef ZR_TEST_HOOKS
#include <atomic>
#include <csignal>
#endif

// The SQLCipher build of the header, not the plain SQLite one beside it.
#include <sqlcipher/sqlite3.h>

Q_DECLARE_OPAQUE_POINTER(sqlite3*)
Q_DECLARE_METATYPE(sqlite3*)

namespace {

const char* const kNotKeyed = "database connection is not keyed";
const char* const kEmptyKey = "an empty key is refused: the file would not be enciphered";
const char* const kKeyInUse =
    "the connection's key is in use: its key and cipher settings can no longer change "
    "(PRAGMA rekey changes the key of the file)";

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Skips white space, comments and (when asked) statement separators from pos on.
qsizetype skipBlank(QStringView sql, qsizetype pos, bool separators)
{
    const qsizetype n = sql.size();
    while (pos < n) {
        const QChar c = sql.at(pos);
        if (c.isSpace() || (separators && c == QLatin1Char(';'))) {
            ++pos;
        } else if (c == QLatin1Char('-') && pos + 1 < n && sql.at(pos + 1) == QLatin1Char('-')) {
            while (pos < n && sql.at(pos) != QLatin1Char('\n')) {
                ++pos;
            }
        } else if (c == QLatin1Char('/') && pos + 1 < n && sql.at(pos + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), pos + 2);
            pos = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return pos;
}

bool startsWithPragma(QStringView sql)
{
    const QLatin1String pragma("PRAGMA");
    const qsizetype pos = skipBlank(sql, 0, false);
    if (!sql.mid(pos).startsWith(pragma, Qt::CaseInsensitive)) {
        return false;
    }
    const qsizetype after = pos + pragma.size();
    return after >= sql.size() || !isIdentifierChar(sql.at(after));
}

// Whether the statement is a pragma that takes key material ("PRAGMA [schema.]key = ...").
bool isKeyPragma(QStringView sql)
{
    qsizetype pos = skipBlank(sql, 0, false) + 6;
    pos = skipBlank(sql, pos, false);
    qsizetype start = pos;
    while (pos < sql.size() && isIdentifierChar(sql.at(pos))) {
        ++pos;
    }
    qsizetype end = pos;
    pos = skipBlank(sql, pos, false);
    if (pos < sql.size() && sql.at(pos) == QLatin1Char('.')) {
        start = skipBlank(sql, pos + 1, false);
        end = start;
        while (end < sql.size() && isIdentifierChar(sql.at(end))) {
            ++end;
        }
    }
    const QStringView name = sql.mid(start, end - start);
    for (const char* pKeyName : {"key", "rekey", "hexkey", "hexrekey"}) {
        if (name.compare(QLatin1String(pKeyName), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Whether anything but blanks follows the first statement. SQLCipher carries out its key
// pragmas while it prepares them, so a pragma must be checked for a second statement before
// it is prepared. Only for pragmas: a trigger has semicolons of its own.
bool hasSecondStatement(QStringView sql)
{
    const qsizetype n = sql.size();
    qsizetype pos = 0;
    while (pos < n) {
        pos = skipBlank(sql, pos, false);
        if (pos >= n) {
            break;
        }
        const QChar c = sql.at(pos);
        if (c == QLatin1Char(';')) {
            return skipBlank(sql, pos + 1, true) < n;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
            c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            // A doubled quote inside stands for the quote itself, which this loop also skips.
            const qsizetype end = sql.indexOf(close, pos + 1);
            pos = end < 0 ? n : end + 1;
        } else {
            ++pos;
        }
    }
    return false;
}

#ifdef ZR_TEST_HOOKS
std::atomic<quint64> g_statementsRun{0};
std::atomic<quint64> g_killAfterStatement{0};
#endif

QMutex& registryMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<QString>& registeredNames()
{
    static QSet<QString> names;
    return names;
}

} // namespace

QVariant::Type ZRSqlCipherDriver::typeOfDeclaration(const QString& declared)
{
    const QString type = declared.toLower();
    if (type.contains(QLatin1String("int"))) {
        return QVariant::LongLong;
    }
    if (type.contains(QLatin1String("char")) || type.contains(QLatin1String("clob")) ||
        type.contains(QLatin1String("text"))) {
        return QVariant::String;
    }
    if (type.contains(QLatin1String("blob"))) {
        return QVariant::ByteArray;
    }
    if (type.contains(QLatin1String("real")) || type.contains(QLatin1String("floa")) ||
        type.contains(QLatin1String("doub")) || type.contains(QLatin1String("numeric")) ||
        type.contains(QLatin1String("decimal"))) {
        return QVariant::Double;
    }
    if (type.startsWith(QLatin1String("bool"))) {
        return QVariant::Bool;
    }
    return QVariant::String;
}

ZRSqlCipherDriver::ZRSqlCipherDriver(QObject* parent) : QSqlDriver(parent) {}

ZRSqlCipherDriver::~ZRSqlCipherDriver()
{
    close();
}

bool ZRSqlCipherDriver::registerDriver(const QString& name)
{
    if (name.isEmpty()) {
        return false;
    }
    QMutexLocker locker(&registryMutex());
    if (!registeredNames().contains(name)) {
        QSqlDatabase::registerSqlDriver(name, new QSqlDriverCreator<ZRSqlCipherDriver>);
        registeredNames().insert(name);
    }
    return true;
}

#ifdef ZR_TEST_HOOKS
quint64 ZRSqlCipherDriver::statementsRun()
{
    return g_statementsRun.load();
}

void ZRSqlCipherDriver::setKillAfterStatement(quint64 number)
{
    g_killAfterStatement.store(number);
}

void ZRSqlCipherDriver::noteStatementRun()
{
    const quint64 number = ++g_statementsRun;
    if (number == g_killAfterStatement.load()) {
        std::raise(SIGKILL);
    }
}
#endif

bool ZRSqlCipherDriver::isKeyed() const
{
    return m_pDb && m_keyed;
}

bool ZRSqlCipherDriver::isInTransaction() const
{
    return m_pDb && sqlite3_get_autocommit(m_pDb) == 0;
}

bool ZRSqlCipherDriver::hasFeature(DriverFeature feature) const
{
    switch (feature) {
    case Transactions:
    case BLOB:
    case Unicode:
    case PreparedQueries:
    case PositionalPlaceholders:
    case NamedPlaceholders:
    case LastInsertId:
    case SimpleLocking:
    case FinishQuery:
        return true;
    case QuerySize:
    case LowPrecisionNumbers:
    case EventNotifications:
    case BatchOperations:
    case MultipleResultSets:
    case CancelQuery:
        return false;
    }
    return false;
}

bool ZRSqlCipherDriver::open(const QString& db, const QString& user, const QString& password,
                             const QString& host, int port, const QString& connOpts)
{
    Q_UNUSED(user)
    Q_UNUSED(password)
    Q_UNUSED(host)
    Q_UNUSED(port)
    if (isOpen()) {
        close();
    }

    int busyTimeout = DefaultBusyTimeout;
    bool readOnly = false;
    const QStringList options = connOpts.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& option : options) {
        const QString name = option.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = option.section(QLatin1Char('='), 1).trimmed();
        if (name == QLatin1String("QSQLITE_BUSY_TIMEOUT")) {
            bool ok = false;
            const int timeout = value.toInt(&ok);
            if (ok && timeout >= 0) {
                busyTimeout = timeout;
            }
        } else if (name == QLatin1String("QSQLITE_OPEN_READONLY")) {
            readOnly = true;
        }
    }

    const int flags =
        readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* pDb = nullptr;
    const int rc = sqlite3_open_v2(db.toUtf8().constData(), &pDb, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(pDb ? sqlite3_errmsg(pDb) : sqlite3_errstr(rc));
        const int code = pDb ? sqlite3_errcode(pDb) : rc;
        sqlite3_close(pDb);
        setLastError(QSqlError(tr("Error opening database"), message, QSqlError::ConnectionError,
                               QString::number(code)));
        setOpenError(true);
        return false;
    }
    sqlite3_busy_timeout(pDb, busyTimeout);
    sqlite3_set_authorizer(pDb, &ZRSqlCipherDriver::authorize, this);
    m_pDb = pDb;
    m_keyed = false;
    m_keyInUse = false;
    setOpen(true);
    setOpenError(false);
    return true;
}

void ZRSqlCipherDriver::close()
{
    if (!m_pDb) {
        return;
    }
    for (ZRSqlCipherResult* pResult : qAsConst(m_results)) {
        pResult->finalizeStatement();
    }
    // Every statement of ours is finalized; v2 still copes with any a caller left.
    sqlite3_close_v2(m_pDb);
    m_pDb = nullptr;
    m_keyed = false;
    m_keyInUse = false;
    setOpen(false);
    setOpenError(false);
}

QSqlResult* ZRSqlCipherDriver::createResult() const
{
    return new ZRSqlCipherResult(const_cast<ZRSqlCipherDriver*>(this));
}

bool ZRSqlCipherDriver::beginTransaction()
{
    return runTransactionStatement(QStringLiteral("BEGIN"), tr("Unable to begin transaction"));
}

bool ZRSqlCipherDriver::commitTransaction()
{
    return runTransactionStatement(QStringLiteral("COMMIT"), tr("Unable to commit transaction"));
}

bool ZRSqlCipherDriver::rollbackTransaction()
{
    return runTransactionStatement(QStringLiteral("ROLLBACK"),
                                   tr("Unable to roll back transaction"));
}

bool ZRSqlCipherDriver::runTransactionStatement(const QString& sql, const QString& driverText)
{
    if (!isOpen()) {
        setLastError(QSqlError(driverText, tr("Database is not open"), QSqlError::TransactionError,
                               QString::number(SQLITE_MISUSE)));
        return false;
    }
    QSqlError error;
    sqlite3_stmt* pStmt = prepareStatement(sql, nullptr, &error);
    if (!pStmt) {
        setLastError(QSqlError(driverText, error.databaseText(), QSqlError::TransactionError,
                               error.nativeErrorCode()));
        return false;
    }
    const int rc = sqlite3_step(pStmt);
    noteStatementRun();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        setLastError(connectionError(driverText, QSqlError::TransactionError));
        sqlite3_finalize(pStmt);
        return false;
    }
    sqlite3_finalize(pStmt);
    return true;
}

QStringList ZRSqlCipherDriver::tables(QSql::TableType type) const
{
    QStringList result;
    if (!isOpen()) {
        return result;
    }
    QString where;
    if (type & QSql::Tables) {
        where = QStringLiteral("type = 'table'");
    }
    if (type & QSql::Views) {
        where += (where.isEmpty() ? QString() : QStringLiteral(" OR ")) +
                 QStringLiteral("type = 'view'");
    }
    if (!where.isEmpty()) {
        QSqlQuery query(createResult());
        query.setForwardOnly(true);
        if (query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE (") + where +
                       QStringLiteral(") AND name NOT LIKE 'sqlite!_%' ESCAPE '!' "
                                      "ORDER BY name"))) {
            while (query.next()) {
                result.append(query.value(0).toString());
            }
        }
    }
    if ((type & QSql::SystemTables) != 0) {
        result.append(QStringLiteral("sqlite_master"));
    }
    return result;
}

QSqlRecord ZRSqlCipherDriver::record(const QString& tableName) const
{
    QSqlRecord result;
    if (!isOpen() || tableName.isEmpty()) {
        return result;
    }
    QSqlQuery query(createResult());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("PRAGMA table_info(") + escapeIdentifier(tableName, TableName) +
                    QLatin1Char(')'))) {
        return result;
    }
    // Columns of table_info: cid, name, type, notnull, dflt_value, pk.
    while (query.next()) {
        QSqlField field(query.value(1).toString(), typeOfDeclaration(query.value(2).toString()),
                        tableName);
        field.setRequired(query.value(3).toInt() != 0);
        field.setDefaultValue(query.value(4));
        field.setAutoValue(
            query.value(5).toInt() == 1 &&
            query.value(2).toString().compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0);
        result.append(field);
    }
    return result;
}

QSqlIndex ZRSqlCipherDriver::primaryIndex(const QString& tableName) const
{
    QSqlIndex index(tableName);
    if (!isOpen() || tableName.isEmpty()) {
        return index;
    }
    QSqlQuery query(createResult());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("PRAGMA table_info(") + escapeIdentifier(tableName, TableName) +
                    QLatin1Char(')'))) {
        return index;
    }
    while (query.next()) {
        if (query.value(5).toInt() > 0) {
            index.append(QSqlField(query.value(1).toString(),
                                   typeOfDeclaration(query.value(2).toString()), tableName));
        }
    }
    return index;
}

QString ZRSqlCipherDriver::escapeIdentifier(const QString& identifier, IdentifierType type) const
{
    if (isIdentifierEscaped(identifier, type)) {
        return identifier;
    }
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString ZRSqlCipherDriver::formatValue(const QSqlField& field, bool trimStrings) const
{
    if (field.isNull()) {
        return QStringLiteral("NULL");
    }
    switch (field.type()) {
    case QVariant::Bool:
        return field.value().toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QVariant::ByteArray:
        return QStringLiteral("X'") + QString::fromLatin1(field.value().toByteArray().toHex()) +
               QLatin1Char('\'');
    case QVariant::DateTime:
        return QLatin1Char('\'') + field.value().toDateTime().toString(Qt::ISODateWithMs) +
               QLatin1Char('\'');
    default:
        return QSqlDriver::formatValue(field, trimStrings);
    }
}

QVariant ZRSqlCipherDriver::handle() const
{
    return QVariant::fromValue(m_pDb);
}

sqlite3_stmt* ZRSqlCipherDriver::prepareStatement(const QString& sql, StatementInfo* pInfo,
                                                  QSqlError* error) const
{
    const auto fail = [error](const QString& driverText, const QString& databaseText, int code) {
        *error =
            QSqlError(driverText, databaseText, QSqlError::StatementError, QString::number(code));
        return nullptr;
    };
    if (!m_pDb) {
        return fail(tr("Unable to execute statement"), tr("Database is not open"), SQLITE_MISUSE);
    }
    const bool pragma = startsWithPragma(sql);
    if (!m_keyed && !pragma) {
        return fail(tr("Unable to execute statement"), QString::fromLatin1(kNotKeyed),
                    RefusedErrorCode);
    }
    if (pragma && hasSecondStatement(sql)) {
        return fail(tr("Unable to execute statement"),
                    tr("Unable to execute multiple statements at a time"), SQLITE_MISUSE);
    }

    m_prepare = PrepareState();
    m_prepare.active = true;
    sqlite3_stmt* pStmt = nullptr;
    const void* pTail = nullptr;
    const int rc = sqlite3_prepare16_v2(m_pDb, sql.utf16(), (sql.size() + 1) * int(sizeof(QChar)),
                                        &pStmt, &pTail);
    const PrepareState state = m_prepare;
    m_prepare = PrepareState();

    if (rc != SQLITE_OK) {
        sqlite3_finalize(pStmt);
        if (rc == SQLITE_AUTH && !state.refusal.isEmpty()) {
            return fail(tr("Unable to execute statement"), state.refusal, RefusedErrorCode);
        }
        // SQLite quotes the text near a syntax error, which in a key statement is the key.
        const QString message = pragma && isKeyPragma(sql)
                                    ? tr("malformed key statement")
                                    : QString::fromUtf8(sqlite3_errmsg(m_pDb));
        return fail(tr("Unable to execute statement"), message, sqlite3_errcode(m_pDb));
    }
    if (!pStmt) {
        return fail(tr("Unable to execute statement"), tr("No statement given"), SQLITE_MISUSE);
    }
    const int tailOffset =
        pTail ? int(static_cast<const QChar*>(pTail) - reinterpret_cast<const QChar*>(sql.utf16()))
              : sql.size();
    if (skipBlank(sql, tailOffset, true) < sql.size()) {
        sqlite3_finalize(pStmt);
        return fail(tr("Unable to execute statement"),
                    tr("Unable to execute multiple statements at a time"), SQLITE_MISUSE);
    }
    if (state.keysConnection) {
        const_cast<ZRSqlCipherDriver*>(this)->m_keyed = true;
    }
    if (pInfo) {
        *pInfo = state.info;
        pInfo->cipherOnly = state.cipherPragma && !state.otherAction;
    }
    return pStmt;
}

void ZRSqlCipherDriver::noteExecuted(const StatementInfo& info) const
{
    if (m_keyed && !info.cipherOnly) {
        m_keyInUse = true;
    }
}

QSqlError ZRSqlCipherDriver::connectionError(const QString& driverText,
                                             QSqlError::ErrorType type) const
{
    const int code = m_pDb ? sqlite3_errcode(m_pDb) : SQLITE_MISUSE;
    QString message = m_pDb ? QString::fromUtf8(sqlite3_errmsg(m_pDb)) : tr("Database is not open");
    if (code == SQLITE_AUTH && !m_keyed) {
        message = QString::fromLatin1(kNotKeyed);
    }
    return QSqlError(driverText, message, type, QString::number(code));
}

void ZRSqlCipherDriver::addResult(ZRSqlCipherResult* pResult) const
{
    m_results.append(pResult);
}

void ZRSqlCipherDriver::removeResult(ZRSqlCipherResult* pResult) const
{
    m_results.removeOne(pResult);
}

int ZRSqlCipherDriver::authorize(void* pContext, int action, const char* pArg1, const char* pArg2,
                                 const char* pDatabase, const char* pTrigger)
{
    Q_UNUSED(pTrigger)
    auto* pDriver = static_cast<ZRSqlCipherDriver*>(pContext);
    PrepareState& state = pDriver->m_prepare;
    const auto refuse = [&state](const char* reason) {
        if (state.refusal.isEmpty()) {
            state.refusal = QString::fromLatin1(reason);
        }
        return SQLITE_DENY;
    };

    if (state.active && state.cipherPragma) {
        // SQLCipher's own statements inside a cipher pragma (the migration runs some).
        return pDriver->m_keyed ? SQLITE_OK : refuse(kNotKeyed);
    }
    if (action == SQLITE_PRAGMA && pArg1) {
        const QByteArray name = QByteArray(pArg1).toLower();
        const bool hasValue = pArg2 && *pArg2;
        const bool onMain = !pDatabase || qstricmp(pDatabase, "main") == 0;
        if (name == "key" || name == "hexkey") {
            if (!hasValue) {
                return refuse(kEmptyKey);
            }
            if (pDriver->m_keyInUse) {
                return refuse(kKeyInUse);
            }
            state.cipherPragma = state.cipherPragma || state.active;
            if (onMain && state.active) {
                state.keysConnection = true;
            }
            return SQLITE_OK;
        }
        if (name == "rekey" || name == "hexrekey") {
            if (!pDriver->m_keyed) {
                return refuse(kNotKeyed);
            }
            return hasValue ? SQLITE_OK : refuse(kEmptyKey);
        }
        if (name == "cipher" || name.startsWith("cipher_") || name == "kdf_iter" ||
            name == "fast_kdf_iter") {
            // Reading a setting is always fine, and so are the defaults of new connections;
            // changing the settings of a file in use would leave pages it cannot read.
            if (pDriver->m_keyInUse && pArg2 && !name.startsWith("cipher_default_")) {
                return refuse(kKeyInUse);
            }
            state.cipherPragma = state.cipherPragma || state.active;
            return SQLITE_OK;
        }
    }
    if (!pDriver->m_keyed) {
        return refuse(kNotKeyed);
    }
    if (state.active) {
        state.otherAction = true;
        if (action == SQLITE_INSERT) {
            state.info.insert = true;
        }
    }
    return SQLITE_OK;
}
