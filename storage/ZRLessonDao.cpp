#include "ZRLessonDao.h"

#include "ZRCategory.h"
#include "ZRDatabaseTexts.h"
#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRFilecardDao.h"
#include "ZRLearnSelectionDao.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaDao.h"
#include "ZRModelClock.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

#include <QDateTime>
#include <QDebug>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <memory>

using namespace ZRDatabaseTexts;

namespace {

qlonglong nowMs()
{
    return ZRModelClock::currentMSecsSinceEpoch();
}

QString lessonTable()
{
    return ZRTextTable::systemText(LessonTable);
}
} // namespace

ZRLessonDao::ZRLessonDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

QString ZRLessonDao::lessonStatement(qint64 textId) const
{
    return ZRTextTable::systemText(textId).arg(lessonTable(),
                                               ZRTextTable::systemText(Lessons::LessonColumns));
}

// ---------------------------------------------------------------------------------------
// Storing

bool ZRLessonDao::storeLesson(ZRLesson* lesson, int categoryKey, int parentLessonPrivateKey)
{
    if (!lesson || !isValid()) {
        return false;
    }
    rememberStored(*lesson);
    businessLogicObjectSecurityCheck(lesson, lesson->cloudID(), QStringLiteral("Lesson"));

    const QVariant parentKey =
        parentLessonPrivateKey > 0 ? QVariant(parentLessonPrivateKey) : QVariant(QVariant::Int);
    if (!storeRecordRow(ZRTextTable::systemText(Lessons::StoreLesson).arg(lessonTable()), *lesson,
                        {lesson->orderID(), lesson->title(), categoryKey, parentKey,
                         lesson->cloudID(), lesson->lastModified(),
                         lesson->statusValue() == REMOVED ? 1 : 0, lesson->isChanged() ? 1 : 0,
                         lesson->mediaType() ? 1 : 0, lesson->mediaName(), lesson->userLessonID(),
                         lesson->learnGroup(), lesson->learnGroupExam(),
                         lesson->expirationDate()})) {
        return false;
    }
    lesson->setChanged(false);
    return true;
}

bool ZRLessonDao::storeLessonList(const QList<ZRLesson*>& lessons, bool useGivenCategory,
                                  int categoryKey, ZRHashMapID* mapID,
                                  ZRHashMapTimestamp* mapTimestamp)
{
    ZRTransactionGuard guard(*this);
    if (!guard.isActive()) {
        return false;
    }
    for (ZRLesson* lesson : lessons) {
        const bool stored = useGivenCategory
                                ? storeLesson(lesson, categoryKey, 0)
                                : storeLesson(lesson, lesson ? lesson->categoryKey() : 0,
                                              lesson ? lesson->parentKey() : 0);
        if (!stored) {
            return false;
        }
        if (mapID && mapTimestamp) {
            mapID->insert(lesson->cloudID(), lesson->id());
            mapTimestamp->insert(lesson->cloudID(), lesson->lastModified());
        }
    }
    return guard.commit();
}

bool ZRLessonDao::storeLesson(QList<ZRLesson*> lesson, int categoryKey)
{
    return storeLessonList(lesson, true, categoryKey, nullptr, nullptr);
}

bool ZRLessonDao::storeLesson(QList<ZRLesson*> lesson)
{
    return storeLessonList(lesson, false, 0, nullptr, nullptr);
}

bool ZRLessonDao::storeLessonSync(QList<ZRLesson*> lesson, ZRHashMapID& mapID,
                                  ZRHashMapTimestamp& mapTimestamp)
{
    return storeLessonList(lesson, false, 0, &mapID, &mapTimestamp);
}

bool ZRLessonDao::storeLessonListRecursive(QList<ZRLesson*> lessons, int categoryKey,
                                           QList<ZRLesson*>& mediaLessons, int parentLessonKey)
{
    ZRTransactionGuard guard(*this);
    return guard.isActive() &&
           storeLessonTree(lessons, categoryKey, mediaLessons, parentLessonKey) && guard.commit();
}

