#include "ZRFileCardsTableModel.h"
#include "ZRLogger.h"

#include "ZRCardCommands.h"
#include "ZRCategory.h"
#include "ZRCurrentSelection.h"
#include "ZRException.h"
#include "ZRFileCard.h"
#include "ZRFilecardUserdata.h"
#include "ZRInputDialog.h"
#include "ZRLearningOptions.h"
#include "ZRLesson.h"
#include "ZRLessonQueries.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRRowOrder.h"
#include "ZRTableViewItem.h"
#include "ZRTextTable.h"

#include <QDataStream>
#include <QIODevice>
#include <QIcon>
#include <QMimeData>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {
constexpr qint64 kOpenCardToolTip = 16068;
constexpr qint64 kEmptyQuestion = 5045;
constexpr qint64 kEmptyAnswer = 10036;
constexpr qint64 kInvalidIndex = 26162;
constexpr qint64 kDropRefusedTitle = 9169;
constexpr qint64 kDropOnSearchResult = 3429;
constexpr qint64 kDropOnSortedTable = 15853;
constexpr qint64 kButtonOk = 16234;
constexpr qint64 kNewCardTitle = 6496;
constexpr qint64 kHeaderTexts[] = {14120, 32192, 25758, 2174, 31576, 8376};
constexpr int kBoxCount = 6;

const QString& questionAnswerIconPath()
{
    static const QString path = QStringLiteral(":/images/recources/img/assets/tableview/qa.png");
    return path;
}

const QString& multipleChoiceIconPath()
{
    static const QString path = QStringLiteral(":/images/recources/img/assets/tableview/mc.png");
    return path;
}

bool isFavourite(const ZRTableViewItem* item)
{
    const ZRFileCard* card = item ? item->fileCard() : nullptr;
    return card && card->userdata().is_favourite();
}

QDateTime lastLearnedOf(const ZRFileCard* card, ZRLearningMethod method)
{
    QDateTime time = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    card->lastLearned(method, time);
    return time;
}

bool learnedAfter1970(const QDateTime& time)
{
    return time.isValid() && time.date().year() > 1970;
}

// The plain text of the first option's answer, or of the answer of other cards.
QString plainAnswerKey(const ZRFileCard* card)
{
    if (card->typeValue() == FILECARD_MULTIPLECHOICE) {
        const ZRMultipleChoiceOption* option = card->multipleChoiceOptionAt(0);
        return option ? option->plainAnswer() : QString();
    }
    return card->plainAnswer();
}

// One sort key per row; the kinds a column compares.
struct SortKey
{
    qint64 number = 0;
    QString text;
    ZRTableViewItem* item = nullptr;
};
} // namespace

ZRFileCardsTableModel::ZRFileCardsTableModel(QObject* parent)
    : QAbstractTableModel(parent), m_learningMethod(ZRLearningMethod::longTime())
{}

ZRFileCardsTableModel::~ZRFileCardsTableModel()
{
    qDeleteAll(m_items);
    m_items.clear();
    deleteSearchCards();
}

QString ZRFileCardsTableModel::fileCardMimeType()
{
    return QStringLiteral("application/filecard");
}

QList<int> ZRFileCardsTableModel::rowsOfDragData(const QByteArray& data)
{
    QList<int> rows;
    QDataStream stream(data);
    while (!stream.atEnd()) {
        qint32 row = 0;
        qint32 handle = 0;
        stream >> row >> handle;
        if (stream.status() != QDataStream::Ok) {
            break;
        }
        rows << row;
    }
    return rows;
}

QModelIndex ZRFileCardsTableModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent)) {
        return QModelIndex();
    }
    ZRTableViewItem* item =
        m_modelMode == FAVOURITE_FILECARDS ? favouriteItemAt(row) : m_items.value(row);
    return item ? createIndex(row, column, item) : QModelIndex();
}

int ZRFileCardsTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) {
        return 0;
    }
    if (m_modelMode == FAVOURITE_FILECARDS) {
        return static_cast<int>(std::count_if(m_items.cbegin(), m_items.cend(), isFavourite));
    }
    return m_items.size();
}

int ZRFileCardsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ZRFileCardsTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) {
        return QVariant();
    }
    const int column = index.column();
    if (role == Qt::TextAlignmentRole) {
        switch (column) {
        case ColumnOpenCard:
            return int(Qt::AlignHCenter);
        case ColumnPosition:
        case ColumnBox:
        case ColumnLastLearned:
        case ColumnDueOn:
            return int(Qt::AlignCenter);
        default:
            return QVariant();
        }
    }
    const ZRTableViewItem* item = itemForIndex(index);
    ZRFileCard* card = item ? item->fileCard() : nullptr;
    if (!card) {
        return QVariant();
    }
    if (role == Qt::ToolTipRole) {
        return column == ColumnOpenCard ? QVariant(ZRTextTable::text(kOpenCardToolTip))
                                        : QVariant();
    }
    if (role == Qt::DecorationRole) {
        if (column != ColumnType) {
            return QVariant();
        }
        switch (card->typeValue()) {
        case FILECARD_MULTIPLECHOICE:
            return QIcon(multipleChoiceIconPath());
        case FILECARD_CLOZE:
            return QIcon();
        default:
            return QIcon(questionAnswerIconPath());
        }
    }
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    switch (column) {
    case ColumnOpenCard:
    case ColumnType:
        return QString();
    case ColumnPosition:
        // A lesson's cards by their row (their stored places may leave gaps); the cards
        // of a search result by their place in their own lessons.
        if (!m_showsLesson) {
            return card->orderID() + 1;
        }
        return m_modelMode == FAVOURITE_FILECARDS
                   ? m_items.indexOf(const_cast<ZRTableViewItem*>(item)) + 1
                   : index.row() + 1;
    case ColumnQuestion: {
        if (card->typeValue() == FILECARD_CLOZE) {
            return QString();
        }
        const QString question = card->cachedPlainQuestion();
        return question.isEmpty() ? ZRTextTable::text(kEmptyQuestion) : question;
    }
    case ColumnAnswer: {
        QString answer;
        if (card->typeValue() == FILECARD_MULTIPLECHOICE) {
            const ZRMultipleChoiceOption* option = card->multipleChoiceOptionAt(0);
            if (!option) {
                return QVariant();
            }
            answer = option->plainAnswer();
        } else {
            answer = card->cachedPlainAnswer();
        }
        answer.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return answer.isEmpty() ? ZRTextTable::text(kEmptyAnswer) : answer;
    }
    case ColumnBox:
        return card->currentBoxForLearningMethod(m_learningMethod);
    case ColumnLastLearned: {
        const QDateTime time = lastLearnedOf(card, m_learningMethod);
        return learnedAfter1970(time) ? QVariant(time) : QVariant(QStringLiteral("-"));
    }
    case ColumnDueOn: {
        const QDateTime time = lastLearnedOf(card, m_learningMethod);
        if (!learnedAfter1970(time)) {
            return QStringLiteral("-");
        }
        const int box = card->currentBoxForLearningMethod(m_learningMethod);
        if (box < 1 || box > kBoxCount || m_boxDays.size() <= box) {
            return QVariant();
        }
        return time.date().addDays(m_boxDays.at(box));
    }
    default:
        return QVariant();
    }
}

QVariant ZRFileCardsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (role) {
    case Qt::DisplayRole:
        if (section >= ColumnQuestion && section < ColumnCount) {
            return ZRTextTable::text(kHeaderTexts[section - ColumnQuestion]);
        }
        return section >= 0 && section < ColumnQuestion ? QVariant(QString()) : QVariant();
    case Qt::ToolTipRole:
        return section == ColumnOpenCard ? QVariant(ZRTextTable::text(kOpenCardToolTip))
                                         : QVariant();
    case Qt::TextAlignmentRole:
        if (section == ColumnOpenCard) {
            return int(Qt::AlignCenter);
        }
        return section == ColumnType ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter)) : QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags ZRFileCardsTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    const ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    if (index.isValid() && !selection->hasNoCategory() && !selection->isCategoryReadOnly() &&
        m_modelMode != FAVOURITE_FILECARDS) {
        result |= Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled |
                  Qt::ItemIsDropEnabled;
    }
    return result;
}

