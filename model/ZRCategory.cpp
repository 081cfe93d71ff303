#include "ZRCategory.h"

#include "ZREntityStore.h"
#include "ZRLesson.h"
#include "ZRRowOrder.h"
#include "ZRTextTable.h"
#include "ZRUniqueTitle.h"

namespace {
constexpr qint64 kBoughtCategoryTitle = 8133;
constexpr qint64 kExamCategoryTitle = 11971;
} // namespace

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

QString ZRCategory::displayTitle() const
{
    if (m_exam) {
        return ZRTextTable::text(kExamCategoryTitle);
    }
    if (m_commercial) {
        return ZRTextTable::text(kBoughtCategoryTitle);
    }
    return m_title;
}

ZRLesson* ZRCategory::createLesson(const QString& title)
{
    auto* lesson = new ZRLesson(this);
    lesson->setCategoryKey(id());
    lesson->setParentKey(0);
    lesson->setOrderID(ZRRowOrder::after(m_lessons));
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
    lesson->setOrderID(ZRRowOrder::after(m_lessons));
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
    // The first entry only: a lesson moved within the category stands in the list
    // twice for a moment, at its old place and at its new one.
    m_lessons.removeOne(lesson);
    renumberLessons();
}

int ZRCategory::renumberLessons()
{
    // Only the lessons whose place had to change are stamped changed.
    for (ZRLesson* lesson : ZRRowOrder::renumber(QList<ZRLesson*>(m_lessons))) {
        lesson->setChanged(true);
        ZREntityStore::instance()->storeLesson(lesson, lesson->categoryKey(), lesson->parentKey());
    }
    return m_lessons.size();
}

void ZRCategory::clear()
{
    m_lessons.clear();
}