bool ZRLessonDao::storeLessonTree(const QList<ZRLesson*>& lessons, int categoryKey,
                                  QList<ZRLesson*>& mediaLessons, int parentLessonKey)
{
    for (ZRLesson* lesson : lessons) {
        if (!lesson) {
            continue;
        }
        if (lesson->userLessonID().isEmpty()) {
            QString title = lesson->title();
            makeUniqueLessonTitle(title, categoryKey, lesson->id(), parentLessonKey, 0);
            lesson->setTitle(title);
        }
        if (lesson->mediaType()) {
            mediaLessons.append(lesson);
        }
        if (!storeLessonByUserLessonID(lesson, categoryKey, parentLessonKey)) {
            return false;
        }
        if (!lesson->sublessons().isEmpty()) {
            const QList<ZRLesson*> sublessons = lesson->sublessons();
            if (!storeLessonTree(sublessons, categoryKey, mediaLessons, lesson->id())) {
                return false;
            }
        }
        if (!lesson->filecards().isEmpty()) {
            if (!m_pFilecardDao) {
                return false;
            }
            const QList<ZRFileCard*> cards = lesson->filecards();
            if (!m_pFilecardDao->storeFilecardList(cards, lesson->id(), false, true)) {
                return false;
            }
        }
    }
    return true;
}

bool ZRLessonDao::storeLessonByUserLessonID(ZRLesson* lesson, int categoryKey, int parentLessonKey)
{
    if (!lesson || !isValid()) {
        return false;
    }
    rememberStored(*lesson);
    businessLogicObjectSecurityCheck(lesson, lesson->cloudID(), QStringLiteral("Lesson"));

    int parentKey = parentLessonKey;
    if (!lesson->userLessonID().isEmpty()) {
        int rows = 0;
        if (!selectRows(ZRTextTable::systemText(Lessons::RowsOfUserLessonId).arg(lessonTable()),
                        {lesson->userLessonID()}, [&](const QSqlQuery& row) {
                            // Up to the second row, which makes the id ambiguous and is
                            // refused below.
                            if (++rows <= 2) {
                                lesson->setId(row.value(0).toInt());
                                lesson->setCategoryKey(row.value(1).toInt());
                                lesson->setParentKey(row.value(2).toInt());
                                parentKey = row.value(2).toInt();
                                lesson->setCloudID(row.value(3).toString().toLongLong());
                                lesson->setExpirationDate(row.value(4).toLongLong());
                            }
                        })) {
            return false;
        }
        if (rows > 1) {
            ZRLogger::instance()->error(
                ZRTextTable::text(Lessons::UserLessonIdNotUnique).arg(lesson->userLessonID()));
            return false;
        }
    }
    return storeLesson(lesson, categoryKey, parentKey);
}

void ZRLessonDao::makeUniqueLessonTitle(QString& title, int categoryKey, int lessonKey,
                                        int parentLessonKey, int counter)
{
    QString statement =
        ZRTextTable::systemText(Lessons::CountTitle).arg(lessonTable(), QStringLiteral("title"));
    if (parentLessonKey > 0) {
        statement += ZRTextTable::systemText(Lessons::UnderParent).arg(parentLessonKey);
    } else {
        statement += ZRTextTable::systemText(Lessons::WithoutParent);
    }
    makeUniqueTitle(title, counter, statement, {categoryKey, lessonKey});
}

void ZRLessonDao::attachMediaToFirstFilecard(QList<ZRLesson*> mediaLessons, QSqlQuery& query)
{
    for (ZRLesson* lesson : mediaLessons) {
        if (!lesson) {
            continue;
        }
        QList<int> cardKeys;
        if (m_pFilecardDao) {
            m_pFilecardDao->getFilecardPrivateKeysForLesson(lesson->id(), cardKeys);
        }
        query.prepare(ZRTextTable::systemText(Lessons::AttachMediaToCard));
        query.bindValue(0, cardKeys.isEmpty() ? 0 : cardKeys.first());
        query.bindValue(1, lesson->mediaName());
        if (!query.exec()) {
            logSqlError(query);
        }
    }
}

