#include "ZRLessonTreeOperation.h"

#include "ZRCategory.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFaultContent.h"
#include "ZRFaultEnvironment.h"
#include "ZRFaultSnapshot.h"
#include "ZRFileCard.h"
#include "ZRLesson.h"
#include "ZRLessonDao.h"

#include <memory>

namespace {

const QString kCategory = QStringLiteral("Languages");
const QString kStored = QStringLiteral("stored");
const QString kDeleted = QStringLiteral("deleted");

// The rows compared. The user data rows that the loading gives the cards get their ids in
// the order the lessons load, so they are known by their card; the counters of
// sqlite_sequence are left out with them.
ZRFaultSnapshot snapshot()
{
    return ZRFaultSnapshot::of(
        ZRFaultEnvironment::connection(), {QStringLiteral("sqlite_sequence")},
        {{QStringLiteral("ZRFilecardUserdata"), QStringLiteral("fk_filecard")}});
}

// 1,000 cards: 100 in the top lesson, 300, 200 and 200 in three parts, 200 in a part of
// the second part.
std::unique_ptr<ZRLesson> makeTree(int round)
{
    const QString tag = QStringLiteral("round %1").arg(round);
    std::unique_ptr<ZRLesson> top(
        ZRFaultContent::lessonWithCards(QStringLiteral("Tree %1").arg(round), 100, tag));
    const int parts[] = {300, 200, 200};
    for (int part = 0; part < 3; ++part) {
        ZRLesson* sublesson =
            ZRFaultContent::lessonWithCards(QStringLiteral("Chapter %1").arg(part + 1), parts[part],
                                            tag + QStringLiteral(" chapter %1").arg(part + 1));
        sublesson->setOrderID(part);
        if (part == 1) {
            ZRLesson* inner = ZRFaultContent::lessonWithCards(QStringLiteral("Chapter 2.1"), 200,
                                                              tag + QStringLiteral(" chapter 2.1"));
            sublesson->appendSublesson(inner);
        }
        top->appendSublesson(sublesson);
    }
    return top;
}

} // namespace

QString ZRLessonTreeOperation::name() const
{
    return m_unguarded ? QStringLiteral("selftest-lesson-tree-unguarded")
                       : QStringLiteral("lesson-tree");
}

bool ZRLessonTreeOperation::storeUnguarded(ZRLesson& lesson, int categoryId, int parentId) const
{
    if (!getDatabase()->lessonDao()->storeLesson(&lesson, categoryId, parentId)) {
        return false;
    }
    const QList<ZRFileCard*> cards = lesson.filecards();
    if (!cards.isEmpty() && !getDatabase()->storeFilecardList(cards, lesson.id(), false, true)) {
        return false;
    }
    for (ZRLesson* sublesson : lesson.sublessons()) {
        if (!storeUnguarded(*sublesson, categoryId, lesson.id())) {
            return false;
        }
    }
    return true;
}

QStringList ZRLessonTreeOperation::steps() const
{
    return {kStored, kDeleted};
}

bool ZRLessonTreeOperation::prepare(ZRFaultEnvironment& env)
{
    if (!createLearnerDatabase(env)) {
        return false;
    }
    // A lesson of the learner's that neither step may touch.
    const int categoryId = ZRFaultContent::category(kCategory);
    std::unique_ptr<ZRLesson> kept(
        ZRFaultContent::lessonWithCards(QStringLiteral("Kept"), 40, QStringLiteral("kept")));
    const bool stored = categoryId > 0 && ZRFaultContent::storeTree(*kept, categoryId);
    env.close();
    return stored;
}

