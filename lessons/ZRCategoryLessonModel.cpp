#include "ZRCategoryLessonModel.h"

#include "ZRCLTreeCategoryItem.h"
#include "ZRCLTreeLessonItem.h"
#include "ZRCategory.h"
#include "ZRCurrentSelection.h"
#include "ZRException.h"
#include "ZRInputDialog.h"
#include "ZRLessonCommands.h"
#include "ZRLessonDragData.h"
#include "ZRLessonQueries.h"
#include "ZRLogger.h"
#include "ZRRowOrder.h"
#include "ZRTextTable.h"
#include "ZRUniqueTitle.h"
#include "ZRUser.h"

#include <QDebug>
#include <QHash>
#include <QMimeData>

#include <algorithm>

namespace {
constexpr qint64 kTopLessonTitle = 31749;
constexpr qint64 kTitleTooLong = 14874;
constexpr qint64 kOkButton = 16234;
// A title has at most this many characters.
constexpr int kMaximumTitleLength = 254;

// Puts the lessons of the list into the order of the items; lessons without an
// item keep their order behind them.
void orderLike(QList<ZRLesson*>& lessons, const QList<ZRCLTreeItem*>& items)
{
    QHash<const ZRLesson*, int> position;
    for (int i = 0; i < items.size(); ++i) {
        if (const ZRLesson* lesson = items.at(i)->lesson()) {
            position.insert(lesson, i);
        }
    }
    std::stable_sort(lessons.begin(), lessons.end(), [&](const ZRLesson* a, const ZRLesson* b) {
        return position.value(a, items.size()) < position.value(b, items.size());
    });
}
} // namespace

ZRCategoryLessonModel::ZRCategoryLessonModel(QObject* parent) : ZRTreeModel(parent)
{
    m_topLesson.setId(-1);
    m_topLesson.setTitle(ZRTextTable::text(kTopLessonTitle));
}

ZRCategoryLessonModel::~ZRCategoryLessonModel()
{
    // The items go first: the top item points at the top lesson.
    m_rootItem.reset();
}

template <typename Fill>
void ZRCategoryLessonModel::rebuild(Fill fill)
{
    beginResetModel();
    replaceRoot();
    m_lessonItems.clear();
    fill();
    endResetModel();
}

void ZRCategoryLessonModel::resetTree()
{
    rebuild([] {});
}

void ZRCategoryLessonModel::setCategories(ZRUser* user)
{
    rebuild([this, user] {
        if (!user) {
            return;
        }
        for (ZRCategory* category : user->categories()) {
            rootItem()->appendChild(new ZRCLTreeCategoryItem(category, rootItem()));
        }
    });
}

void ZRCategoryLessonModel::setLessons(ZRCategory* category, bool withTopLesson)
{
    m_category = category;
    rebuild([this, category, withTopLesson] {
        ZRCLTreeItem* parentItem = rootItem();
        if (withTopLesson) {
            parentItem = new ZRCLTreeLessonItem(&m_topLesson, rootItem(), false);
            rootItem()->appendChild(parentItem);
        }
        if (!category) {
            return;
        }
        for (ZRLesson* lesson : category->lessons()) {
            auto* item = new ZRCLTreeLessonItem(lesson, parentItem, false);
            parentItem->appendChild(item);
            m_lessonItems.append(item);
        }
    });
}

void ZRCategoryLessonModel::refreshLayout()
{
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

ZRLesson* ZRCategoryLessonModel::lesson(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return nullptr;
    }
    QObject* object = nullptr;
    try {
        object = objectFromIndex(index);
    } catch (const ZRException&) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRCategoryLessonModel::lesson: Invalid Modelindex."));
        return nullptr;
    }
    if (!qobject_cast<ZRLesson*>(object)) {
        return nullptr;
    }
    return itemFromIndex(index)->lesson();
}

ZRCLTreeItem* ZRCategoryLessonModel::itemFromIndex(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<ZRCLTreeItem*>(index.internalPointer()) : nullptr;
}

bool ZRCategoryLessonModel::indexOfLesson(QModelIndex& out_index, const ZRLesson* lesson) const
{
    return findLessonIndex(QModelIndex(), out_index, lesson, m_lessonItems);
}

bool ZRCategoryLessonModel::indexOfLessonInTree(QModelIndex& out_index,
                                                const ZRLesson* lesson) const
{
    return findLessonIndex(QModelIndex(), out_index, lesson, rootItem()->children());
}

