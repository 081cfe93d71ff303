#include "ZRImportOperation.h"

#include "ZRFaultContent.h"
#include "ZRFaultEnvironment.h"
#include "ZRFaultSnapshot.h"
#include "ZRLesson.h"

#include <QFile>

#include <memory>

namespace {

const QString kCategory = QStringLiteral("Languages");
const QString kImported = QStringLiteral("imported");
// The states prepare() keeps: 0 before any import, 1 after one, 2 after two.
const int kStates = 3;

QString statePath(int state)
{
    return ZRFaultEnvironment::preparedPath(QStringLiteral("state-%1.txt").arg(state));
}

ZRFaultSnapshot snapshot()
{
    return ZRFaultSnapshot::of(ZRFaultEnvironment::connection(),
                               {QStringLiteral("sqlite_sequence")}, {});
}

bool writeState(int state, const ZRFaultSnapshot& rows)
{
    QFile file(statePath(state));
    return rows.isValid() && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(rows.toLines().join(QLatin1Char('\n')).toUtf8()) >= 0;
}

ZRFaultSnapshot readState(int state)
{
    QFile file(statePath(state));
    if (!file.open(QIODevice::ReadOnly)) {
        return ZRFaultSnapshot();
    }
    return ZRFaultSnapshot::fromLines(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')));
}

} // namespace

QStringList ZRImportOperation::steps() const
{
    return {kImported};
}

bool ZRImportOperation::import()
{
    const int categoryId = ZRFaultContent::category(kCategory);
    return categoryId > 0 && importInto(categoryId);
}

bool ZRImportOperation::prepare(ZRFaultEnvironment& env)
{
    if (!createLearnerDatabase(env)) {
        return false;
    }
    // A lesson of the learner's that no import may touch.
    const int categoryId = ZRFaultContent::category(kCategory);
    std::unique_ptr<ZRLesson> kept(
        ZRFaultContent::lessonWithCards(QStringLiteral("Kept"), 40, QStringLiteral("kept")));
    bool prepared = categoryId > 0 && ZRFaultContent::storeTree(*kept, categoryId);
    env.close();
    prepared = prepared && writeInput();

    // The states, on a copy of the database as it is now.
    const QString copy = ZRFaultEnvironment::preparedPath(QStringLiteral("reference.zdb"));
    QFile::remove(copy);
    if (!prepared || !QFile::copy(env.databasePath(), copy) ||
        !env.openFile(copy, env.keyMaterial())) {
        return false;
    }
    for (int state = 0; prepared && state < kStates; ++state) {
        prepared = (state == 0 || import()) && writeState(state, snapshot());
    }
    env.close();
    QFile::remove(copy);
    return prepared;
}

bool ZRImportOperation::run(ZRFaultEnvironment& env, int round)
{
    Q_UNUSED(round)
    if (!openLearnerDatabase(env)) {
        return false;
    }
    const bool imported = import();
    if (imported) {
        env.acknowledge(kImported);
    }
    env.close();
    return imported;
}

void ZRImportOperation::check(ZRFaultEnvironment& env, int round, const QStringList& acknowledged)
{
    using Finding = ZRFaultEnvironment::Finding;
    QList<ZRFaultSnapshot> states;
    for (int state = 0; state < kStates; ++state) {
        states.append(readState(state));
        if (!states.last().isValid()) {
            env.fail(Finding::Other,
                     QStringLiteral("the prepared state %1 does not read").arg(state));
            return;
        }
    }
    // The state the round found, and the one an undisturbed import makes of it.
    if (!env.openReferenceCopy()) {
        return;
    }
    const ZRFaultSnapshot found = snapshot();
    env.close();
    const int before = states.indexOf(found);
    if (before < 0 || before + 1 >= kStates) {
        env.fail(Finding::Other,
                 QStringLiteral("round %1 found no state of the prepared ones; nearest: %2")
                     .arg(round)
                     .arg(found.differenceFrom(states.at(qBound(0, round - 1, kStates - 1)))));
        return;
    }
    const ZRFaultSnapshot& after = states.at(before + 1);

    ZRFaultSnapshot observed;
    if (!env.observeAsProgram(snapshot, &observed)) {
        return;
    }
    env.keepState(QStringLiteral("%1-observed").arg(round), observed.toReadableLines());
    env.keepState(QStringLiteral("%1-after").arg(round), after.toReadableLines());
    if (observed == after) {
        return;
    }
    if (observed != found) {
        const QString toBefore = observed.differenceFrom(found);
        const QString toAfter = observed.differenceFrom(after);
        env.fail(Finding::Half,
                 QStringLiteral("the database holds part of the import; nearest: %1")
                     .arg(toBefore.size() <= toAfter.size()
                              ? QStringLiteral("before it, differing by ") + toBefore
                              : QStringLiteral("after it, differing by ") + toAfter));
    } else if (acknowledged.contains(kImported)) {
        env.fail(Finding::Lost,
                 QStringLiteral("the import was acknowledged, but the lesson is not there"));
    }
}
