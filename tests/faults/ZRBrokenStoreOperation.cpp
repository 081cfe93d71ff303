#include "ZRBrokenStoreOperation.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFaultEnvironment.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSettingsService.h"
#include "ZRSystemRegistryDAO.h"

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
    switch (m_fault) {
    case Fault::Unguarded:
        return QStringLiteral("selftest-unguarded");
    case Fault::EarlyAcknowledgement:
        return QStringLiteral("selftest-early-ack");
    case Fault::ProfileRewritten:
        break;
    }
    return QStringLiteral("selftest-profile-rewritten");
}

QStringList ZRBrokenStoreOperation::steps() const
{
    return {kStored};
}

bool ZRBrokenStoreOperation::prepare(ZRFaultEnvironment& env)
{
    const bool created = createLearnerDatabase(env);
    env.close();
    return created;
}

bool ZRBrokenStoreOperation::run(ZRFaultEnvironment& env, int round)
{
    if (!openLearnerDatabase(env, false)) {
        return false;
    }
    ZRSystemRegistryDAO* settings =
        ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO);
    const QString pathKey = ZRRegistryKeys::userKey(ZRSettingsService::getUserGroup(env.userName()),
                                                    ZRRegistryKeys::kPath);
    const QVariant path = settings->value(pathKey);
    if (m_fault == Fault::ProfileRewritten && !settings->remove(pathKey)) {
        return false;
    }
    QSqlDatabase db = env.connection();
    const bool guarded = m_fault != Fault::Unguarded;
    bool stored = !guarded || db.transaction();
    QSqlQuery insert(db);
    stored = stored && insert.prepare(QStringLiteral("INSERT INTO ZRFileCard (question, "
                                                     "fk_lesson_filecard) VALUES (?, ?)"));
    for (int i = 0; stored && i < kCards; ++i) {
        insert.bindValue(0, QStringLiteral("card %1").arg(i));
        insert.bindValue(1, round);
        stored = insert.exec();
        if (m_fault == Fault::EarlyAcknowledgement && i == 0) {
            env.acknowledge(kStored);
        }
    }
    insert.finish();
    if (guarded) {
        stored = stored && db.commit();
    }
    if (stored && m_fault != Fault::EarlyAcknowledgement) {
        env.acknowledge(kStored);
    }
    if (m_fault == Fault::ProfileRewritten) {
        stored = settings->setValue(pathKey, path) && stored;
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