bool ZRCategoryLessonModel::findLessonIndex(const QModelIndex&, QModelIndex& out_index,
                                            const ZRLesson* lesson,
                                            const QList<ZRCLTreeItem*>& items) const
{
    if (!lesson) {
        return false;
    }
    for (ZRCLTreeItem* item : items) {
        // The item's own index: the items of setLessons may hang below the top entry.
        const QModelIndex itemIndex = isInTree(item) ? indexOfItem(item) : QModelIndex();
        if (!itemIndex.isValid()) {
            continue;
        }
        const ZRLesson* held = item->lesson();
        if (held && held->id() == lesson->id()) {
            out_index = itemIndex;
            return true;
        }
        if (item->childCount() > 0 &&
            findLessonIndex(itemIndex, out_index, lesson, item->children())) {
            return true;
        }
    }
    return false;
}

int ZRCategoryLessonModel::addLesson(ZRLesson* lesson, const QModelIndex& parent)
{
    if (!lesson) {
        return -1;
    }
    ZRCLTreeItem* parentItem = parent.isValid() ? itemFromIndex(parent) : rootItem();
    const int row = parentItem->childCount();
    if (!insertRows(row, 1, parent)) {
        return -1;
    }
    parentItem->child(row)->setObject(lesson);
    const QModelIndex added = index(row, 0, parent);
    emit dataChanged(added, added);
    return row;
}

bool ZRCategoryLessonModel::insertRows(int row, int count, const QModelIndex& parent)
{
    ZRCLTreeItem* parentItem = parent.isValid() ? itemFromIndex(parent) : rootItem();
    if (row < 0 || row > parentItem->childCount() || count < 1) {
        return false;
    }
    // The new items go to the end: callers pass the child count as the row.
    const int first = parentItem->childCount();
    beginInsertRows(parent, first, first + count - 1);
    for (int i = 0; i < count; ++i) {
        parentItem->appendChild(new ZRCLTreeLessonItem(nullptr, parentItem, false));
    }
    endInsertRows();
    return true;
}

void ZRCategoryLessonModel::removeLesson(int row, const QModelIndex& parent, ZRLesson* lesson,
                                         ZRCategory* category)
{
    if (!lesson) {
        return;
    }
    emit signalLessonRemoved(uint(lesson->id()));
    // The row leaves the tree before the lesson loses its sub-lessons, so nobody
    // reading the tree meanwhile meets a deleted sub-lesson.
    ZRLesson* parentLesson = parent.isValid() ? this->lesson(parent) : nullptr;
    removeLessonRow(row, parent);
    lesson->clear();
    if (parent.isValid()) {
        if (parentLesson) {
            parentLesson->removeSublesson(lesson);
        }
    } else if (category) {
        category->removeLesson(lesson);
    }
}

bool ZRCategoryLessonModel::removeLessonRow(int row, const QModelIndex& parent)
{
    ZRCLTreeItem* parentItem = parent.isValid() ? itemFromIndex(parent) : rootItem();
    ZRCLTreeItem* item = parentItem->child(row);
    if (!item) {
        return false;
    }
    beginRemoveRows(parent, row, row);
    parentItem->removeChild(item);
    endRemoveRows();
    // Its lesson may be deleted next; the look-up of indexOfLesson must not meet it.
    m_lessonItems.removeOne(item);
    itemDetached(item);
    return true;
}

bool ZRCategoryLessonModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid()) {
        return false;
    }
    if (role == Qt::DisplayRole) {
        qDebug().noquote()
            << QStringLiteral("set data was called with value: %1").arg(value.toString());
        return false;
    }
    if (role != Qt::EditRole) {
        return false;
    }
    const QString title = value.toString();
    if (title.isEmpty()) {
        return false;
    }
    if (title.size() > kMaximumTitleLength) {
        ZRInputDialog::showError(nullptr, QString(), ZRTextTable::text(kTitleTooLong),
                                 ZRTextTable::text(kOkButton));
        return false;
    }
    bool renamed = true;
    ZRCLTreeItem* item = itemFromIndex(index);
    ZRLesson* lesson = item->inherits("ZRCLTreeLessonItem") ? item->lesson() : nullptr;
    if (lesson) {
        if (ZRLessonQueries::isLessonTitleFree(lesson->id(), title, lesson->categoryKey(), false,
                                               lesson->parentKey())) {
            const ZRCommandResult stored = ZRLessonCommands::renameLesson(*lesson, title);
            if (!stored.isDone()) {
                renamed = false;
                ZRInputDialog::showError(nullptr, QString(), stored.message(),
                                         ZRTextTable::text(kOkButton));
            }
        } else {
            emit signalLessonTitleAlreadyInUse(title);
        }
    }
    emit dataChanged(index, index);
    return renamed;
}

