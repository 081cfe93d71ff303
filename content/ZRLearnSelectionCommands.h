#pragma once

#include "ZRCommandResult.h"

#include <QList>

// What the lessons page changes on learn selections, on the terms of ZRCardCommands.
class ZRLearnSelectionCommands
{
public:
    // Adds the lessons to the learn selection of the category and learning method,
    // creating the selection when the pair has none yet; the lessons it held stay. Each
    // lesson is held once: AsGiven keeps the held ones first, in their order, and the new
    // ones follow in the order given; ById holds them all in id order (as a drop does).
    // When the selection cannot be looked up or its lessons cannot be read it is left
    // as it is: storing then would replace what it holds by the new lessons alone.
    enum class Order
    {
        AsGiven,
        ById
    };
    static ZRCommandResult addLessons(int categoryId, int learningMethodId,
                                      const QList<int>& lessonIds, Order order = Order::AsGiven);

    // Takes the lessons out of the learn selection of the category and learning method;
    // a pair without a selection has nothing to take out.
    static ZRCommandResult removeLessons(int categoryId, int learningMethodId,
                                         const QList<int>& lessonIds);

    // Empties the learn selection of the category and learning method (creating an
    // empty one when the pair has none).
    static ZRCommandResult clear(int categoryId, int learningMethodId);

    // Takes the lesson out of every learn selection.
    static ZRCommandResult removeLessonEverywhere(int lessonId);

    // For a lesson tree moved to another category: each lesson held by a learn selection
    // of the source category is held by the target's selection of the same learning
    // method instead (the target's selections are created where missing). When a target
    // selection can be neither found nor created, nothing moves.
    static ZRCommandResult moveLessonsToCategory(int fromCategoryId, int toCategoryId,
                                                 const QList<int>& lessonIds);
};
