#pragma once

#include "ZRCommandResult.h"

#include <QList>
#include <QPair>
#include <QString>

class ZRCategory;
class ZRLesson;
class ZRMedia;

// What the lessons page changes on categories and lessons, on the terms of
// ZRCardCommands: one guard per method, whole or nothing, the objects handed in as they
// were when it fails, the page's lists changed only once the work landed.
class ZRLessonCommands
{
public:
    // Gives each lesson the order id paired with it and stores the lessons whose order
    // id changes (the others are left as they are, unstamped).
    static ZRCommandResult renumberLessons(const QList<QPair<ZRLesson*, int>>& order);

    // Stores the new category with an empty learn selection for each learning method.
    // When it fails the category keeps no id, so the caller lets it go.
    static ZRCommandResult addCategory(ZRCategory& category, int userKey);

    // Gives the category the title and stores it; when that fails the title is the
    // one it had.
    static ZRCommandResult renameCategory(ZRCategory& category, const QString& title, int userKey);

    // Gives the lesson the title and stores it; when that fails the lesson keeps the
    // title and changed flag it had. Whether the title is free is the caller's check.
    static ZRCommandResult renameLesson(ZRLesson& lesson, const QString& title);

    // Moves the lesson, with its sub-lessons at any depth, to the top of the target
    // category, behind the lessons there. The lesson stays in the source's lists for the
    // caller to take out once this landed.
    static ZRCommandResult moveLessonToCategory(ZRLesson& lesson, const ZRCategory& target);

    // Deletes the lesson with its sub-lessons, cards and media. The lesson stays in the
    // lists for the caller to take out once this landed.
    static ZRCommandResult deleteLesson(ZRLesson& lesson);

    // Deletes the category with its lessons, their sub-lessons, cards and media. The
    // category and its lessons stay in memory for the caller to let go of once this
    // landed.
    static ZRCommandResult deleteCategory(ZRCategory& category);

    // Stores the new lesson (never stored) in the category, below the parent lesson
    // (0: at the top). When it fails the lesson is new again, for the caller to take out
    // of the lists it put it in.
    static ZRCommandResult addLesson(ZRLesson& lesson, int categoryId, int parentId);

    // Stores the new lesson (never stored) as the media lesson of the medium, in the
    // category below the parent lesson (0: at the top), and the medium for it. When it
    // fails neither is stored and the lesson is new again, for the caller to take out.
    static ZRCommandResult addMediaLesson(ZRLesson& lesson, int categoryId, int parentId,
                                          ZRMedia& media);

    // Puts the lesson below the parent lesson (null: at the top) of the category, with
    // the title and order id it takes there, and stores it; a lesson whose place and
    // title stay is left as it is (unstamped). When it fails the lesson keeps its keys,
    // title and order id; the lists (the parent's sub-lessons, the category's lessons)
    // are the caller's to change once this landed.
    static ZRCommandResult moveLessonUnder(ZRLesson& lesson, const ZRLesson* parent, int categoryId,
                                           const QString& title, int orderId);
};
