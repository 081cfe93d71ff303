#pragma once

#include "ZRCommandResult.h"
#include "ZREnumMapping.h"
#include "ZRLearningMethod.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

class ZRFileCard;
class ZRLesson;
class ZRTableViewItem;

// The rows of the card table: the cards of one lesson (in lesson order or sorted by a
// column) or the cards of a search, in nine columns: open card (0), position (1),
// favourite (2), question (3), answer (4), box (5), last learned (6), due on (7) and
// type (8). The view paints columns 0, 2 and 8 itself.
//
// Ownership: a lesson's cards belong to their lesson and stay there; the cards of a
// search result belong to this model until the next load or clear. Row items are
// children of the model.
//
// Rows: in mode ALL_FILECARDS every row item, in FAVOURITE_FILECARDS only the items
// whose card is a favourite (rows cannot be dragged or dropped then).
//
// Drag format "application/filecard" (fileCardMimeType): a QDataStream (default
// version, big-endian) of (qint32 row, qint32 item handle) pairs, no header or count.
// Readers use only the row and take the card from this table's current rows, so the
// data means something only within the process and while the table is unchanged;
// readers check the row against the table.
//
// The row order is stored only for a lesson, never for a search result, whose cards
// belong to several lessons; a read-only category stores nothing. Storing it changes and
// stores only the cards whose place had to change (ZRRowOrder): a card whose place
// still fits its rows keeps it, gaps included, so removing a card or adding one at the
// end stamps no other card changed. Showing other rows (the favourites filter) stores
// nothing. The position column counts the rows of a lesson. GUI thread only.
class ZRFileCardsTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        ColumnOpenCard = 0,
        ColumnPosition = 1,
        ColumnFavourite = 2,
        ColumnQuestion = 3,
        ColumnAnswer = 4,
        ColumnBox = 5,
        ColumnLastLearned = 6,
        ColumnDueOn = 7,
        ColumnType = 8,
        ColumnCount = 9
    };
    // Sort requests beside the columns: back to lesson order, and a reset.
    static constexpr int SortLessonOrder = -2;
    static constexpr int SortReset = -3;

    explicit ZRFileCardsTableModel(QObject* parent = nullptr);
    ~ZRFileCardsTableModel() override;

    static QString fileCardMimeType();
    // The rows of the drag data of this format: complete pairs only, in order.
    static QList<int> rowsOfDragData(const QByteArray& data);

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Selectable, enabled, draggable and droppable only in a chosen category that is
    // not read-only and with all rows shown.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // Moves the dragged rows before the row dropped onto and stores the new lesson
    // order. Refused with a message (and true) for a search result (text 3429) and a
    // sorted table (text 15853); false for foreign data and for rows outside the table.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    // count empty row items at row.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // Takes up to count row items at row out (not deleted); true.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // By a column (1 to 8), back to lesson order (SortLessonOrder) or a reset
    // (SortReset); fewer than two rows: nothing at all. Column 0 and other values mark
    // the table sorted without reordering. Keys are computed once per sort.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void loadLesson(ZRLesson* lesson);
    void loadSearchResult(const QString& searchFor, int searchFilter);
    void clear();
    void storeRowOrder();
    QModelIndex indexOfFileCard(const ZRFileCard* card) const;
    ZRTableViewItem* itemForIndex(const QModelIndex& index) const;
    ZRTableViewItem* favouriteItemAt(int n) const;
    // The card of a valid index (null for a row without card); throws ZRException
    // (text 26162) for an invalid one.
    ZRFileCard* fileCardForIndex(const QModelIndex& index) const;
    void notifyRowChanged(int row, QVector<int> roles = QVector<int>());
    bool removeRowList(const QList<int>& rows);
    bool removeItems(const QList<ZRTableViewItem*>& items);
    // A new text card (title text 6496, a favourite in the favourites mode) at the row
    // of the table and the lesson, stored with the cards whose place it changes; listed
    // (and `added`) once it is stored, else the table and lesson are as they were.
    ZRCommandResult addFileCard(int row, ZRLesson* lesson, ZRFileCard*& added);

    bool showsLesson() const { return m_showsLesson; }
    bool isSortedByColumn() const { return m_sortedByColumn; }
    ZRSpecialFilecardFilter modelMode() const { return m_modelMode; }
    ZRLearningMethod learningMethod() const { return m_learningMethod; }
    int itemCount() const { return m_items.size(); }
    ZRTableViewItem* itemAt(int position) const { return m_items.value(position); }

public slots:
    void currentModelModeChanged(ZRSpecialFilecardFilter mode);
    void learningMethodChanged(ZRLearningMethod newLearningMethod);
    void slotSaveSortOrder();
    void triggerUpdate();

private:
    // The day interval of each box (index 0 is box 0), read from the options.
    static QVector<int> readBoxDays();
    QDateTime dueOn(const ZRFileCard* card, ZRLearningMethod method,
                    const QVector<int>& boxDays) const;
    bool refuseDrop() const;
    void deleteSearchCards();

    ZRLearningMethod m_learningMethod;
    ZRSpecialFilecardFilter m_modelMode = ALL_FILECARDS;
    QList<ZRTableViewItem*> m_items;
    bool m_showsLesson = true;
    bool m_sortedByColumn = false;
    // The cards of the search result shown, owned here.
    std::vector<std::unique_ptr<ZRFileCard>> m_searchCards;
    // The lesson shown (a lesson view); its id is the key the row order is stored with.
    QPointer<ZRLesson> m_pLesson;
    // The box intervals the due column shows, read again at every layout update.
    QVector<int> m_boxDays;
};
