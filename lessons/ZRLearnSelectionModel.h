#pragma once

#include "ZRTreeModel.h"

#include <QList>
#include <QPointer>

class ZRLesson;

// The model of the learn-selection tree: copies (ZRCLTreeItemLearnSelection) of
// lesson items of the category and lesson tree, each below the copy of its parent
// lesson when that copy is in the tree, otherwise at the top. A media lesson never
// gets a copy. Lessons dragged over from the lesson tree are added to the tree and
// to the stored learn selection of the category and the current learning method.
//
// Drags name lessons by id (ZRLessonDragData); the model finds them in the tree set
// with setLessonTree, normally the lessons page's category and lesson tree. Copies
// that leave the tree are deleted once control returns to the event loop; item
// pointers taken from this model stay usable until then. GUI thread only.
class ZRLearnSelectionModel : public ZRTreeModel
{
    Q_OBJECT
public:
    explicit ZRLearnSelectionModel(QObject* parent = nullptr);
    ~ZRLearnSelectionModel() override;

    // The tree whose lessons drops name (not owned); without one a drop adds nothing.
    void setLessonTree(ZRTreeModel* lessonTree);
    ZRTreeModel* lessonTree() const;

    ZRCLTreeItem* itemFromIndex(const QModelIndex& index) const;

    // For the rebuild from storage, parents first: adds a copy of the lesson item
    // without its sub-lessons (they come as items of their own), after taking out
    // earlier copies of the lesson and of the lessons below it.
    void appendLessonItem(ZRCLTreeItem* sourceItem);
    // For a drop or an add by button: adds a copy with its non-media sub-lessons
    // before the first sibling of a greater orderID, after taking out earlier copies.
    void insertLessonItem(ZRCLTreeItem* sourceItem);
    // Takes every copy of the item's lesson and of the lessons below it out, with
    // everything below them; the item may belong to either tree.
    void removeLessonItem(ZRCLTreeItem* item);
    // Empties the tree.
    void clear();
    // Emits layoutAboutToBeChanged and layoutChanged; nothing moves.
    void refreshLayout();

    // Appends the ids of all lessons below the item (media lessons included, the
    // item's own lesson not), depth first, each before its own sub-lessons.
    void collectLessonIds(const ZRCLTreeItem* item, QList<int>& io_lessonIds) const;
    // Appends the ids of the learnable lessons of the whole tree, depth first, each
    // before its own sub-lessons: the lessons the learning page learns.
    void currentLearnSelection(QList<int>& io_lessonIds) const;
    // Whether the lesson's cards are learned: it is not a media lesson.
    static bool isLearnable(const ZRLesson* lesson);
    // Counts up the position over the parent's leading children whose lesson's
    // orderID is not greater than the given one.
    void insertPosition(int orderId, int& io_position, const ZRCLTreeItem* parentItem) const;

    // Items are selectable, enabled, draggable and droppable; not editable. The empty
    // space takes drops.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    // "application/lesson".
    QStringList mimeTypes() const override;
    // Adds each dragged lesson (media lessons passed over) to the tree at its
    // ordered place, whatever the drop position, and stores it with every lesson
    // below it, merged with the stored ids and sorted, as the learn selection of the
    // category that signalGetCategory answers and the current learning method; a
    // missing learn selection is created. Nothing is stored when the category is
    // unknown or when storage cannot tell the stored selection or its lessons.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    // Asks for the local id of the category whose learn selection a drop changes;
    // preset to -1. Connect directly.
    void signalGetCategory(int& category);

protected:
    void itemDetached(ZRCLTreeItem* item) override;

private:
    // The copy of the source's parent lesson, or the root.
    ZRCLTreeItem* parentForCopyOf(const ZRCLTreeItem* sourceItem) const;
    void storeDroppedLessons(QList<int> lessonIds);

    QPointer<ZRTreeModel> m_lessonTree;
};
