#include "ZRInternalDatabaseController.h"

#include "ZRImportedMediaFiles.h"
#include "ZRModelFolders.h"

#include "ZDBSchema.h"
#include "ZRCryptoService.h"
#include "ZRDatabaseTexts.h"
#include "ZRDefaultOptionsWriter.h"
#include "ZRException.h"
#include "ZRKeyMaterial.h"
#include "ZRLogger.h"
#include "ZRMediaKeyChange.h"
#include "ZRPrivateFiles.h"
#include "ZRRegistrationIdSource.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSettingsService.h"
#include "ZRSqlCipherDriver.h"
#include "ZRSystemInformation.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTextTable.h"
#include "ZRUpgradeNotice.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace {

int g_migrationWaitMilliseconds = 5000;

// Makes a rename in the file's folder last through a power loss as well.
void syncFolderOf(const QString& filePath)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(filePath).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

std::function<void(ZRInternalDatabaseController::RegistrationIdChangeStep)>&
registrationIdChangeObserver()
{
    static std::function<void(ZRInternalDatabaseController::RegistrationIdChangeStep)> observer;
    return observer;
}

void reachStep(ZRInternalDatabaseController::RegistrationIdChangeStep step)
{
    if (registrationIdChangeObserver()) {
        registrationIdChangeObserver()(step);
    }
}

QString sys(qint64 id)
{
    return ZRTextTable::systemText(id);
}

ZRSystemRegistryDAO* publicStore()
{
    return ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO);
}

// True for well-formed key material; otherwise logs the refusal, never the key.
bool acceptKeyMaterial(const QString& keyMaterial, const char* operation, const char* consequence)
{
    if (ZRKeyMaterial::canKey(keyMaterial)) {
        return true;
    }
    ZRLogger::instance()->error(QStringLiteral("%1: key material that is not 40 upper-case "
                                               "hexadecimal characters was refused%2.")
                                    .arg(QLatin1String(operation), QLatin1String(consequence)));
    return false;
}

} // namespace