QStringList ZRFileCardsTableModel::mimeTypes() const
{
    return {QStringLiteral("text/plain"), fileCardMimeType()};
}

QMimeData* ZRFileCardsTableModel::mimeData(const QModelIndexList& indexes) const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    QSet<int> written;
    for (const QModelIndex& index : indexes) {
        if (!index.isValid() || written.contains(index.row())) {
            continue;
        }
        written.insert(index.row());
        stream << qint32(index.row()) << qint32(quintptr(index.internalId()));
    }
    auto* data = new QMimeData;
    data->setData(fileCardMimeType(), bytes);
    return data;
}

bool ZRFileCardsTableModel::refuseDrop() const
{
    qint64 message = 0;
    if (!m_showsLesson) {
        message = kDropOnSearchResult;
    } else if (m_sortedByColumn) {
        message = kDropOnSortedTable;
    } else {
        return false;
    }
    ZRInputDialog::showError(nullptr, ZRTextTable::text(kDropRefusedTitle),
                             ZRTextTable::text(message), ZRTextTable::text(kButtonOk));
    return true;
}

bool ZRFileCardsTableModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                         const QModelIndex& parent)
{
    if (refuseDrop() || action == Qt::IgnoreAction) {
        return true;
    }
    if (!data || !parent.isValid() || !data->hasFormat(fileCardMimeType()) ||
        m_modelMode == FAVOURITE_FILECARDS) {
        return false;
    }
    const ZRTableViewItem* parentItem = itemForIndex(parent);
    ZRFileCard* parentCard = parentItem ? parentItem->fileCard() : nullptr;
    ZRLesson* lesson = parentCard ? qobject_cast<ZRLesson*>(parentCard->parent()) : nullptr;
    if (!lesson) {
        return false;
    }
    const int target = row != -1 ? row : parent.row();
    QList<int> rows;
    for (int dragged : rowsOfDragData(data->data(fileCardMimeType()))) {
        if (dragged < 0 || dragged >= m_items.size() || !m_items.at(dragged)->fileCard()) {
            return false;
        }
        if (!rows.contains(dragged)) {
            rows << dragged;
        }
    }
    if (rows.isEmpty() || target < 0 || target > m_items.size()) {
        return false;
    }
    std::sort(rows.begin(), rows.end());
    QList<ZRFileCard*> cards;
    for (int dragged : rows) {
        cards << m_items.at(dragged)->fileCard();
    }
    const int n = rows.size();
    insertRows(target, n);
    for (int k = 0; k < n; ++k) {
        m_items.at(target + k)->setFileCard(cards.at(k));
        lesson->insertFileCard(std::min(target + k, lesson->filecards().size()), cards.at(k));
    }
    for (int k = n - 1; k >= 0; --k) {
        const int old = rows.at(k) >= target ? rows.at(k) + n : rows.at(k);
        removeRows(old, 1);
        lesson->removeFileCardAt(old);
    }
    lesson->setFilecardsModified(true);
    const ZRTableViewItem* current = m_items.value(target);
    ZRCurrentSelection::instance()->setCurrentFileCard(current ? current->fileCard() : nullptr);
    storeRowOrder();
    triggerUpdate();
    return true;
}

Qt::DropActions ZRFileCardsTableModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

bool ZRFileCardsTableModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (count < 1 || row < 0 || row > m_items.size() || parent.isValid()) {
        return false;
    }
    beginInsertRows(QModelIndex(), row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        m_items.insert(row, new ZRTableViewItem(nullptr, this));
    }
    endInsertRows();
    return true;
}

