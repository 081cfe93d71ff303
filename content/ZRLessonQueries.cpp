#include "ZRLessonQueries.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"

bool ZRLessonQueries::isOpen()
{
    return getDatabase() != nullptr;
}

bool ZRLessonQueries::loadAllCategories(ZRUser* user,
                                        ZRBusinessLogicObjectList<ZRCategory>& categories)
{
    ZRDatabase* database = getDatabase();
    return database && user && database->loadAllCategories(user, categories);
}

bool ZRLessonQueries::refreshUserCategories(ZRUser* user, QList<ZRCategory*>& known)
{
    ZRDatabase* database = getDatabase();
    return database && user && database->refreshUserCategories(user, known);
}

bool ZRLessonQueries::loadAllLessonsForCategory(ZRCategory* category,
                                                ZRBusinessLogicObjectList<ZRLesson>& lessons)
{
    ZRDatabase* database = getDatabase();
    return database && category && database->loadAllLessonsForCategory(category, lessons);
}

bool ZRLessonQueries::loadLesson(ZRCategory* category, int lessonId, ZRLesson& lesson,
                                 bool deletedAlso)
{
    ZRDatabase* database = getDatabase();
    return database && database->loadLesson(category, lessonId, lesson, deletedAlso);
}

bool ZRLessonQueries::loadSublessons(QList<ZRLesson*>& sublessons, int categoryId, int parentId)
{
    ZRDatabase* database = getDatabase();
    return database && database->loadSublessons(sublessons, categoryId, parentId);
}

bool ZRLessonQueries::isLessonTitleFree(int lessonId, const QString& title, int categoryId,
                                        bool moving, int parentKey)
{
    ZRDatabase* database = getDatabase();
    return database && database->lessonCanBeRenamed(lessonId, title, categoryId, moving, parentKey);
}

bool ZRLessonQueries::learnSelectionId(int& selectionId, int categoryId, int learningMethodId)
{
    selectionId = 0;
    ZRDatabase* database = getDatabase();
    return database && database->getLearnSelectionId(selectionId, categoryId, learningMethodId);
}

bool ZRLessonQueries::lessonsOfLearnSelection(QList<int>& lessonIds, int selectionId)
{
    ZRDatabase* database = getDatabase();
    return database && database->loadAllLessonsOfALearnSelection(lessonIds, selectionId);
}

bool ZRLessonQueries::orderLessonIds(int categoryId, QList<int>& lessonIds)
{
    ZRDatabase* database = getDatabase();
    return database && database->orderLessonIds(categoryId, lessonIds);
}

bool ZRLessonQueries::loadFilecard(int cardId, ZRFileCard& card)
{
    ZRDatabase* database = getDatabase();
    return database && database->loadFilecard(cardId, card);
}

bool ZRLessonQueries::loadFilecard(ZRLesson* lesson, int cardId, ZRFileCard& card)
{
    ZRDatabase* database = getDatabase();
    return database && database->loadFilecard(lesson, cardId, card);
}

bool ZRLessonQueries::loadAllFilecardsForLesson(ZRLesson* lesson, bool withRelatedObjects,
                                                bool deletedAlso)
{
    ZRDatabase* database = getDatabase();
    return database && lesson &&
           database->loadAllFilecardsForLesson(lesson, withRelatedObjects, deletedAlso);
}

bool ZRLessonQueries::loadFilecardsBySearch(const QString& searchFor, QList<ZRFileCard*>& found,
                                            int filters)
{
    ZRDatabase* database = getDatabase();
    return database && database->loadFilecardsBySearch(searchFor, &found, filters);
}

bool ZRLessonQueries::loadMediaByMediaName(ZRMedia& media, const QString& mediaName)
{
    ZRDatabase* database = getDatabase();
    return database && database->loadMediaByMediaName(media, mediaName, false);
}

bool ZRLessonQueries::loadAllMediaForFilecard(QMap<QString, ZRMedia*>& media, ZRFileCard& card)
{
    ZRDatabase* database = getDatabase();
    return database && database->loadAllMediaForFilecard(media, card);
}
