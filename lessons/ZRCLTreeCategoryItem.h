#pragma once

#include "ZRCLTreeItem.h"

class ZRCategory;

// A category in the category chooser, with the lesson items of its lessons below it.
class ZRCLTreeCategoryItem : public ZRCLTreeItem
{
    Q_OBJECT
public:
    // Builds a lesson item (with its sub-lesson items) for each lesson of the
    // category, in list order.
    ZRCLTreeCategoryItem(ZRCategory* category, ZRCLTreeItem* parentItem);

    // The category's display title on one line; the category's own title is left
    // as it is stored.
    QString title() const override;
    // The category.
    QObject* object() const override;
    // Always null.
    ZRLesson* lesson() const override;

private:
    ZRCategory* m_category;
};
