#include "ZRSelfRepairOperation.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDatabaseTexts.h"
#include "ZRFaultEnvironment.h"
#include "ZRFaultSnapshot.h"
#include "ZRModelClock.h"
#include "ZRTextTable.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kRepaired = QStringLiteral("repaired");

// The tables the repairs read and write.
const QStringList& repairedTables()
{
    static const QStringList tables{QStringLiteral("ZRCategory"),
                                    QStringLiteral("ZRLesson"),
                                    QStringLiteral("ZRFileCard"),
                                    QStringLiteral("ZRFileCardMC"),
                                    QStringLiteral("ZRFilecardLearningMethod"),
                                    QStringLiteral("ZRFilecardStatistics"),
                                    QStringLiteral("ZRFilecardUserdata"),
                                    QStringLiteral("ZRFilecardUserdataNote"),
                                    QStringLiteral("ZRMedia"),
                                    QStringLiteral("ZRLearnSelection"),
                                    QStringLiteral("ZRLearnSelection_Lesson")};
    return tables;
}

// Cards 1-400 are sound; each later block has one kind of damage (see the comments).
const char* const kFixture[] = {
    "INSERT INTO ZRUser (id, username) VALUES (1, 'learner')",
    "INSERT INTO ZRCategory (id, title, fk_user, deleted) VALUES (1, 'Active', 1, 0), "
    "(2, 'Deleted', 1, 1)",
    // Lessons 1-4 and 9 are sound. 5 lies in the deleted category; 7 and 8 lie below the
    // deleted lesson 6, at two depths.
    "INSERT INTO ZRLesson (id, title, fk_category, fk_parent_lesson, deleted, "
    "object_changed_timestamp) VALUES (1, 'L1', 1, NULL, 0, 100), (2, 'L2', 1, NULL, 0, 100), "
    "(3, 'L3', 1, NULL, 0, 100), (4, 'L4', 1, NULL, 0, 100), (5, 'L5', 2, NULL, 0, 100), "
    "(6, 'L6', 1, NULL, 1, 100), (7, 'L7', 1, 6, 0, 100), (8, 'L8', 1, 7, 0, 100), "
    "(9, 'L9', 1, NULL, 0, 100)",
    // 1-400 sound (every tenth a multiple-choice card with options, 1-50 embed their
    // media); 401-550 active in the lessons 5-8; 551-650 deleted with active children;
    // 651-750 multiple-choice cards without options; 751-800 text cards with options;
    // 801-900 active with deleted children; 901-950 active with deleted notes; 951-1000
    // embed media that is deleted.
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
    "INSERT INTO ZRFileCard (id, orderID, spec, question, answer, fk_lesson_filecard, deleted, "
    "object_changed_timestamp) SELECT i, i, "
    "CASE WHEN i <= 400 AND i % 10 = 0 THEN 1 WHEN i BETWEEN 651 AND 750 THEN 1 ELSE 0 END, "
    "CASE WHEN i <= 50 OR i > 950 THEN 'see <img src=\"zrimage_m' || i || '\"/>' "
    "ELSE 'question ' || i END, 'answer ' || i, "
    "CASE WHEN i <= 400 THEN 1 + (i - 1) % 4 WHEN i <= 550 THEN 5 + i % 4 "
    "WHEN i <= 650 THEN 1 WHEN i <= 750 THEN 2 WHEN i <= 800 THEN 3 WHEN i <= 900 THEN 4 "
    "WHEN i <= 950 THEN 1 ELSE 2 END, "
    "CASE WHEN i BETWEEN 551 AND 650 THEN 1 ELSE 0 END, 100 FROM n",
    "INSERT INTO ZRFileCardMC (file_id, checkbox, answer) SELECT id, 1, 'right ' || id FROM "
    "ZRFileCard WHERE id <= 400 AND spec = 1",
    "INSERT INTO ZRFileCardMC (file_id, checkbox, answer) SELECT id, 0, 'wrong ' || id FROM "
    "ZRFileCard WHERE id <= 400 AND spec = 1",
    "INSERT INTO ZRFileCardMC (file_id, checkbox, answer) SELECT id, 1, 'stale ' || id FROM "
    "ZRFileCard WHERE id BETWEEN 751 AND 800",
    "INSERT INTO ZRFileCardMC (file_id, checkbox, answer) VALUES (99999, 1, 'orphan')",
    "WITH RECURSIVE m(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM m WHERE k < 2) "
    "INSERT INTO ZRFilecardLearningMethod (fk_filecard, fk_learning_method_id, currentBox, "
    "deleted, object_changed_timestamp) SELECT id, k, 1 + id % 6, "
    "CASE WHEN id BETWEEN 801 AND 900 THEN 1 ELSE 0 END, 100 FROM ZRFileCard, m",
    "INSERT INTO ZRFilecardStatistics (fk_filecard, rightAnswerCount, deleted, "
    "object_changed_timestamp) SELECT id, id % 7, CASE WHEN id BETWEEN 801 AND 900 THEN 1 ELSE "
    "0 END, 100 FROM ZRFileCard",
    "INSERT INTO ZRFilecardUserdata (id, fk_filecard, deleted, object_changed_timestamp) SELECT "
    "id, id, CASE WHEN id BETWEEN 801 AND 900 THEN 1 ELSE 0 END, 100 FROM ZRFileCard",
    "INSERT INTO ZRFilecardUserdataNote (fk_filecardUserdata_note, text, deleted, "
    "object_changed_timestamp) SELECT id, 'note ' || id, CASE WHEN id > 900 THEN 1 ELSE 0 END, "
    "100 FROM ZRFileCard WHERE id <= 100 OR id BETWEEN 901 AND 950",
    // Card media: sound ones of 1-50, active ones of the deleted cards, deleted ones that
    // 951-1000 embed. Lesson media: an active one of the deleted lesson 6, a deleted one of
    // the sound lesson 9.
    "INSERT INTO ZRMedia (mediaName, fk_filecard, fk_lesson, type, deleted, "
    "object_changed_timestamp) SELECT 'm' || id, id, 0, 1, CASE WHEN id > 950 THEN 1 ELSE 0 "
    "END, 100 FROM ZRFileCard WHERE id <= 50 OR id BETWEEN 551 AND 650 OR id > 950",
    "INSERT INTO ZRMedia (mediaName, fk_filecard, fk_lesson, type, deleted, "
    "object_changed_timestamp) VALUES ('lesson6', 0, 6, 2, 0, 100), ('lesson9', 0, 9, 7, 1, 100)",
    // 1 is sound but names the deleted lesson 6 and a missing one; 2 lies in the deleted
    // category; 3 is deleted and keeps its links.
    "INSERT INTO ZRLearnSelection (id, fk_learning_method, fk_category, deleted, "
    "object_changed_timestamp) VALUES (1, 0, 1, 0, 100), (2, 0, 2, 0, 100), (3, 1, 1, 1, 100)",
    "INSERT INTO ZRLearnSelection_Lesson (fk_learn_selection, fk_lesson) VALUES (1, 1), (1, 2), "
    "(1, 6), (1, 9999), (2, 5), (3, 1)",
};

