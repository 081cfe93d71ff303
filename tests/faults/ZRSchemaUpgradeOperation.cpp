#include "ZRSchemaUpgradeOperation.h"

#include "ZDBSchema.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDefaultOptionsWriter.h"
#include "ZRFaultContent.h"
#include "ZRFaultEnvironment.h"
#include "ZRFaultSnapshot.h"
#include "ZRGenericDao.h"
#include "ZRInternalDatabaseController.h"
#include "ZRLesson.h"
#include "ZRRegistryKeys.h"
#include "ZRSystemInformation.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTestUsers.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>

namespace {

const QString kOpened = QStringLiteral("opened");
const QString kUpgraded = QStringLiteral("upgraded");
const QString kRawConnection = QStringLiteral("fault-raw");
// The key derivation rounds of the earlier file format.
const int kEarlierRounds = 4000;

enum class Format
{
    Unreadable,
    Current,
    Earlier
};

const char* formatName(Format format)
{
    switch (format) {
    case Format::Current:
        return "the current format";
    case Format::Earlier:
        return "the earlier format";
    case Format::Unreadable:
        break;
    }
    return "no format";
}

bool keyConnection(QSqlDatabase& db, const QString& keyMaterial, bool earlier)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("PRAGMA key = '%1'").arg(keyMaterial)) &&
           (!earlier || query.exec(QStringLiteral("PRAGMA kdf_iter = %1").arg(kEarlierRounds))) &&
           query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
}

// Opens the file past the program under kRawConnection, in whichever format it reads.
Format openRaw(const QString& path, const QString& keyMaterial)
{
    for (const bool earlier : {false, true}) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(
                ZRInternalDatabaseController::registerDriver(), kRawConnection);
            db.setDatabaseName(path);
            if (db.open() && keyConnection(db, keyMaterial, earlier)) {
                return earlier ? Format::Earlier : Format::Current;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(kRawConnection);
    }
    return Format::Unreadable;
}

void closeRaw()
{
    QSqlDatabase::database(kRawConnection, false).close();
    QSqlDatabase::removeDatabase(kRawConnection);
}

int indexCount(const QSqlDatabase& db)
{
    return ZRFaultEnvironment::value(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE "
                                                        "type = 'index' AND name LIKE 'idx!_%' "
                                                        "ESCAPE '!'"))
        .toInt();
}

int userVersion(const QSqlDatabase& db)
{
    const QVariant version = ZRFaultEnvironment::value(db, QStringLiteral("PRAGMA user_version"));
    return version.isValid() ? version.toInt() : -1;
}

} // namespace

QStringList ZRSchemaUpgradeOperation::steps() const
{
    return {kOpened, kUpgraded};
}

