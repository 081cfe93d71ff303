#include "ZRFaultEnvironment.h"

#include "ZRCryptoService.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFaultSnapshot.h"
#include "ZRGenericDao.h"
#include "ZRSettingsService.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const kAckVariable = "ZR_FAULT_ACK_FD";
const char* const kSandboxVariable = "ZR_FAULT_SANDBOX";

const char* findingName(ZRFaultEnvironment::Finding finding)
{
    switch (finding) {
    case ZRFaultEnvironment::Finding::Damaged:
        return "damaged";
    case ZRFaultEnvironment::Finding::Lost:
        return "lost";
    case ZRFaultEnvironment::Finding::Half:
        return "half";
    case ZRFaultEnvironment::Finding::Other:
        break;
    }
    return "other";
}

// Writes all of the bytes, also when a signal interrupts the write.
void writeAll(int descriptor, const QByteArray& bytes)
{
    const char* pData = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, pData, size_t(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        pData += written;
        left -= written;
    }
}

} // namespace

ZRFaultEnvironment::ZRFaultEnvironment()
{
    bool ok = false;
    const int descriptor = qEnvironmentVariableIntValue(kAckVariable, &ok);
    m_ackDescriptor = ok ? descriptor : STDOUT_FILENO;
    if (ok) {
        // Programs this one starts do not hold the channel open.
        ::fcntl(m_ackDescriptor, F_SETFD, FD_CLOEXEC);
    }
}

ZRFaultEnvironment::~ZRFaultEnvironment() = default;

QString ZRFaultEnvironment::userName()
{
    return QStringLiteral("learner@example.org");
}

QString ZRFaultEnvironment::registrationId(int round)
{
    return QStringLiteral("REG-%1-4711").arg(round);
}

QDateTime ZRFaultEnvironment::clockTime()
{
    return QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53, 589), Qt::UTC);
}

QString ZRFaultEnvironment::databasePath()
{
    return ZRSettingsService::getUserProfilePath(userName());
}

QString ZRFaultEnvironment::preparedPath(const QString& name)
{
    return QDir(qEnvironmentVariable("ZR_FAULT_PREPARED")).filePath(name);
}

QString ZRFaultEnvironment::beforePath(const QString& path) const
{
    const QString sandbox = QDir::cleanPath(qEnvironmentVariable(kSandboxVariable));
    const QString cleaned = QDir::cleanPath(path);
    if (m_beforeFolder.isEmpty() || sandbox.isEmpty() ||
        !cleaned.startsWith(sandbox + QLatin1Char('/'))) {
        return QString();
    }
    return QDir::cleanPath(m_beforeFolder) + cleaned.mid(sandbox.size());
}

void ZRFaultEnvironment::send(const QString& line)
{
    writeAll(m_ackDescriptor, line.toUtf8() + '\n');
}

void ZRFaultEnvironment::acknowledge(const QString& step)
{
    send(QStringLiteral("ack ") + step);
}

void ZRFaultEnvironment::report(const QString& name, qint64 value)
{
    send(QStringLiteral("#%1 %2").arg(name).arg(value));
}

QJsonObject ZRFaultEnvironment::serverFault(int stallMilliseconds, const QString& requestPath) const
{
    QJsonObject fault;
    switch (m_connectionFault.kind) {
    case ConnectionFault::Kind::None:
        return fault;
    case ConnectionFault::Kind::Drop:
        fault.insert(QStringLiteral("kind"), QStringLiteral("drop"));
        fault.insert(QStringLiteral("count"), 3);
        break;
    case ConnectionFault::Kind::Stall:
        fault.insert(QStringLiteral("kind"), QStringLiteral("delay"));
        fault.insert(QStringLiteral("ms"), stallMilliseconds);
        fault.insert(QStringLiteral("count"), 1);
        break;
    }
    fault.insert(QStringLiteral("skip"), qMax(0, m_connectionFault.request - 1));
    if (!requestPath.isEmpty()) {
        fault.insert(QStringLiteral("path"), requestPath);
    }
    return fault;
}