bool ZRFileCardsTableModel::removeRows(int row, int count, const QModelIndex&)
{
    const int first = std::max(row, 0);
    const int last = std::min(row + count, m_items.size()) - 1;
    if (last < first) {
        return true;
    }
    // Rows of the favourites view are no list positions: there a layout change tells.
    const bool byRows = m_modelMode == ALL_FILECARDS;
    if (byRows) {
        beginRemoveRows(QModelIndex(), first, last);
    } else {
        emit layoutAboutToBeChanged();
    }
    QList<ZRTableViewItem*> taken;
    for (int i = last; i >= first; --i) {
        taken << m_items.takeAt(i);
    }
    if (byRows) {
        endRemoveRows();
    } else {
        emit layoutChanged();
    }
    // Taken items go once the views have let go of their indexes.
    for (ZRTableViewItem* item : taken) {
        item->setFileCard(nullptr);
        item->deleteLater();
    }
    return true;
}

void ZRFileCardsTableModel::sort(int column, Qt::SortOrder order)
{
    if (m_items.size() < 2) {
        return;
    }
    m_sortedByColumn = true;
    if (column == SortReset) {
        m_sortedByColumn = false;
        triggerUpdate();
        return;
    }
    const bool descending = order == Qt::DescendingOrder;
    std::vector<SortKey> keys;
    keys.reserve(static_cast<std::size_t>(m_items.size()));
    if (column == SortLessonOrder) {
        m_sortedByColumn = false;
        for (ZRTableViewItem* item : qAsConst(m_items)) {
            const ZRFileCard* card = item->fileCard();
            keys.push_back({card ? card->orderID() : 0, QString(), item});
        }
        std::stable_sort(keys.begin(), keys.end(),
                         [](const SortKey& a, const SortKey& b) { return a.number < b.number; });
    } else if (column >= ColumnPosition && column <= ColumnType) {
        const ZRLearningMethod method = currentLearningMethod();
        const QVector<int> boxDays = readBoxDays();
        const bool byText = column == ColumnQuestion || column == ColumnAnswer;
        for (ZRTableViewItem* item : qAsConst(m_items)) {
            SortKey key;
            key.item = item;
            const ZRFileCard* card = item->fileCard();
            if (card) {
                switch (column) {
                case ColumnPosition:
                    key.number = card->orderID();
                    break;
                case ColumnFavourite:
                    key.number = card->userdata().is_favourite() ? 0 : 1;
                    break;
                case ColumnQuestion:
                    key.text = card->plainQuestion().toLower();
                    break;
                case ColumnAnswer:
                    key.text = plainAnswerKey(card).toLower();
                    break;
                case ColumnBox:
                    key.number = card->currentBoxForLearningMethod(method);
                    break;
                case ColumnLastLearned:
                    key.number = lastLearnedOf(card, method).toMSecsSinceEpoch();
                    break;
                case ColumnDueOn:
                    key.number = dueOn(card, method, boxDays).toMSecsSinceEpoch();
                    break;
                default:
                    key.number = card->typeValue();
                    break;
                }
            }
            keys.push_back(std::move(key));
        }
        std::stable_sort(keys.begin(), keys.end(),
                         [byText, descending](const SortKey& a, const SortKey& b) {
                             if (byText) {
                                 return descending ? b.text < a.text : a.text < b.text;
                             }
                             return descending ? b.number < a.number : a.number < b.number;
                         });
    } else {
        return;
    }
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QList<ZRTableViewItem*> sorted;
    sorted.reserve(int(keys.size()));
    for (const SortKey& key : keys) {
        sorted << key.item;
    }
    m_items = sorted;
    QModelIndexList after;
    for (const QModelIndex& index : before) {
        auto* item = static_cast<ZRTableViewItem*>(index.internalPointer());
        int row = -1;
        if (m_modelMode == FAVOURITE_FILECARDS) {
            for (int i = 0, n = 0; i < m_items.size(); ++i) {
                if (isFavourite(m_items.at(i))) {
                    if (m_items.at(i) == item) {
                        row = n;
                        break;
                    }
                    ++n;
                }
            }
        } else {
            row = m_items.indexOf(item);
        }
        after << (row < 0 ? QModelIndex() : createIndex(row, index.column(), item));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
    triggerUpdate();
}

void ZRFileCardsTableModel::loadLesson(ZRLesson* lesson)
{
    m_showsLesson = true;
    if (!lesson) {
        return;
    }
    clear();
    m_pLesson = lesson;
    beginResetModel();
    // The cards keep the places they are stored with; the position column counts rows.
    const auto& cards = lesson->filecards();
    for (ZRFileCard* card : cards) {
        m_items << new ZRTableViewItem(card, this);
    }
    endResetModel();
    if (cards.isEmpty()) {
        ZRCurrentSelection::instance()->setCurrentFileCard(nullptr);
    }
    triggerUpdate();
}

void ZRFileCardsTableModel::loadSearchResult(const QString& searchFor, int searchFilter)
{
    m_showsLesson = false;
    m_pLesson.clear();
    QList<ZRFileCard*> found;
    if (ZRLessonQueries::isOpen() &&
        !ZRLessonQueries::loadFilecardsBySearch(searchFor, found, searchFilter)) {
        // Shown as a search without hits.
        ZRLogger::instance()->error(QStringLiteral("The card search could not be run"));
    }
    clear();
    beginResetModel();
    m_searchCards.reserve(static_cast<std::size_t>(found.size()));
    for (ZRFileCard* card : qAsConst(found)) {
        m_searchCards.emplace_back(card);
        m_items << new ZRTableViewItem(card, this);
    }
    endResetModel();
    triggerUpdate();
}

void ZRFileCardsTableModel::clear()
{
    beginResetModel();
    qDeleteAll(m_items);
    m_items.clear();
    endResetModel();
    deleteSearchCards();
    triggerUpdate();
}

void ZRFileCardsTableModel::deleteSearchCards()
{
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    for (const auto& card : m_searchCards) {
        if (selection->getCurrentFileCard() == card.get()) {
            selection->setCurrentFileCard(nullptr);
        }
    }
    m_searchCards.clear();
}

void ZRFileCardsTableModel::storeRowOrder()
{
    // A search result holds cards of several lessons: storing its rows under one lesson
    // key would move them all into that lesson.
    if (!m_showsLesson || !m_pLesson || !ZRLessonQueries::isOpen() ||
        ZRCurrentSelection::instance()->isCategoryReadOnly()) {
        return;
    }
    QList<ZRFileCard*> cards;
    for (const ZRTableViewItem* item : qAsConst(m_items)) {
        if (ZRFileCard* card = item->fileCard()) {
            cards << card;
        }
    }
    // The rows keep their order on screen; the stored order is the one before.
    const ZRCommandResult stored = ZRCardCommands::storeCardOrder(cards, m_pLesson->id());
    if (!stored.isDone()) {
        ZRInputDialog::showError(nullptr, ZRTextTable::text(kDropRefusedTitle), stored.message(),
                                 ZRTextTable::text(kButtonOk));
    }
}

QModelIndex ZRFileCardsTableModel::indexOfFileCard(const ZRFileCard* card) const
{
    if (!card) {
        return QModelIndex();
    }
    for (int i = 0, shown = 0; i < m_items.size(); ++i) {
        const ZRFileCard* rowCard = m_items.at(i)->fileCard();
        const bool visible = m_modelMode != FAVOURITE_FILECARDS || isFavourite(m_items.at(i));
        if (rowCard && rowCard->id() == card->id()) {
            return visible ? index(shown, 0) : QModelIndex();
        }
        shown += visible ? 1 : 0;
    }
    return QModelIndex();
}

ZRTableViewItem* ZRFileCardsTableModel::itemForIndex(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this) {
        return nullptr;
    }
    switch (m_modelMode) {
    case ALL_FILECARDS:
        return static_cast<ZRTableViewItem*>(index.internalPointer());
    case FAVOURITE_FILECARDS:
        return favouriteItemAt(index.row());
    default:
        return nullptr;
    }
}

