#pragma once

#include "ZRCLTreeItem.h"

// A copy of a lesson item of the category tree in the learn-selection tree: it
// holds the same lesson, its own copy of the title and copies of the source's
// sub-lesson items, media lessons left out. It has no meta-object of its own, so a
// class test (inherits) sees it as a plain ZRCLTreeItem, never as a lesson item.
class ZRCLTreeItemLearnSelection : public ZRCLTreeItem
{
public:
    // Without a source: no lesson, an empty title.
    ZRCLTreeItemLearnSelection(const ZRCLTreeItem* source, ZRCLTreeItem* parentItem);

    QString title() const override;
    void setTitle(const QString& title) { m_title = title; }
    bool isVisible() const { return m_visible; }

private:
    QString m_title;
    bool m_visible = false;
};
