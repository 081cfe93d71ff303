#pragma once

#include "ZRCommandResult.h"

#include <QList>
#include <QPair>

class ZRCategory;
class ZRLesson;

// What the lessons page changes on categories and lessons, on the terms of
// ZRCardCommands: one guard per method, whole or nothing, the objects handed in as they
// were when it fails, the page's lists changed only once the work landed.
class ZRLessonCommands
{
public:
    // Gives each lesson the order id paired with it and stores the lessons whose order
    // id changes (the others are left as they are, unstamped).
    static ZRCommandResult renumberLessons(const QList<QPair<ZRLesson*, int>>& order);

    // Deletes the category with its lessons, their sub-lessons, cards and media. The
    // category and its lessons stay in memory for the caller to let go of once this
    // landed.
    static ZRCommandResult deleteCategory(ZRCategory& category);
};
