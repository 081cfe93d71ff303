#pragma once

#include <QList>
#include <QObject>

// The conditions a menu entry can depend on, as the rule table stores them.
enum ZRMenuCondition : int
{
    CategorySelected = 0,
    CategoryWritable = 1,
    LessonSelected = 2,
    LessonNotMedia = 3,
    LessonInCloud = 4,
    FileCardSelected = 9,
    LessonHasSublessons = 10,
    LessonHasContent = 11,
    ClipboardFilled = 12
};

// One entry of the menu rule table: the action (action rules) or sub-menu (widget
// rules) it governs, the conditions that must all hold for it to be enabled, and for
// actions whether it is also hidden while they fail. The target is not owned.
struct ZRMenuEntryRule
{
    QObject* target = nullptr;
    QList<int> conditions;
    bool hideWhenFalse = false;
};
