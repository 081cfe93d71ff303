#pragma once

#include "ZRCommandResult.h"

#include <QList>

// What the lessons page changes on learn selections, on the terms of ZRCardCommands.
class ZRLearnSelectionCommands
{
public:
    // Adds the lessons to the learn selection of the category and learning method,
    // creating the selection when the pair has none yet; the lessons it held stay.
    // When the selection cannot be looked up or its lessons cannot be read it is left
    // as it is: storing then would replace what it holds by the new lessons alone.
    static ZRCommandResult addLessons(int categoryId, int learningMethodId,
                                      const QList<int>& lessonIds);
};
