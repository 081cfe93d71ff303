#include "ZRCLTreeLessonItem.h"

#include "ZRLesson.h"
#include "ZRTextTable.h"

namespace {
// The title of an item that holds no lesson yet.
constexpr qint64 kNoLessonTitle = 6014;
} // namespace

ZRCLTreeLessonItem::ZRCLTreeLessonItem(ZRLesson* lesson, ZRCLTreeItem* parentItem, bool visible)
    : ZRCLTreeItem(lesson, parentItem), m_visible(visible)
{
    if (!lesson) {
        return;
    }
    for (ZRLesson* sublesson : lesson->sublessons()) {
        appendChild(new ZRCLTreeLessonItem(sublesson, this, false));
    }
}

QString ZRCLTreeLessonItem::title() const
{
    const ZRLesson* held = lesson();
    return held ? held->displayTitle() : ZRTextTable::text(kNoLessonTitle);
}

ZRLesson* ZRCLTreeLessonItem::lesson() const
{
    return ZRCLTreeItem::lesson();
}

void ZRCLTreeLessonItem::setVisible(bool visible)
{
    m_visible = visible;
}

bool ZRCLTreeLessonItem::isVisible() const
{
    return m_visible;
}

bool ZRCLTreeLessonItem::visibleState() const
{
    return isVisible();
}