namespace {

// Every lesson below the item with the place that follows its row, the deepest first
// within each branch. Only the lessons whose place among their siblings has to change get
// a new one (ZRRowOrder); the others keep theirs.
void collectRows(ZRCLTreeItem* item, QList<QPair<ZRLesson*, int>>& order)
{
    QList<ZRLesson*> rows;
    for (ZRCLTreeItem* child : item->children()) {
        if (child->childCount() > 0) {
            collectRows(child, order);
        }
        if (ZRLesson* lesson = child->lesson()) {
            rows << lesson;
        }
    }
    QVector<int> stored;
    stored.reserve(rows.size());
    for (const ZRLesson* lesson : qAsConst(rows)) {
        stored << (lesson->id() > 0 ? lesson->orderID() : ZRRowOrder::kNoPlace);
    }
    const QVector<int> places = ZRRowOrder::renumbered(stored);
    for (int i = 0; i < rows.size(); ++i) {
        order.append({rows.at(i), places.at(i)});
    }
}

} // namespace

ZRCommandResult ZRCategoryLessonModel::renumberLessons(ZRCLTreeItem* item)
{
    if (!item) {
        return ZRCommandResult::done();
    }
    QList<QPair<ZRLesson*, int>> order;
    collectRows(item, order);
    ZRCommandResult result = ZRLessonCommands::renumberLessons(order);
    if (result.isDone()) {
        orderListsLikeTree(item);
    }
    return result;
}

ZRCommandResult ZRCategoryLessonModel::renumberAllLessons()
{
    return renumberLessons(rootItem());
}

void ZRCategoryLessonModel::orderListsLikeTree(ZRCLTreeItem* item)
{
    QList<ZRLesson*>* lessons = nullptr;
    if (item == rootItem()) {
        ZRCategory* category =
            m_category ? m_category.data() : ZRCurrentSelection::instance()->getCurrentCategory();
        lessons = category ? &category->lessons() : nullptr;
    } else if (ZRLesson* lesson = item->lesson()) {
        lessons = &lesson->sublessons();
    }
    if (lessons) {
        orderLike(*lessons, item->children());
    }
}

QVariant ZRCategoryLessonModel::headerData(int, Qt::Orientation, int) const
{
    return QVariant();
}

Qt::ItemFlags ZRCategoryLessonModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::ItemIsDropEnabled;
    }
    return ZRTreeModel::flags(index) | Qt::ItemIsSelectable | Qt::ItemIsEditable |
           Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
}

Qt::DropActions ZRCategoryLessonModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::TargetMoveAction;
}

Qt::DropActions ZRCategoryLessonModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction | Qt::TargetMoveAction;
}

QStringList ZRCategoryLessonModel::mimeTypes() const
{
    return {QStringLiteral("text/plain"), ZRLessonDragData::mimeType(),
            QStringLiteral("application/filecard")};
}

QMimeData* ZRCategoryLessonModel::mimeData(const QModelIndexList& indexes) const
{
    QList<ZRLessonDragData::Record> records;
    for (const QModelIndex& index : indexes) {
        const ZRLesson* lesson = index.isValid() ? itemFromIndex(index)->lesson() : nullptr;
        // Only stored lessons travel: the top lesson and empty items have no id.
        if (!lesson || lesson->id() <= 0) {
            continue;
        }
        records.append(
            {lesson->id(), index.row(), index.column(), data(index, Qt::DisplayRole).toString()});
    }
    auto* mimeData = new QMimeData();
    mimeData->setData(ZRLessonDragData::mimeType(), ZRLessonDragData::encode(records));
    return mimeData;
}

