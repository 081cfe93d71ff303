#include "ZRLearnSelectionModel.h"

#include "ZRCLTreeItemLearnSelection.h"
#include "ZRLearnSelectionCommands.h"
#include "ZRLearningMethod.h"
#include "ZRLearningOptions.h"
#include "ZRLesson.h"
#include "ZRLessonDragData.h"
#include "ZRLogger.h"

#include <QDebug>
#include <QMimeData>

#include <algorithm>

ZRLearnSelectionModel::ZRLearnSelectionModel(QObject* parent) : ZRTreeModel(parent) {}

ZRLearnSelectionModel::~ZRLearnSelectionModel() = default;

void ZRLearnSelectionModel::setLessonTree(ZRTreeModel* lessonTree)
{
    m_lessonTree = lessonTree;
}

ZRTreeModel* ZRLearnSelectionModel::lessonTree() const
{
    return m_lessonTree;
}

ZRCLTreeItem* ZRLearnSelectionModel::itemFromIndex(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<ZRCLTreeItem*>(index.internalPointer()) : nullptr;
}

ZRCLTreeItem* ZRLearnSelectionModel::parentForCopyOf(const ZRCLTreeItem* sourceItem) const
{
    const ZRCLTreeItem* sourceParent = sourceItem->parentItem();
    const ZRLesson* parentLesson = sourceParent ? sourceParent->lesson() : nullptr;
    if (parentLesson) {
        if (ZRCLTreeItem* copy = findItemByIdRecursive(parentLesson->id(), rootItem())) {
            return copy;
        }
    }
    return rootItem();
}

void ZRLearnSelectionModel::appendLessonItem(ZRCLTreeItem* sourceItem)
{
    const ZRLesson* lesson = sourceItem ? sourceItem->lesson() : nullptr;
    if (!lesson || !isLearnable(lesson)) {
        return;
    }
    removeMatchingItems(sourceItem);
    ZRCLTreeItem* parentItem = parentForCopyOf(sourceItem);
    auto* copy = new ZRCLTreeItemLearnSelection(sourceItem, parentItem);
    // The sub-lessons come as items of their own.
    const QList<ZRCLTreeItem*> subCopies = copy->children();
    ZRCLTreeItem::removeAllChildren(copy);
    qDeleteAll(subCopies);
    insertItem(parentItem, copy, parentItem->childCount());
    refreshLayout();
}

void ZRLearnSelectionModel::insertLessonItem(ZRCLTreeItem* sourceItem)
{
    const ZRLesson* lesson = sourceItem ? sourceItem->lesson() : nullptr;
    if (!lesson || !isLearnable(lesson)) {
        return;
    }
    removeMatchingItems(sourceItem);
    ZRCLTreeItem* parentItem = parentForCopyOf(sourceItem);
    int position = 0;
    insertPosition(lesson->orderID(), position, parentItem);
    insertItem(parentItem, new ZRCLTreeItemLearnSelection(sourceItem, parentItem), position);
    refreshLayout();
}

void ZRLearnSelectionModel::removeLessonItem(ZRCLTreeItem* item)
{
    removeMatchingItems(item);
    refreshLayout();
}

void ZRLearnSelectionModel::clear()
{
    removeAllChildren(rootItem());
    refreshLayout();
}

void ZRLearnSelectionModel::refreshLayout()
{
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

void ZRLearnSelectionModel::collectLessonIds(const ZRCLTreeItem* item,
                                             QList<int>& io_lessonIds) const
{
    if (!item) {
        return;
    }
    for (const ZRCLTreeItem* child : item->children()) {
        if (const ZRLesson* lesson = child->lesson()) {
            io_lessonIds.append(lesson->id());
        }
        collectLessonIds(child, io_lessonIds);
    }
}

void ZRLearnSelectionModel::currentLearnSelection(QList<int>& io_lessonIds) const
{
    QList<const ZRCLTreeItem*> pending{rootItem()};
    while (!pending.isEmpty()) {
        const ZRCLTreeItem* item = pending.takeLast();
        const ZRLesson* lesson = item->lesson();
        if (lesson && isLearnable(lesson)) {
            io_lessonIds.append(lesson->id());
        }
        const QList<ZRCLTreeItem*> children = item->children();
        for (auto child = children.crbegin(); child != children.crend(); ++child) {
            pending.append(*child);
        }
    }
}

bool ZRLearnSelectionModel::isLearnable(const ZRLesson* lesson)
{
    return lesson && !lesson->mediaType();
}

void ZRLearnSelectionModel::insertPosition(int orderId, int& io_position,
                                           const ZRCLTreeItem* parentItem) const
{
    if (!parentItem) {
        return;
    }
    for (const ZRCLTreeItem* child : parentItem->children()) {
        const ZRLesson* lesson = child->lesson();
        if (lesson && lesson->orderID() > orderId) {
            return;
        }
        ++io_position;
    }
}

Qt::ItemFlags ZRLearnSelectionModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::ItemIsDropEnabled;
    }
    return ZRTreeModel::flags(index) | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled;
}

Qt::DropActions ZRLearnSelectionModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

QStringList ZRLearnSelectionModel::mimeTypes() const
{
    return {ZRLessonDragData::mimeType()};
}

bool ZRLearnSelectionModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                         const QModelIndex&)
{
    if (action == Qt::IgnoreAction) {
        return true;
    }
    if (!data || !data->hasFormat(ZRLessonDragData::mimeType())) {
        return false;
    }
    for (const ZRLessonDragData::Record& record :
         ZRLessonDragData::decode(data->data(ZRLessonDragData::mimeType()))) {
        ZRCLTreeItem* sourceItem =
            m_lessonTree && record.lessonId > 0
                ? m_lessonTree->findItemByIdRecursive(record.lessonId, m_lessonTree->rootItem())
                : nullptr;
        const ZRLesson* lesson = sourceItem ? sourceItem->lesson() : nullptr;
        if (!lesson || !isLearnable(lesson)) {
            continue;
        }
        insertLessonItem(sourceItem);
        QList<int> lessonIds;
        collectLessonIds(sourceItem, lessonIds);
        lessonIds.append(lesson->id());
        storeDroppedLessons(lessonIds);
    }
    refreshLayout();
    return true;
}

void ZRLearnSelectionModel::storeDroppedLessons(QList<int> lessonIds)
{
    int category = -1;
    emit signalGetCategory(category);
    // Without the option the method is random; an unknown number counts as random too.
    int method = ZRLearningMethod::random().id();
    loadCurrentLearnEngine(method);
    method = ZRLearningMethod(method).id();
    std::sort(lessonIds.begin(), lessonIds.end());

    // The tree keeps showing the drop when the store fails; the log says why, and the
    // stored selection is left as it was.
    const ZRCommandResult stored = ZRLearnSelectionCommands::addLessons(
        category, method, lessonIds, ZRLearnSelectionCommands::Order::ById);
    if (!stored.isDone()) {
        ZRLogger::instance()->warn(stored.message());
    }
}

void ZRLearnSelectionModel::itemDetached(ZRCLTreeItem* item)
{
    item->deleteLater();
}
