#include "ZRCategoryDao.h"

#include "ZRCategory.h"
#include "ZRDatabaseTexts.h"
#include "ZREnumMapping.h"
#include "ZRLearnSelectionDao.h"
#include "ZRLearningMethod.h"
#include "ZRLesson.h"
#include "ZRLessonDao.h"
#include "ZRLogger.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"
#include "ZRUser.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

using namespace ZRDatabaseTexts;

namespace {

QString categoryTable()
{
    return ZRTextTable::systemText(CategoryTable);
}
} // namespace

ZRCategoryDao::ZRCategoryDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

QString ZRCategoryDao::categoryStatement(qint64 textId) const
{
    return ZRTextTable::systemText(textId).arg(
        categoryTable(), ZRTextTable::systemText(Categories::CategoryColumns));
}

bool ZRCategoryDao::storeCategory(ZRCategory* category, int userKey)
{
    if (!category || !isValid()) {
        return false;
    }
    rememberStored(*category);
    businessLogicObjectSecurityCheck(category, category->cloudID(), QStringLiteral("Category"));
    const qlonglong lastModified = category->lastModified();

    if (!storeRecordRow(
            ZRTextTable::systemText(Categories::StoreTemplate)
                .arg(categoryTable(), ZRTextTable::systemText(Categories::StoreColumns)),
            *category,
            {category->title(), category->categoryKind(), userKey, category->cloudID(),
             lastModified, category->statusValue() == REMOVED ? 1 : 0,
             category->isChanged() ? 1 : 0, category->commercialCategory() ? 1 : 0,
             category->userCategoryID(), category->examCategory() ? 1 : 0})) {
        return false;
    }
    category->setChanged(false);
    return true;
}

bool ZRCategoryDao::storeCategory(QList<ZRCategory*> category, int userKey)
{
    ZRTransactionGuard guard(*this);
    if (!guard.isActive()) {
        return false;
    }
    for (ZRCategory* element : category) {
        if (!storeCategory(element, userKey)) {
            return false;
        }
    }
    return guard.commit();
}

bool ZRCategoryDao::storeCategoryByUserCategoryID(ZRCategory* category, int userKey)
{
    if (!category || !isValid()) {
        return false;
    }
    rememberStored(*category);
    businessLogicObjectSecurityCheck(category, category->cloudID(), QStringLiteral("Category"));
    if (!category->userCategoryID().isEmpty()) {
        int rows = 0;
        if (!selectRows(
                ZRTextTable::systemText(Categories::RowsOfUserCategoryId).arg(categoryTable()),
                {category->userCategoryID()}, [&](const QSqlQuery& row) {
                    // Up to the second row, which makes the id ambiguous and is refused below.
                    if (++rows <= 2) {
                        category->setId(row.value(0).toInt());
                        category->setCloudID(row.value(2).toString().toLongLong());
                        category->setCommercialCategory(row.value(3).toBool());
                    }
                })) {
            return false;
        }
        if (rows > 1) {
            ZRLogger::instance()->error(ZRTextTable::text(Categories::UserCategoryIdNotUnique)
                                            .arg(category->userCategoryID()));
            return false;
        }
    }
    return storeCategory(category, userKey);
}

bool ZRCategoryDao::storeCategoryListRecursive(QList<ZRCategory*> categories, int userKey,
                                               QList<ZRLesson*>& mediaLessons)
{
    ZRTransactionGuard guard(*this);
    if (!guard.isActive()) {
        return false;
    }
    for (ZRCategory* category : categories) {
        if (!category) {
            continue;
        }
        if (category->userCategoryID().isEmpty()) {
            QString title = category->title();
            makeUniqueCategoryTitle(title, category->id(), 0);
            category->setTitle(title);
        }
        if (!storeCategoryByUserCategoryID(category, userKey)) {
            return false;
        }
        if (!category->lessons().isEmpty()) {
            const QList<ZRLesson*> lessons = category->lessons();
            if (!m_pLessonDao ||
                !m_pLessonDao->storeLessonListRecursive(lessons, category->id(), mediaLessons, 0)) {
                return false;
            }
        }
    }
    return guard.commit();
}

bool ZRCategoryDao::makeUniqueCategoryTitle(QString& title, int categoryId, int counter)
{
    if (!isValid()) {
        return false;
    }
    return makeUniqueTitle(title, counter,
                           ZRTextTable::systemText(Categories::CountTitle)
                               .arg(categoryTable(), QStringLiteral("title")),
                           {categoryId});
}

