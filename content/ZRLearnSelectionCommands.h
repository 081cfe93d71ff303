#pragma once

#include "ZRCommandResult.h"

#include <QList>

// What the lessons page changes on learn selections, on the terms of ZRCardCommands.
class ZRLearnSelectionCommands
{
public:
    // Adds the lessons to the learn selection of the category and learning method,
    // creating the selection when the pair has none yet; the lessons it held stay first,
    // in their order, and the new ones follow in the order given.
    // When the selection cannot be looked up or its lessons cannot be read it is left
    // as it is: storing then would replace what it holds by the new lessons alone.
    static ZRCommandResult addLessons(int categoryId, int learningMethodId,
                                      const QList<int>& lessonIds);

    // Takes the lessons out of the learn selection of the category and learning method;
    // a pair without a selection has nothing to take out.
    static ZRCommandResult removeLessons(int categoryId, int learningMethodId,
                                         const QList<int>& lessonIds);

    // Empties the learn selection of the category and learning method (creating an
    // empty one when the pair has none).
    static ZRCommandResult clear(int categoryId, int learningMethodId);

    // Takes the lesson out of every learn selection.
    static ZRCommandResult removeLessonEverywhere(int lessonId);
};
