#pragma once

#include "ZRBusinessLogicObjectList.h"
#include "ZRGenericDao.h"

#include <QList>

class QSqlQuery;
class ZRCategory;
class ZRLearnSelectionDao;
class ZRLessonDao;
class ZRLesson;
class ZRUser;

// The categories of a user's database, the top of the content tree: stored, matched
// to imported ones by their user category ID, loaded with their lesson trees and
// deleted together with their learn selections.
class ZRCategoryDao : public ZRGenericDao
{
    Q_OBJECT

public:
    ZRCategoryDao(const QString& connectionName, QObject* parent);

    // The DAOs this one calls; set by the facade, not owned.
    void setLearnSelectionDao(ZRLearnSelectionDao* dao) { m_pLearnSelectionDao = dao; }
    void setLessonDao(ZRLessonDao* dao) { m_pLessonDao = dao; }

    bool storeCategory(ZRCategory* category, int userKey);
    // All in one transaction.
    bool storeCategory(QList<ZRCategory*> category, int userKey);
    bool storeCategoryByUserCategoryID(ZRCategory* category, int userKey);
    // Imported categories with their lesson trees, all or nothing under one
    // transaction guard; media lessons are collected.
    bool storeCategoryListRecursive(QList<ZRCategory*> categories, int userKey,
                                    QList<ZRLesson*>& mediaLessons);
    // The first free title among the stored categories: the title, else "title 1", ...
    bool makeUniqueCategoryTitle(QString& title, int categoryId, int counter = 0);
    // Replaces the list by freshly loaded copies; the old objects stay the caller's.
    bool refreshUserCategories(ZRUser* pi_parentUser, QList<ZRCategory*>& categories);
    bool loadCategory(ZRUser* parentUser, int id, ZRCategory& category);
    // The category with its whole lesson tree and the cards of every lesson.
    bool loadCategoryRecursive(ZRUser& user, int categoryID, ZRCategory& cat);
    // Appends the user's categories to the list; true also for a user without any (a
    // new one), false only when they cannot be read.
    bool loadAllCategories(ZRUser* parentUser, ZRBusinessLogicObjectList<ZRCategory>& list);
    bool loadAllCategories(ZRUser* parentUser, QList<ZRCategory*>& list);
    // Removes the category's learn selections and marks it deleted; its lessons stay.
    bool deleteCategory(ZRCategory* category);
    // Each in turn; false at the first failure.
    bool deleteCategory(QList<ZRCategory*> categories);
    void fillCategoryFromQuery(ZRCategory* category, QSqlQuery& query, ZRUser* user);

private:
    template <typename List>
    bool loadAllCategoriesInto(ZRUser* parentUser, List& list);
    QString categoryStatement(qint64 textId) const;

    ZRLearnSelectionDao* m_pLearnSelectionDao = nullptr;
    ZRLessonDao* m_pLessonDao = nullptr;
};