ZRInternalDatabaseController::ZRInternalDatabaseController(const QString& connectionName,
                                                           QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

ZRInternalDatabaseController::~ZRInternalDatabaseController() = default;

void ZRInternalDatabaseController::setMigrationWaitMilliseconds(int milliseconds)
{
    g_migrationWaitMilliseconds = milliseconds;
}

int ZRInternalDatabaseController::migrationWaitMilliseconds()
{
    return g_migrationWaitMilliseconds;
}

void ZRInternalDatabaseController::setRegistrationIdChangeObserver(
    std::function<void(RegistrationIdChangeStep)> observer)
{
    registrationIdChangeObserver() = std::move(observer);
}

QString ZRInternalDatabaseController::registerDriver()
{
    static const QString name = [] {
        const QString driverName = sys(ZRDatabaseTexts::DriverName);
        ZRSqlCipherDriver::registerDriver(driverName);
        return driverName;
    }();
    return name;
}

void ZRInternalDatabaseController::setOptimizationsEnabled(bool enabled)
{
    m_optimizationsEnabled = enabled;
}

void ZRInternalDatabaseController::initDatabaseConnection(const QString& userName)
{
    QString path;
    try {
        path = ZRSettingsService::getUserProfilePath(userName);
    } catch (const ZRException&) {
        ZRLogger::instance()->error(
            QStringLiteral(
                "ZRDatabase::initDatabaseConnection: Could not load the Path for user ") +
            userName);
        throw;
    }
    const QString keyMaterial =
        QString::fromLatin1(ZRCryptoService::instance()->getUserKeyMaterial(userName));
    try {
        initDatabaseConnectionPrivate(path, keyMaterial, userName);
    } catch (const ZRException&) {
        ZRLogger::instance()->error(QStringLiteral("ZRDatabase::initDatabaseConnection: Could not "
                                                   "open the database or the database is not "
                                                   "valid!"));
        throw;
    }
}

bool ZRInternalDatabaseController::runKeyStatement(QSqlQuery& query, const QString& keyMaterial)
{
    if (keyMaterial.isEmpty()) {
        // Empty key material never keys a file: SQLCipher would read and write it
        // in the clear. The connection stays unkeyed and refuses every statement.
        return false;
    }
    if (!acceptKeyMaterial(keyMaterial, "ZRDatabase::initDatabaseConnectionPrivate", "")) {
        return false;
    }
    return query.exec(sys(ZRDatabaseTexts::KeyStatement).arg(keyMaterial));
}

int ZRInternalDatabaseController::readKeySchemeMarker()
{
    ZRSystemRegistryDAO* store = publicStore();
    QString text = store->readFromSystemRegistry(ZRRegistryKeys::kKeySchemeCurrent).toString();
    if (text.isEmpty()) {
        text = store->readFromSystemRegistry(ZRRegistryKeys::kKeySchemeCurrentEarlier).toString();
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    const int marker = ok ? value : 0;
    ZRLogger::instance()->info(
        QStringLiteral("ZRDatabase: a database opened with the current key scheme before: %1")
            .arg(marker >= 1 ? QStringLiteral("yes") : QStringLiteral("no")));
    return marker;
}

void ZRInternalDatabaseController::writeKeySchemeMarker()
{
    ZRSystemRegistryDAO* store = publicStore();
    if (store->writeToSystemRegistry(ZRRegistryKeys::kKeySchemeCurrent, 1) &&
        store->readFromSystemRegistry(ZRRegistryKeys::kKeySchemeCurrentEarlier).isValid()) {
        store->remove(ZRRegistryKeys::kKeySchemeCurrentEarlier);
    }
}

void ZRInternalDatabaseController::initDatabaseConnectionPrivate(
    const QString& filePath, const QString& databaseEncryptionKey, const QString& userName)
{
    closeDatabaseConnection();
    const QString driverName = registerDriver();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driverName, connectionName());
        db.setDatabaseName(filePath);
        if (!db.open() || !db.isValid()) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRDatabase::initDatabaseConnectionPrivate: the database could not "
                               "be opened: %1")
                    .arg(db.lastError().text()));
            throw ZRException(ZRTextTable::text(ZRDatabaseTexts::OpenFailedMessage).arg(filePath),
                              ZRException::DatabaseOpenFailed);
        }
    }
    // A new file is made under the umask; its journals take its mode.
    ZRPrivateFiles::restrict(filePath);
    auto query = std::make_unique<QSqlQuery>(database());
    ZRLogger::instance()->notice(QStringLiteral("try open DB"));

    bool opened = runKeyStatement(*query, databaseEncryptionKey) &&
                  query->exec(sys(ZRDatabaseTexts::CheckStatement));
    if (opened) {
        m_keyMaterial = databaseEncryptionKey;
    } else {
        opened = openWithPreviousRegistrationID(*query, databaseEncryptionKey, userName);
    }
    if (opened) {
        if (m_keyMaterial == databaseEncryptionKey) {
            ZRLogger::instance()->info(sys(ZRDatabaseTexts::LogOpened));
        }
        // A migration that was ended before it could tidy up leaves its copies behind.
        removeMigrationLeftovers(filePath);
        writeKeySchemeMarker();
    } else {
        ZRUpgradeNotice* notice = ZRUpgradeNotice::instance();
        const bool showNotice = readKeySchemeMarker() < 1;
        if (showNotice) {
            ZRLogger::instance()->info(QStringLiteral("show upgrade message"));
            notice->show(ZRTextTable::text(ZRDatabaseTexts::UpgradeNotice));
            QEventLoop paint;
            QTimer::singleShot(200, &paint, &QEventLoop::quit);
            paint.exec();
            QThread::msleep(static_cast<unsigned long>(qMax(0, g_migrationWaitMilliseconds)));
        }
        ZRLogger::instance()->info(QStringLiteral("Try migration of db"));
        if (ZRKeyMaterial::canKey(databaseEncryptionKey)) {
            query.reset();
            migrateEarlierFormat(filePath, databaseEncryptionKey);
            query = std::make_unique<QSqlQuery>(database());
        }
        runKeyStatement(*query, databaseEncryptionKey);
        if (query->exec(sys(ZRDatabaseTexts::CheckStatement))) {
            m_keyMaterial = databaseEncryptionKey;
            ZRLogger::instance()->info(sys(ZRDatabaseTexts::LogMigrated));
            writeKeySchemeMarker();
            readKeySchemeMarker();
        } else {
            ZRLogger::instance()->info(sys(ZRDatabaseTexts::LogMigrationFailed));
            ZRLogger::instance()->info(QStringLiteral("Try fallback"));
            query.reset();
            bool recovered = false;
            try {
                recovered = openWithAlternativeSystemIdentifiers(userName);
            } catch (...) {
                // The recovery's look-ups may throw (an unknown user); the notice
                // must not stay open over whatever handles that.
                if (showNotice) {
                    notice->close();
                }
                throw;
            }
            query = std::make_unique<QSqlQuery>(database());
            if (recovered) {
                writeKeySchemeMarker();
                readKeySchemeMarker();
            }
        }
        if (showNotice) {
            notice->close();
        }
    }

    query->exec(sys(ZRDatabaseTexts::AfterOpening1));
    query->exec(sys(ZRDatabaseTexts::AfterOpening2));
    if (m_optimizationsEnabled) {
        query->exec(sys(ZRDatabaseTexts::Optimization1));
        query->exec(sys(ZRDatabaseTexts::Optimization2));
    }
    query.reset();
    finishRegistrationIdChange(userName);
    // An import that was ended on the way leaves its media files under staged names.
    ZRImportedMediaFiles::settle(database(), ZRModelFolders::mediaDirectory());
}