bool ZRCategoryDao::refreshUserCategories(ZRUser* pi_parentUser, QList<ZRCategory*>& categories)
{
    if (!isValid()) {
        return false;
    }
    QList<int> ids;
    ids.reserve(categories.size());
    for (const ZRCategory* category : qAsConst(categories)) {
        ids.append(category ? category->id() : 0);
    }
    categories.clear();
    return selectRows(ZRTextTable::systemText(Categories::CategoriesOfIdList)
                          .arg(categoryTable(),
                               ZRTextTable::systemText(Categories::CategoryColumns),
                               QStringLiteral("(%1)").arg(joinIds(ids))),
                      {1}, [&](QSqlQuery& row) {
                          auto* category = new ZRCategory();
                          fillCategoryFromQuery(category, row, pi_parentUser);
                          categories.append(category);
                      });
}

bool ZRCategoryDao::loadCategory(ZRUser* parentUser, int id, ZRCategory& category)
{
    if (!isValid()) {
        return false;
    }
    return selectFirstRow(categoryStatement(Categories::CategoryById), {id}, [&](QSqlQuery& row) {
        fillCategoryFromQuery(&category, row, parentUser);
    });
}

bool ZRCategoryDao::loadCategoryRecursive(ZRUser& user, int categoryID, ZRCategory& cat)
{
    if (!loadCategory(&user, categoryID, cat)) {
        return false;
    }
    const int firstLoaded = cat.lessons().size();
    if (!m_pLessonDao || !m_pLessonDao->loadAllLessonsForCategory(&cat, cat.lessons())) {
        return false;
    }
    return m_pLessonDao->buildLessonTreesOfCategory(cat, firstLoaded);
}

template <typename List>
bool ZRCategoryDao::loadAllCategoriesInto(ZRUser* parentUser, List& list)
{
    if (!isValid()) {
        return false;
    }
    return selectRows(categoryStatement(Categories::CategoriesOfUser),
                      {parentUser ? parentUser->id() : 0}, [&](QSqlQuery& row) {
                          auto* category = new ZRCategory();
                          fillCategoryFromQuery(category, row, parentUser);
                          list.append(category);
                      });
}

bool ZRCategoryDao::loadAllCategories(ZRUser* parentUser,
                                      ZRBusinessLogicObjectList<ZRCategory>& list)
{
    return loadAllCategoriesInto(parentUser, list);
}

bool ZRCategoryDao::loadAllCategories(ZRUser* parentUser, QList<ZRCategory*>& list)
{
    return loadAllCategoriesInto(parentUser, list);
}

bool ZRCategoryDao::deleteCategory(ZRCategory* category)
{
    if (!category) {
        return false;
    }
    if (m_pLearnSelectionDao) {
        const QList<int> methods = ZRLearningMethod::allLearningMethodIds();
        for (int method : methods) {
            int learnSelectionId = 0;
            // A learn selection left behind would outlive its category.
            if (!m_pLearnSelectionDao->getLearnSelectionId(learnSelectionId, category->id(),
                                                           method)) {
                return false;
            }
            if (learnSelectionId != 0 &&
                !m_pLearnSelectionDao->deleteLearnSelection(learnSelectionId)) {
                return false;
            }
        }
    }
    return markAsDeleted(categoryTable(), category->id());
}

bool ZRCategoryDao::deleteCategory(QList<ZRCategory*> categories)
{
    for (ZRCategory* category : categories) {
        if (!deleteCategory(category)) {
            return false;
        }
    }
    return true;
}

void ZRCategoryDao::fillCategoryFromQuery(ZRCategory* category, QSqlQuery& query, ZRUser* user)
{
    if (!category) {
        return;
    }
    category->setId(query.value(0).toInt());
    category->setTitle(query.value(1).toString());
    category->setCategoryKind(query.value(2).toInt());
    if (user) {
        category->setParent(user);
    }
    category->setCloudID(query.value(4).toLongLong());
    category->setStatusValue(query.value(7).toInt() == 1 ? REMOVED : ACTIVE);
    // The flag before the time: setting the flag stamps the time, the row's time wins.
    category->setChanged(query.value(8).toInt() == 1);
    category->setLastModifiedDateTime(
        QDateTime::fromMSecsSinceEpoch(query.value(6).toLongLong()).toUTC());
    category->setUser_ref(getUserCloudIDForLocalID(query.value(3).toLongLong()));
    category->setCommercialCategory(query.value(9).toBool());
    category->setUserCategoryID(query.value(10).toString());
    category->setExamCategory(query.value(11).toBool());
}
