#pragma once

#include "ZRCommandResult.h"

#include <QList>

class ZRCategory;
class ZRLesson;
class ZRMedia;
class ZRUser;

// What the exchange dialogs read from and change in the stored content, so that the
// dialogs never reach the database themselves. The loads of an export read in one
// guard, so the tree and its media come from one state of the database; a failed load
// answers with text 23009 and logs the cause, and the media handed out on failure are
// deleted (media stays empty). The lesson or category loaded has no parent object.
class ZRExchangeCommands
{
public:
    // The lesson (id lessonId in the category) with its cards and sublessons, and the
    // media of the lesson, its sublessons and their cards; media belongs to the caller.
    static ZRCommandResult loadLessonForExport(ZRCategory& category, int lessonId, ZRLesson& lesson,
                                               QList<ZRMedia*>& media);
    // The category of the user with its lessons and cards, and all media of the
    // category; media belongs to the caller.
    static ZRCommandResult loadCategoryForExport(ZRUser& user, int categoryId, ZRCategory& category,
                                                 QList<ZRMedia*>& media);

    // Whether the local content holds no change the cloud has not yet got: false too when
    // the changes cannot be counted. The exchanges through the cloud need it.
    static bool isSynchronised();

    // Storing a card removes none of the media rows it already has (the store's setting
    // outside an import as well), so an import that matches a stored card leaves that
    // card's media rows in place.
    static void keepMediaOnImport();
};
