#include "ZRLearningSessionOperation.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFaultEnvironment.h"
#include "ZRFaultSnapshot.h"
#include "ZRFileCard.h"
#include "ZRLearnController.h"
#include "ZRLearnRandom.h"
#include "ZRLearningFixture.h"
#include "ZRTransactionGuard.h"

#include <memory>

namespace {

// Two lessons of 150 cards each, spread over the six boxes; the second is an exam lesson,
// so its answers also book exam records.
const int kLessons[] = {1, 2};
const int kCardsPerLesson = 150;

QString answerStep(int number)
{
    return QStringLiteral("answer %1").arg(number);
}

// Every table but the id counters; each answer statistic gets a uuid of its own.
ZRFaultSnapshot snapshot()
{
    return ZRFaultSnapshot::of(ZRFaultEnvironment::connection(),
                               {QStringLiteral("sqlite_sequence")}, {},
                               {QStringLiteral("ZRAnswerStatistics.uuid")});
}

} // namespace

QStringList ZRLearningSessionOperation::steps() const
{
    QStringList list;
    for (int i = 1; i <= kAnswers; ++i) {
        list.append(answerStep(i));
    }
    return list;
}

bool ZRLearningSessionOperation::prepare(ZRFaultEnvironment& env)
{
    if (!createLearnerDatabase(env)) {
        return false;
    }
    bool stored = true;
    {
        ZRTransactionGuard guard;
        for (const int lesson : kLessons) {
            stored = stored && ZRLearningFixture::addLesson(lesson, lesson == 2 ? 1 : 0);
            for (int i = 0; stored && i < kCardsPerLesson; ++i) {
                const int id = lesson * 1000 + i;
                stored = ZRLearningFixture::addCard(id, lesson, 1 + i % 6,
                                                    ZRLearningFixture::epoch(), true, true, 0, i);
            }
        }
        stored = stored && guard.commit();
    }
    env.close();
    return stored;
}

bool ZRLearningSessionOperation::learn(int round, const Callback& answered, const Callback& drawn)
{
    // The same draws in the run and in the check's run on a copy.
    ZRLearnRandom::setFixedSeed(quint32(4711 + round));
    bool booked = true;
    {
        ZRLearnController controller(ZRLearningMethod::random(), {kLessons[0], kLessons[1]});
        controller.startLearning();
        drawn(QStringLiteral("drawn"));
        for (int i = 1; i <= kAnswers && booked; ++i) {
            if (controller.drawnFileCard() == nullptr) {
                booked = false;
                break;
            }
            // Right, right, wrong, in turn.
            booked = i % 3 == 0 ? controller.fileCardAnsweredWrong()
                                : controller.fileCardAnsweredRight();
            if (booked) {
                answered(answerStep(i));
                if (i < kAnswers) {
                    controller.drawNextFileCard();
                    drawn(QStringLiteral("drawn"));
                }
            }
        }
        controller.stopLearning();
    }
    drawn(QStringLiteral("stopped"));
    return booked;
}

bool ZRLearningSessionOperation::run(ZRFaultEnvironment& env, int round)
{
    if (!openLearnerDatabase(env)) {
        return false;
    }
    const bool done = learn(
        round, [&env](const QString& step) { env.acknowledge(step); }, [](const QString&) {});
    env.close();
    return done;
}

void ZRLearningSessionOperation::check(ZRFaultEnvironment& env, int round,
                                       const QStringList& acknowledged)
{
    using Finding = ZRFaultEnvironment::Finding;
    // The states an undisturbed session passes through, from a copy of the database as the
    // round found it: before, after each answer, and once the session is stopped.
    if (!env.openReferenceCopy()) {
        return;
    }
    // Each state with the number of answers it holds.
    QList<QPair<ZRFaultSnapshot, int>> states{{snapshot(), 0}};
    int answers = 0;
    const bool referenceDone = learn(
        round,
        [&](const QString&) {
            ++answers;
            states.append({snapshot(), answers});
        },
        [&](const QString&) {
            states.append({snapshot(), answers});
        });
    env.close();
    if (!referenceDone || answers != kAnswers) {
        env.fail(Finding::Other, QStringLiteral("the undisturbed session on a copy failed"));
        return;
    }

    ZRFaultSnapshot observed;
    if (!env.observeAsProgram(snapshot, &observed)) {
        return;
    }
    env.keepState(QStringLiteral("%1-observed").arg(round), observed.toReadableLines());
    int reached = -1;
    for (const auto& state : qAsConst(states)) {
        if (observed == state.first) {
            reached = qMax(reached, state.second);
        }
    }
    if (reached < 0) {
        int nearest = 0;
        QString difference;
        for (const auto& state : qAsConst(states)) {
            const QString d = observed.differenceFrom(state.first);
            if (difference.isEmpty() || d.size() < difference.size()) {
                nearest = state.second;
                difference = d;
            }
        }
        env.fail(Finding::Half,
                 QStringLiteral("the database holds no state between whole answers; nearest: "
                                "after %1 answers, differing by %2")
                     .arg(nearest)
                     .arg(difference));
        return;
    }
    if (reached < acknowledged.size()) {
        env.fail(Finding::Lost,
                 QStringLiteral("%1 answers were acknowledged, but the database holds %2")
                     .arg(acknowledged.size())
                     .arg(reached));
    }
}