bool exec(const QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement)) {
        qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

// Whether the rows the statement changed (keys) read in `observed` as in `state`.
bool agreesOn(const QStringList& keys, const ZRFaultSnapshot& observed,
              const ZRFaultSnapshot& state)
{
    for (const QString& key : keys) {
        if (observed.rows().value(key, QStringLiteral("(none)")) !=
            state.rows().value(key, QStringLiteral("(none)"))) {
            return false;
        }
    }
    return true;
}

QStringList changedKeys(const ZRFaultSnapshot& before, const ZRFaultSnapshot& after)
{
    QStringList keys;
    for (auto it = before.rows().constBegin(); it != before.rows().constEnd(); ++it) {
        if (after.rows().value(it.key(), QStringLiteral("(none)")) != it.value()) {
            keys.append(it.key());
        }
    }
    for (auto it = after.rows().constBegin(); it != after.rows().constEnd(); ++it) {
        if (!before.rows().contains(it.key())) {
            keys.append(it.key());
        }
    }
    return keys;
}

} // namespace

QString ZRSelfRepairOperation::name() const
{
    return m_split ? QStringLiteral("selftest-self-repair-split") : QStringLiteral("self-repair");
}

QStringList ZRSelfRepairOperation::steps() const
{
    return {kRepaired};
}

bool ZRSelfRepairOperation::prepare(ZRFaultEnvironment& env)
{
    if (!createLearnerDatabase(env)) {
        return false;
    }
    QSqlDatabase db = env.connection();
    bool filled = db.transaction();
    for (const char* statement : kFixture) {
        filled = filled && exec(db, QString::fromLatin1(statement));
    }
    filled = filled && db.commit();
    env.close();
    return filled;
}

