#include "ZRTableViewFilecards.h"

#include "ZRCardCommands.h"
#include "ZRCurrentSelection.h"
#include "ZRFileCard.h"
#include "ZRFileCardClipboard.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRFilecardUserdata.h"
#include "ZRInputDialog.h"
#include "ZRInternalEventService.h"
#include "ZRLearningOptions.h"
#include "ZRLesson.h"
#include "ZRLessonQueries.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRModelClock.h"
#include "ZRTableViewItem.h"
#include "ZRTableviewFilecardsDelegate.h"
#include "ZRTextTable.h"
#include "ZRTranslucentMenu.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>

#include <algorithm>
#include <memory>

namespace {
constexpr qint64 kRefusedTitle = 9169;
constexpr qint64 kSearchResultShown = 3429;
constexpr qint64 kSortedTable = 15853;
constexpr qint64 kButtonOk = 16234;
constexpr qint64 kSaveSortOrder = 23650;
constexpr qint64 kColumnMenuHeading = 14103;
constexpr qint64 kRemoveTitle = 6974;
constexpr qint64 kRemoveQuestion = 26742;
constexpr qint64 kYes = 13214;
constexpr qint64 kNo = 15677;
constexpr qint64 kTooManyTitle = 31505;
constexpr qint64 kTooManyText = 6459;
constexpr qint64 kNoticeTitle = 15132;
constexpr qint64 kVideoNotCopied = 6338;
constexpr qint64 kErrorTitle = 18137;
constexpr qint64 kPasteFailed = 13627;
constexpr qint64 kFavouriteNotice = 32337;
constexpr qint64 kColumnTexts[] = {14120, 32192, 25758, 2174, 31576, 8376};
constexpr int kMaximumHiddenSections = 5;

const char* const kHeaderStyle =
    " QHeaderView::section:hover {background-color: rgb(64,64,64)}  QHeaderView::down-arrow "
    "{image: url(:/images/recources/img/assets/toolbar/addArrow.png);;width: 10px;height: "
    "10px; color:red;} QHeaderView::up-arrow {image: "
    "url(:/images/recources/img/assets/toolbar/removeArrow.png);width: 10px;height: 10px;}";

void showMessage(qint64 title, const QString& text)
{
    ZRInputDialog::showError(nullptr, ZRTextTable::text(title), text, ZRTextTable::text(kButtonOk));
}
} // namespace

ZRTableViewFilecards::ZRTableViewFilecards(QWidget* parent)
    : QTableView(parent)
    , m_rememberedSize(-1, -1)
    , m_pSaveSortOrderAction(new QAction(ZRTextTable::text(kSaveSortOrder), this))
{
    setObjectName(QStringLiteral("tableViewFilecards"));
    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(true);
    // The width rule gives narrow columns (30 pixels): the style's minimum must not widen them.
    header->setMinimumSectionSize(0);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            &ZRTableViewFilecards::slotContextMenu);
    connect(header, &QHeaderView::sectionCountChanged, this,
            &ZRTableViewFilecards::slotSectionCountChanged);
    header->setStyleSheet(QString::fromLatin1(kHeaderStyle));
    setDropIndicatorShown(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setItemDelegateForColumn(ZRFileCardsTableModel::ColumnFavourite,
                             new ZRTableviewFilecardsDelegate(&m_fileCardsModel, this));
    setItemDelegateForColumn(ZRFileCardsTableModel::ColumnOpenCard,
                             new ZRTableviewFilecardsDelegate(&m_fileCardsModel, this));
    setItemDelegateForColumn(ZRFileCardsTableModel::ColumnType,
                             new ZRTableviewFilecardsDelegate(&m_fileCardsModel, this));
    setMouseTracking(true);
    connect(m_pSaveSortOrderAction, &QAction::triggered, this,
            &ZRTableViewFilecards::slotSaveSortOrder);
}

ZRTableViewFilecards::~ZRTableViewFilecards()
{
    // The model is a member: the view lets go of it before it goes.
    setModel(nullptr);
}

QSize ZRTableViewFilecards::minimumSizeHint() const
{
    return QSize(100, 70);
}

void ZRTableViewFilecards::setContextMenu(QMenu* menu)
{
    m_pContextMenu = menu;
}