bool ZRInternalDatabaseController::openWithPreviousRegistrationID(QSqlQuery& query,
                                                                  const QString& keyMaterial,
                                                                  const QString& userName)
{
    if (userName.isEmpty()) {
        return false;
    }
    QString previousKey;
    try {
        previousKey =
            QString::fromLatin1(ZRCryptoService::instance()->getPreviousUserKeyMaterial(userName));
    } catch (const ZRException&) {
        // An unknown user: the recovery that follows reports it.
        return false;
    }
    if (previousKey.isEmpty() || previousKey == keyMaterial ||
        !runKeyStatement(query, previousKey) || !query.exec(sys(ZRDatabaseTexts::CheckStatement))) {
        return false;
    }
    m_keyMaterial = previousKey;
    ZRLogger::instance()->notice(
        QStringLiteral("ZRDatabase::initDatabaseConnectionPrivate: the database still has the key "
                       "of the previous registration id."));
    return true;
}

void ZRInternalDatabaseController::finishRegistrationIdChange(const QString& userName)
{
    if (userName.isEmpty() || m_keyMaterial.isEmpty()) {
        return;
    }
    try {
        ZRRegistrationIdSource* ids = ZRRegistrationIdSource::instance();
        if (ids->getPreviousRegistrationID(userName).isEmpty()) {
            return;
        }
        const QString currentKey =
            QString::fromLatin1(ZRCryptoService::instance()->getUserKeyMaterial(userName));
        if (currentKey != m_keyMaterial) {
            const QString previousKey = QString::fromLatin1(
                ZRCryptoService::instance()->getPreviousUserKeyMaterial(userName));
            if (previousKey != m_keyMaterial) {
                // Opened by neither id (a recovery): nothing of the change to finish here.
                return;
            }
            // Opened with the previous id: the re-key of the change is still due.
            if (!ZRKeyMaterial::canKey(currentKey) || !storeRegistrationID(currentKey)) {
                ZRLogger::instance()->error(QStringLiteral(
                    "ZRDatabase::initDatabaseConnectionPrivate: the database keeps the key of "
                    "the previous registration id; the next opening re-keys it."));
                return;
            }
            ZRLogger::instance()->notice(
                QStringLiteral("ZRDatabase::initDatabaseConnectionPrivate: the database is "
                               "re-keyed to the current registration id."));
        }
        // The media files follow the database; until they all have, the previous id stays
        // and the media file device reads the rest with it.
        const QByteArray previousMediaKey =
            ZRCryptoService::instance()->getPreviousUserKeyMaterial(userName);
        if (!ZRMediaKeyChange::moveToNewKey(database(), previousMediaKey, currentKey.toLatin1(),
                                            ZRMediaKeyChange::Order::NewKeyFirst)) {
            ZRLogger::instance()->error(QStringLiteral(
                "ZRDatabase: media files keep the key of the previous registration id; the "
                "next opening moves them."));
            return;
        }
        if (ids->setPreviousRegistrationID(userName, QString())) {
            ZRLogger::instance()->info(QStringLiteral(
                "ZRDatabase: the change of the registration id is complete; the previous id is "
                "removed."));
        } else {
            ZRLogger::instance()->warn(QStringLiteral(
                "ZRDatabase: the previous registration id stays stored until an opening can "
                "remove it."));
        }
    } catch (const ZRException&) {
        // An unknown user has no previous id.
    }
}