bool ZRSelfRepairOperation::run(ZRFaultEnvironment& env, int round)
{
    Q_UNUSED(round)
    if (!openLearnerDatabase(env)) {
        return false;
    }
    bool repaired = true;
    if (!m_split) {
        repaired = getDatabase()->repairDatabase();
    } else {
        for (qint64 id = ZRDatabaseTexts::SelfRepair::ParentCategoryDeletedForLesson;
             id <= ZRDatabaseTexts::SelfRepair::ParentLessonOfDeletedMediaActive; ++id) {
            for (const char* half : {" AND rowid % 2 = 0;", " AND rowid % 2 = 1;"}) {
                QString statement = ZRTextTable::systemText(id);
                statement.chop(1);
                QSqlQuery query(env.connection());
                query.prepare(statement + QLatin1String(half));
                if (statement.contains(QLatin1Char('?'))) {
                    query.bindValue(0, ZRModelClock::currentMSecsSinceEpoch());
                }
                repaired = query.exec() && repaired;
            }
        }
    }
    if (repaired) {
        env.acknowledge(kRepaired);
    }
    env.close();
    return repaired;
}

void ZRSelfRepairOperation::check(ZRFaultEnvironment& env, int round,
                                  const QStringList& acknowledged)
{
    Q_UNUSED(round)
    using Finding = ZRFaultEnvironment::Finding;
    ZRFaultSnapshot observed;
    if (!env.observeAsProgram(
            [] { return ZRFaultSnapshot::of(ZRFaultEnvironment::connection(), repairedTables()); },
            &observed)) {
        return;
    }

    // Replays the repair statements on a copy of the database as the round found it,
    // keeping each statement exactly when the rows it changes read changed in the file.
    if (!env.openReferenceCopy()) {
        return;
    }
    QSqlDatabase db = env.connection();
    ZRFaultSnapshot state = ZRFaultSnapshot::of(db, repairedTables());
    QList<qint64> skipped;
    for (qint64 id = ZRDatabaseTexts::SelfRepair::ParentCategoryDeletedForLesson;
         id <= ZRDatabaseTexts::SelfRepair::ParentLessonOfDeletedMediaActive && !env.hasFailed();
         ++id) {
        exec(db, QStringLiteral("SAVEPOINT replay"));
        QSqlQuery query(db);
        query.prepare(ZRTextTable::systemText(id));
        if (ZRTextTable::systemText(id).contains(QLatin1Char('?'))) {
            query.bindValue(0, ZRModelClock::currentMSecsSinceEpoch());
        }
        if (!query.exec()) {
            env.fail(Finding::Other, QStringLiteral("repair statement %1 fails on the copy: %2")
                                         .arg(id)
                                         .arg(query.lastError().text()));
            break;
        }
        query.finish();
        const ZRFaultSnapshot next = ZRFaultSnapshot::of(db, repairedTables());
        const QStringList keys = changedKeys(state, next);
        if (keys.isEmpty() || agreesOn(keys, observed, next)) {
            if (!keys.isEmpty() && !skipped.isEmpty() &&
                env.disturbance() != ZRFaultEnvironment::Disturbance::DiskFull) {
                env.fail(Finding::Half,
                         QStringLiteral("repair statement %1 is in the file, but the "
                                        "earlier %2 is not")
                             .arg(id)
                             .arg(skipped.first()));
            }
            exec(db, QStringLiteral("RELEASE replay"));
            state = next;
        } else if (agreesOn(keys, observed, state)) {
            exec(db, QStringLiteral("ROLLBACK TO replay"));
            exec(db, QStringLiteral("RELEASE replay"));
            skipped.append(id);
        } else {
            env.fail(Finding::Half, QStringLiteral("repair statement %1 is half in the file: %2")
                                        .arg(id)
                                        .arg(observed.differenceFrom(next)));
        }
    }
    env.close();
    if (env.hasFailed()) {
        return;
    }
    if (observed != state) {
        env.fail(Finding::Half,
                 QStringLiteral("the file holds changes that no repair statement makes: ") +
                     observed.differenceFrom(state));
    }
    if (acknowledged.contains(kRepaired) && !skipped.isEmpty()) {
        env.fail(Finding::Lost, QStringLiteral("the repair was acknowledged, but statement %1 is "
                                               "not in the file")
                                    .arg(skipped.first()));
    }
}
