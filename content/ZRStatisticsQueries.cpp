#include "ZRStatisticsQueries.h"

#include "ZRBusinessLogicObjectList.h"
#include "ZRCategory.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRLearningHistoryDao.h"
#include "ZRLearningMethod.h"
#include "ZRLocalDayOfStamp.h"
#include "ZRLogger.h"
#include "ZRStatistic.h"
#include "ZRUserController.h"

#include <QDateTime>

namespace {
const int kLookoutDays = 7;
const double kBoxWeights[] = {0.0, 0.2, 0.4, 0.6, 0.8, 1.0};
} // namespace

bool loadOverviewData(int learningMethod, const QList<int>& lessonIds, int& box1, int& box2,
                      int& box3, int& box4, int& box5, int& box6, int& neverSeen, int& total)
{
    ZRDatabase* db = getDatabase();
    QMap<int, int> boxes;
    if (!db->countCardsInBoxes(boxes, learningMethod, lessonIds)) {
        return false;
    }
    int never = 0;
    if (!db->countCardsNeverSeen(never, learningMethod, lessonIds)) {
        return false;
    }
    neverSeen = never;
    int* const outputs[] = {&box1, &box2, &box3, &box4, &box5, &box6};
    total = 0;
    for (int box = 1; box <= 6; ++box) {
        *outputs[box - 1] = boxes.value(box, 0);
        total += boxes.value(box, 0);
    }
    return true;
}

namespace {

// A chart whose figures cannot be read shows none; the log says so.
void reportUnread(const char* figures)
{
    ZRLogger::instance()->error(
        QStringLiteral("The statistics could not read %1").arg(QLatin1String(figures)));
}

} // namespace

ZRStatistic* loadEffortData(int periodKind)
{
    auto* statistic = new ZRStatistic(periodKind);
    QMap<qlonglong, qlonglong> secondsByStamp;
    if (!getDatabase()->getLearndurationPerDaySince(statistic->since().toMSecsSinceEpoch(),
                                                    secondsByStamp)) {
        reportUnread("the learning time");
        secondsByStamp.clear();
    }
    // The stamps come in ascending order: one conversion to local time per day.
    ZRLocalDayOfStamp dayOf;
    for (auto entry = secondsByStamp.constBegin(); entry != secondsByStamp.constEnd(); ++entry) {
        statistic->addDuration(dayOf(entry.key()), double(entry.value()) / 60.0);
    }
    return statistic;
}

void loadLookoutData(QMap<QDate, int>& dueCardsPerDay, QList<int> lessonIds)
{
    const QDate today = ZRLearningHistoryDao::today();
    for (int day = 0; day < kLookoutDays; ++day) {
        dueCardsPerDay.insert(today.addDays(day), 0);
    }
    // The outlook reads every card of the collection for an empty list or a first -1.
    lessonIds.removeAll(-1);
    if (lessonIds.isEmpty()) {
        return;
    }
    if (!getDatabase()->countCardsLearnedPerDayAndBox(dueCardsPerDay, lessonIds,
                                                      ZRLearningMethod::longTime().id())) {
        reportUnread("the cards due");
    }
}

QList<ZRCategory> loadCategoriesOfCurrentUser()
{
    QList<ZRCategory> result;
    ZRBusinessLogicObjectList<ZRCategory> loaded;
    if (getDatabase()->loadAllCategories(ZRUserController::instance()->getCurrentUser(), loaded)) {
        for (const ZRCategory* category : loaded) {
            result.append(*category);
        }
    }
    return result;
}

ZRStatistic* loadSuccessData(int learningMethod, double& successFactor, int periodKind,
                             ZRSuccessFactorParts* parts)
{
    const ZRSuccessFactorParts halves = successFactorParts(learningMethod);
    successFactor = halves.successFactor();
    if (parts) {
        *parts = halves;
    }
    auto* statistic = new ZRStatistic(periodKind);
    if (!getDatabase()->getRightWrongAnswerCountSince(statistic->since().toMSecsSinceEpoch(),
                                                      *statistic, learningMethod)) {
        reportUnread("the answers");
    }
    return statistic;
}

void calculateFactorOfSuccess(double& successFactor, int learningMethod)
{
    successFactor = successFactorParts(learningMethod).successFactor();
}

ZRSuccessFactorParts successFactorParts(int learningMethod)
{
    ZRDatabase* db = getDatabase();
    QMap<int, int> boxes;
    if (!db->retrieveNumberOfFilecardsInBoxes(boxes, learningMethod, QDateTime(), 0)) {
        reportUnread("the boxes");
        boxes.clear();
    }
    double weighted = 0.0;
    for (int box = 1; box <= 6; ++box) {
        weighted += kBoxWeights[box - 1] * boxes.value(box, 0);
    }
    double total = 0.0;
    for (int count : qAsConst(boxes)) {
        total += count;
    }
    ZRSuccessFactorParts parts;
    parts.boxFactor = weighted == 0.0 || total == 0.0 ? 0.0 : weighted / total;
    if (!db->getFactorOfSuccessBasedOnRightWrong(parts.rightShare, learningMethod, 0, 0)) {
        reportUnread("the share of right answers");
        parts.rightShare = 0.0;
    }
    return parts;
}