bool ZRInternalDatabaseController::changeRegistrationID(const QString& userName,
                                                        const QString& registrationId)
{
    using Step = RegistrationIdChangeStep;
    // No id and no key material ever reaches the log.
    const auto refuse = [](const QString& reason) {
        ZRLogger::instance()->error(QStringLiteral("ZRDatabase::changeRegistrationID: %1; the "
                                                   "registration id stays as it was.")
                                        .arg(reason));
        return false;
    };
    if (registrationId.isEmpty()) {
        return refuse(QStringLiteral("no new registration id was given"));
    }
    ZRRegistrationIdSource* ids = ZRRegistrationIdSource::instance();
    try {
        const QString current = ids->getRegistrationID(userName);
        if (current == registrationId) {
            finishRegistrationIdChange(userName);
            return true;
        }
        if (current.isEmpty()) {
            // Without an id no file was ever keyed for the user: nothing to re-key.
            return ids->setRegistrationID(userName, registrationId) ||
                   refuse(QStringLiteral("the settings file did not take the new registration "
                                         "id"));
        }
        const QString currentKey =
            QString::fromLatin1(ZRCryptoService::instance()->getUserKeyMaterial(userName));
        if (!isValid() || m_keyMaterial.isEmpty() || m_keyMaterial != currentKey) {
            return refuse(QStringLiteral("the user's database is not open with the current "
                                         "registration id"));
        }
        if (inTransaction()) {
            return refuse(QStringLiteral("a transaction is open on the user's database"));
        }
        // An earlier change whose media files did not all move yet is completed first: its
        // previous id is the only key of those files.
        if (!ids->getPreviousRegistrationID(userName).isEmpty()) {
            finishRegistrationIdChange(userName);
            if (!ids->getPreviousRegistrationID(userName).isEmpty()) {
                return refuse(QStringLiteral("media files of an earlier change still wait for "
                                             "their new key"));
            }
        }

        // Each step is on disk before the next begins, so the next opening finds either
        // a file that reads with the stored id or one that reads with the previous id.
        if (!ids->setPreviousRegistrationID(userName, current)) {
            return refuse(QStringLiteral("the settings file did not take the previous "
                                         "registration id"));
        }
        reachStep(Step::PreviousIdStored);
        if (!ids->setRegistrationID(userName, registrationId)) {
            // The file still holds the current id; this run's memory follows it.
            ids->setRegistrationID(userName, current);
            ids->setPreviousRegistrationID(userName, QString());
            return refuse(QStringLiteral("the settings file did not take the new registration "
                                         "id"));
        }
        reachStep(Step::IdStored);

        // The key material of the id as it is stored, which the next opening builds too.
        const QString newKey =
            QString::fromLatin1(ZRCryptoService::instance()->getUserKeyMaterial(userName));
        reachStep(Step::Rekeying);
        if (!storeRegistrationID(newKey)) {
            ZRLogger::instance()->error(QStringLiteral(
                "ZRDatabase::changeRegistrationID: the new registration id is stored, but the "
                "database keeps the key of the previous one; the next opening re-keys it."));
            return false;
        }
        reachStep(Step::Rekeyed);
        if (!ZRMediaKeyChange::moveToNewKey(database(), currentKey.toLatin1(), newKey.toLatin1(),
                                            ZRMediaKeyChange::Order::PreviousKeyFirst)) {
            ZRLogger::instance()->error(QStringLiteral(
                "ZRDatabase::changeRegistrationID: the database has the new key, but media files "
                "keep the key of the previous registration id, which stays stored; the next "
                "opening moves them."));
            return true;
        }
        reachStep(Step::DroppingPreviousId);
        if (!ids->setPreviousRegistrationID(userName, QString())) {
            ZRLogger::instance()->warn(QStringLiteral(
                "ZRDatabase::changeRegistrationID: the previous registration id stays stored "
                "until an opening can remove it."));
        }
        reachStep(Step::Finished);
        ZRLogger::instance()->info(QStringLiteral(
            "ZRDatabase::changeRegistrationID: the database is keyed with the new registration "
            "id."));
        return true;
    } catch (const ZRException& e) {
        return refuse(
            QStringLiteral("the user is not known (%1)").arg(QString::fromUtf8(e.what())));
    }
}

