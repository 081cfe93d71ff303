#include "ZRLessonCommands.h"

#include "ZRCategory.h"
#include "ZRContentChanges.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRLearningMethod.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

#include <QVector>

namespace {

constexpr qint64 kRenumberFailedText = 30902;
constexpr qint64 kCategoryNotDeletedText = 30903;
constexpr qint64 kCategoryNotStoredText = 30905;
constexpr qint64 kLessonNotDeletedText = 30906;
constexpr qint64 kLessonTitleNotStoredText = 7300;

ZRCommandResult failed(const QString& message, const QString& cause)
{
    ZRLogger::instance()->error(cause);
    return ZRCommandResult::failed(message);
}

} // namespace

ZRCommandResult ZRLessonCommands::renumberLessons(const QList<QPair<ZRLesson*, int>>& order)
{
    const QString message = ZRTextTable::text(kRenumberFailedText);
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (!database || !guard.isActive()) {
        return failed(message, QStringLiteral("The lessons could not be renumbered: %1")
                                   .arg(guard.lastError().text()));
    }
    QVector<QPair<ZRLesson*, int>> before;
    auto putBack = [&before]() {
        for (const auto& [lesson, orderId] : qAsConst(before)) {
            lesson->setOrderID(orderId);
        }
    };
    for (const auto& [lesson, orderId] : order) {
        if (!lesson || lesson->orderID() == orderId) {
            continue;
        }
        before.append({lesson, lesson->orderID()});
        lesson->setOrderID(orderId);
        lesson->setChanged(true);
        if (!database->storeLesson(lesson, lesson->categoryKey(), lesson->parentKey())) {
            guard.rollback();
            putBack();
            return failed(message, QStringLiteral("Lesson %1 could not be stored at place %2; no "
                                                  "lesson changes its place")
                                       .arg(lesson->id())
                                       .arg(orderId));
        }
    }
    if (!guard.commit()) {
        putBack();
        return failed(message, QStringLiteral("The renumbering could not be committed: %1")
                                   .arg(guard.lastError().text()));
    }
    if (!before.isEmpty()) {
        ZRContentChanges::instance()->announce();
    }
    return ZRCommandResult::done();
}

ZRCommandResult ZRLessonCommands::addCategory(ZRCategory& category, int userKey)
{
    const QString message = ZRTextTable::text(kCategoryNotStoredText).arg(category.title());
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (!database || !guard.isActive()) {
        return failed(message, QStringLiteral("The new category could not be stored: %1")
                                   .arg(guard.lastError().text()));
    }
    category.setChanged(true);
    if (!database->storeCategory(&category, userKey)) {
        guard.rollback();
        return failed(message, QStringLiteral("The new category could not be stored"));
    }
    for (int method : ZRLearningMethod::allLearningMethodIds()) {
        int selectionId = 0;
        if (!database->createEmptyLearnSelection(selectionId, category.id(), method)) {
            guard.rollback();
            return failed(message, QStringLiteral("The learn selection of method %1 could not be "
                                                  "created for the new category; it is not added")
                                       .arg(method));
        }
    }
    if (!guard.commit()) {
        return failed(message, QStringLiteral("The new category could not be committed: %1")
                                   .arg(guard.lastError().text()));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRLessonCommands::renameCategory(ZRCategory& category, const QString& title,
                                                 int userKey)
{
    const QString message = ZRTextTable::text(kCategoryNotStoredText).arg(title);
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (!database || !guard.isActive()) {
        return failed(message, QStringLiteral("Category %1 could not be renamed: %2")
                                   .arg(category.id())
                                   .arg(guard.lastError().text()));
    }
    const QString before = category.title();
    category.setTitle(title);
    category.setChanged(true);
    if (!database->storeCategory(&category, userKey) || !guard.commit()) {
        guard.rollback();
        category.setTitle(before);
        return failed(message,
                      QStringLiteral("Category %1 could not be renamed").arg(category.id()));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRLessonCommands::renameLesson(ZRLesson& lesson, const QString& title)
{
    const QString message = ZRTextTable::text(kLessonTitleNotStoredText);
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (!database || !guard.isActive()) {
        return failed(message, QStringLiteral("Lesson %1 could not be renamed: %2")
                                   .arg(lesson.id())
                                   .arg(guard.lastError().text()));
    }
    const QString before = lesson.title();
    const bool wasChanged = lesson.isChanged();
    lesson.setTitle(title);
    lesson.setChanged(true);
    if (!database->storeLesson(&lesson, lesson.categoryKey(), lesson.parentKey()) ||
        !guard.commit()) {
        guard.rollback();
        // The tree never shows a title that the database does not hold.
        lesson.setTitle(before);
        lesson.setChanged(wasChanged);
        return failed(message, QStringLiteral("Lesson %1 could not be renamed").arg(lesson.id()));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRLessonCommands::deleteLesson(ZRLesson& lesson)
{
    const QString message = ZRTextTable::text(kLessonNotDeletedText).arg(lesson.title());
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (!database || !guard.isActive()) {
        return failed(message, QStringLiteral("Lesson %1 could not be deleted: %2")
                                   .arg(lesson.id())
                                   .arg(guard.lastError().text()));
    }
    if (!database->deleteLessonWithAllSubobjects(&lesson) || !guard.commit()) {
        return failed(
            message,
            QStringLiteral("Lesson %1 could not be deleted; it stays whole").arg(lesson.id()));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRLessonCommands::deleteCategory(ZRCategory& category)
{
    const QString message = ZRTextTable::text(kCategoryNotDeletedText).arg(category.title());
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (!database || !guard.isActive()) {
        return failed(message, QStringLiteral("Category %1 could not be deleted: %2")
                                   .arg(category.id())
                                   .arg(guard.lastError().text()));
    }
    for (ZRLesson* lesson : category.lessons()) {
        if (lesson && !database->deleteLessonWithAllSubobjects(lesson)) {
            return failed(message, QStringLiteral("Lesson %1 of category %2 could not be deleted; "
                                                  "the category stays whole")
                                       .arg(lesson->id())
                                       .arg(category.id()));
        }
    }
    if (!database->deleteCategory(&category)) {
        return failed(message, QStringLiteral("Category %1 could not be deleted; its lessons "
                                              "stay")
                                   .arg(category.id()));
    }
    if (!guard.commit()) {
        return failed(message, QStringLiteral("The deletion of category %1 could not be "
                                              "committed: %2")
                                   .arg(category.id())
                                   .arg(guard.lastError().text()));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}