void ZRLessonDao::updateExamIds()
{
    QSqlQuery query(database());
    // Each run hands the exam ids down at least one level of the tree, so a tree
    // is done after as many runs as it has sub-lessons. Parents that lead round in
    // a cycle (a damaged download) would pass their ids round for ever: the runs
    // stop there.
    int runsLeft = 1;
    if (query.exec(ZRTextTable::systemText(Lessons::CountSublessons).arg(lessonTable())) &&
        query.next()) {
        runsLeft += query.value(0).toInt();
    }
    const QString statement = ZRTextTable::systemText(Lessons::UpdateExamIds).arg(lessonTable());
    while (query.exec(statement) && query.numRowsAffected() > 0) {
        if (--runsLeft <= 0) {
            ZRLogger::instance()->error(QStringLiteral(
                "ZRLessonDao::updateExamIds: the parents of some lessons form a cycle; the exam "
                "ids are left as they are there"));
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Deletion and expiry

bool ZRLessonDao::deleteLesson(ZRLesson* lesson)
{
    if (!lesson) {
        return false;
    }
    return markAsDeleted(lessonTable(), lesson->id());
}

bool ZRLessonDao::deleteLessonWithAllSubobjects(ZRLesson* lesson)
{
    if (!lesson) {
        return false;
    }
    ZRTransactionGuard guard(*this);
    return guard.isActive() && deleteLessonWithAllSubobjectsRecursive(lesson) && guard.commit();
}

bool ZRLessonDao::deleteLessonWithAllSubobjectsRecursive(ZRLesson* lesson)
{
    QSet<const ZRLesson*> seen;
    return deleteLessonWithAllSubobjectsRecursive(lesson, seen);
}

bool ZRLessonDao::runDeletionStatement(qint64 textId, const QString& cardIds, bool bindTime,
                                       int lessonId)
{
    QString statement = ZRTextTable::systemText(textId);
    if (statement.contains(QLatin1String("%1"))) {
        statement = statement.arg(cardIds);
    }
    QVariantList values;
    if (bindTime) {
        values.append(nowMs());
    }
    if (lessonId > 0) {
        values.append(lessonId);
    }
    return execStatement(statement, values);
}

bool ZRLessonDao::deleteLessonWithAllSubobjectsRecursive(ZRLesson* lesson,
                                                         QSet<const ZRLesson*>& seen)
{
    if (!lesson) {
        return false;
    }
    if (seen.contains(lesson)) {
        ZRLogger::instance()->warn(
            QStringLiteral("ZRLessonDao::deleteLessonWithAllSubobjectsRecursive: lesson %1 "
                           "appears twice in the tree; deleted once")
                .arg(lesson->id()));
        return true;
    }
    seen.insert(lesson);
    // Depth first; a sub-lesson that cannot be deleted fails the whole deletion, so
    // the caller's transaction never commits half a tree.
    const QList<ZRLesson*> sublessons = lesson->sublessons();
    for (ZRLesson* sublesson : sublessons) {
        if (sublesson && !deleteLessonWithAllSubobjectsRecursive(sublesson, seen)) {
            return false;
        }
    }
    if (!isValid()) {
        return false;
    }
    const int lessonId = lesson->id();

    QList<int> ids;
    if (!selectRows(ZRTextTable::systemText(Lessons::CardIdsOfLesson)
                        .arg(ZRTextTable::systemText(CardTable)),
                    {lessonId}, [&](const QSqlQuery& row) { ids.append(row.value(0).toInt()); })) {
        return false;
    }
    const QString cardIds = joinIds(ids);

    struct Step
    {
        qint64 textId;
        bool bindTime;
        bool bindLesson;
    };
    const Step steps[] = {
        {Lessons::DeleteLearningMethodsOfCards, true, false},
        {Lessons::DeleteStatisticsOfCards, true, false},
        {Lessons::DeleteUserdataOfCards, true, false},
        {Lessons::DeleteMediaOfCards, true, false},
        {Lessons::DeleteCardsOfLesson, true, true},
        {Lessons::DeleteOptionsOfCards, false, false},
        {Lessons::DeleteInputItemsOfCards, false, false},
        {Lessons::DeleteMediaOfLesson, true, true},
    };
    for (const Step& step : steps) {
        if (!runDeletionStatement(step.textId, cardIds, step.bindTime,
                                  step.bindLesson ? lessonId : 0)) {
            return false;
        }
    }

    if (!ZRLearnSelectionDao::removeLessonFromAll(*this, lessonId)) {
        return false;
    }
    return execStatement(ZRTextTable::systemText(MarkRowDeleted).arg(lessonTable()),
                         {nowMs(), lessonId});
}

bool ZRLessonDao::disableExpiredLessons(bool& disabled)
{
    disabled = false;
    const qlonglong now = nowMs();
    if (!isValid()) {
        return false;
    }
    int rowsDisabled = 0;
    if (!execStatement(ZRTextTable::systemText(Lessons::DisableExpired).arg(lessonTable()), {now},
                       &rowsDisabled)) {
        return false;
    }
    disabled = rowsDisabled > 0;
    return true;
}

bool ZRLessonDao::lessonCanBeRenamed(int lessonKey, const QString& title, int categoryKey,
                                     bool isMovingAction, int parentLessonKey)
{
    // Whatever cannot be checked refuses the rename: a title clash or a protected
    // category must never slip through because a statement failed.
    if (!isValid()) {
        return false;
    }
    // The title statements take the category, the title and the lesson in this order,
    // the parent lesson last.
    qint64 titleTaken = Lessons::TitleTakenAtTop;
    QVariantList values{categoryKey, title, lessonKey};
    if (isMovingAction) {
        titleTaken = Lessons::TitleTakenInCategory;
    } else if (parentLessonKey != 0) {
        titleTaken = Lessons::TitleTakenUnderParent;
        values.append(parentLessonKey);
    }
    int clashes = 0;
    if (!selectRows(ZRTextTable::systemText(titleTaken).arg(lessonTable()), values,
                    [&clashes](QSqlQuery&) { ++clashes; })) {
        return false;
    }
    if (clashes > 0) {
        return false;
    }
    int rows = 0;
    bool isProtected = false;
    const bool read = selectRows(ZRTextTable::systemText(Lessons::CategoryProtected)
                                     .arg(ZRTextTable::systemText(CategoryTable)),
                                 {categoryKey}, [&rows, &isProtected](QSqlQuery& query) {
                                     if (rows++ == 0) {
                                         isProtected = query.value(0).toBool();
                                     }
                                 });
    return read && !isProtected;
}

bool ZRLessonDao::getPathOfFilecard(int lessonId, QString& path)
{
    if (!isValid()) {
        return false;
    }
    QSet<int> visited;
    int currentId = lessonId;
    bool first = true;
    // Walks up the parent chain; a chain that comes back to a lesson already on it
    // (a damaged tree) ends there instead of going round for ever.
    while (true) {
        visited.insert(currentId);
        QString title;
        QVariant parent;
        bool lessonFlag = false;
        if (!selectFirstRow(ZRTextTable::systemText(Lessons::PathRow).arg(lessonTable()),
                            {currentId}, [&](QSqlQuery& query) {
                                title = query.value(0).toString();
                                parent = query.value(1);
                                lessonFlag = query.value(2).toInt() != 0;
                            })) {
            return !first;
        }
        first = false;
        QString segment = title;
        if (lessonFlag && isLessonFlagSet(parent.toInt())) {
            const QString generalContent = ZRTextTable::text(Lessons::GeneralContentTitle);
            if (!generalContent.isEmpty()) {
                segment = generalContent;
            }
        }
        path.prepend(segment);
        if (parent.isNull() || parent.toString().isEmpty() || parent.toInt() == 0) {
            return true;
        }
        const int parentId = parent.toInt();
        if (visited.contains(parentId)) {
            ZRLogger::instance()->warn(
                QStringLiteral("ZRLessonDao::getPathOfFilecard: the parents of lesson %1 "
                               "form a cycle at lesson %2; the path ends there")
                    .arg(lessonId)
                    .arg(parentId));
            return true;
        }
        path.prepend(QStringLiteral(" / "));
        currentId = parentId;
    }
}

bool ZRLessonDao::isLessonFlagSet(int lessonKey)
{
    if (!isValid()) {
        return false;
    }
    bool flag = false;
    return selectFirstRow(ZRTextTable::systemText(Lessons::FlagRow).arg(lessonTable()), {lessonKey},
                          [&](const QSqlQuery& row) { flag = row.value(0).toInt() != 0; }) &&
           flag;
}

int ZRLessonDao::getFilecardCountForLesson(int lessonPrivateKey)
{
    if (!isValid()) {
        return 0;
    }
    QSqlQuery query(database());
    query.prepare(
        ZRTextTable::systemText(Lessons::CountCards).arg(ZRTextTable::systemText(CardTable)));
    query.bindValue(0, lessonPrivateKey);
    if (!query.exec() || !query.next()) {
        return 0;
    }
    return query.value(0).toInt();
}

int ZRLessonDao::getLessonCountForCategory(int categoryPrivateKey)
{
    if (!isValid()) {
        return 0;
    }
    int count = 0;
    selectFirstRow(ZRTextTable::systemText(Lessons::CountLessons).arg(lessonTable()),
                   {categoryPrivateKey},
                   [&](const QSqlQuery& row) { count = row.value(0).toInt(); });
    return count;
}

// ---------------------------------------------------------------------------------------
// Loading and tree order

bool ZRLessonDao::loadLesson(ZRCategory* parentCategory, int id, ZRLesson& lesson, bool deletedAlso)
{
    if (!isValid()) {
        return false;
    }
    if (!selectFirstRow(
            lessonStatement(deletedAlso ? Lessons::LessonByIdDeletedAlso : Lessons::LessonById),
            {id}, [&](QSqlQuery& row) { fillLessonFromQuery(&lesson, row, true); })) {
        return false;
    }
    if (parentCategory) {
        lesson.setParent(parentCategory);
    }
    return true;
}

bool ZRLessonDao::loadLessonRecursive(ZRCategory& cat, int lessonID, ZRLesson& lesson)
{
    QSet<int> ancestors;
    std::unique_ptr<ZRFilecardDao::LessonLoad> cards;
    if (m_pFilecardDao) {
        cards = std::make_unique<ZRFilecardDao::LessonLoad>(*m_pFilecardDao);
    }
    return loadLessonRecursive(cat, lessonID, lesson, ancestors, cards.get());
}

void ZRLessonDao::loadCardsOfLesson(ZRLesson& lesson, ZRFilecardDao::LessonLoad* cards)
{
    // Appending the loaded cards counts them once more; the lesson keeps the count
    // its row was read with.
    const int storedCount = lesson.filecardCount();
    if (!cards || !m_pFilecardDao->loadAllFilecardsForLesson(&lesson, false, false, *cards)) {
        qDebug() << "the cards of lesson" << lesson.id() << "could not all be read";
    }
    lesson.setFilecardCount(storedCount);
}

ZRLesson* ZRLessonDao::takeLoadableSublesson(ZRBusinessLogicObjectList<ZRLesson>& sublessons, int i,
                                             const QSet<int>& ancestors, int parentId,
                                             const char* caller)
{
    ZRLesson* sublesson = sublessons.at(i);
    if (!sublesson) {
        sublessons.removeAt(i);
        return nullptr;
    }
    if (sublesson->statusValue() != ACTIVE && sublesson->statusValue() != CREATED) {
        sublessons.removeAt(i);
        sublesson->deleteLater();
        return nullptr;
    }
    if (ancestors.contains(sublesson->id())) {
        // A damaged file or download made a lesson its own ancestor: the tree is
        // cut at the repeated lesson instead of being loaded for ever.
        ZRLogger::instance()->error(QStringLiteral("ZRLessonDao::%1: lesson %2 is its own ancestor "
                                                   "under lesson %3; the cycle is cut there")
                                        .arg(QLatin1String(caller))
                                        .arg(sublesson->id())
                                        .arg(parentId));
        sublessons.removeAt(i);
        sublesson->deleteLater();
        return nullptr;
    }
    return sublesson;
}

bool ZRLessonDao::loadLessonRecursive(ZRCategory& cat, int lessonID, ZRLesson& lesson,
                                      QSet<int>& ancestors, ZRFilecardDao::LessonLoad* cards)
{
    if (!loadLesson(&cat, lessonID, lesson, false)) {
        qDebug() << "can't load lesson. lessonID<" << lessonID << ">";
        return false;
    }
    loadCardsOfLesson(lesson, cards);
    if (!loadSublessons(lesson.sublessons(), cat.id(), lessonID, false)) {
        qDebug() << "can't load sublessons. lessonID<" << lessonID << ">";
        return false;
    }
    ancestors.insert(lessonID);
    ZRBusinessLogicObjectList<ZRLesson>& sublessons = lesson.sublessons();
    for (int i = sublessons.size() - 1; i >= 0; --i) {
        ZRLesson* sublesson =
            takeLoadableSublesson(sublessons, i, ancestors, lessonID, "loadLessonRecursive");
        if (!sublesson) {
            continue;
        }
        if (!loadLessonRecursive(cat, sublesson->id(), *sublesson, ancestors, cards)) {
            qDebug() << "can't load sublessons. lessonID<" << lessonID << ">";
            ancestors.remove(lessonID);
            return false;
        }
    }
    ancestors.remove(lessonID);
    return true;
}

bool ZRLessonDao::loadAllLessonsForCategory(ZRCategory* parentCategory,
                                            ZRBusinessLogicObjectList<ZRLesson>& lessonList)
{
    if (!parentCategory || !isValid()) {
        return false;
    }
    QHash<int, int> cardCounts;
    if (!selectRows(ZRTextTable::systemText(Lessons::CardCountsPerLesson)
                        .arg(ZRTextTable::systemText(CardTable)),
                    {}, [&cardCounts](QSqlQuery& query) {
                        cardCounts.insert(query.value(0).toInt(), query.value(1).toInt());
                    })) {
        return false;
    }
    // The parents and the category of the lessons repeat from row to row: each cloud id
    // is read once for the whole load.
    CloudIdCache cloudIds;
    return selectRows(lessonStatement(Lessons::LessonsOfCategory), {parentCategory->id()},
                      [&](QSqlQuery& query) {
                          auto* lesson = new ZRLesson(parentCategory);
                          fillLessonFromQuery(lesson, query, false, &cloudIds);
                          lesson->setFilecardCount(cardCounts.value(lesson->id(), 0));
                          lessonList.append(lesson);
                      });
}

bool ZRLessonDao::buildLessonTreesOfCategory(ZRCategory& cat, int firstLoaded)
{
    if (!isValid()) {
        return false;
    }
    // The rows, filter and index of the sub-lessons of one parent, so that every
    // parent's children come in the order loadSublessons reads them.
    QHash<qlonglong, QList<int>> children;
    const bool parentsRead = selectRows(
        ZRTextTable::systemText(Lessons::ParentsOfCategory).arg(lessonTable()), {cat.id()},
        [&children](QSqlQuery& query) {
            // loadSublessons compares the stored key with a whole number: a
            // text, a blob or a fraction never matches one.
            const QVariant parent = query.value(1);
            if (parent.type() == QVariant::String || parent.type() == QVariant::ByteArray ||
                (parent.type() == QVariant::Double &&
                 parent.toDouble() != double(qlonglong(parent.toDouble())))) {
                return;
            }
            children[parent.toLongLong()].append(query.value(0).toInt());
        });
    if (!parentsRead) {
        return false;
    }

    // The card loads of every lesson share their statements.
    std::unique_ptr<ZRFilecardDao::LessonLoad> cards;
    if (m_pFilecardDao) {
        cards = std::make_unique<ZRFilecardDao::LessonLoad>(*m_pFilecardDao);
    }
    ZRBusinessLogicObjectList<ZRLesson>& lessons = cat.lessons();
    QHash<int, ZRLesson*> unplaced;
    QList<ZRLesson*> topLevel;
    int earlierLeft = firstLoaded;
    int index = 0;
    while (index < lessons.size()) {
        ZRLesson* lesson = lessons.at(index);
        const bool loadedNow = earlierLeft <= 0;
        --earlierLeft;
        if (lesson->parentKey() != 0) {
            // Sub-lessons come back under their parents below.
            lessons.removeAt(index);
            if (loadedNow) {
                unplaced.insert(lesson->id(), lesson);
            } else {
                lesson->deleteLater();
            }
            continue;
        }
        if (!loadedNow) {
            // A lesson the category held before this load is read again on its own.
            QSet<int> ancestors;
            if (!loadLessonRecursive(cat, lesson->id(), *lesson, ancestors, cards.get())) {
                return false;
            }
        } else {
            topLevel.append(lesson);
        }
        ++index;
    }
    QSet<int> ancestors;
    for (ZRLesson* lesson : qAsConst(topLevel)) {
        attachLessonTree(*lesson, children, unplaced, ancestors, cards.get());
    }
    // Lessons whose parents are deleted, in another category or lead round in a cycle
    // belong to no tree.
    for (ZRLesson* lesson : qAsConst(unplaced)) {
        lesson->deleteLater();
    }
    return true;
}

void ZRLessonDao::attachLessonTree(ZRLesson& lesson, const QHash<qlonglong, QList<int>>& children,
                                   QHash<int, ZRLesson*>& unplaced, QSet<int>& ancestors,
                                   ZRFilecardDao::LessonLoad* cards)
{
    loadCardsOfLesson(lesson, cards);
    const int lessonID = lesson.id();
    ZRBusinessLogicObjectList<ZRLesson>& sublessons = lesson.sublessons();
    const QList<int> childIds = children.value(lessonID);
    for (int childId : childIds) {
        ZRLesson* child = unplaced.take(childId);
        if (!child) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRLessonDao::buildLessonTreesOfCategory: lesson %1 appears "
                               "twice in the tree under lesson %2; the tree is cut there")
                    .arg(childId)
                    .arg(lessonID));
            continue;
        }
        sublessons.append(child);
    }
    ancestors.insert(lessonID);
    for (int i = sublessons.size() - 1; i >= 0; --i) {
        ZRLesson* sublesson =
            takeLoadableSublesson(sublessons, i, ancestors, lessonID, "buildLessonTreesOfCategory");
        if (!sublesson) {
            continue;
        }
        attachLessonTree(*sublesson, children, unplaced, ancestors, cards);
    }
    ancestors.remove(lessonID);
}