ZRTableViewItem* ZRFileCardsTableModel::favouriteItemAt(int n) const
{
    for (ZRTableViewItem* item : m_items) {
        if (isFavourite(item) && n-- == 0) {
            return item;
        }
    }
    return nullptr;
}

ZRFileCard* ZRFileCardsTableModel::fileCardForIndex(const QModelIndex& index) const
{
    if (!index.isValid()) {
        throw ZRException(ZRTextTable::text(kInvalidIndex), ZRException::ErrorCode(0));
    }
    const ZRTableViewItem* item = itemForIndex(index);
    return item ? item->fileCard() : nullptr;
}

void ZRFileCardsTableModel::notifyRowChanged(int row, QVector<int> roles)
{
    if (roles.isEmpty()) {
        roles << Qt::DisplayRole;
    }
    emit dataChanged(index(row, ColumnOpenCard), index(row, ColumnType), roles);
}

bool ZRFileCardsTableModel::removeRowList(const QList<int>& rows)
{
    for (int row : rows) {
        removeRows(row, 1);
    }
    return true;
}

bool ZRFileCardsTableModel::removeItems(const QList<ZRTableViewItem*>& items)
{
    emit layoutAboutToBeChanged();
    bool result = true;
    for (ZRTableViewItem* item : items) {
        if (!m_items.removeOne(item)) {
            result = false;
            break;
        }
        item->setFileCard(nullptr);
        item->deleteLater();
    }
    emit layoutChanged();
    return result;
}

