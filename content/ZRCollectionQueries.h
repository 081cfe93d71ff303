#pragma once

#include "ZRBusinessLogicObjectList.h"
#include "ZREnumMapping.h"
#include "ZRFilecardRepresentation.h"
#include "ZRLearningMethod.h"

#include <QList>
#include <QString>
#include <QVector>

class ZRCategory;
class ZRLesson;
class ZRUser;

// What the pages read of the learner's collection, on the GUI thread. Each read answers
// false when it failed; what it filled in up to then is left for the caller to show or
// drop (each caller says which).
class ZRCollectionQueries
{
public:
    // The user's categories, appended to the list (which takes them).
    [[nodiscard]] static bool loadCategories(ZRUser* user,
                                             ZRBusinessLogicObjectList<ZRCategory>& categories);
    // The category of the id (with the user as its parent, which may be null).
    [[nodiscard]] static bool loadCategory(ZRUser* user, int categoryId, ZRCategory& category);
    // Every lesson of the category, at any depth, in storage order.
    [[nodiscard]] static bool loadLessons(ZRCategory* category,
                                          ZRBusinessLogicObjectList<ZRLesson>& lessons);
    // The lesson of the id, deleted lessons left out.
    [[nodiscard]] static bool loadLesson(int lessonId, ZRLesson& lesson);
    // "A / B / C" for the lesson C under B under A.
    [[nodiscard]] static bool lessonPath(int lessonId, QString& path);
    // The cards of the lessons that a session of the learning method draws from, under
    // the card filter. The answer is true only when at least one card was found.
    [[nodiscard]] static bool learnableCards(const QList<int>& lessonIds,
                                             QVector<ZRFilecardRepresentation>& cards,
                                             ZRLearningMethod method,
                                             ZRSpecialFilecardFilter filter);
};
