#include "ZRBrokenStoreOperation.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFaultEnvironment.h"
#include "ZRTestUsers.h"

#include <QSqlQuery>

namespace {

const int kCards = 50;
const QString kStored = QStringLiteral("stored");

int cardsOfRound(const QSqlDatabase& db, int round)
{
    return ZRFaultEnvironment::value(db, QStringLiteral("SELECT count(*) FROM ZRFileCard WHERE "
                                                        "fk_lesson_filecard = %1")
                                             .arg(round))
        .toInt();
}

} // namespace

QString ZRBrokenStoreOperation::name() const
{
    return m_fault == Fault::Unguarded ? QStringLiteral("selftest-unguarded")
                                       : QStringLiteral("selftest-early-ack");
}

QStringList ZRBrokenStoreOperation::steps() const
{
    return {kStored};
}

bool ZRBrokenStoreOperation::prepare(ZRFaultEnvironment& env)
{
    ZRTestUsers::addUser(env.userName(), env.registrationId(0));
    try {
        getDatabase()->initDatabaseConnection(env.userName());
        const bool created = getDatabase()->createTables();
        getDatabase()->updateDatabase();
        env.close();
        return created;
    } catch (const std::exception&) {
        return false;
    }
}

bool ZRBrokenStoreOperation::run(ZRFaultEnvironment& env, int round)
{
    try {
        getDatabase()->initDatabaseConnection(env.userName());
    } catch (const std::exception&) {
        return false;
    }
    QSqlDatabase db = env.connection();
    const bool guarded = m_fault == Fault::EarlyAcknowledgement;
    bool stored = !guarded || db.transaction();
    QSqlQuery insert(db);
    stored = stored && insert.prepare(QStringLiteral("INSERT INTO ZRFileCard (question, "
                                                     "fk_lesson_filecard) VALUES (?, ?)"));
    for (int i = 0; stored && i < kCards; ++i) {
        insert.bindValue(0, QStringLiteral("card %1").arg(i));
        insert.bindValue(1, round);
        stored = insert.exec();
        if (guarded && i == 0) {
            env.acknowledge(kStored);
        }
    }
    insert.finish();
    if (guarded) {
        stored = stored && db.commit();
    } else if (stored) {
        env.acknowledge(kStored);
    }
    env.close();
    return stored;
}

void ZRBrokenStoreOperation::check(ZRFaultEnvironment& env, int round,
                                   const QStringList& acknowledged)
{
    using Finding = ZRFaultEnvironment::Finding;
    if (!env.openAsProgram()) {
        return;
    }
    env.checkIntegrity(env.connection(), QStringLiteral("the learner's database"));
    const int cards = cardsOfRound(env.connection(), round);
    env.close();
    if (cards != 0 && cards != kCards) {
        env.fail(Finding::Half,
                 QStringLiteral("%1 of the %2 cards are stored").arg(cards).arg(kCards));
    } else if (acknowledged.contains(kStored) && cards != kCards) {
        env.fail(Finding::Lost, QStringLiteral("the cards were acknowledged, but none is stored"));
    }
}