ZRCommandResult ZRFileCardsTableModel::addFileCard(int row, ZRLesson* lesson, ZRFileCard*& added)
{
    added = nullptr;
    if (!lesson) {
        return ZRCommandResult::done();
    }
    row = std::max(0, std::min(row, m_items.size()));
    auto card = std::make_unique<ZRFileCard>();
    card->setTitleHtml(ZRTextTable::text(kNewCardTitle));
    card->setTypeValue(FILECARD_TEXT);
    card->setOrderID(row);
    card->setChanged(true);
    if (m_modelMode == FAVOURITE_FILECARDS) {
        card->userdata().setIs_favourite(true);
    }
    QList<ZRFileCard*> order;
    for (int i = 0; i <= m_items.size(); ++i) {
        if (i == row) {
            order << card.get();
        }
        if (ZRFileCard* listed = i < m_items.size() ? m_items.at(i)->fileCard() : nullptr) {
            order << listed;
        }
    }
    // Stored first: the table and the lesson list the card only once the database has it.
    const ZRCommandResult stored = ZRCardCommands::addCard(*card, order, lesson->id());
    if (!stored.isDone() || !insertRows(row, 1)) {
        return stored;
    }
    ZRFileCard* made = card.release();
    made->setParent(lesson);
    lesson->insertFileCard(std::min(row, lesson->filecards().size()), made);
    m_items.at(row)->setFileCard(made);
    triggerUpdate();
    added = made;
    return stored;
}

void ZRFileCardsTableModel::currentModelModeChanged(ZRSpecialFilecardFilter mode)
{
    // Showing other rows changes no card: nothing is stored.
    beginResetModel();
    m_modelMode = mode;
    endResetModel();
    triggerUpdate();
}

void ZRFileCardsTableModel::learningMethodChanged(ZRLearningMethod newLearningMethod)
{
    m_learningMethod = newLearningMethod;
}

void ZRFileCardsTableModel::slotSaveSortOrder()
{
    storeRowOrder();
    triggerUpdate();
}

void ZRFileCardsTableModel::triggerUpdate()
{
    m_boxDays = readBoxDays();
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

QVector<int> ZRFileCardsTableModel::readBoxDays()
{
    QVector<int> days(kBoxCount + 1, 0);
    if (ZRLessonQueries::isOpen()) {
        loadBoxDays(days[1], days[2], days[3], days[4], days[5], days[6]);
    }
    return days;
}

QDateTime ZRFileCardsTableModel::dueOn(const ZRFileCard* card, ZRLearningMethod method,
                                       const QVector<int>& boxDays) const
{
    const QDateTime last = lastLearnedOf(card, method);
    const int box = card->currentBoxForLearningMethod(method);
    return box >= 0 && box < boxDays.size() ? last.addDays(boxDays.at(box)) : last;
}
