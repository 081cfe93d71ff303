#include "ZRRegistrationIdOperation.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFaultContent.h"
#include "ZRFaultEnvironment.h"
#include "ZRFaultNotes.h"
#include "ZRFaultSnapshot.h"
#include "ZRInternalDatabaseController.h"
#include "ZRLesson.h"
#include "ZRRegistrationIdSource.h"
#include "ZRTestUsers.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>

namespace {

const QString kChanged = QStringLiteral("changed");
const QString kIdNote = QStringLiteral("registration id");

// Whether a connection of its own reads the file with the key material.
bool fileReadsWith(const QString& path, const QString& keyMaterial)
{
    const QString name = QStringLiteral("fault-check-key");
    bool reads = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(ZRInternalDatabaseController::registerDriver(), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            reads = query.exec(QStringLiteral("PRAGMA key = '%1'").arg(keyMaterial)) &&
                    query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return reads;
}

QString keyOf(const QString& registrationId)
{
    return ZRTestUsers::keyFor(registrationId, ZRTestUsers::currentIdentifier());
}

} // namespace

QStringList ZRRegistrationIdOperation::steps() const
{
    return {kChanged};
}

bool ZRRegistrationIdOperation::prepare(ZRFaultEnvironment& env)
{
    if (!createLearnerDatabase(env)) {
        return false;
    }
    const int categoryId = ZRFaultContent::category(QStringLiteral("Languages"));
    std::unique_ptr<ZRLesson> lesson(ZRFaultContent::lessonWithCards(QStringLiteral("Everything"),
                                                                     1000, QStringLiteral("kept")));
    const bool stored = categoryId > 0 && ZRFaultContent::storeTree(*lesson, categoryId);
    env.close();
    return stored;
}

bool ZRRegistrationIdOperation::run(ZRFaultEnvironment& env, int round)
{
    if (!openLearnerDatabase(env)) {
        return false;
    }
    const bool changed =
        getDatabase()->changeRegistrationID(env.userName(), env.registrationId(round));
    if (changed) {
        env.acknowledge(kChanged);
    }
    env.close();
    return changed;
}

void ZRRegistrationIdOperation::check(ZRFaultEnvironment& env, int round,
                                      const QStringList& acknowledged)
{
    using Finding = ZRFaultEnvironment::Finding;
    ZRFaultNotes notes;
    const QString before = notes.value(kIdNote, env.registrationId(0));
    const QString after = env.registrationId(round);

    // Every row the round found, read with the id the round started from.
    if (!env.openFile(env.beforePath(env.databasePath()), keyOf(before))) {
        env.fail(Finding::Other,
                 QStringLiteral("the database as the round found it does not open"));
        return;
    }
    const ZRFaultSnapshot rows = ZRFaultSnapshot::of(env.connection());
    env.close();

    if (!env.openAsProgram()) {
        return;
    }
    env.checkIntegrity(env.connection(), QStringLiteral("the learner's database"));
    const ZRFaultSnapshot observed = ZRFaultSnapshot::of(env.connection());
    env.close();
    if (observed != rows) {
        env.fail(Finding::Lost, QStringLiteral("the rows differ from those before the change: ") +
                                    observed.differenceFrom(rows));
    }

    ZRRegistrationIdSource* ids = ZRRegistrationIdSource::instance();
    const QString stored = ids->getRegistrationID(env.userName());
    const QString previous = ids->getPreviousRegistrationID(env.userName());
    if (stored != before && stored != after) {
        env.fail(
            Finding::Half,
            QStringLiteral("the stored id is \"%1\", neither the old nor the new one").arg(stored));
    } else if (acknowledged.contains(kChanged) && stored != after) {
        env.fail(Finding::Lost,
                 QStringLiteral("the change was acknowledged, but the old id is stored"));
    }
    if (!previous.isEmpty()) {
        env.fail(Finding::Half,
                 QStringLiteral("an opening left the previous id \"%1\" stored").arg(previous));
    }
    if (!fileReadsWith(env.databasePath(), keyOf(stored))) {
        env.fail(Finding::Half,
                 QStringLiteral("after an opening the file does not read with the stored id"));
    }
    notes.setValue(kIdNote, stored);
}
