#pragma once

#include "ZRContextMenuOwner.h"
#include "ZRFileCardsTableModel.h"

#include <QMenu>
#include <QPointer>
#include <QSize>
#include <QTableView>

class QAction;
class ZRFileCard;
class ZRLesson;

// The card table of the lessons page: the cards of the chosen lesson or of a search,
// shown through the model it holds (fileCardsModel; the page sets it as the table's
// model on reload and connects to its slots). The learner adds, removes, copies and
// pastes cards, drags rows into a new order, marks favourites, stores a sorted order as
// the lesson's order, moves cards to a box, chooses the columns shown and opens a
// search hit in its lesson.
//
// Refusals: adding, removing and pasting need a chosen, writable category and lesson
// and are refused with a message while a search result (text 3429) or a column sort
// (text 15853) is shown. Rows are dragged only within this table: a drop from
// anywhere else is ignored.
//
// Signals tell the page what became current (see the signal list); everything runs on
// the GUI thread.
class ZRTableViewFilecards : public QTableView, public ZRContextMenuOwner
{
    Q_OBJECT
public:
    // The largest number of rows one copy takes.
    static constexpr int MaximumCopiedRows = 1000;

    explicit ZRTableViewFilecards(QWidget* parent = nullptr);
    ~ZRTableViewFilecards() override;

    ZRFileCardsTableModel* fileCardsModel() { return &m_fileCardsModel; }
    QSize minimumSizeHint() const override;
    void setContextMenu(QMenu* menu) override;
    QMenu* contextMenu() const { return m_pContextMenu; }
    void setRememberedSize(const QSize& size) { m_rememberedSize = size; }
    QSize rememberedSize() const { return m_rememberedSize; }
    // Widths of the columns that fill the table's width w (the shown table's, else the
    // remembered one; 1000 when 100 or less): the open-card column 50, position and
    // favourite 30 each, the box 60; the question, answer, last-learned, due and type
    // columns share what the shown ones of these leave of w as 3 : 3 : 2 : 2 : 1 (never
    // below 0); a hidden column keeps the width it would have. The shown columns fit
    // without a horizontal scroll bar; showing or hiding a column fits them again.
    void adjustColumnWidths();
    void showLesson(ZRLesson* lesson);
    void showSearchResult(const QString& searchFor, int searchFilters);
    // Shows the sort indicator for a column (hidden for negative ones), sorts and
    // selects the current card again.
    void sortFileCards(int column, Qt::SortOrder order);
    // Put the selected or all shown cards into the box of the current learning method,
    // all or none; a failure is shown.
    void moveSelectedFileCardsToBox(int box);
    void moveAllFileCardsToBox(int box);
    void clearView();
    void clearCurrentFileCard();
    // Makes the row current and selects it whole, alone.
    void selectWholeRow(int row);
    // The entry of the menu of the rows that stores a sorted order (text 23650).
    QAction* saveSortOrderAction() const { return m_pSaveSortOrderAction; }

signals:
    void signalCurrentFilecardChanged(ZRFileCard* card);
    void signalFilecardCreated(ZRFileCard* card);
    void signalDataChanged(bool changed);
    void signalCurrentRowChanged(int row);
    void signalSetFocusOnQuestion();
    void signalSaveSortOrder();
    void signalResetSortFlag(int column);
    void signalToggleFavourite(bool isChecked);
    void signalReloadEditView();
    void signalSetTextEditsReadOnly(bool readOnly);

public slots:
    void menuActionAddFileCard();
    void menuActionCopyFilecardSelection();
    void menuActionPasteFilecard();
    void menuActionRemoveFilecard();
    void learningMethodChanged(ZRLearningMethod newLearningMethod);
    void nextOrNewFileCard(bool forward);
    void slotLessonWillBeDeleted(ZRLesson* lesson);
    void slotContextMenu(const QPoint& pos);
    void slotHideQuestion();
    void slotHideAnswer();
    void slotHideStack();
    void slotHideLastLearned();
    void slotHideDueOn();
    void slotHideType();
    void slotSectionCountChanged(int oldCount, int newCount);
    void slotSaveSortOrder();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void moveRowsToBox(const QList<int>& rows, int box);
    // Whether a card command may change the current lesson's cards; shows the
    // refusal message of a search result or a sorted table.
    bool mayChangeCards();
    // Row after the last selected row (in selection order), else the row count.
    int insertPosition() const;
    QList<int> selectedRowsInOrder() const;
    void toggleSection(int section);

    ZRFileCardsTableModel m_fileCardsModel;
    QPointer<QMenu> m_pContextMenu;
    QSize m_rememberedSize;
    bool m_focusQuestionOnNextSelection = false;
    QAction* m_pSaveSortOrderAction;
};