bool ZRInternalDatabaseController::openWithAlternativeSystemIdentifiers(const QString& userName)
{
    QSqlQuery query(database());
    const bool checked = query.exec(sys(ZRDatabaseTexts::CheckStatement));
    const QString errorNumber = query.lastError().nativeErrorCode();
    ZRLogger::instance()->info(QStringLiteral("checking alternatives.."));
    // A connection left unkeyed (the key material was empty, for example because
    // the registration id was stored under an earlier identifier and no longer
    // deciphers) cannot read the file either, exactly like a wrong key.
    const auto* driver = qobject_cast<const ZRSqlCipherDriver*>(database().driver());
    const bool unkeyed = driver && !driver->isKeyed();
    if (checked || (errorNumber != QLatin1String("26") && !unkeyed)) {
        return false;
    }
    const QMap<QString, QString> alternatives =
        ZRCryptoService::instance()->getAlternativeUserKeyMaterials(userName);
    ZRLogger::instance()->notice(
        sys(ZRDatabaseTexts::LogAlternativesFound).arg(alternatives.size()));
    const QString filePath = database().databaseName();
    for (auto it = alternatives.constBegin(); it != alternatives.constEnd(); ++it) {
        ZRLogger::instance()->notice(sys(ZRDatabaseTexts::LogTryingAlternative));
        if (!runKeyStatement(query, it.key())) {
            continue;
        }
        ZRLogger::instance()->notice(sys(ZRDatabaseTexts::CheckStatement));
        if (!query.exec(sys(ZRDatabaseTexts::CheckStatement))) {
            // The earlier installation's file may be in the earlier format as well.
            ZRLogger::instance()->notice(sys(ZRDatabaseTexts::MigrationStatement));
            migrateEarlierFormat(filePath, it.key());
            if (!runKeyStatement(query, it.key()) ||
                !query.exec(sys(ZRDatabaseTexts::CheckStatement))) {
                continue;
            }
        }
        m_keyMaterial = it.key();
        ZRLogger::instance()->notice(sys(ZRDatabaseTexts::LogAlternativeFits));
        ZRSystemInformation::instance()->overrideUniqueSystemIdentifier(it.value());
        ZRRegistryDAOAccessor::instance()->reinitPrivateSystemRegistry();
        return true;
    }
    ZRLogger::instance()->error(sys(ZRDatabaseTexts::LogNoAlternativeFits));
    return false;
}