bool ZRCategoryLessonModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                         const QModelIndex& parent)
{
    if (action == Qt::IgnoreAction) {
        return true;
    }
    if (!data || !data->hasFormat(ZRLessonDragData::mimeType())) {
        return false;
    }
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    if (selection->hasNoCategory() || selection->isCategoryReadOnly()) {
        return true;
    }
    int insertRow = row == -1 ? rowCount(parent) : row;
    if (insertRow < 0) {
        insertRow = 0;
    }
    ZRCLTreeItem* targetItem = parent.isValid() ? itemFromIndex(parent) : nullptr;
    for (const ZRLessonDragData::Record& record :
         ZRLessonDragData::decode(data->data(ZRLessonDragData::mimeType()))) {
        if (targetItem && !isInTree(targetItem)) {
            break;
        }
        ZRCLTreeItem* sourceItem =
            record.lessonId > 0 ? findItemByIdRecursive(record.lessonId, rootItem()) : nullptr;
        if (!sourceItem) {
            continue;
        }
        if (!dropLesson(sourceItem, targetItem, row, insertRow)) {
            return true;
        }
    }
    emit layoutAboutToBeChanged();
    emit signalLessonDragAndDropped();
    emit layoutChanged();
    return true;
}

bool ZRCategoryLessonModel::dropLesson(ZRCLTreeItem* sourceItem, ZRCLTreeItem* targetItem, int row,
                                       int insertRow)
{
    ZRLesson* sourceLesson = sourceItem->lesson();
    ZRLesson* targetLesson = targetItem ? targetItem->lesson() : nullptr;
    if (targetItem && (!targetLesson || targetLesson->id() <= 0 || targetLesson->mediaType())) {
        // Onto a media lesson, a category or the statistics page's top entry: nothing.
        return true;
    }
    if (targetLesson && (targetLesson == sourceLesson || targetLesson->id() == sourceLesson->id() ||
                         sourceLesson->containsLesson(targetLesson) ||
                         (row == -1 && targetLesson->hasSublesson(sourceLesson)))) {
        return false;
    }
    ZRCategory* category = ZRCurrentSelection::instance()->getCurrentCategory();
    // Stored below its new parent first, with the title and place it takes among its new
    // siblings: when that fails the tree stays as it was.
    const QList<ZRLesson*> siblings =
        targetLesson ? targetLesson->sublessons() : category->lessons();
    const ZRCommandResult placed = ZRLessonCommands::moveLessonUnder(
        *sourceLesson, targetLesson, category->id(),
        zrUniqueTitle<ZRLesson>(sourceLesson, sourceLesson->title(), siblings),
        ZRRowOrder::after(siblings));
    if (!placed.isDone()) {
        ZRInputDialog::showError(nullptr, ZRTextTable::text(18137), placed.message(),
                                 ZRTextTable::text(16234), ZRErrorObj());
        return false;
    }

    // The business objects first, so the new items show the final titles.
    ZRCLTreeItem* newParentItem = rootItem();
    if (targetLesson) {
        targetLesson->addSublesson(sourceLesson);
        newParentItem = targetItem;
    } else {
        category->addLesson(sourceLesson);
    }
    ZRCLTreeItem* oldParentItem = sourceItem->parentItem();

    // The copy goes to the insertion row counted before the old item leaves.
    insertItem(newParentItem, new ZRCLTreeLessonItem(sourceLesson, newParentItem, false),
               insertRow);
    const int oldRow = sourceItem->row();
    beginRemoveRows(indexOfItem(oldParentItem), oldRow, oldRow);
    oldParentItem->removeChild(sourceItem);
    endRemoveRows();
    m_lessonItems.removeOne(sourceItem);
    itemDetached(sourceItem);

    if (oldParentItem == rootItem()) {
        category->removeLesson(sourceLesson);
    } else if (ZRLesson* oldParentLesson = oldParentItem->lesson()) {
        oldParentLesson->removeSublesson(sourceLesson);
    }
    const ZRCommandResult renumbered = renumberLessons(rootItem());
    if (!renumbered.isDone()) {
        // The lesson has its new place; only the order ids of its new neighbours are
        // old, so the tree shows the lesson where the learner put it and says so.
        ZRInputDialog::showError(nullptr, ZRTextTable::text(18137), renumbered.message(),
                                 ZRTextTable::text(16234), ZRErrorObj());
    }
    ZRCurrentSelection::instance()->setCurrentLesson(sourceLesson);
    return true;
}
