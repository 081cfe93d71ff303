#include "ZRCLTreeItemLearnSelection.h"

#include "ZRCLTreeLessonItem.h"
#include "ZRLesson.h"

ZRCLTreeItemLearnSelection::ZRCLTreeItemLearnSelection(const ZRCLTreeItem* source,
                                                       ZRCLTreeItem* parentItem)
    : ZRCLTreeItem(nullptr, parentItem)
{
    if (!source) {
        return;
    }
    m_object = source->object();
    if (const auto* lessonItem = qobject_cast<const ZRCLTreeLessonItem*>(source)) {
        m_visible = lessonItem->visibleState();
    }
    m_title = source->title();
    for (const ZRCLTreeItem* child : source->children()) {
        const ZRLesson* childLesson = child->lesson();
        if (childLesson && !childLesson->mediaType()) {
            appendChild(new ZRCLTreeItemLearnSelection(child, this));
        }
    }
}

QString ZRCLTreeItemLearnSelection::title() const
{
    return m_title;
}
