#include "ZRSqlCipherResult.h"

#include "ZRSqlCipherDriver.h"

#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QTime>

// The SQLCipher build of the header, not the plain SQLite one beside it.
#include <sqlcipher/sqlite3.h>

#include <limits>

Q_DECLARE_OPAQUE_POINTER(sqlite3_stmt*)
Q_DECLARE_METATYPE(sqlite3_stmt*)

namespace {

QVariant::Type typeOfColumn(sqlite3_stmt* pStmt, int column)
{
    return ZRSqlCipherDriver::typeOfDeclaration(
        QString::fromUtf8(sqlite3_column_decltype(pStmt, column)));
}

// The text with U+FFFD in place of each surrogate that is not half of a pair. SQLite takes
// a lone high surrogate together with whatever follows it as one pair, so the next
// character would be lost; valid text is returned as it is, without a copy.
QString withValidSurrogates(const QString& text)
{
    const int size = text.size();
    const QChar* pIn = text.constData();
    int i = 0;
    while (i < size) {
        if (!pIn[i].isSurrogate()) {
            ++i;
        } else if (pIn[i].isHighSurrogate() && i + 1 < size && pIn[i + 1].isLowSurrogate()) {
            i += 2;
        } else {
            break;
        }
    }
    if (i == size) {
        return text;
    }
    QString valid = text;
    QChar* pOut = valid.data();
    while (i < size) {
        if (!pOut[i].isSurrogate()) {
            ++i;
        } else if (pOut[i].isHighSurrogate() && i + 1 < size && pOut[i + 1].isLowSurrogate()) {
            i += 2;
        } else {
            pOut[i] = QChar(QChar::ReplacementCharacter);
            ++i;
        }
    }
    return valid;
}

} // namespace

ZRSqlCipherResult::ZRSqlCipherResult(ZRSqlCipherDriver* pDriver)
    : QSqlResult(pDriver), m_pDriver(pDriver)
{
    if (pDriver) {
        pDriver->addResult(this);
    }
}

ZRSqlCipherResult::~ZRSqlCipherResult()
{
    if (m_pDriver) {
        m_pDriver->removeResult(this);
    }
    finalizeStatement();
}

QVariant ZRSqlCipherResult::handle() const
{
    return QVariant::fromValue(m_pStmt);
}

void ZRSqlCipherResult::finalizeStatement()
{
    if (m_pStmt) {
        sqlite3_finalize(m_pStmt);
        m_pStmt = nullptr;
    }
    m_pendingRow = false;
    m_done = true;
}

void ZRSqlCipherResult::clearRows()
{
    m_rows.clear();
    m_currentRowCopied = false;
    m_pendingRow = false;
    m_rowsAffected = -1;
    m_lastInsertId = QVariant();
}

bool ZRSqlCipherResult::reset(const QString& query)
{
    return prepare(query) && exec();
}

bool ZRSqlCipherResult::prepare(const QString& query)
{
    finalizeStatement();
    clearRows();
    m_record = QSqlRecord();
    m_nullTypes.clear();
    m_columns = 0;
    m_info = ZRSqlCipherDriver::StatementInfo();
    m_parameterNames.clear();
    m_prepareError = QSqlError();
    setActive(false);
    setSelect(false);
    setAt(QSql::BeforeFirstRow);

    if (!m_pDriver || !m_pDriver->isOpen()) {
        setStatementError(QObject::tr("Unable to prepare statement"), SQLITE_MISUSE);
        m_prepareError = lastError();
        return false;
    }
    QSqlError error;
    m_pStmt = m_pDriver->prepareStatement(query, &m_info, &error);
    if (!m_pStmt) {
        m_prepareError = error;
        setLastError(error);
        return false;
    }
    const int parameters = sqlite3_bind_parameter_count(m_pStmt);
    m_parameterNames.resize(parameters);
    for (int parameter = 1; parameter <= parameters; ++parameter) {
        // Qt hands named placeholders (":name") to the statement as they stand and turns
        // each "?" into a name of its own, so nearly every parameter has a name.
        const char* pName = sqlite3_bind_parameter_name(m_pStmt, parameter);
        if (pName && pName[0] != '?') {
            m_parameterNames[parameter - 1] = QString::fromUtf8(pName);
        }
    }
    m_columns = sqlite3_column_count(m_pStmt);
    m_nullTypes.reserve(m_columns);
    for (int column = 0; column < m_columns; ++column) {
        const QVariant::Type type = typeOfColumn(m_pStmt, column);
        m_nullTypes.append(type);
        m_record.append(QSqlField(QString::fromUtf8(sqlite3_column_name(m_pStmt, column)), type));
    }
    return true;
}