void ZRTableViewFilecards::adjustColumnWidths()
{
    int w = isVisible() ? viewport()->width() : m_rememberedSize.width();
    if (w <= 100) {
        w = 1000;
    }
    // The fixed columns (0 for a fixed one's share) and the shares of the text columns.
    const int fixed[ZRFileCardsTableModel::ColumnCount] = {50, 30, 30, 0, 0, 60, 0, 0, 0};
    const int shares[ZRFileCardsTableModel::ColumnCount] = {0, 0, 0, 3, 3, 0, 2, 2, 1};
    int rest = w;
    int shareSum = 0;
    for (int column = 0; column < ZRFileCardsTableModel::ColumnCount; ++column) {
        if (!isColumnHidden(column)) {
            rest -= fixed[column];
            shareSum += shares[column];
        }
    }
    // A width below the fixed columns' gives the text columns none.
    rest = std::max(0, rest);
    for (int column = 0; column < ZRFileCardsTableModel::ColumnCount; ++column) {
        const int share = shareSum > 0 ? rest * shares[column] / shareSum : 0;
        setColumnWidth(column, fixed[column] + share);
    }
}

void ZRTableViewFilecards::showLesson(ZRLesson* lesson)
{
    m_fileCardsModel.loadLesson(lesson);
    setColumnHidden(ZRFileCardsTableModel::ColumnOpenCard, true);
    setColumnHidden(ZRFileCardsTableModel::ColumnPosition, false);
}

void ZRTableViewFilecards::showSearchResult(const QString& searchFor, int searchFilters)
{
    // A search may come before the page's first load or after a sign-out emptied the
    // view: the table shows its model again, so that its columns exist.
    if (model() != &m_fileCardsModel) {
        setModel(&m_fileCardsModel);
        horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    }
    m_fileCardsModel.loadSearchResult(searchFor, searchFilters);
    setColumnHidden(ZRFileCardsTableModel::ColumnOpenCard, false);
    horizontalHeader()->setSectionResizeMode(ZRFileCardsTableModel::ColumnOpenCard,
                                             QHeaderView::Fixed);
    setColumnHidden(ZRFileCardsTableModel::ColumnPosition, true);
}

void ZRTableViewFilecards::sortFileCards(int column, Qt::SortOrder order)
{
    QHeaderView* header = horizontalHeader();
    header->setSortIndicatorShown(column >= 0);
    if (column >= 0) {
        header->setSortIndicator(column, order);
    }
    // sortByColumn goes to the model only for a real section; the page's requests of
    // lesson order and reset reach the model directly.
    if (column >= 0) {
        sortByColumn(column, order);
    } else {
        m_fileCardsModel.sort(column, order);
    }
    ZRFileCard* current = ZRCurrentSelection::instance()->getCurrentFileCard();
    if (column >= ZRFileCardsTableModel::SortLessonOrder && current) {
        const QModelIndex index = m_fileCardsModel.indexOfFileCard(current);
        if (index.isValid()) {
            selectWholeRow(index.row());
        }
    }
}

void ZRTableViewFilecards::moveRowsToBox(const QList<int>& rows, int box)
{
    QList<ZRFileCard*> cards;
    for (int row : rows) {
        if (ZRFileCard* card = m_fileCardsModel.fileCardForIndex(m_fileCardsModel.index(row, 0))) {
            cards << card;
        }
    }
    const ZRCommandResult moved =
        ZRCardCommands::moveCardsToBox(cards, currentLearningMethod(), box);
    m_fileCardsModel.triggerUpdate();
    if (!moved.isDone()) {
        showMessage(kErrorTitle, moved.message());
    }
}

void ZRTableViewFilecards::moveSelectedFileCardsToBox(int box)
{
    moveRowsToBox(selectedRowsInOrder(), box);
}

void ZRTableViewFilecards::moveAllFileCardsToBox(int box)
{
    QList<int> rows;
    for (int row = 0; row < m_fileCardsModel.rowCount(); ++row) {
        rows << row;
    }
    moveRowsToBox(rows, box);
}

void ZRTableViewFilecards::clearView()
{
    m_fileCardsModel.clear();
    setModel(nullptr);
}

void ZRTableViewFilecards::clearCurrentFileCard()
{
    ZRCurrentSelection::instance()->setCurrentFileCard(nullptr);
    emit signalCurrentFilecardChanged(nullptr);
    emit signalSetTextEditsReadOnly(true);
}