bool ZRSchemaUpgradeOperation::prepare(ZRFaultEnvironment& env)
{
    ZRTestUsers::addUser(env.userName(), env.registrationId(0));
    // The migration notice was shown once before on this computer, so the opening does
    // not wait for it to be painted.
    ZRTestUsers::store(0)->writeToSystemRegistry(ZRRegistryKeys::kKeySchemeCurrent, 1);
    const QString path = env.databasePath();
    QDir().mkpath(QFileInfo(path).path());
    bool stored = false;
    {
        // The file as the earlier version wrote it, on the facade's connection so that
        // the program's own stores fill it.
        QSqlDatabase db = QSqlDatabase::addDatabase(ZRInternalDatabaseController::registerDriver(),
                                                    ZRGenericDao::defaultConnectionName());
        db.setDatabaseName(path);
        if (db.open() && keyConnection(db, env.keyMaterial(), true)) {
            try {
                ZDBSchema(ZRGenericDao::defaultConnectionName()).createInitialSchema();
                if (ZRDefaultOptionsWriter* writer = ZRDefaultOptionsWriter::instance()) {
                    writer->storeDefaultOptions();
                }
                const int categoryId = ZRFaultContent::category(QStringLiteral("Languages"));
                std::unique_ptr<ZRLesson> lesson(ZRFaultContent::lessonWithCards(
                    QStringLiteral("Everything"), 1000, QStringLiteral("kept")));
                stored = categoryId > 0 && ZRFaultContent::storeTree(*lesson, categoryId) &&
                         userVersion(db) == 0;
            } catch (const std::exception&) {
                stored = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(ZRGenericDao::defaultConnectionName());
    // The file reads in the earlier format only.
    const bool earlier = stored && openRaw(path, env.keyMaterial()) == Format::Earlier;
    closeRaw();
    return earlier;
}

bool ZRSchemaUpgradeOperation::run(ZRFaultEnvironment& env, int round)
{
    Q_UNUSED(round)
    try {
        getDatabase()->initDatabaseConnection(env.userName());
        env.acknowledge(kOpened);
        getDatabase()->updateDatabase();
        env.acknowledge(kUpgraded);
    } catch (const std::exception&) {
        env.close();
        return false;
    }
    env.close();
    return true;
}

void ZRSchemaUpgradeOperation::check(ZRFaultEnvironment& env, int round,
                                     const QStringList& acknowledged)
{
    Q_UNUSED(round)
    using Finding = ZRFaultEnvironment::Finding;
    const QString key = env.keyMaterial();
    const int target = static_cast<int>(ZRSystemInformation::instance()->getDatabaseUserVersion());

    // The rows the round found.
    if (openRaw(env.beforePath(env.databasePath()), key) == Format::Unreadable) {
        env.fail(Finding::Other,
                 QStringLiteral("the database as the round found it does not open"));
        return;
    }
    const ZRFaultSnapshot rows = ZRFaultSnapshot::of(QSqlDatabase::database(kRawConnection));
    closeRaw();

    // The file as the run left it, before anything of the program touches it.
    const Format format = openRaw(env.databasePath(), key);
    if (format == Format::Unreadable) {
        env.fail(Finding::Damaged, QStringLiteral("the file reads in neither format"));
        return;
    }
    int version = -1;
    int indexes = -1;
    {
        QSqlDatabase raw = QSqlDatabase::database(kRawConnection);
        env.checkIntegrity(raw, QString::fromLatin1(formatName(format)));
        version = userVersion(raw);
        indexes = indexCount(raw);
        const ZRFaultSnapshot left = ZRFaultSnapshot::of(raw);
        if (left != rows) {
            env.fail(Finding::Lost,
                     QStringLiteral("the rows in %1 differ from those the round found: %2")
                         .arg(QLatin1String(formatName(format)), left.differenceFrom(rows)));
        }
    }
    closeRaw();
    if (version < 0 || version > target || (version == 0 && indexes != 0)) {
        env.fail(Finding::Half,
                 QStringLiteral("schema version %1 with %2 indexes").arg(version).arg(indexes));
    }
    if (acknowledged.contains(kUpgraded) && version != target) {
        env.fail(Finding::Lost, QStringLiteral("the upgrade was acknowledged, but the file has "
                                               "schema version %1")
                                    .arg(version));
    }
    // A migration that a full disk or a kill stopped leaves the earlier format; a run that
    // nothing disturbed moves the file.
    if (env.disturbance() == ZRFaultEnvironment::Disturbance::None &&
        (format != Format::Current || version != target)) {
        env.fail(Finding::Other, QStringLiteral("an undisturbed run left %1 with schema version %2")
                                     .arg(QLatin1String(formatName(format)))
                                     .arg(version));
    }

    // The program's path completes what is left.
    if (!env.openAsProgram()) {
        return;
    }
    QSqlDatabase db = env.connection();
    env.checkIntegrity(db, QStringLiteral("the upgraded database"));
    const int finalVersion = userVersion(db);
    const int finalIndexes = indexCount(db);
    const ZRFaultSnapshot upgraded = ZRFaultSnapshot::of(db);
    env.close();
    if (finalVersion != target || finalIndexes <= 0) {
        env.fail(Finding::Other, QStringLiteral("the program's opening left schema version %1 with "
                                                "%2 indexes")
                                     .arg(finalVersion)
                                     .arg(finalIndexes));
    }
    if (version > 0 && indexes != finalIndexes) {
        env.fail(Finding::Half, QStringLiteral("schema version %1 with %2 of the %3 indexes")
                                    .arg(version)
                                    .arg(indexes)
                                    .arg(finalIndexes));
    }
    if (upgraded != rows) {
        env.fail(Finding::Lost, QStringLiteral("the upgraded rows differ from those the round "
                                               "found: ") +
                                    upgraded.differenceFrom(rows));
    }
    // Nothing of the migration stays beside the closed file. A journal that begins with a
    // zero byte belongs to a transaction that was killed before its journal reached the
    // disk: SQLite ignores it, and the next transaction replaces it.
    const QFileInfo database(env.databasePath());
    for (const QString& file : database.dir().entryList(QDir::Files)) {
        if (file == database.fileName()) {
            continue;
        }
        QFile journal(database.dir().filePath(file));
        if (file == database.fileName() + QStringLiteral("-journal") &&
            journal.open(QIODevice::ReadOnly) && journal.read(1) == QByteArray(1, '\0')) {
            continue;
        }
        env.fail(Finding::Other, QStringLiteral("a file is left beside the database: ") + file);
    }
}
