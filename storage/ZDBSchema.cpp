#include "ZDBSchema.h"

#include "ZRDatabaseHousekeepingService.h"
#include "ZRDatabaseTexts.h"
#include "ZRException.h"
#include "ZRLogger.h"
#include "ZRSystemInformation.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

#include <QBuffer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <stdexcept>

namespace {

qlonglong g_targetVersionForTesting = 0;

std::runtime_error runtimeError(const QString& text)
{
    return std::runtime_error(text.toUtf8().constData());
}

QString errorText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

void unscrambleDatabaseScript(QByteArray& data)
{
    static const QByteArray key = QByteArrayLiteral(ZR_SCRIPT_KEY);
    for (int i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>(data.at(i) ^ key.at(i % key.size()));
    }
}

ZDBSchema::ZDBSchema(const QString& connectionName)
    : QObject(nullptr), m_connectionName(connectionName)
{}

ZDBSchema::~ZDBSchema() = default;

void ZDBSchema::setTargetVersionForTesting(qlonglong version)
{
    g_targetVersionForTesting = version;
}

int ZDBSchema::userVersion()
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName));
    if (!query.exec(ZRTextTable::systemText(ZRDatabaseTexts::ReadUserVersion)) || !query.next()) {
        throw runtimeError(QStringLiteral("Local Database's user_version can not be determined "
                                          "due to an SQL Error: %1")
                               .arg(query.lastError().text()));
    }
    return query.value(0).toInt();
}

qlonglong ZDBSchema::targetVersion()
{
    if (g_targetVersionForTesting > 0) {
        return g_targetVersionForTesting;
    }
    return ZRSystemInformation::instance()->getDatabaseUserVersion();
}

int ZDBSchema::loggedUserVersion()
{
    try {
        return userVersion();
    } catch (const std::runtime_error& e) {
        ZRLogger::instance()->error(QStringLiteral("Database Schema can not be updated: ") +
                                    errorText(e));
        throw runtimeError(errorText(e));
    }
}

void ZDBSchema::checkSchemaVersion()
{
    const int stored = loggedUserVersion();
    if (static_cast<int>(targetVersion()) < stored) {
        ZRLogger::instance()->error(QStringLiteral(
            "The user tries to open a user database which was created or updated with a newer "
            "version of mindorra. We don't allow this!"));
        const ZRException::ErrorCode code = ZRException::LocalDBGreaterThanAllowed;
        throw ZRException(ZRException::messageForCode(code), code, true);
    }
}

bool ZDBSchema::isUpdateNeeded()
{
    const int stored = loggedUserVersion();
    const int target = static_cast<int>(targetVersion());
    if (target >= stored) {
        return stored < target;
    }
    throw runtimeError(QStringLiteral("I18N DB Schema User Version is an invalid value"));
}

void ZDBSchema::updateSchema()
{
    bool needed = false;
    try {
        needed = isUpdateNeeded();
    } catch (const std::runtime_error& e) {
        ZRLogger::instance()->error(errorText(e));
        throw;
    }
    if (!needed) {
        ZRLogger::instance()->notice(QStringLiteral("No Database Updates are performed."));
        return;
    }
    try {
        ZRDatabaseHousekeepingService housekeeping;
        const int stored = userVersion();
        const int target = static_cast<int>(targetVersion());
        if (stored == 26 && target > 26) {
            ZRLogger::instance()->notice(QStringLiteral("Applying Database Fix v26"));
            housekeeping.runHousekeeping();
            ZRLogger::instance()->notice(QStringLiteral("Finished Database Fix v284"));
        }
        ZRLogger::instance()->notice(
            QStringLiteral("Applying Database Updates (Current=%1, Destination=%2) ...")
                .arg(stored)
                .arg(target));
        for (int number = stored + 1; number <= target; ++number) {
            executeSQLStatements(loadStatements(number), number);
        }
        executeSQLStatements(
            {ZRTextTable::systemText(ZRDatabaseTexts::WriteUserVersion).arg(target)});
    } catch (const std::runtime_error& e) {
        ZRLogger::instance()->error(QStringLiteral("Database Schema can not be updated: ") +
                                    errorText(e));
        throw runtimeError(errorText(e));
    }
}

void ZDBSchema::createInitialSchema()
{
    try {
        executeSQLStatements(loadStatements(0));
    } catch (const std::runtime_error& e) {
        ZRLogger::instance()->error(errorText(e));
        throw;
    }
}

QStringList ZDBSchema::loadStatements(int number)
{
    const QString name =
        QStringLiteral(":/database/%1.sql")
            .arg(number == 0 ? QStringLiteral("initial") : QString::number(number));
    QFile file(name);
    if (!file.exists()) {
        throw runtimeError(
            QStringLiteral("SQL Statement File not found. Tried to load %1").arg(name));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw runtimeError(
            QStringLiteral("SQL Statement File not open. Tried to load %1").arg(name));
    }
    // The build keeps the scrambled bytes as base64 text inside the resources.
    QByteArray script = QByteArray::fromBase64(file.readAll());
    unscrambleDatabaseScript(script);
    return splitStatements(script);
}

QStringList ZDBSchema::splitStatements(const QByteArray& script)
{
    QByteArray data = script;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QStringList statements;
    QString statement;
    while (true) {
        const QByteArray line = buffer.readLine();
        if (line.isEmpty()) {
            break;
        }
        if (line.size() < 2 || line.startsWith("--")) {
            continue;
        }
        QString lineText;
        bool complete = false;
        for (char byte : line) {
            if (byte == '\r' || byte == '\n') {
                continue;
            }
            lineText.append(byte == '\t' ? QLatin1Char(' ') : QLatin1Char(byte));
            if (byte == ';') {
                complete = true;
                break;
            }
        }
        statement.append(lineText);
        if (complete) {
            statements.append(statement);
            statement.clear();
        }
    }
    return statements;
}

void ZDBSchema::executeSQLStatements(const QStringList& statements, int version)
{
    const QString context = QStringLiteral("ZDBSchema::executeSQLStatements()");
    QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    ZRTransactionGuard guard(m_connectionName);
    if (!guard.isActive()) {
        throw runtimeError(QStringLiteral("Could not start transaction in %1 because of \"%2\"")
                               .arg(context, guard.lastError().text()));
    }
    QStringList all = statements;
    if (version >= 0) {
        all.append(ZRTextTable::systemText(ZRDatabaseTexts::WriteUserVersion).arg(version));
    }
    for (int i = 0; i < all.size(); ++i) {
        QSqlQuery query(db);
        if (!query.exec(all.at(i))) {
            const QString error = query.lastError().text();
            query.finish();
            guard.rollback();
            throw runtimeError(
                QStringLiteral("Iteration %1 Database Query failed in %2 because of \"%3\"")
                    .arg(i)
                    .arg(context, error));
        }
    }
    if (!guard.commit()) {
        throw runtimeError(QStringLiteral("Could not commit transaction in %1 because of \"%2\"")
                               .arg(context, guard.lastError().text()));
    }
}