bool ZRTableViewFilecards::mayChangeCards()
{
    const ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    if (selection->hasNoCategory() || selection->isCategoryReadOnly() || selection->hasNoLesson()) {
        return false;
    }
    if (!m_fileCardsModel.showsLesson()) {
        showMessage(kRefusedTitle, ZRTextTable::text(kSearchResultShown));
        return false;
    }
    if (m_fileCardsModel.isSortedByColumn()) {
        showMessage(kRefusedTitle, ZRTextTable::text(kSortedTable));
        return false;
    }
    return true;
}

QList<int> ZRTableViewFilecards::selectedRowsInOrder() const
{
    QList<int> rows;
    if (!selectionModel()) {
        return rows;
    }
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        rows << index.row();
    }
    return rows;
}

int ZRTableViewFilecards::insertPosition() const
{
    const QList<int> rows = selectedRowsInOrder();
    return rows.isEmpty() ? m_fileCardsModel.itemCount() : rows.last() + 1;
}

void ZRTableViewFilecards::selectWholeRow(int row)
{
    if (selectionModel()) {
        selectionModel()->setCurrentIndex(m_fileCardsModel.index(row, 0),
                                          QItemSelectionModel::ClearAndSelect |
                                              QItemSelectionModel::Rows);
    }
}

void ZRTableViewFilecards::menuActionAddFileCard()
{
    if (!mayChangeCards()) {
        return;
    }
    ZRLesson* lesson = ZRCurrentSelection::instance()->getCurrentLesson();
    m_focusQuestionOnNextSelection = true;
    const int position = insertPosition();
    ZRFileCard* card = nullptr;
    const ZRCommandResult added = m_fileCardsModel.addFileCard(position, lesson, card);
    if (!added.isDone()) {
        showMessage(kErrorTitle, added.message());
        return;
    }
    if (!card) {
        return;
    }
    if (m_fileCardsModel.modelMode() == FAVOURITE_FILECARDS) {
        m_fileCardsModel.loadLesson(lesson);
    }
    emit signalFilecardCreated(card);
    ZRCurrentSelection::instance()->setCurrentFileCard(card);
    emit signalCurrentFilecardChanged(card);
    emit signalDataChanged(true);
    const QModelIndex index = m_fileCardsModel.indexOfFileCard(card);
    selectWholeRow(index.isValid() ? index.row() : position);
}

void ZRTableViewFilecards::menuActionRemoveFilecard()
{
    if (!mayChangeCards() || !selectionModel()) {
        return;
    }
    const QList<int> rows = selectedRowsInOrder();
    const QModelIndex current = currentIndex();
    if (rows.isEmpty() || !current.isValid() || !m_fileCardsModel.fileCardForIndex(current)) {
        return;
    }
    if (!ZRInputDialog::question(this, ZRTextTable::text(kRemoveTitle),
                                 ZRTextTable::text(kRemoveQuestion), ZRTextTable::text(kYes),
                                 ZRTextTable::text(kNo), false)) {
        return;
    }
    ZRLesson* lesson = ZRCurrentSelection::instance()->getCurrentLesson();
    QList<ZRTableViewItem*> items;
    QList<ZRFileCard*> cards;
    for (int row : rows) {
        ZRTableViewItem* item = m_fileCardsModel.itemForIndex(m_fileCardsModel.index(row, 0));
        if (item) {
            items << item;
            cards << item->fileCard();
        }
    }
    QList<ZRFileCard*> deleted;
    for (ZRFileCard* removed : qAsConst(cards)) {
        if (ZRFileCard* card = removed ? lesson->fileCardById(removed->id()) : nullptr) {
            deleted << card;
        }
    }
    // Deleted first: when that fails the table still lists every card.
    const ZRCommandResult gone = ZRCardCommands::deleteCards(deleted);
    if (!gone.isDone()) {
        showMessage(kErrorTitle, gone.message());
        return;
    }
    clearSelection();
    if (!m_fileCardsModel.removeItems(items)) {
        // The rows are read anew below, from the lesson the cards have left.
        ZRLogger::instance()->warn(QStringLiteral("The table had no row of a deleted card"));
    }
    for (ZRFileCard* card : qAsConst(deleted)) {
        ZRFileCardClipboard::instance()->removeFileCard(card);
        lesson->removeFileCard(card);
        card->deleteLater();
    }
    ZRFileCard* next = lesson->filecards().isEmpty() ? nullptr : lesson->filecards().last();
    m_fileCardsModel.storeRowOrder();
    ZRCurrentSelection::instance()->setCurrentFileCard(next);
    showLesson(lesson);
    emit signalCurrentFilecardChanged(next);
}

