#pragma once

#include <QAbstractItemModel>
#include <QIcon>

#include <memory>

class ZRCLTreeItem;

// The item model of every category and lesson tree: one column over a tree of
// ZRCLTreeItem that the model owns through its root. Derived models build the
// items; this base answers the index structure and the data of the roles:
//   Qt::DisplayRole     every item: its title.
//   Qt::DecorationRole  a category item: the folder icon of an ordinary category, of
//                       an exam category or of a bought one; every other item an
//                       empty QIcon.
//   Qt::EditRole        a lesson item: the lesson's own title (not the display
//                       title); every other item nothing.
//   Qt::UserRole        a lesson item: its card count, or its favourite count while
//                       the lesson tree's filter (ZRCurrentSelection) shows
//                       favourites only; every other item 0.
// Every change of the tree is announced with Qt's begin and end notifications, so
// views and persistent indexes follow it. Items taken out of the tree are detached,
// not deleted (they go with their former parent); derived models may free them
// through itemDetached. GUI thread only.
class ZRTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit ZRTreeModel(QObject* parent = nullptr);
    ~ZRTreeModel() override;

    // Deletes every item and starts again from an empty root, as a model reset.
    virtual void resetTree();
    virtual ZRCLTreeItem* rootItem() const;
    // The first item below the parent (depth first, each item before its own
    // children and before its later siblings) whose lesson has that local id; null
    // when none has. Items without a lesson are passed over. Both are the same
    // search.
    virtual ZRCLTreeItem* findItemById(int objectId, ZRCLTreeItem* parentItem) const;
    virtual ZRCLTreeItem* findItemByIdRecursive(int objectId, ZRCLTreeItem* parentItem) const;

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The business object of the index's item (null for an item without one).
    // Throws ZRException (InvalidTreeIndex, text 26162) for an invalid index.
    QObject* objectFromIndex(const QModelIndex& index) const;
    // The index of an item of this tree; invalid for the root and for null.
    QModelIndex indexOfItem(ZRCLTreeItem* item) const;
    // Whether the item hangs below the root of this tree (and is not detached).
    bool isInTree(const ZRCLTreeItem* item) const;

    // Detaches every item below the item, announcing the removal when the item
    // is in this tree.
    void removeAllChildren(ZRCLTreeItem* item);
    // Takes every item of this tree that stands for the lesson of the source item
    // (of any tree) or for one of the lessons below it out of this tree, with
    // everything below it.
    void removeMatchingItems(ZRCLTreeItem* sourceItem);

protected:
    // Replaces the root by an empty one without notifications; callers announce it.
    void replaceRoot();
    // Puts the item into the parent's children at the position (past the end, or
    // negative, appends) with the notifications of a row insertion; answers the
    // row it took.
    int insertItem(ZRCLTreeItem* parentItem, ZRCLTreeItem* item, int position);
    // Takes an item of this tree out of its parent's children with the
    // notifications of a row removal, then detaches everything below it; false
    // when the item is not in this tree.
    bool detachItem(ZRCLTreeItem* item);
    // Called for each item this model took out of its tree (with everything below
    // it); the base keeps it.
    virtual void itemDetached(ZRCLTreeItem* item);

    std::unique_ptr<ZRCLTreeItem> m_rootItem;
    QIcon m_folderIcon;
    QIcon m_boughtFolderIcon;
    QIcon m_learnGroupFolderIcon;
};
