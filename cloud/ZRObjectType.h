#pragma once

#include <QMetaType>

// The object kinds of a synchronisation, as progress reports name them.
enum ZRObjectType
{
    ZRObjectTypeCategory = 0,
    ZRObjectTypeLesson = 1,
    ZRObjectTypeFilecard = 2,
    ZRObjectTypeFilecardUserdata = 3,
    ZRObjectTypeFilecardUserdataNote = 4,
    ZRObjectTypeMedia = 5,
    ZRObjectTypeLearnSelection = 6,
    ZRObjectTypeLearningHistory = 7,
    ZRObjectTypeFilecardStatistics = 8,
    ZRObjectTypeFilecardLearningMethod = 9,
    ZRObjectTypeOptions = 10,
    ZRObjectTypeAnswerStatistics = 19,
    // No kind.
    ZRObjectTypeNone = 20
};

Q_DECLARE_METATYPE(ZRObjectType)
