#include "ZRExchangeCommands.h"

#include "ZRCategory.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCard.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

#include <QSet>

#include <functional>

namespace {

constexpr qint64 kExportFailedText = 23009;

// The export fails: the cause is logged, the media loaded so far are let go.
ZRCommandResult failedLoad(QList<ZRMedia*>& media, const QString& cause)
{
    ZRLogger::instance()->error(QStringLiteral("ZRExchangeCommands: ") + cause);
    qDeleteAll(media);
    media.clear();
    return ZRCommandResult::failed(ZRTextTable::text(kExportFailedText));
}

// Adds the media of the lesson tree's cards: they hang on the cards, not on the lesson,
// so they are taken from the category's media.
bool addCardMedia(ZRDatabase& database, int categoryId, const ZRLesson& lesson,
                  QList<ZRMedia*>& media)
{
    QSet<int> cards;
    std::function<void(const ZRLesson&)> collect = [&](const ZRLesson& l) {
        for (const ZRFileCard* card : l.filecards()) {
            cards.insert(card->id());
        }
        for (const ZRLesson* sublesson : l.sublessons()) {
            collect(*sublesson);
        }
    };
    collect(lesson);
    QSet<int> known;
    for (const ZRMedia* medium : qAsConst(media)) {
        known.insert(medium->id());
    }
    QList<ZRMedia*> ofCategory;
    if (!database.loadAllMediaForCategory(categoryId, ofCategory)) {
        qDeleteAll(ofCategory);
        return false;
    }
    for (ZRMedia* medium : qAsConst(ofCategory)) {
        if (cards.contains(medium->fileCardKey()) && !known.contains(medium->id())) {
            known.insert(medium->id());
            media.append(medium);
        } else {
            delete medium;
        }
    }
    return true;
}

} // namespace

ZRCommandResult ZRExchangeCommands::loadLessonForExport(ZRCategory& category, int lessonId,
                                                        ZRLesson& lesson, QList<ZRMedia*>& media)
{
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (!database || !guard.isActive()) {
        return failedLoad(media, QStringLiteral("the lesson cannot be read for export: %1")
                                     .arg(guard.lastError().text()));
    }
    const bool loaded = database->loadLessonRecursive(category, lessonId, lesson);
    // The load hangs the lesson on the category; it belongs to the caller.
    lesson.setParent(nullptr);
    if (!loaded) {
        return failedLoad(media, QStringLiteral("cant load lesson %1 for export").arg(lessonId));
    }
    if (!database->loadAllMediaForLessonAndSublesson(category.id(), lessonId, media) ||
        !addCardMedia(*database, category.id(), lesson, media)) {
        return failedLoad(media,
                          QStringLiteral("cant load media for lesson %1 by export").arg(lessonId));
    }
    if (!guard.commit()) {
        return failedLoad(media, QStringLiteral("the reads of lesson %1 for export did not end: %2")
                                     .arg(lessonId)
                                     .arg(guard.lastError().text()));
    }
    return ZRCommandResult::done();
}

ZRCommandResult ZRExchangeCommands::loadCategoryForExport(ZRUser& user, int categoryId,
                                                          ZRCategory& category,
                                                          QList<ZRMedia*>& media)
{
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (!database || !guard.isActive()) {
        return failedLoad(media, QStringLiteral("the category cannot be read for export: %1")
                                     .arg(guard.lastError().text()));
    }
    const bool loaded = database->loadCategoryRecursive(user, categoryId, category);
    // The load hangs the category on the user; it belongs to the caller.
    category.setParent(nullptr);
    if (!loaded) {
        return failedLoad(media,
                          QStringLiteral("cant load category %1 for export").arg(categoryId));
    }
    if (!database->loadAllMediaForCategory(categoryId, media)) {
        return failedLoad(
            media, QStringLiteral("cant load media for category %1 by export").arg(categoryId));
    }
    if (!guard.commit()) {
        return failedLoad(media,
                          QStringLiteral("the reads of category %1 for export did not end: %2")
                              .arg(categoryId)
                              .arg(guard.lastError().text()));
    }
    return ZRCommandResult::done();
}

bool ZRExchangeCommands::isSynchronised()
{
    ZRDatabase* database = getDatabase();
    int changed = 0;
    return database != nullptr && database->changedObjectsCount(changed) && changed == 0;
}

void ZRExchangeCommands::keepMediaOnImport()
{
    if (ZRDatabase* database = getDatabase()) {
        database->disableMediaReplacement();
    }
}
