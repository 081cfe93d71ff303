#pragma once

#include "ZRCryptoService.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRGenericDao.h"
#include "ZRInstallationValues.h"
#include "ZRLogger.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSettingsService.h"
#include "ZRSystemInformation.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTestSupport.h"
#include "ZRUpgradeNotice.h"

#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

// Shared set-up of the database tests: a fresh enciphered user database opened
// through the facade, injected installation values (the current installation and
// two earlier ones), local users with registration ids, a notice that records what
// it was asked to show, and the sqlcipher shell.
namespace ZRDatabaseTestFixture {

// Well-formed key material for files whose key does not matter to the test.
inline const QString kTestKey = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");

inline QByteArray fileHeader(const QString& path);

// A user database of the current schema on the connection every DAO uses: a new
// enciphered file in a temporary folder, opened, created and brought up to date
// through the facade's own opening path, as the login does for a new user.
class TestDatabase
{
public:
    // Opens a new file (each call a file of its own); false, with a warning, when
    // the opening fails or the file is not enciphered.
    bool create(const QString& keyMaterial = kTestKey)
    {
        if (!m_dir.isValid()) {
            qWarning() << "no temporary folder for the test database";
            return false;
        }
        m_filePath = m_dir.filePath(QStringLiteral("user%1.zdb").arg(++m_fileNumber));
        try {
            getDatabase()->initDatabaseConnectionPrivate(m_filePath, keyMaterial);
            if (!getDatabase()->createTables()) {
                qWarning() << "creating the tables of the test database failed";
                return false;
            }
            getDatabase()->updateDatabase();
        } catch (const std::exception& e) {
            qWarning() << "opening the test database failed:" << e.what();
            return false;
        }
        if (fileHeader(m_filePath).startsWith("SQLite format 3")) {
            qWarning() << "the test database is not enciphered";
            return false;
        }
        return connection().isValid();
    }

    void close() { getDatabase()->closeDatabaseConnection(); }

    const QString& filePath() const { return m_filePath; }

    static QString connectionName() { return ZRGenericDao::defaultConnectionName(); }
    static QSqlDatabase connection() { return QSqlDatabase::database(connectionName()); }

    // Runs a statement of the test itself; false, with a warning, when it fails.
    static bool exec(const QString& statement)
    {
        QSqlQuery query(connection());
        if (!query.exec(statement)) {
            qWarning() << statement << query.lastError().text();
            return false;
        }
        return true;
    }

    // The first column of the first row as a number; -1 when there is none.
    static int scalar(const QString& statement)
    {
        QSqlQuery query(connection());
        if (!query.exec(statement) || !query.next()) {
            return -1;
        }
        return query.value(0).toInt();
    }

    // Empties the content and progress tables between tests.
    static bool clearContent()
    {
        for (const char* table :
             {"ZRCategory", "ZRLesson", "ZRFileCard", "ZRFileCardMC", "ZRAnswerInputItem",
              "ZRMedia", "ZRFilecard_Media", "ZRFilecardUserdata", "ZRLearnSelection",
              "ZRLearnSelection_Lesson", "ZRFilecardLearningMethod", "ZRFilecardStatistics"}) {
            if (!exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)))) {
                return false;
            }
        }
        return true;
    }

private:
    QTemporaryDir m_dir;
    int m_fileNumber = 0;
    QString m_filePath;
};

inline const QString kCurrentKey = QString::fromLatin1(ZRInstallationValues::kCurrentVersionKey);
inline const QString kSetupKey = QString::fromLatin1(ZRInstallationValues::kSetupKey);

inline void setInstallation(ZRInjectedInstallationValues& values, const QString& key,
                            const QByteArray& productId, char keyByte, quint32 date)
{
    values.setValue(
        key, QStringLiteral("DigitalProductId"),
        ZRInjectedInstallationValues::digitalProductId(productId, QByteArray(15, keyByte)));
    values.setValue(key, QStringLiteral("InstallDate"),
                    ZRInjectedInstallationValues::installDate(date));
}

// The current installation and two earlier ones under "SYSTEM\Setup".
inline void installValues()
{
    auto values = std::make_shared<ZRInjectedInstallationValues>();
    setInstallation(*values, kCurrentKey, "00330-80000-00000-AA123", '\1', 1577836800u);
    values->addKey(kSetupKey);
    setInstallation(*values, kSetupKey + QStringLiteral("\\Source OS (Updated on 1/2/2019)"),
                    "00330-80000-00000-AA001", '\2', 1546300800u);
    setInstallation(*values, kSetupKey + QStringLiteral("\\Source OS (Updated on 1/2/2020)"),
                    "00330-80000-00000-AA002", '\3', 1514764800u);
    ZRInstallationValues::setCurrent(values);
}

inline QString currentIdentifier()
{
    return ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString();
}

inline ZRSystemRegistryDAO* store(int kind)
{
    return ZRRegistryDAOAccessor::instance()->getDAO(kind);
}

inline QString regIdKey(const QString& userName)
{
    return ZRRegistryKeys::userKey(ZRSettingsService::getUserGroup(userName),
                                   ZRRegistryKeys::kRegId);
}

// Adds a local user with the registration id (none when null) and answers the
// path of the user's database file.
inline QString addUser(const QString& name, const QString& registrationId)
{
    ZRSettingsService::addUser(name, QUuid::createUuid());
    if (!registrationId.isNull()) {
        store(ZRRegistryDAOAccessor::PRIVATE_DAO)
            ->writeToSystemRegistry(regIdKey(name), registrationId.toLatin1());
    }
    return ZRSettingsService::getUserProfilePath(name);
}

inline QString keyFor(const QString& registrationId, const QString& identifier)
{
    return QString::fromLatin1(ZRCryptoService::buildKeyMaterial(registrationId, identifier));
}

inline QString logText()
{
    QFile file(ZRLogger::getLogDirectory() + QStringLiteral("Mindorra.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Runs the sqlcipher shell on a file; answers its standard output, or a text
// beginning with "ERROR" when it failed.
inline QString shell(const QString& path, const QString& script)
{
    const QString missing = ZRTestSupport::missingProgram(QStringLiteral("sqlcipher"));
    if (!missing.isEmpty()) {
        return QStringLiteral("ERROR: ") + missing;
    }
    QProcess process;
    process.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), path});
    if (!process.waitForStarted(10000)) {
        return QStringLiteral("ERROR: sqlcipher did not start");
    }
    process.write(script.toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(30000);
    const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    const QString err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    if (!err.isEmpty()) {
        return QStringLiteral("ERROR: ") + err;
    }
    return out;
}

inline QByteArray fileHeader(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(16) : QByteArray();
}

class RecordingNotice : public ZRUpgradeNotice
{
public:
    void show(const QString& text) override
    {
        ++shown;
        lastText = text;
        open = true;
    }
    void close() override
    {
        ++closed;
        open = false;
    }
    int shown = 0;
    int closed = 0;
    bool open = false;
    QString lastText;
};

} // namespace ZRDatabaseTestFixture
