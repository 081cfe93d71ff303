#include "ZRCLTreeCategoryItem.h"

#include "ZRCLTreeLessonItem.h"
#include "ZRCategory.h"
#include "ZRLesson.h"

ZRCLTreeCategoryItem::ZRCLTreeCategoryItem(ZRCategory* category, ZRCLTreeItem* parentItem)
    : ZRCLTreeItem(nullptr, parentItem), m_category(category)
{
    if (!category) {
        return;
    }
    for (ZRLesson* lesson : category->lessons()) {
        appendChild(new ZRCLTreeLessonItem(lesson, this, false));
    }
}

QString ZRCLTreeCategoryItem::title() const
{
    return m_category ? withoutLineBreaks(m_category->displayTitle()) : QString();
}

QObject* ZRCLTreeCategoryItem::object() const
{
    return m_category;
}

ZRLesson* ZRCLTreeCategoryItem::lesson() const
{
    return nullptr;
}
