#pragma once

#include "ZRCLTreeItem.h"

// A lesson in a lesson tree, with items for its whole sub-lesson tree below it.
// Between its creation by ZRCategoryLessonModel::insertRows and the setObject that
// follows, it holds no lesson and shows text 6014.
class ZRCLTreeLessonItem : public ZRCLTreeItem
{
    Q_OBJECT
public:
    // Builds items for the lesson's sub-lessons at every depth, in list order.
    ZRCLTreeLessonItem(ZRLesson* lesson, ZRCLTreeItem* parentItem, bool visible);

    // The lesson's display title.
    QString title() const override;
    ZRLesson* lesson() const override;

    virtual void setVisible(bool visible);
    virtual bool isVisible() const;
    virtual bool visibleState() const;

private:
    bool m_visible;
};
