#include "ZRMenuConditionEvaluator.h"

#include "ZRCurrentSelection.h"
#include "ZRFileCardClipboard.h"
#include "ZRLesson.h"
#include "ZRMenuEntryRule.h"

bool ZRMenuConditionEvaluator::allHold(QList<int> conditions) const
{
    for (int condition : conditions) {
        if (!holds(condition)) {
            return false;
        }
    }
    return true;
}

bool ZRMenuConditionEvaluator::holds(int condition) const
{
    const ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    const ZRLesson* lesson = selection->hasNoLesson() ? nullptr : selection->getCurrentLesson();
    switch (condition) {
    case CategorySelected:
        return !selection->hasNoCategory();
    case CategoryWritable:
        return !selection->hasNoCategory() && !selection->isCategoryReadOnly();
    case LessonSelected:
        return lesson != nullptr;
    case LessonNotMedia:
        return lesson != nullptr && !lesson->mediaType();
    case LessonInCloud:
        return lesson != nullptr && lesson->cloudID() > 0;
    case FileCardSelected:
        return !selection->hasNoFileCard();
    case LessonHasSublessons:
        return lesson != nullptr && lesson->hasSublessons();
    case LessonHasContent:
        return lesson != nullptr && (lesson->hasSublessons() || lesson->hasFilecards());
    case ClipboardFilled:
        return !ZRFileCardClipboard::instance()->isEmpty();
    default:
        return true;
    }
}