void ZRTableViewFilecards::menuActionCopyFilecardSelection()
{
    const QList<int> rows = selectedRowsInOrder();
    if (rows.size() > MaximumCopiedRows) {
        const QString limit = QString::number(MaximumCopiedRows);
        ZRInputDialog::showError(nullptr, ZRTextTable::text(kTooManyTitle).arg(limit),
                                 ZRTextTable::text(kTooManyText).arg(limit),
                                 ZRTextTable::text(kButtonOk));
        return;
    }
    ZRFileCardClipboard* clipboard = ZRFileCardClipboard::instance();
    clipboard->clear();
    const bool readable = ZRLessonQueries::isOpen();
    bool videoFound = false;
    for (int row : rows) {
        ZRFileCard* card = m_fileCardsModel.fileCardForIndex(m_fileCardsModel.index(row, 0));
        if (!card) {
            continue;
        }
        clipboard->addFileCard(card);
        if (videoFound || !readable) {
            continue;
        }
        QMap<QString, ZRMedia*> media;
        // False also for a card without media: what it found counts.
        static_cast<void>(ZRLessonQueries::loadAllMediaForFilecard(media, *card));
        for (const ZRMedia* medium : qAsConst(media)) {
            videoFound =
                videoFound || ZRFileCardClipboard::isNonCopyableMediaType(medium->typeValue());
        }
        qDeleteAll(media);
    }
    if (videoFound) {
        showMessage(kNoticeTitle, ZRTextTable::text(kVideoNotCopied));
    }
}

void ZRTableViewFilecards::menuActionPasteFilecard()
{
    ZRLesson* lesson = ZRCurrentSelection::instance()->getCurrentLesson();
    if (!lesson || !mayChangeCards()) {
        return;
    }
    const int position = insertPosition();
    QList<ZRFileCard*> loaded;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ZRFileCardClipboard::instance()->loadFilecards(loaded);
    QList<ZRFileCard*> pasted;
    const ZRCommandResult result = ZRCardCommands::pasteCards(loaded, *lesson, position, pasted);
    qDeleteAll(loaded);
    if (result.isDone()) {
        m_fileCardsModel.loadLesson(lesson);
    }
    QApplication::restoreOverrideCursor();
    if (!result.isDone()) {
        showMessage(kErrorTitle, result.message());
    }
}

void ZRTableViewFilecards::learningMethodChanged(ZRLearningMethod newLearningMethod)
{
    m_fileCardsModel.learningMethodChanged(newLearningMethod);
}

void ZRTableViewFilecards::nextOrNewFileCard(bool forward)
{
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    const int row = forward ? current + 1 : current - 1;
    if (row < 0 || row >= m_fileCardsModel.rowCount()) {
        menuActionAddFileCard();
        return;
    }
    selectWholeRow(row);
}

void ZRTableViewFilecards::slotLessonWillBeDeleted(ZRLesson* lesson)
{
    if (!lesson) {
        return;
    }
    ZRFileCardClipboard* clipboard = ZRFileCardClipboard::instance();
    QList<ZRFileCard*> cards;
    clipboard->loadFilecards(cards);
    if (lesson->holdsAnyCardOf(cards)) {
        clipboard->clear();
    }
    qDeleteAll(cards);
}

