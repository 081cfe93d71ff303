#pragma once

#include <QList>
#include <QObject>
#include <QString>

class ZRLesson;

// One node of a category and lesson tree (the category chooser, the lesson trees,
// the learn-selection tree). An item is built with its parent item, which becomes
// both its parent in the tree and its QObject parent, so deleting an item deletes
// everything ever built below it. Taking an item out of its parent's list does not
// delete it: it stays a QObject child of its former parent. A root has no parent
// and belongs to its model. Items never own their business objects.
class ZRCLTreeItem : public QObject
{
    Q_OBJECT
public:
    explicit ZRCLTreeItem(QObject* object = nullptr, ZRCLTreeItem* parentItem = nullptr);
    ~ZRCLTreeItem() override;

    // The text shown; empty on the base.
    virtual QString title() const;
    // The business object: the lesson of a lesson or learn-selection item, the
    // category of a category item, none for a root.
    virtual QObject* object() const;
    // The lesson the item stands for; null for roots and category items.
    virtual ZRLesson* lesson() const;

    void appendChild(ZRCLTreeItem* item);
    // Inserts at 0 <= position <= count - 1; any other position appends.
    void insertChild(ZRCLTreeItem* item, int position);
    // Takes the first occurrence out of the list without deleting it; false when
    // the item is not a child.
    bool removeChild(ZRCLTreeItem* item);
    // Takes every descendant of the item out of its parent's list, the deepest
    // levels first; nothing is deleted.
    static void removeAllChildren(ZRCLTreeItem* item);

    ZRCLTreeItem* child(int row) const;
    int childCount() const { return m_childItems.size(); }
    QList<ZRCLTreeItem*> children() const { return m_childItems; }
    ZRCLTreeItem* parentItem() const { return m_parentItem; }
    void setObject(QObject* object) { m_object = object; }
    // The index in the parent's list; 0 without a parent, -1 once taken out of it.
    int row() const;

    // The text without line feeds, carriage returns and vertical bars, as the trees
    // show titles on one line.
    static QString withoutLineBreaks(const QString& text);

protected:
    QList<ZRCLTreeItem*> m_childItems;
    ZRCLTreeItem* m_parentItem;
    QObject* m_object;
};