bool ZRInternalDatabaseController::closeDatabaseConnection()
{
    m_keyMaterial.clear();
    if (!QSqlDatabase::contains(connectionName())) {
        return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
        if (!db.isValid()) {
            return false;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName());
    return true;
}

void ZRInternalDatabaseController::updateDatabase()
{
    ZDBSchema schema(connectionName());
    // A ZRException (the stored version is newer) passes on unchanged; any other
    // schema error becomes the schema failure.
    const auto run = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const ZRException&) {
            throw;
        } catch (const std::runtime_error& e) {
            throw ZRException(QString::fromUtf8(e.what()), ZRException::DatabaseSchemaFailed);
        }
    };
    run([&schema] { schema.checkSchemaVersion(); });
    run([&schema] { schema.updateSchema(); });
}

bool ZRInternalDatabaseController::createTables()
{
    try {
        ZDBSchema schema(connectionName());
        schema.createInitialSchema();
        if (ZRDefaultOptionsWriter* writer = ZRDefaultOptionsWriter::instance()) {
            writer->storeDefaultOptions();
        } else {
            ZRLogger::instance()->warn(QStringLiteral(
                "ZRDatabase::createTables: no writer of the default options is installed."));
        }
        return true;
    } catch (const ZRException& e) {
        ZRLogger::instance()->error(
            QStringLiteral("Create tables failed due to an exception: \"%1\"")
                .arg(QString::fromUtf8(e.what())));
    } catch (const std::runtime_error& e) {
        ZRLogger::instance()->error(
            QStringLiteral("Create tables failed due to a runtime error: \"%1\"")
                .arg(QString::fromUtf8(e.what())));
    } catch (...) {
        ZRLogger::instance()->error(
            QStringLiteral("For some unknown reason, ZRDatabase::createTables() failed."));
    }
    return false;
}

bool ZRInternalDatabaseController::storeRegistrationID(const QString& keyMaterial)
{
    if (keyMaterial.isEmpty()) {
        return true;
    }
    if (!acceptKeyMaterial(keyMaterial, "ZRDatabase::storeRegistrationID",
                           "; the database keeps its key")) {
        return false;
    }
    if (!isValid()) {
        ZRLogger::instance()->error(QStringLiteral(
            "ZRDatabase::storeRegistrationID: no open database; the database keeps its key."));
        return false;
    }
    // A re-key inside an open transaction would commit that transaction's work with it.
    if (inTransaction()) {
        ZRLogger::instance()->error(QStringLiteral(
            "ZRDatabase::storeRegistrationID: a transaction is open; the database keeps its key."));
        return false;
    }
    const QString filePath = database().databaseName();
    {
        QSqlQuery query(database());
        if (!query.exec(sys(ZRDatabaseTexts::RekeyStatement).arg(keyMaterial))) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRDatabase::storeRegistrationID: re-keying the database failed "
                               "(%1); the database keeps its key.")
                    .arg(query.lastError().nativeErrorCode()));
            return false;
        }
    }
    // SQLCipher answers the re-key statement with success even when the re-key failed and
    // was rolled back (the file locked, the disk full). Only another connection can tell:
    // it reads the file with the new key only if the re-key was committed.
    if (fileReadsWith(filePath, keyMaterial)) {
        m_keyMaterial = keyMaterial;
        return true;
    }
    ZRLogger::instance()->error(
        QStringLiteral("ZRDatabase::storeRegistrationID: re-keying the database failed; the "
                       "database keeps its key and is opened again with it."));
    // After a failed re-key the connection would write pages under the new key into a file
    // that keeps the old one; a fresh connection with the old key writes what the file has.
    const QString oldKey = m_keyMaterial;
    try {
        initDatabaseConnectionPrivate(filePath, oldKey);
    } catch (const ZRException&) {
        // Logged by the opening; the connection is closed and writes nothing.
    }
    return false;
}

bool ZRInternalDatabaseController::inTransaction() const
{
    const auto* driver = qobject_cast<const ZRSqlCipherDriver*>(database().driver());
    return driver && driver->isInTransaction();
}