void ZRTableViewFilecards::slotContextMenu(const QPoint&)
{
    auto* menu = new QMenu(this);
    ZRTranslucentMenu::makeTranslucent(menu);
    QAction* heading = menu->addAction(ZRTextTable::text(kColumnMenuHeading));
    heading->setCheckable(false);
    using Slot = void (ZRTableViewFilecards::*)();
    const Slot handlers[] = {
        &ZRTableViewFilecards::slotHideQuestion, &ZRTableViewFilecards::slotHideAnswer,
        &ZRTableViewFilecards::slotHideStack,    &ZRTableViewFilecards::slotHideLastLearned,
        &ZRTableViewFilecards::slotHideDueOn,    &ZRTableViewFilecards::slotHideType};
    for (int i = 0; i < 6; ++i) {
        const int section = ZRFileCardsTableModel::ColumnQuestion + i;
        QAction* action = menu->addAction(ZRTextTable::text(kColumnTexts[i]));
        action->setCheckable(true);
        action->setChecked(!horizontalHeader()->isSectionHidden(section));
        action->setData(section);
        connect(action, &QAction::triggered, this, handlers[i]);
    }
    menu->exec(QCursor::pos());
    menu->deleteLater();
}

void ZRTableViewFilecards::toggleSection(int section)
{
    QHeaderView* header = horizontalHeader();
    if (header->isSectionHidden(section)) {
        header->showSection(section);
    } else if (header->hiddenSectionCount() < kMaximumHiddenSections) {
        header->hideSection(section);
    }
    adjustColumnWidths();
}

void ZRTableViewFilecards::slotHideQuestion()
{
    toggleSection(ZRFileCardsTableModel::ColumnQuestion);
}

void ZRTableViewFilecards::slotHideAnswer()
{
    toggleSection(ZRFileCardsTableModel::ColumnAnswer);
}

void ZRTableViewFilecards::slotHideStack()
{
    toggleSection(ZRFileCardsTableModel::ColumnBox);
}

void ZRTableViewFilecards::slotHideLastLearned()
{
    toggleSection(ZRFileCardsTableModel::ColumnLastLearned);
}

void ZRTableViewFilecards::slotHideDueOn()
{
    toggleSection(ZRFileCardsTableModel::ColumnDueOn);
}

void ZRTableViewFilecards::slotHideType()
{
    toggleSection(ZRFileCardsTableModel::ColumnType);
}

void ZRTableViewFilecards::slotSectionCountChanged(int oldCount, int newCount)
{
    if (newCount > oldCount && newCount > ZRFileCardsTableModel::ColumnType) {
        horizontalHeader()->hideSection(ZRFileCardsTableModel::ColumnType);
    }
}

void ZRTableViewFilecards::slotSaveSortOrder()
{
    connect(this, &ZRTableViewFilecards::signalSaveSortOrder, &m_fileCardsModel,
            &ZRFileCardsTableModel::slotSaveSortOrder);
    emit signalSaveSortOrder();
    disconnect(this, &ZRTableViewFilecards::signalSaveSortOrder, nullptr, nullptr);
    emit signalResetSortFlag(-1);
    if (ZRLesson* lesson = ZRCurrentSelection::instance()->getCurrentLesson()) {
        lesson->setFilecardsModified(true);
    }
}

void ZRTableViewFilecards::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid()) {
        if (event->modifiers() != Qt::ControlModifier) {
            clearCurrentFileCard();
        }
        QTableView::mousePressEvent(event);
        return;
    }
    const QModelIndexList selected =
        selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    if (event->modifiers() == Qt::ControlModifier && event->button() == Qt::LeftButton &&
        selected.size() == 1 && selected.first().row() == index.row()) {
        clearCurrentFileCard();
    }
    m_focusQuestionOnNextSelection = false;
    ZRFileCard* card = m_fileCardsModel.fileCardForIndex(index);
    if (event->button() == Qt::LeftButton && card &&
        index.column() == ZRFileCardsTableModel::ColumnFavourite) {
        ZRFilecardUserdata& userdata = card->userdata();
        if (!userdata.is_favourite()) {
            ZRInternalEventService::instance()->showEventNotice(
                UserRemindedAboutSpecialFilecardFilterTableviewFilecards,
                ZRTextTable::text(kFavouriteNotice));
        }
        const ZRCommandResult marked =
            ZRCardCommands::setFavourite(*card, !userdata.is_favourite());
        if (!marked.isDone()) {
            showMessage(kErrorTitle, marked.message());
            return;
        }
        m_fileCardsModel.notifyRowChanged(index.row());
        emit signalToggleFavourite(userdata.is_favourite());
    } else if (event->button() == Qt::LeftButton && card &&
               index.column() == ZRFileCardsTableModel::ColumnOpenCard) {
        ZRLesson lesson;
        if (ZRLessonQueries::loadLesson(nullptr, card->lessonKey(), lesson)) {
            ZRCurrentSelection* selection = ZRCurrentSelection::instance();
            selection->setIds(lesson.categoryKey(), card->lessonKey(), card->id());
            m_fileCardsModel.clear();
            emit signalReloadEditView();
        }
        return;
    }
    QTableView::mousePressEvent(event);
}