bool ZRLessonDao::loadSublessons(QList<ZRLesson*>& po_sublessonList, int pi_categoryKey,
                                 int pi_parentlessonKey, bool pi_orderedByOrderID)
{
    if (!isValid()) {
        return false;
    }
    QString statement = lessonStatement(Lessons::LessonsUnderParent);
    if (pi_orderedByOrderID) {
        statement += ZRTextTable::systemText(Lessons::OrderedByOrderId);
    }
    return selectRows(statement, {pi_categoryKey, pi_parentlessonKey}, [&](QSqlQuery& query) {
        auto* lesson = new ZRLesson();
        fillLessonFromQuery(lesson, query, true);
        po_sublessonList.append(lesson);
    });
}

bool ZRLessonDao::loadAllMediaForLessonAndSublesson(int categoryID, int lessonID,
                                                    QList<ZRMedia*>& list)
{
    QSet<int> ancestors;
    return loadAllMediaForLessonAndSublesson(categoryID, lessonID, list, ancestors);
}

bool ZRLessonDao::loadAllMediaForLessonAndSublesson(int categoryID, int lessonID,
                                                    QList<ZRMedia*>& list, QSet<int>& ancestors)
{
    if (!loadMediaOfLesson(lessonID, list)) {
        return false;
    }
    QList<ZRLesson*> sublessons;
    if (!loadSublessons(sublessons, categoryID, lessonID, false)) {
        qDeleteAll(sublessons);
        return false;
    }
    ancestors.insert(lessonID);
    bool loaded = true;
    for (ZRLesson* sublesson : qAsConst(sublessons)) {
        if (ancestors.contains(sublesson->id())) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRLessonDao::loadAllMediaForLessonAndSublesson: lesson %1 is "
                               "its own ancestor under lesson %2; the cycle is cut there")
                    .arg(sublesson->id())
                    .arg(lessonID));
            continue;
        }
        if (!loadAllMediaForLessonAndSublesson(categoryID, sublesson->id(), list, ancestors)) {
            loaded = false;
            break;
        }
    }
    ancestors.remove(lessonID);
    qDeleteAll(sublessons);
    return loaded;
}

