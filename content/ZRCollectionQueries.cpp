#include "ZRCollectionQueries.h"

#include "ZRCategory.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRLesson.h"
#include "ZRUser.h"

bool ZRCollectionQueries::loadCategories(ZRUser* user,
                                         ZRBusinessLogicObjectList<ZRCategory>& categories)
{
    ZRDatabase* database = getDatabase();
    return database && database->loadAllCategories(user, categories);
}

bool ZRCollectionQueries::loadCategory(ZRUser* user, int categoryId, ZRCategory& category)
{
    ZRDatabase* database = getDatabase();
    return database && database->loadCategory(user, categoryId, category);
}

bool ZRCollectionQueries::loadLessons(ZRCategory* category,
                                      ZRBusinessLogicObjectList<ZRLesson>& lessons)
{
    ZRDatabase* database = getDatabase();
    return database && database->loadAllLessonsForCategory(category, lessons);
}

bool ZRCollectionQueries::loadLesson(int lessonId, ZRLesson& lesson)
{
    ZRDatabase* database = getDatabase();
    return database && database->loadLesson(nullptr, lessonId, lesson, false);
}

bool ZRCollectionQueries::lessonPath(int lessonId, QString& path)
{
    ZRDatabase* database = getDatabase();
    return database && database->getPathOfFilecard(lessonId, path);
}

bool ZRCollectionQueries::learnableCards(const QList<int>& lessonIds,
                                         QVector<ZRFilecardRepresentation>& cards,
                                         ZRLearningMethod method, ZRSpecialFilecardFilter filter)
{
    ZRDatabase* database = getDatabase();
    return database &&
           database->loadFilecardRepresentationsBySelection(lessonIds, cards, method, filter);
}
