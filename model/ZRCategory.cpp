#include "ZRCategory.h"

#include "ZREntityStore.h"
#include "ZRLesson.h"
#include "ZRUniqueTitle.h"

ZRCategory::ZRCategory(QObject* parent) : ZRBusinessLogicObject(parent), m_lessons(this) {}

ZRCategory::ZRCategory(const ZRCategory& other) : ZRBusinessLogicObject(nullptr), m_lessons(this)
{
    copyBaseState(other);
    m_categoryKind = other.m_categoryKind;
    m_title = other.m_title;
    m_user_ref = other.m_user_ref;
    m_cloudID = other.m_cloudID;
    m_userCategoryID = other.m_userCategoryID;
    m_commercial = other.m_commercial;
    m_exam = other.m_exam;
    m_lessonsModified = other.m_lessonsModified;
}

ZRCategory::~ZRCategory()
{
    clear();
}

ZRLesson* ZRCategory::createLesson(const QString& title)
{
    auto* lesson = new ZRLesson(this);
    lesson->setCategoryKey(id());
    lesson->setParentKey(0);
    lesson->setOrderID(m_lessons.size());
    lesson->setTitle(zrUniqueTitle<ZRLesson>(lesson, title, m_lessons));
    m_lessons.append(lesson);
    return lesson;
}

void ZRCategory::addLesson(ZRLesson* lesson)
{
    for (const ZRLesson* sibling : qAsConst(m_lessons)) {
        if (sibling->title() == lesson->title()) {
            lesson->setTitle(zrUniqueTitle<ZRLesson>(lesson, lesson->title(), m_lessons));
            break;
        }
    }
    lesson->setOrderID(m_lessons.size());
    adopt(lesson);
    m_lessons.append(lesson);
    lesson->setChanged(true);
    ZREntityStore::instance()->storeLesson(lesson, lesson->categoryKey(), lesson->parentKey());
}

void ZRCategory::adopt(QObject* child)
{
    // A lesson moved here from another owner must not be deleted with that owner.
    if (child->parent() != this) {
        child->setParent(this);
    }
}

void ZRCategory::removeLesson(ZRLesson* lesson)
{
    m_lessons.removeAll(lesson);
    renumberLessons();
}

int ZRCategory::renumberLessons()
{
    for (int i = 0; i < m_lessons.size(); ++i) {
        ZRLesson* lesson = m_lessons.at(i);
        lesson->setOrderID(i);
        lesson->setChanged(true);
        ZREntityStore::instance()->storeLesson(lesson, lesson->categoryKey(), lesson->parentKey());
    }
    return m_lessons.size();
}

void ZRCategory::clear()
{
    m_lessons.clear();
}