bool ZRLessonTreeOperation::storeAndDelete(int round, const Callback& ack,
                                           const Callback& loaded) const
{
    const int categoryId = ZRFaultContent::category(kCategory);
    if (categoryId <= 0) {
        return false;
    }
    std::unique_ptr<ZRLesson> tree = makeTree(round);
    if (ZRFaultContent::cardCount(*tree) != kCards) {
        return false;
    }
    if (m_unguarded ? !storeUnguarded(*tree, categoryId, 0)
                    : !ZRFaultContent::storeTree(*tree, categoryId)) {
        return false;
    }
    ack(kStored);

    // The lesson page deletes the tree it loaded.
    ZRCategory category;
    category.setId(categoryId);
    ZRLesson loadedTree;
    if (!getDatabase()->loadLessonRecursive(category, tree->id(), loadedTree)) {
        return false;
    }
    loaded(QStringLiteral("loaded"));
    if (!getDatabase()->deleteLessonWithAllSubobjects(&loadedTree)) {
        return false;
    }
    ack(kDeleted);
    return true;
}

bool ZRLessonTreeOperation::run(ZRFaultEnvironment& env, int round)
{
    if (!openLearnerDatabase(env)) {
        return false;
    }
    const bool done = storeAndDelete(
        round, [&env](const QString& step) { env.acknowledge(step); }, [](const QString&) {});
    env.close();
    return done;
}

void ZRLessonTreeOperation::check(ZRFaultEnvironment& env, int round,
                                  const QStringList& acknowledged)
{
    using Finding = ZRFaultEnvironment::Finding;
    // The states an undisturbed run passes through, from a copy of the database as the
    // round found it: before, after storing, after deleting.
    if (!env.openReferenceCopy()) {
        return;
    }
    QList<ZRFaultSnapshot> states{snapshot()};
    ZRFaultSnapshot loaded;
    const bool referenceDone = storeAndDelete(
        round, [&states](const QString&) { states.append(snapshot()); },
        [&loaded](const QString&) { loaded = snapshot(); });
    env.close();
    if (!referenceDone || states.size() != 3 || !loaded.isValid()) {
        env.fail(Finding::Other, QStringLiteral("the undisturbed run on a copy failed"));
        return;
    }

    ZRFaultSnapshot observed;
    if (!env.observeAsProgram(snapshot, &observed)) {
        return;
    }
    const char* const stateNames[] = {"before", "stored", "deleted"};
    for (int i = 0; i < states.size(); ++i) {
        env.keepState(QStringLiteral("%1-%2").arg(round).arg(QLatin1String(stateNames[i])),
                      states.at(i).toReadableLines());
    }
    env.keepState(QStringLiteral("%1-loaded").arg(round), loaded.toReadableLines());
    env.keepState(QStringLiteral("%1-observed").arg(round), observed.toReadableLines());
    int reached = -1;
    for (int i = 0; i < states.size(); ++i) {
        if (observed == states.at(i)) {
            reached = i;
        }
    }
    // The loading writes the user data rows lesson by lesson, and goes on when the disk
    // takes some of them not: the tree loaded in part, and deleted after that.
    const QSet<QString> createdByLoading = loaded.keysNotIn(states.at(1));
    if (reached < 0 && observed.equalsLacking(loaded, createdByLoading)) {
        reached = 1;
    } else if (reached < 0 && observed.equalsLacking(states.at(2), createdByLoading)) {
        reached = 2;
    }
    const char* const names[] = {"before storing the tree", "with the tree stored",
                                 "with the tree deleted"};
    if (reached < 0) {
        QString nearest;
        for (int i = 0; i < states.size(); ++i) {
            const QString difference = observed.differenceFrom(states.at(i));
            if (nearest.isEmpty() || difference.size() < nearest.size()) {
                nearest = QStringLiteral("%1 the database differs from it by %2")
                              .arg(QLatin1String(names[i]), difference);
            }
        }
        env.fail(Finding::Half,
                 QStringLiteral("the database holds a state no undisturbed run passes through; "
                                "nearest: ") +
                     nearest);
        return;
    }
    const int acknowledgedSteps = acknowledged.size();
    if (reached < acknowledgedSteps) {
        env.fail(Finding::Lost, QStringLiteral("\"%1\" was acknowledged, but the database is as %2")
                                    .arg(acknowledged.last(), QLatin1String(names[reached])));
    }
}