bool ZRLessonDao::loadMediaOfLesson(int lessonKey, QList<ZRMedia*>& list)
{
    if (!isValid() || !m_pMediaDao) {
        return false;
    }
    return selectRows(ZRTextTable::systemText(Lessons::MediaOfLesson), {lessonKey},
                      [this, &list](QSqlQuery& query) {
                          auto* media = new ZRMedia();
                          m_pMediaDao->fillMediaFromQuery(media, query);
                          list.append(media);
                      });
}

bool ZRLessonDao::orderLessonIds(int category, QList<int>& lessonIds)
{
    if (!isValid()) {
        return false;
    }
    if (lessonIds.isEmpty()) {
        return true;
    }
    struct Row
    {
        int id;
        int parent;
        int order;
        int row;
    };
    QList<Row> rows;
    QSet<int> returned;
    if (!selectRows(ZRTextTable::systemText(Lessons::OrderRows)
                        .arg(lessonTable(), QStringLiteral("(%1)").arg(joinIds(lessonIds))),
                    {category}, [&rows, &returned](QSqlQuery& query) {
                        rows.append({query.value(0).toInt(), query.value(1).toInt(),
                                     query.value(2).toInt(), rows.size()});
                        returned.insert(query.value(0).toInt());
                    })) {
        return false;
    }
    // Within a group by order number; equal order numbers put the later row first.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.order != b.order) {
            return a.order < b.order;
        }
        return a.row > b.row;
    });
    ChildGroups groups;
    for (const Row& row : qAsConst(rows)) {
        groups[row.parent].append(row.id);
    }
    QList<int> result;
    QSet<int> visited;
    // Roots: groups whose parent is not among the ids, in ascending parent key.
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        if (returned.contains(it.key())) {
            continue;
        }
        for (int id : it.value()) {
            if (!visited.contains(id)) {
                visited.insert(id);
                result.append(id);
                appendSublessonIds(id, groups, result, visited);
            }
        }
    }
    if (result.size() < rows.size()) {
        // Lessons whose parents lead round in a cycle are reached from no root; they
        // keep their place after the others rather than vanishing from the list.
        ZRLogger::instance()->error(
            QStringLiteral("ZRLessonDao::orderLessonIds: the parents of some lessons of "
                           "category %1 form a cycle")
                .arg(category));
        for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
            for (int id : it.value()) {
                if (!visited.contains(id)) {
                    visited.insert(id);
                    result.append(id);
                    appendSublessonIds(id, groups, result, visited);
                }
            }
        }
    }
    lessonIds = result;
    return true;
}

