#include "ZRLessonCommands.h"

#include "ZRCategory.h"
#include "ZRContentChanges.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRLearningMethod.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

#include <QVector>

#include <optional>

namespace {

constexpr qint64 kRenumberFailedText = 30902;
constexpr qint64 kCategoryNotDeletedText = 30903;
constexpr qint64 kCategoryNotStoredText = 30905;
constexpr qint64 kLessonNotDeletedText = 30906;
constexpr qint64 kLessonTitleNotStoredText = 7300;
constexpr qint64 kLessonNotMovedText = 30907;
constexpr qint64 kLessonNotAddedText = 30947;
constexpr qint64 kLessonNotPlacedText = 30948;
constexpr qint64 kMediaNotAttachedText = 30949;

ZRCommandResult failed(const QString& message, const QString& cause)
{
    ZRLogger::instance()->error(cause);
    return ZRCommandResult::failed(message);
}

// The failure that ends a command before its first write: no database, or a guard that
// could not begin (the cause names the command, the guard's error follows).
std::optional<ZRCommandResult> refused(const ZRDatabase* database, const ZRTransactionGuard& guard,
                                       const QString& message, const QString& cause)
{
    if (database && guard.isActive()) {
        return std::nullopt;
    }
    return failed(message, QStringLiteral("%1: %2").arg(cause, guard.lastError().text()));
}

} // namespace

ZRCommandResult ZRLessonCommands::renumberLessons(const QList<QPair<ZRLesson*, int>>& order)
{
    const QString message = ZRTextTable::text(kRenumberFailedText);
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (auto refusal = refused(database, guard, message,
                               QStringLiteral("The lessons could not be renumbered"))) {
        return *refusal;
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
    if (auto refusal = refused(database, guard, message,
                               QStringLiteral("The new category could not be stored"))) {
        return *refusal;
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
    if (auto refusal =
            refused(database, guard, message,
                    QStringLiteral("Category %1 could not be renamed").arg(category.id()))) {
        return *refusal;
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
    if (auto refusal = refused(database, guard, message,
                               QStringLiteral("Lesson %1 could not be renamed").arg(lesson.id()))) {
        return *refusal;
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

namespace {

// Stores the sub-lessons below the lesson, at any depth, under the category; false at
// the first that cannot be stored.
bool storeSublessonsIn(ZRDatabase& database, const ZRLesson& lesson, int categoryKey)
{
    for (ZRLesson* sublesson : lesson.sublessons()) {
        if (!sublesson) {
            continue;
        }
        sublesson->setChanged(true);
        if (!database.storeLesson(sublesson, categoryKey, sublesson->parentKey()) ||
            !storeSublessonsIn(database, *sublesson, categoryKey)) {
            return false;
        }
    }
    return true;
}

} // namespace

ZRCommandResult ZRLessonCommands::moveLessonToCategory(ZRLesson& lesson, const ZRCategory& target)
{
    const QString message =
        ZRTextTable::text(kLessonNotMovedText).arg(lesson.title(), target.title());
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (auto refusal = refused(database, guard, message,
                               QStringLiteral("Lesson %1 could not be moved").arg(lesson.id()))) {
        return *refusal;
    }
    // The guard gives back the changed flags and ids of what it stored when it rolls
    // back; the place is the lesson's own to put back.
    const int orderBefore = lesson.orderID();
    lesson.setOrderID(database->getLessonCountForCategory(target.id()));
    lesson.setChanged(true);
    if (!database->storeLesson(&lesson, target.id(), 0) ||
        !storeSublessonsIn(*database, lesson, target.id()) || !guard.commit()) {
        guard.rollback();
        lesson.setOrderID(orderBefore);
        return failed(message, QStringLiteral("Lesson %1 and its sub-lessons could not all be "
                                              "stored in category %2; none of them moved")
                                   .arg(lesson.id())
                                   .arg(target.id()));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRLessonCommands::deleteLesson(ZRLesson& lesson)
{
    const QString message = ZRTextTable::text(kLessonNotDeletedText).arg(lesson.title());
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (auto refusal = refused(database, guard, message,
                               QStringLiteral("Lesson %1 could not be deleted").arg(lesson.id()))) {
        return *refusal;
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
    if (auto refusal =
            refused(database, guard, message,
                    QStringLiteral("Category %1 could not be deleted").arg(category.id()))) {
        return *refusal;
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

ZRCommandResult ZRLessonCommands::addLesson(ZRLesson& lesson, int categoryId, int parentId)
{
    const QString message = ZRTextTable::text(kLessonNotAddedText).arg(lesson.title());
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (auto refusal = refused(database, guard, message,
                               QStringLiteral("The new lesson could not be stored"))) {
        return *refusal;
    }
    lesson.setChanged(true);
    if (!database->storeLesson(&lesson, categoryId, parentId) || !guard.commit()) {
        guard.rollback();
        return failed(message, QStringLiteral("The new lesson could not be stored in category "
                                              "%1")
                                   .arg(categoryId));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRLessonCommands::addMediaLesson(ZRLesson& lesson, int categoryId, int parentId,
                                                 ZRMedia& media)
{
    const QString message = ZRTextTable::text(kMediaNotAttachedText).arg(lesson.title());
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (auto refusal = refused(database, guard, message,
                               QStringLiteral("The new media lesson could not be stored"))) {
        return *refusal;
    }
    lesson.setMediaType(true);
    lesson.setMediaName(media.mediaName());
    lesson.setChanged(true);
    bool stored = database->storeLesson(&lesson, categoryId, parentId);
    if (stored) {
        media.setLessonKey(lesson.id());
        media.setChanged(true);
        stored = database->storeMedia(media);
    }
    if (!stored || !guard.commit()) {
        guard.rollback();
        return failed(message, QStringLiteral("The new media lesson or its medium could not be "
                                              "stored in category %1; neither is")
                                   .arg(categoryId));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRLessonCommands::moveLessonUnder(ZRLesson& lesson, const ZRLesson* parent,
                                                  int categoryId, const QString& title, int orderId)
{
    const int parentId = parent ? parent->id() : 0;
    if (lesson.parentKey() == parentId && lesson.categoryKey() == categoryId &&
        lesson.title() == title && lesson.orderID() == orderId) {
        return ZRCommandResult::done();
    }
    const QString message = ZRTextTable::text(kLessonNotPlacedText).arg(lesson.title());
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (auto refusal = refused(database, guard, message,
                               QStringLiteral("Lesson %1 could not be moved").arg(lesson.id()))) {
        return *refusal;
    }
    const int parentBefore = lesson.parentKey();
    const int categoryBefore = lesson.categoryKey();
    const QString titleBefore = lesson.title();
    const int orderBefore = lesson.orderID();
    const bool wasChanged = lesson.isChanged();
    lesson.setCategoryKey(categoryId);
    lesson.setParentKey(parentId);
    lesson.setTitle(title);
    lesson.setOrderID(orderId);
    lesson.setChanged(true);
    if (!database->storeLesson(&lesson, categoryId, parentId) || !guard.commit()) {
        guard.rollback();
        lesson.setParentKey(parentBefore);
        lesson.setCategoryKey(categoryBefore);
        lesson.setTitle(titleBefore);
        lesson.setOrderID(orderBefore);
        lesson.setChanged(wasChanged);
        return failed(message, QStringLiteral("Lesson %1 could not be stored below lesson %2; it "
                                              "stays where it was")
                                   .arg(lesson.id())
                                   .arg(parentId));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}