void ZRFaultEnvironment::fail(Finding finding, const QString& text)
{
    ++m_failures;
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    send(QStringLiteral("fault %1 %2").arg(QLatin1String(findingName(finding)), line));
    std::fprintf(stderr, "fault %s %s\n", findingName(finding), qPrintable(line));
}

bool ZRFaultEnvironment::openAsProgram()
{
    try {
        getDatabase()->initDatabaseConnection(userName());
        getDatabase()->updateDatabase();
    } catch (const std::exception& e) {
        fail(Finding::Damaged, QStringLiteral("the program does not open the database: %1")
                                   .arg(QString::fromUtf8(e.what())));
        return false;
    }
    if (!connection().isValid() || !connection().isOpen()) {
        fail(Finding::Damaged, QStringLiteral("the program's opening left no open database"));
        return false;
    }
    return true;
}

bool ZRFaultEnvironment::observeAsProgram(const std::function<ZRFaultSnapshot()>& take,
                                          ZRFaultSnapshot* pObserved)
{
    if (!openAsProgram()) {
        return false;
    }
    checkIntegrity(connection(), QStringLiteral("the learner's database"));
    *pObserved = take();
    close();
    if (!pObserved->isValid()) {
        fail(Finding::Damaged, QStringLiteral("the tables do not read: ") + pObserved->error());
        return false;
    }
    return true;
}

bool ZRFaultEnvironment::openFile(const QString& path, const QString& keyMaterial)
{
    try {
        getDatabase()->initDatabaseConnectionPrivate(path, keyMaterial);
    } catch (const std::exception& e) {
        qWarning() << "opening" << path << "failed:" << e.what();
        return false;
    }
    return connection().isOpen();
}

bool ZRFaultEnvironment::openReferenceCopy()
{
    if (!m_pScratch) {
        m_pScratch = std::make_unique<QTemporaryDir>();
    }
    const QString copy = m_pScratch->filePath(QStringLiteral("reference.zdb"));
    QFile::remove(copy);
    if (!m_pScratch->isValid() || !QFile::copy(beforePath(databasePath()), copy) ||
        !openFile(copy, keyMaterial())) {
        fail(Finding::Other, QStringLiteral("the database as the round found it does not open"));
        return false;
    }
    return true;
}

void ZRFaultEnvironment::close()
{
    getDatabase()->closeDatabaseConnection();
}

QSqlDatabase ZRFaultEnvironment::connection()
{
    return QSqlDatabase::database(ZRGenericDao::defaultConnectionName(), false);
}

bool ZRFaultEnvironment::checkIntegrity(const QSqlDatabase& db, const QString& what)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA integrity_check"))) {
        fail(Finding::Damaged, QStringLiteral("%1: the integrity check does not run: %2")
                                   .arg(what, query.lastError().text()));
        return false;
    }
    QStringList answers;
    while (query.next()) {
        answers.append(query.value(0).toString());
    }
    if (answers != QStringList{QStringLiteral("ok")}) {
        fail(Finding::Damaged, QStringLiteral("%1: the integrity check answers %2")
                                   .arg(what, answers.mid(0, 5).join(QStringLiteral("; "))));
        return false;
    }
    return true;
}

QVariant ZRFaultEnvironment::value(const QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement) || !query.next()) {
        return QVariant();
    }
    return query.value(0);
}

void ZRFaultEnvironment::keepState(const QString& name, const QStringList& lines)
{
    if (qEnvironmentVariableIsEmpty("ZR_FAULT_KEEP_STATES")) {
        return;
    }
    QDir folder(qEnvironmentVariable(kSandboxVariable));
    folder.cdUp();
    QFile file(folder.filePath(QStringLiteral("state-%1.txt").arg(name)));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    }
}

QString ZRFaultEnvironment::keyMaterial()
{
    return QString::fromLatin1(ZRCryptoService::instance()->getUserKeyMaterial(userName()));
}