void ZRLessonDao::appendSublessonIds(int lessonId, const ChildGroups& groups, QList<int>& result,
                                     QSet<int>& visited)
{
    const QList<int> children = groups.value(lessonId);
    for (int child : children) {
        if (visited.contains(child)) {
            continue;
        }
        visited.insert(child);
        result.append(child);
        appendSublessonIds(child, groups, result, visited);
    }
}

void ZRLessonDao::fillLessonFromQuery(ZRLesson* lesson, QSqlQuery& query, bool withCardCount)
{
    fillLessonFromQuery(lesson, query, withCardCount, nullptr);
}

qlonglong ZRLessonDao::cloudIdOf(int localId, const QString& tableName, CloudIdCache* cache)
{
    if (!cache) {
        return getCloudIDForLocalID(localId, tableName);
    }
    const QPair<QString, int> key(tableName, localId);
    const auto it = cache->constFind(key);
    if (it != cache->constEnd()) {
        return it.value();
    }
    const qlonglong cloudId = getCloudIDForLocalID(localId, tableName);
    cache->insert(key, cloudId);
    return cloudId;
}

void ZRLessonDao::fillLessonFromQuery(ZRLesson* lesson, QSqlQuery& query, bool withCardCount,
                                      CloudIdCache* cloudIds)
{
    if (!lesson) {
        return;
    }
    lesson->setId(query.value(0).toInt());
    lesson->setOrderID(query.value(1).toInt());
    lesson->setTitle(query.value(2).toString());
    lesson->setCategoryKey(query.value(3).toInt());
    lesson->setParentKey(query.value(4).toInt());
    const qlonglong parentRef = cloudIdOf(lesson->parentKey(), lessonTable(), cloudIds);
    lesson->setParent_ref(parentRef == -1 ? 0 : parentRef);
    lesson->setCloudID(query.value(5).toLongLong());
    lesson->setStatusValue(query.value(8).toInt() == 1 ? REMOVED : ACTIVE);
    // The flag before the time: setting the flag stamps the time, the row's time wins.
    lesson->setChanged(query.value(9).toInt() == 1);
    lesson->setLastModifiedDateTime(
        QDateTime::fromMSecsSinceEpoch(query.value(7).toLongLong()).toUTC());
    lesson->setCategory_ref(
        cloudIdOf(lesson->categoryKey(), ZRTextTable::systemText(CategoryTable), cloudIds));
    lesson->setMediaType(query.value(10).toBool());
    lesson->setMediaName(query.value(11).toString());
    lesson->setUserLessonID(query.value(12).toString());
    lesson->setLearnGroupExam(query.value(13).toLongLong());
    lesson->setLearnGroup(query.value(14).toLongLong());
    lesson->setExpirationDateTime(
        QDateTime::fromMSecsSinceEpoch(query.value(15).toLongLong()).toUTC());
    if (lesson->mediaType()) {
        ZRMedia media;
        if (m_pMediaDao) {
            m_pMediaDao->loadMediaByMediaName(media, lesson->mediaName(), false);
        }
        lesson->setLessonType(media.typeValue());
        lesson->setOriginalMediaName(media.originalName());
    }
    if (withCardCount) {
        lesson->setFilecardCount(getFilecardCountForLesson(lesson->id()));
    }
}