void ZRTableViewFilecards::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
}

void ZRTableViewFilecards::mouseMoveEvent(QMouseEvent* event)
{
    QHeaderView* header = horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    const int section = header->logicalIndexAt(event->pos().x());
    const bool pointing = section == ZRFileCardsTableModel::ColumnOpenCard ||
                          section == ZRFileCardsTableModel::ColumnFavourite;
    setCursor(pointing ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QTableView::mouseMoveEvent(event);
}

void ZRTableViewFilecards::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        menuActionRemoveFilecard();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ZRTableViewFilecards::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_pContextMenu || !m_fileCardsModel.showsLesson()) {
        return;
    }
    m_pContextMenu->removeAction(m_pSaveSortOrderAction);
    if (m_fileCardsModel.isSortedByColumn() &&
        !ZRCurrentSelection::instance()->isCategoryReadOnly()) {
        m_pContextMenu->addAction(m_pSaveSortOrderAction);
    }
    m_pContextMenu->exec(event->globalPos());
}

void ZRTableViewFilecards::dragEnterEvent(QDragEnterEvent* event)
{
    // Card rows come only from this table; anything else is not taken.
    if (event->source() != this ||
        event->mimeData()->hasFormat(QStringLiteral("application/x-qt-image"))) {
        event->ignore();
        return;
    }
    QTableView::dragEnterEvent(event);
}

void ZRTableViewFilecards::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTableView::dragMoveEvent(event);
}

void ZRTableViewFilecards::dropEvent(QDropEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const QModelIndex target = indexAt(event->pos());
    const QModelIndex current = currentIndex();
    const ZRTableViewItem* currentItem = m_fileCardsModel.itemForIndex(current);
    const ZRTableViewItem* targetItem = m_fileCardsModel.itemForIndex(target);
    ZRFileCard* currentCard = ZRCurrentSelection::instance()->getCurrentFileCard();
    if (target.isValid() && target.row() != current.row() && currentItem &&
        currentItem->fileCard() && targetItem && targetItem->fileCard() && currentCard &&
        m_fileCardsModel.showsLesson() && !m_fileCardsModel.isSortedByColumn()) {
        const bool accepted =
            m_fileCardsModel.dropMimeData(event->mimeData(), Qt::MoveAction, -1, -1, target);
        event->setDropAction(Qt::CopyAction); // the model moved the rows itself
        event->accept();
        ZRFileCard* moved = ZRCurrentSelection::instance()->getCurrentFileCard();
        if (accepted && moved) {
            const QModelIndex index = m_fileCardsModel.indexOfFileCard(moved);
            if (index.isValid()) {
                selectWholeRow(index.row());
            }
        }
        emit signalDataChanged(true);
        return;
    }
    QTableView::dropEvent(event);
}

void ZRTableViewFilecards::selectionChanged(const QItemSelection& selected,
                                            const QItemSelection& deselected)
{
    const QModelIndexList indexes = selectedIndexes();
    if (!indexes.isEmpty() && indexes.first().isValid()) {
        ZRFileCard* card = m_fileCardsModel.fileCardForIndex(indexes.first());
        QSet<int> rows;
        for (const QModelIndex& index : indexes) {
            rows.insert(index.row());
        }
        if (card && rows.size() <= 1) {
            ZRCurrentSelection::instance()->setCurrentFileCard(card);
            emit signalCurrentFilecardChanged(card);
            if (m_focusQuestionOnNextSelection) {
                emit signalSetFocusOnQuestion();
                m_focusQuestionOnNextSelection = false;
            }
        }
        scrollTo(indexes.first());
    }
    QTableView::selectionChanged(selected, deselected);
}

void ZRTableViewFilecards::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    emit signalCurrentRowChanged(current.row());
    QTableView::currentChanged(current, previous);
    if (current.isValid()) {
        scrollTo(current);
    }
}