void ZRInternalDatabaseController::removeMigrationLeftovers(const QString& filePath)
{
    // The copy a migration works on and what SQLCipher's migration writes beside a file
    // ("-migrated", removed by SQLCipher itself after a migration that completes).
    for (const QString& leftover :
         {filePath + QStringLiteral("-migrated"), filePath + QStringLiteral("-migrating"),
          filePath + QStringLiteral("-migrating-journal"),
          filePath + QStringLiteral("-migrating-migrated")}) {
        if (QFile::exists(leftover) && !QFile::remove(leftover)) {
            ZRLogger::instance()->error(QStringLiteral(
                "ZRDatabase::initDatabaseConnectionPrivate: a copy that an unfinished migration "
                "from the earlier format left cannot be removed; the migration will fail."));
        }
    }
}

bool ZRInternalDatabaseController::migrateEarlierFormat(const QString& filePath,
                                                        const QString& keyMaterial)
{
    // SQLCipher's migration rewrites every page of the file in one transaction whose
    // journal it writes with the new key; a process that dies during it leaves a file
    // that reads in neither format. So it runs on a copy, which replaces the file only
    // once it reads with the key: a crash at any point leaves the old or the new file.
    removeMigrationLeftovers(filePath);
    database().close();
    const QString copy = filePath + QStringLiteral("-migrating");
    // A journal of a transaction the earlier version did not finish is rolled back by the
    // first read of the file, with whatever key; one still there would leave the copy torn.
    // One that begins with a zero byte never reached the disk whole, and SQLite ignores it:
    // it goes, or it would lie beside the migrated file.
    const QString journal = filePath + QStringLiteral("-journal");
    bool journalLeft = false;
    {
        QFile file(journal);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray first = file.read(1);
            journalLeft = !first.isEmpty() && first.at(0) != '\0';
            file.close();
            if (!journalLeft) {
                file.remove();
            }
        }
    }
    if (journalLeft) {
        ZRLogger::instance()->error(QStringLiteral(
            "ZRDatabase::initDatabaseConnectionPrivate: the journal of an unfinished transaction "
            "lies beside the database of the earlier format; the database is not migrated."));
    }
    bool migrated = !journalLeft && QFile::copy(filePath, copy);
    if (migrated) {
        const QString name = connectionName() + QStringLiteral("-migration");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(registerDriver(), name);
            db.setDatabaseName(copy);
            QSqlQuery query(db);
            // SQLCipher answers "0" for a migration that completed.
            migrated = db.open() && runKeyStatement(query, keyMaterial) &&
                       query.exec(sys(ZRDatabaseTexts::MigrationStatement)) && query.next() &&
                       query.value(0).toString() == QLatin1String("0");
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        migrated = migrated && fileReadsWith(copy, keyMaterial) &&
                   std::rename(QFile::encodeName(copy).constData(),
                               QFile::encodeName(filePath).constData()) == 0;
    }
    if (migrated) {
        syncFolderOf(filePath);
        // SQLCipher's migration writes a new file under the umask.
        ZRPrivateFiles::restrict(filePath);
    } else {
        ZRLogger::instance()->notice(
            QStringLiteral("ZRDatabase::initDatabaseConnectionPrivate: the database did not "
                           "move from the earlier format with this key; the file is unchanged."));
    }
    removeMigrationLeftovers(filePath);
    if (!database().open()) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRDatabase::initDatabaseConnectionPrivate: the database could not be "
                           "opened again after the migration: %1")
                .arg(database().lastError().text()));
    }
    return migrated;
}

bool ZRInternalDatabaseController::fileReadsWith(const QString& filePath,
                                                 const QString& keyMaterial)
{
    const QString name = connectionName() + QStringLiteral("-rekey-check");
    bool reads = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(registerDriver(), name);
        db.setDatabaseName(filePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            reads = runKeyStatement(query, keyMaterial) &&
                    query.exec(sys(ZRDatabaseTexts::CheckStatement));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return reads;
}