bool ZRSqlCipherResult::exec()
{
    clearRows();
    setActive(false);
    setAt(QSql::BeforeFirstRow);
    if (!m_pStmt) {
        if (m_prepareError.isValid()) {
            setLastError(m_prepareError);
        } else {
            setStatementError(QObject::tr("No statement prepared"), SQLITE_MISUSE);
        }
        return false;
    }
    if (!m_pDriver || !m_pDriver->m_pDb) {
        setStatementError(QObject::tr("Database is not open"), SQLITE_MISUSE);
        return false;
    }
    sqlite3* pDb = m_pDriver->m_pDb;
    sqlite3_reset(m_pStmt);
    sqlite3_clear_bindings(m_pStmt);
    m_done = false;
    if (!bindValues()) {
        sqlite3_clear_bindings(m_pStmt);
        m_done = true;
        return false;
    }

    const int changesBefore = sqlite3_total_changes(pDb);
    const int rc = step();
    ZRSqlCipherDriver::noteStatementRun();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        return false;
    }
    m_pendingRow = rc == SQLITE_ROW;
    m_pDriver->noteExecuted(m_info);
    m_rowsAffected = sqlite3_total_changes(pDb) != changesBefore ? sqlite3_changes(pDb) : 0;
    if (m_info.insert && m_rowsAffected > 0) {
        m_lastInsertId = QVariant(qlonglong(sqlite3_last_insert_rowid(pDb)));
    }
    setSelect(m_columns > 0);
    setActive(true);
    return true;
}

bool ZRSqlCipherResult::bindValues()
{
    const QVector<QVariant> values = boundValues();
    for (int parameter = 1; parameter <= m_parameterNames.size(); ++parameter) {
        const QString& name = m_parameterNames.at(parameter - 1);
        QVariant value;
        if (!name.isEmpty()) {
            value = boundValue(name);
        } else {
            // "?" or "?NNN" given straight to the statement.
            const char* pName = sqlite3_bind_parameter_name(m_pStmt, parameter);
            value = values.value(pName ? QByteArray(pName + 1).toInt() - 1 : parameter - 1);
        }
        if (!bindValue(parameter, value)) {
            return false;
        }
    }
    return true;
}

