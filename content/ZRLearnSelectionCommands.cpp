#include "ZRLearnSelectionCommands.h"

#include "ZRContentChanges.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRLearnSelection.h"
#include "ZRLearningMethod.h"
#include "ZRLogger.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

#include <algorithm>
#include <optional>

namespace {

constexpr qint64 kSelectionNotStoredText = 30904;

ZRCommandResult failed(const QString& cause)
{
    ZRLogger::instance()->error(cause);
    return ZRCommandResult::failed(ZRTextTable::text(kSelectionNotStoredText));
}

// Looks up the pair's learn selection (selectionId 0 when it has none) under the
// command's guard; the failure that ends the command, or nothing when it may go on.
std::optional<ZRCommandResult> lookUp(ZRDatabase* database, const ZRTransactionGuard& guard,
                                      int categoryId, int learningMethodId, int& selectionId)
{
    if (categoryId <= 0 || !database || !guard.isActive()) {
        return failed(QStringLiteral("The learn selection of category %1 could not be changed: "
                                     "no category or no transaction")
                          .arg(categoryId));
    }
    if (!database->getLearnSelectionId(selectionId, categoryId, learningMethodId)) {
        return failed(QStringLiteral("The learn selection of category %1 cannot be looked up; "
                                     "it is not changed")
                          .arg(categoryId));
    }
    return std::nullopt;
}

} // namespace

ZRCommandResult ZRLearnSelectionCommands::addLessons(int categoryId, int learningMethodId,
                                                     const QList<int>& lessonIds, Order order)
{
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    int selectionId = 0;
    if (auto failure = lookUp(database, guard, categoryId, learningMethodId, selectionId)) {
        return *failure;
    }
    if (selectionId == 0 &&
        (!database->createEmptyLearnSelection(selectionId, categoryId, learningMethodId) ||
         selectionId == 0)) {
        return failed(
            QStringLiteral("No learn selection could be created for category %1").arg(categoryId));
    }
    QList<int> ids;
    if (!database->loadAllLessonsOfALearnSelection(ids, selectionId)) {
        return failed(QStringLiteral("The lessons of learn selection %1 cannot be read; it is "
                                     "not changed")
                          .arg(selectionId));
    }
    for (int id : lessonIds) {
        if (!ids.contains(id)) {
            ids.append(id);
        }
    }
    if (order == Order::ById) {
        std::sort(ids.begin(), ids.end());
    }
    ZRLearnSelection selection;
    selection.setId(selectionId);
    for (int id : qAsConst(ids)) {
        selection.addLessonId(id);
    }
    selection.setMethod_ref(learningMethodId);
    selection.setCategoryKey(categoryId);
    selection.setChanged(true);
    if (!database->storeLearnSelection(selection) || !guard.commit()) {
        return failed(QStringLiteral("Learn selection %1 could not be stored").arg(selectionId));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRLearnSelectionCommands::removeLessons(int categoryId, int learningMethodId,
                                                        const QList<int>& lessonIds)
{
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    int selectionId = 0;
    if (auto failure = lookUp(database, guard, categoryId, learningMethodId, selectionId)) {
        return *failure;
    }
    for (int id : lessonIds) {
        if (selectionId != 0 && !database->removeLessonFromLearnSelection(selectionId, id)) {
            return failed(QStringLiteral("Lesson %1 could not be taken out of learn selection "
                                         "%2; it is not changed")
                              .arg(id)
                              .arg(selectionId));
        }
    }
    if (!guard.commit()) {
        return failed(QStringLiteral("Learn selection %1 could not be committed").arg(selectionId));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRLearnSelectionCommands::clear(int categoryId, int learningMethodId)
{
    ZRTransactionGuard guard;
    int selectionId = 0;
    ZRDatabase* database = getDatabase();
    if (!database || !guard.isActive() ||
        !database->createEmptyLearnSelection(selectionId, categoryId, learningMethodId) ||
        !guard.commit()) {
        return failed(QStringLiteral("The learn selection of category %1 could not be emptied")
                          .arg(categoryId));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRLearnSelectionCommands::removeLessonEverywhere(int lessonId)
{
    ZRTransactionGuard guard;
    ZRDatabase* database = getDatabase();
    if (!database || !guard.isActive() || !database->removeLessonFromAllLearnSelections(lessonId) ||
        !guard.commit()) {
        return failed(QStringLiteral("Lesson %1 could not be taken out of the learn selections")
                          .arg(lessonId));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRLearnSelectionCommands::moveLessonsToCategory(int fromCategoryId,
                                                                int toCategoryId,
                                                                const QList<int>& lessonIds)
{
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (!database || !guard.isActive()) {
        return failed(QStringLiteral("The learn selections of category %1 could not be changed: "
                                     "no transaction")
                          .arg(toCategoryId));
    }
    bool moved = false;
    for (int method : ZRLearningMethod::allLearningMethodIds()) {
        int fromId = 0;
        int toId = 0;
        if (!database->getLearnSelectionId(fromId, fromCategoryId, method)) {
            return failed(QStringLiteral("The learn selection of category %1 cannot be looked "
                                         "up; no lesson moves between the selections")
                              .arg(fromCategoryId));
        }
        if (!database->getLearnSelectionId(toId, toCategoryId, method) ||
            (toId == 0 && !database->createEmptyLearnSelection(toId, toCategoryId, method)) ||
            toId == 0) {
            return failed(QStringLiteral("Category %1 has no learn selection of method %2 and "
                                         "none can be made; no lesson moves between the "
                                         "selections")
                              .arg(toCategoryId)
                              .arg(method));
        }
        for (int lessonId : lessonIds) {
            bool held = false;
            if (fromId == 0) {
                continue;
            }
            if (!database->isLessonInLearnSelection(held, fromId, lessonId)) {
                return failed(QStringLiteral("Learn selection %1 cannot be read; no lesson "
                                             "moves between the selections")
                                  .arg(fromId));
            }
            if (held && (!database->removeLessonFromLearnSelection(fromId, lessonId) ||
                         !database->addLessonToLearnSelection(toId, lessonId))) {
                return failed(QStringLiteral("Lesson %1 could not move from learn selection %2 "
                                             "to %3; no lesson moves")
                                  .arg(lessonId)
                                  .arg(fromId)
                                  .arg(toId));
            }
            moved = moved || held;
        }
    }
    if (!guard.commit()) {
        return failed(QStringLiteral("The move between the learn selections of categories %1 and "
                                     "%2 could not be committed")
                          .arg(fromCategoryId)
                          .arg(toCategoryId));
    }
    if (moved) {
        ZRContentChanges::instance()->announce();
    }
    return ZRCommandResult::done();
}
