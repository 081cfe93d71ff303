#pragma once

#include <QList>
#include <QMap>
#include <QString>

class ZRCategory;
class ZRFileCard;
class ZRLesson;
class ZRMedia;
class ZRUser;
template <class T>
class ZRBusinessLogicObjectList;

// What the lessons page and the card editor read of the stored content: categories,
// lessons, learn selections, cards and their media. Reads change nothing and announce
// nothing; each answers whether it could read (false also when no database is open),
// and the caller decides what a failed read means for what it shows.
class ZRLessonQueries
{
public:
    // Whether a user database is open; before it is, every read answers false.
    [[nodiscard]] static bool isOpen();

    // Categories.
    [[nodiscard]] static bool loadAllCategories(ZRUser* user,
                                                ZRBusinessLogicObjectList<ZRCategory>& categories);
    // Gives the user the categories the database holds beyond `known` and leaves in
    // `known` those it no longer holds.
    [[nodiscard]] static bool refreshUserCategories(ZRUser* user, QList<ZRCategory*>& known);

    // Lessons. A lesson's title is free when no other lesson of the category (at the top
    // level when moving, else below parentKey) bears it.
    [[nodiscard]] static bool
    loadAllLessonsForCategory(ZRCategory* category, ZRBusinessLogicObjectList<ZRLesson>& lessons);
    [[nodiscard]] static bool loadLesson(ZRCategory* category, int lessonId, ZRLesson& lesson,
                                         bool deletedAlso = false);
    [[nodiscard]] static bool loadSublessons(QList<ZRLesson*>& sublessons, int categoryId,
                                             int parentId);
    [[nodiscard]] static bool isLessonTitleFree(int lessonId, const QString& title, int categoryId,
                                                bool moving, int parentKey);

    // Learn selections: selectionId 0 when the pair has none.
    [[nodiscard]] static bool learnSelectionId(int& selectionId, int categoryId,
                                               int learningMethodId);
    [[nodiscard]] static bool lessonsOfLearnSelection(QList<int>& lessonIds, int selectionId);
    // Puts the category's lesson ids into the order of its lesson tree.
    [[nodiscard]] static bool orderLessonIds(int categoryId, QList<int>& lessonIds);

    // Cards.
    [[nodiscard]] static bool loadFilecard(int cardId, ZRFileCard& card);
    [[nodiscard]] static bool loadFilecard(ZRLesson* lesson, int cardId, ZRFileCard& card);
    [[nodiscard]] static bool loadAllFilecardsForLesson(ZRLesson* lesson,
                                                        bool withRelatedObjects = true,
                                                        bool deletedAlso = false);
    [[nodiscard]] static bool loadFilecardsBySearch(const QString& searchFor,
                                                    QList<ZRFileCard*>& found, int filters);

    // Media; the caller owns what it receives. A card without media reads as none.
    [[nodiscard]] static bool loadMediaByMediaName(ZRMedia& media, const QString& mediaName);
    [[nodiscard]] static bool loadAllMediaForFilecard(QMap<QString, ZRMedia*>& media,
                                                      ZRFileCard& card);
};
