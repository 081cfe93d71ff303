#include "ZRTreeModel.h"

#include "ZRCLTreeItem.h"
#include "ZRCategory.h"
#include "ZRCurrentSelection.h"
#include "ZRException.h"
#include "ZRLesson.h"
#include "ZRTextTable.h"

namespace {
constexpr qint64 kInvalidIndexText = 26162;
} // namespace

ZRTreeModel::ZRTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , m_rootItem(std::make_unique<ZRCLTreeItem>())
    , m_folderIcon(QStringLiteral(":/images/recources/img/assets/icons/ordner_24x24.png"))
    , m_boughtFolderIcon(
          QStringLiteral(":/images/recources/img/assets/icons/ordner_gekauft_24x24.png"))
    , m_learnGroupFolderIcon(
          QStringLiteral(":/images/recources/img/assets/icons/ordner_lerngruppen_24x24.png"))
{}

ZRTreeModel::~ZRTreeModel() = default;

void ZRTreeModel::resetTree()
{
    beginResetModel();
    replaceRoot();
    endResetModel();
}

void ZRTreeModel::replaceRoot()
{
    m_rootItem = std::make_unique<ZRCLTreeItem>();
}

ZRCLTreeItem* ZRTreeModel::rootItem() const
{
    return m_rootItem.get();
}

ZRCLTreeItem* ZRTreeModel::findItemById(int objectId, ZRCLTreeItem* parentItem) const
{
    return findItemByIdRecursive(objectId, parentItem);
}

ZRCLTreeItem* ZRTreeModel::findItemByIdRecursive(int objectId, ZRCLTreeItem* parentItem) const
{
    if (!parentItem) {
        return nullptr;
    }
    for (ZRCLTreeItem* child : parentItem->children()) {
        const ZRLesson* lesson = child->lesson();
        if (lesson && lesson->id() == objectId) {
            return child;
        }
        if (ZRCLTreeItem* found = findItemByIdRecursive(objectId, child)) {
            return found;
        }
    }
    return nullptr;
}

QModelIndex ZRTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent)) {
        return QModelIndex();
    }
    const ZRCLTreeItem* parentItem =
        parent.isValid() ? static_cast<ZRCLTreeItem*>(parent.internalPointer()) : rootItem();
    ZRCLTreeItem* child = parentItem->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex ZRTreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return QModelIndex();
    }
    ZRCLTreeItem* parentItem = static_cast<ZRCLTreeItem*>(index.internalPointer())->parentItem();
    if (!parentItem || parentItem == rootItem()) {
        return QModelIndex();
    }
    return createIndex(parentItem->row(), 0, parentItem);
}

int ZRTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0) {
        return 0;
    }
    const ZRCLTreeItem* parentItem =
        parent.isValid() ? static_cast<ZRCLTreeItem*>(parent.internalPointer()) : rootItem();
    return parentItem->childCount();
}

int ZRTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant ZRTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) {
        return QVariant();
    }
    const auto* item = static_cast<ZRCLTreeItem*>(index.internalPointer());
    const bool lessonItem = item->inherits("ZRCLTreeLessonItem");
    const bool categoryItem = item->inherits("ZRCLTreeCategoryItem");
    switch (role) {
    case Qt::DisplayRole:
        return item->title();
    case Qt::DecorationRole: {
        const auto* category = categoryItem ? qobject_cast<ZRCategory*>(item->object()) : nullptr;
        if (!category) {
            return QIcon();
        }
        if (!category->isReadOnly()) {
            return m_folderIcon;
        }
        return category->examCategory() ? m_learnGroupFolderIcon : m_boughtFolderIcon;
    }
    case Qt::EditRole: {
        const ZRLesson* lesson = lessonItem ? item->lesson() : nullptr;
        return lesson ? QVariant(lesson->title()) : QVariant();
    }
    case Qt::UserRole: {
        const ZRLesson* lesson = lessonItem ? item->lesson() : nullptr;
        if (!lesson) {
            return 0;
        }
        if (ZRCurrentSelection::instance()->lessonTreeFilterMode() == FAVOURITE_FILECARDS) {
            return lesson->favouriteCount();
        }
        return lesson->filecardCount();
    }
    default:
        return QVariant();
    }
}

QObject* ZRTreeModel::objectFromIndex(const QModelIndex& index) const
{
    if (!index.isValid()) {
        throw ZRException(ZRTextTable::text(kInvalidIndexText), ZRException::InvalidTreeIndex);
    }
    const auto* item = static_cast<ZRCLTreeItem*>(index.internalPointer());
    return item ? item->object() : nullptr;
}

QModelIndex ZRTreeModel::indexOfItem(ZRCLTreeItem* item) const
{
    if (!item || item == rootItem() || item->row() < 0) {
        return QModelIndex();
    }
    return createIndex(item->row(), 0, item);
}

bool ZRTreeModel::isInTree(const ZRCLTreeItem* item) const
{
    for (const ZRCLTreeItem* step = item; step; step = step->parentItem()) {
        if (step == rootItem()) {
            return true;
        }
        if (step->row() < 0) {
            return false;
        }
    }
    return false;
}

void ZRTreeModel::removeAllChildren(ZRCLTreeItem* item)
{
    if (!item || item->childCount() == 0) {
        return;
    }
    const QList<ZRCLTreeItem*> children = item->children();
    if (!isInTree(item)) {
        ZRCLTreeItem::removeAllChildren(item);
        return;
    }
    beginRemoveRows(indexOfItem(item), 0, children.size() - 1);
    ZRCLTreeItem::removeAllChildren(item);
    endRemoveRows();
    for (ZRCLTreeItem* child : children) {
        itemDetached(child);
    }
}

void ZRTreeModel::removeMatchingItems(ZRCLTreeItem* sourceItem)
{
    if (!sourceItem) {
        return;
    }
    const QList<ZRCLTreeItem*> sourceChildren = sourceItem->children();
    if (const ZRLesson* lesson = sourceItem->lesson()) {
        if (ZRCLTreeItem* found = findItemByIdRecursive(lesson->id(), rootItem())) {
            detachItem(found);
        }
    }
    for (ZRCLTreeItem* child : sourceChildren) {
        removeMatchingItems(child);
    }
}

int ZRTreeModel::insertItem(ZRCLTreeItem* parentItem, ZRCLTreeItem* item, int position)
{
    const int count = parentItem->childCount();
    const int row = position >= 0 && position < count ? position : count;
    beginInsertRows(indexOfItem(parentItem), row, row);
    parentItem->insertChild(item, row);
    endInsertRows();
    return row;
}

bool ZRTreeModel::detachItem(ZRCLTreeItem* item)
{
    ZRCLTreeItem* parentItem = item ? item->parentItem() : nullptr;
    if (!parentItem || !isInTree(item)) {
        return false;
    }
    const int row = item->row();
    beginRemoveRows(indexOfItem(parentItem), row, row);
    parentItem->removeChild(item);
    endRemoveRows();
    ZRCLTreeItem::removeAllChildren(item);
    itemDetached(item);
    return true;
}

void ZRTreeModel::itemDetached(ZRCLTreeItem*) {}
