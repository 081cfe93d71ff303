#pragma once

#include "ZRCommandResult.h"

#include "ZRLesson.h"
#include "ZRTreeModel.h"

#include <QPointer>

class ZRCategory;
class ZRUser;

// The model of the category chooser (a list of the user's categories), of the
// category and lesson tree (the lessons of one category, renamed in place and
// rearranged by drag and drop) and of the statistics page's lesson tree (the
// lessons of a category below one top entry). It owns the drag format
// "application/lesson" (ZRLessonDragData), which the learn-selection model reads too.
//
// Filling rebuilds the tree from the business objects as a model reset. Between
// fillings, addLesson, removeLesson, setData and drops change tree, business
// objects and storage together and announce each change with Qt's row and data
// notifications. A drop replaces the dragged lesson's items by new ones: indexes
// and item pointers of the old items are stale afterwards.
class ZRCategoryLessonModel : public ZRTreeModel
{
    Q_OBJECT
public:
    explicit ZRCategoryLessonModel(QObject* parent = nullptr);
    ~ZRCategoryLessonModel() override;

    // One category item per category of the user, in list order, each with the
    // lesson items of its lessons. The items show the display titles on one line;
    // the categories keep their own titles.
    void setCategories(ZRUser* user);
    // One lesson item (with its sub-lesson items) per lesson of the category, at the
    // top or, with the flag, below one top item for a lesson that only this model
    // holds (id -1, text 31749). Renumbering puts this category's lesson list into
    // the order of the tree's top level.
    void setLessons(ZRCategory* category, bool withTopLesson);
    void resetTree() override;
    // Emits layoutAboutToBeChanged and layoutChanged; nothing moves.
    void refreshLayout();

    // The lesson of the index; null for an invalid index, a category item and an
    // item without lesson. The top item answers the model's own top lesson.
    ZRLesson* lesson(const QModelIndex& index) const;
    ZRCLTreeItem* itemFromIndex(const QModelIndex& index) const;
    // The index of the lesson among the items setLessons made (items added later by
    // addLesson or by a drop are found after the next setLessons).
    bool indexOfLesson(QModelIndex& out_index, const ZRLesson* lesson) const;
    // The index of the lesson anywhere in the tree as it is now.
    bool indexOfLessonInTree(QModelIndex& out_index, const ZRLesson* lesson) const;
    // The search step of both: the first of the items, or of the items below them
    // (depth first), whose lesson has the lesson's id. The index found is the item's
    // own, whatever parent index is given.
    bool findLessonIndex(const QModelIndex& parentIndex, QModelIndex& out_index,
                         const ZRLesson* lesson, const QList<ZRCLTreeItem*>& items) const;

    // Appends an item for the lesson (without sub-lesson items) below the parent
    // (the root for an invalid index); answers its row, or -1 for a null lesson.
    int addLesson(ZRLesson* lesson, const QModelIndex& parent);
    // Appends count items without lesson below the parent; row must lie in
    // 0..child count (callers pass the child count).
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // Emits signalLessonRemoved, takes the row out of the tree, then clears the
    // lesson (its cards and sub-lessons are deleted) and takes it out of its parent
    // lesson or, for a top-level row, out of the category (both renumber and store
    // the rest). The lesson itself is neither deleted nor removed from storage.
    void removeLesson(int row, const QModelIndex& parent, ZRLesson* lesson, ZRCategory* category);
    // Takes the item at the row out of the tree (not deleted); false when there is none.
    virtual bool removeLessonRow(int row, const QModelIndex& parent);

    // Renames a lesson (Qt::EditRole): an empty text is refused; a text of 255
    // characters or more shows text 14874 and is refused; storage decides whether
    // the title clashes (refused: signalLessonTitleAlreadyInUse, title kept); a
    // title storage fails to write is taken back and text 7300 is shown. dataChanged
    // follows every rename that reaches the title check.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Gives the lessons below the item places that follow their rows, the deepest
    // first within each branch, and stores those whose place had to change
    // (ZRRowOrder), all or none; once stored, the lists of the business objects (the
    // category's lessons, a lesson's sub-lessons) are put into the tree's order. When
    // the store fails, places and lists stay as they were and the result says why.
    ZRCommandResult renumberLessons(ZRCLTreeItem* item);
    ZRCommandResult renumberAllLessons();

    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Items are selectable, editable, draggable, droppable and enabled; the empty
    // space below them takes drops only.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    // "text/plain", "application/lesson", "application/filecard".
    QStringList mimeTypes() const override;
    // One record per valid index that stands for a stored lesson.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // Moves the dragged lessons of this tree into the lesson dropped onto or, onto
    // the empty space or between top-level rows, to the top of the current category
    // (ZRCurrentSelection); titles are made unique among the new siblings and every
    // lesson of the tree is renumbered and stored. Swallowed (true, nothing
    // changes): no current category, a read-only one, a drop onto a media lesson or
    // onto an item that is no stored lesson; a drop onto the dragged lesson itself,
    // onto a lesson below it, or onto its own parent ends the drop there. Records
    // that name no lesson of this tree are passed over.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    ZRLesson& topLesson() { return m_topLesson; }

signals:
    void signalLessonTitleAlreadyInUse(QString title);
    void signalLessonRemoved(uint lessonId);
    void signalLessonDragAndDropped();

private:
    template <typename Fill>
    void rebuild(Fill fill);
    // Puts the lesson list of the item's lesson (or, for the root, of the category)
    // into the order of the item's children.
    void orderListsLikeTree(ZRCLTreeItem* item);
    // Moves one dragged lesson; false when the drop must end here.
    bool dropLesson(ZRCLTreeItem* sourceItem, ZRCLTreeItem* targetItem, int row, int insertRow);

    QList<ZRCLTreeItem*> m_lessonItems;
    ZRLesson m_topLesson;
    QPointer<ZRCategory> m_category;
};