bool ZRSqlCipherResult::bindValue(int parameter, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_pStmt, parameter);
    } else {
        switch (value.userType()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(m_pStmt, parameter, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(m_pStmt, parameter, value.toLongLong());
            break;
        case QMetaType::ULongLong: {
            const qulonglong number = value.toULongLong();
            if (number <= qulonglong(std::numeric_limits<qint64>::max())) {
                rc = sqlite3_bind_int64(m_pStmt, parameter, qint64(number));
            } else {
                const QByteArray text = QByteArray::number(number);
                rc = sqlite3_bind_text(m_pStmt, parameter, text.constData(), text.size(),
                                       SQLITE_TRANSIENT);
            }
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_pStmt, parameter, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // A zero-length blob is a value, not NULL; sqlite3_bind_blob would make it NULL.
            rc = bytes.isEmpty() ? sqlite3_bind_zeroblob(m_pStmt, parameter, 0)
                                 : sqlite3_bind_blob(m_pStmt, parameter, bytes.constData(),
                                                     bytes.size(), SQLITE_TRANSIENT);
            break;
        }
        default: {
            QString text;
            switch (value.userType()) {
            case QMetaType::QDateTime:
                text = value.toDateTime().toString(Qt::ISODateWithMs);
                break;
            case QMetaType::QDate:
                text = value.toDate().toString(Qt::ISODate);
                break;
            case QMetaType::QTime:
                text = value.toTime().toString(Qt::ISODateWithMs);
                break;
            case QMetaType::QString:
                text = value.toString();
                break;
            default:
                if (!value.canConvert<QString>()) {
                    setStatementError(QObject::tr("Unable to bind a value of type %1")
                                          .arg(QString::fromLatin1(value.typeName())),
                                      SQLITE_MISMATCH);
                    return false;
                }
                text = value.toString();
                break;
            }
            text = withValidSurrogates(text);
            rc = sqlite3_bind_text16(m_pStmt, parameter, text.utf16(),
                                     text.size() * int(sizeof(QChar)), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK) {
        setStatementError(QObject::tr("Unable to bind parameters"), rc);
        return false;
    }
    return true;
}

int ZRSqlCipherResult::step()
{
    if (m_pendingRow) {
        m_pendingRow = false;
        return SQLITE_ROW;
    }
    if (m_done || !m_pStmt) {
        return SQLITE_DONE;
    }
    const int rc = sqlite3_step(m_pStmt);
    if (rc == SQLITE_ROW) {
        return rc;
    }
    if (rc == SQLITE_DONE) {
        finishStatement();
        return rc;
    }
    // With the v2 interface the step answers the specific code; take the message before the
    // reset (which answers the same code).
    setStatementError(QObject::tr("Unable to fetch row"), rc);
    finishStatement();
    return rc;
}

void ZRSqlCipherResult::finishStatement()
{
    // Resetting ends the statement's read transaction, so other connections can write.
    sqlite3_reset(m_pStmt);
    m_done = true;
}

void ZRSqlCipherResult::setStatementError(const QString& driverText, int code)
{
    QString message;
    if (m_pDriver && m_pDriver->m_pDb && sqlite3_errcode(m_pDriver->m_pDb) == code) {
        message = QString::fromUtf8(sqlite3_errmsg(m_pDriver->m_pDb));
    } else {
        message = QString::fromUtf8(sqlite3_errstr(code));
    }
    if (code == SQLITE_AUTH && m_pDriver && !m_pDriver->isKeyed()) {
        message = QStringLiteral("database connection is not keyed");
    }
    setLastError(QSqlError(driverText, message, QSqlError::StatementError, QString::number(code)));
}

QVariant ZRSqlCipherResult::columnValue(int column) const
{
    switch (sqlite3_column_type(m_pStmt, column)) {
    case SQLITE_INTEGER:
        // Integers stay exact whatever the precision policy, which only governs reals.
        return QVariant(qlonglong(sqlite3_column_int64(m_pStmt, column)));
    case SQLITE_FLOAT: {
        const double number = sqlite3_column_double(m_pStmt, column);
        switch (numericalPrecisionPolicy()) {
        case QSql::LowPrecisionInt32:
            return QVariant(int(number));
        case QSql::LowPrecisionInt64:
            return QVariant(qlonglong(number));
        default:
            return QVariant(number);
        }
    }
    case SQLITE_TEXT: {
        const auto* pText = static_cast<const QChar*>(sqlite3_column_text16(m_pStmt, column));
        const int bytes = sqlite3_column_bytes16(m_pStmt, column);
        return QVariant(QString(pText, bytes / int(sizeof(QChar))));
    }
    case SQLITE_BLOB: {
        const auto* pBytes = static_cast<const char*>(sqlite3_column_blob(m_pStmt, column));
        const int size = sqlite3_column_bytes(m_pStmt, column);
        return QVariant(QByteArray(pBytes ? pBytes : "", size));
    }
    default:
        return QVariant(m_nullTypes.value(column, QVariant::String));
    }
}

void ZRSqlCipherResult::copyRow(QVariant* pTarget) const
{
    for (int column = 0; column < m_columns; ++column) {
        pTarget[column] = columnValue(column);
    }
}

int ZRSqlCipherResult::cachedRows() const
{
    return m_columns > 0 ? m_rows.size() / m_columns : 0;
}

bool ZRSqlCipherResult::fillCacheTo(int index)
{
    while (cachedRows() <= index) {
        if (step() != SQLITE_ROW) {
            return false;
        }
        const int start = m_rows.size();
        m_rows.resize(start + m_columns);
        copyRow(m_rows.data() + start);
    }
    return true;
}

QVariant ZRSqlCipherResult::data(int index)
{
    if (index < 0 || index >= m_columns || at() < 0) {
        return QVariant();
    }
    if (isForwardOnly()) {
        if (m_currentRowCopied) {
            return m_rows.value(index);
        }
        return m_done ? QVariant() : columnValue(index);
    }
    return m_rows.value(at() * m_columns + index);
}

bool ZRSqlCipherResult::isNull(int index)
{
    if (index < 0 || index >= m_columns || at() < 0) {
        return true;
    }
    if (isForwardOnly() && !m_currentRowCopied) {
        return m_done || sqlite3_column_type(m_pStmt, index) == SQLITE_NULL;
    }
    return data(index).isNull();
}

bool ZRSqlCipherResult::fetch(int index)
{
    if (!isActive() || !isSelect() || index < 0) {
        return false;
    }
    if (isForwardOnly()) {
        if (at() != QSql::BeforeFirstRow && index < at()) {
            return false;
        }
        while (at() < index) {
            if (!fetchNext()) {
                return false;
            }
        }
        return at() == index;
    }
    if (!fillCacheTo(index)) {
        return false;
    }
    setAt(index);
    return true;
}

bool ZRSqlCipherResult::fetchFirst()
{
    if (isForwardOnly()) {
        if (at() == QSql::BeforeFirstRow) {
            return fetchNext();
        }
        return at() == 0;
    }
    return fetch(0);
}

bool ZRSqlCipherResult::fetchNext()
{
    if (!isActive() || !isSelect() || at() == QSql::AfterLastRow) {
        return false;
    }
    const int next = at() == QSql::BeforeFirstRow ? 0 : at() + 1;
    if (!isForwardOnly()) {
        return fetch(next);
    }
    m_currentRowCopied = false;
    if (step() != SQLITE_ROW) {
        m_rows.clear();
        return false;
    }
    setAt(next);
    return true;
}

bool ZRSqlCipherResult::fetchLast()
{
    if (!isActive() || !isSelect()) {
        return false;
    }
    if (!isForwardOnly()) {
        fillCacheTo(std::numeric_limits<int>::max() - 1);
        const int rows = cachedRows();
        if (rows == 0 || lastError().isValid()) {
            return false;
        }
        setAt(rows - 1);
        return true;
    }
    // Forward only: keep a copy of each row, since the statement's own row is gone once it
    // has reported its end.
    if (at() == QSql::AfterLastRow) {
        return false;
    }
    int last = at();
    if (last >= 0 && !m_currentRowCopied) {
        m_rows.resize(m_columns);
        copyRow(m_rows.data());
        m_currentRowCopied = true;
    }
    int rc = SQLITE_ROW;
    while ((rc = step()) == SQLITE_ROW) {
        m_rows.resize(m_columns);
        copyRow(m_rows.data());
        m_currentRowCopied = true;
        last = last < 0 ? 0 : last + 1;
    }
    if (rc != SQLITE_DONE || last < 0) {
        m_rows.clear();
        m_currentRowCopied = false;
        return false;
    }
    setAt(last);
    return true;
}

int ZRSqlCipherResult::size()
{
    return -1;
}

int ZRSqlCipherResult::numRowsAffected()
{
    return m_rowsAffected;
}

QVariant ZRSqlCipherResult::lastInsertId() const
{
    return m_lastInsertId;
}

QSqlRecord ZRSqlCipherResult::record() const
{
    if (!isActive() || !isSelect()) {
        return QSqlRecord();
    }
    return m_record;
}

void ZRSqlCipherResult::detachFromResultSet()
{
    if (m_pStmt && !m_done) {
        m_pendingRow = false;
        finishStatement();
    }
}
