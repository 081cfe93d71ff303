#include "ZRCategory.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDialogWatch.h"
#include "ZRException.h"
#include "ZRFileCard.h"
#include "ZRFileCardClipboard.h"
#include "ZRFileCardsTableModel.h"
#include "ZRFilecardDao.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRFilecardUserdata.h"
#include "ZRGenericDao.h"
#include "ZRLearningOptions.h"
#include "ZRLesson.h"
#include "ZRLessonTreeFixture.h"
#include "ZRLessonsTestWidgets.h"
#include "ZRMedia.h"
#include "ZRTableViewFilecards.h"
#include "ZRTableViewItem.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include <QSqlError>
#include <QSqlQuery>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
constexpr int kResponderTurns = 20;
constexpr int kSearchEverywhere = SearchAllLessons | SearchQuestion | SearchAnswer;

} // namespace

// The table with its drop handling in reach: a drop event sent from outside a running
// drag never reaches a widget.
class DropTable : public ZRTableViewFilecards
{
public:
    using ZRTableViewFilecards::dropEvent;
};

// The card table over a real enciphered database: rows and columns, sorting,
// reordering drops and their refusals, the row order in storage, copy and paste
// through the card clipboard, and the table's own commands and events.
class tst_CardTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void columnsOfEveryCardType();
    void reorderingDrop_data();
    void reorderingDrop();
    void refusedDrops_data();
    void refusedDrops();
    void foreignAndBrokenDragDataChangeNothing();
    void searchResultOrderIsNeverStored();
    void saveSortOrderStoresTheSortedOrder();
    void sorting_data();
    void sorting();
    void oneRowIsNeverSorted();
    void columnWidths_data();
    void columnWidths();
    void copyLimit_data();
    void copyLimit();
    void pasteTwiceMakesIndependentCopies();
    void pasteIsRefusedLikeAdding();
    void clipboardSkipsVanishedCardsAndForgetsOtherUsers();
    void addAndRemoveCards();
    void onlyCardsWhosePlaceChangedAreStamped_data();
    void onlyCardsWhosePlaceChangedAreStamped();
    void mouseSelectsAndTogglesFavourites();
    void dropFromAnotherSourceIsIgnored();

private:
    // A lesson "L" of a category "C" with stored text cards titled by the letters.
    ZRLesson* buildLesson(const QStringList& questions);
    QStringList rowQuestions(const ZRFileCardsTableModel& model) const;
    QStringList lessonQuestions() const;
    QStringList storedOrder() const;

    ZRLessonTreeFixture m_fixture;
    ZRCategory* m_pCategory = nullptr;
    ZRLesson* m_pLesson = nullptr;
};

void tst_CardTable::initTestCase()
{
    QVERIFY(m_fixture.open());
}

void tst_CardTable::init()
{
    ZRFileCardClipboard::instance()->clear();
    QVERIFY(m_fixture.reset());
    m_pCategory = nullptr;
    m_pLesson = nullptr;
}

ZRLesson* tst_CardTable::buildLesson(const QStringList& questions)
{
    m_pCategory = m_fixture.addCategory(QStringLiteral("C"));
    m_pLesson = m_fixture.addLesson(m_pCategory, nullptr, QStringLiteral("L"));
    for (int i = 0; i < questions.size(); ++i) {
        m_fixture.addCard(m_pLesson, i, questions.at(i),
                          QStringLiteral("answer ") + questions.at(i));
    }
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    selection->setCurrentCategory(m_pCategory);
    selection->setCurrentLesson(m_pLesson);
    return m_pLesson;
}

QStringList tst_CardTable::rowQuestions(const ZRFileCardsTableModel& model) const
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row) {
        result << model.index(row, ZRFileCardsTableModel::ColumnQuestion).data().toString();
    }
    return result;
}

QStringList tst_CardTable::lessonQuestions() const
{
    QStringList result;
    for (ZRFileCard* card : m_pLesson->filecards()) {
        result << card->plainQuestion();
    }
    return result;
}

QStringList tst_CardTable::storedOrder() const
{
    QStringList result;
    QSqlQuery query(QSqlDatabase::database(ZRGenericDao::defaultConnectionName()));
    query.exec(QStringLiteral("SELECT id FROM ZRFileCard WHERE fk_lesson_filecard = %1 AND "
                              "deleted = 0 ORDER BY orderID")
                   .arg(m_pLesson->id()));
    if (query.lastError().isValid()) {
        qWarning() << query.lastError().text();
    }
    while (query.next()) {
        const ZRFileCard* card = m_pLesson->fileCardById(query.value(0).toInt());
        result << (card ? card->plainQuestion() : QStringLiteral("?"));
    }
    return result;
}

void tst_CardTable::columnsOfEveryCardType()
{
    buildLesson(
        {QStringLiteral("text"), QString(), QStringLiteral("cloze"), QStringLiteral("vocab")});
    const auto& cards = m_pLesson->filecards();
    cards.at(1)->setTypeValue(FILECARD_MULTIPLECHOICE);
    cards.at(2)->setTypeValue(FILECARD_CLOZE);
    cards.at(3)->setTypeValue(FILECARD_VOCABULARY);
    cards.at(3)->setAnswerHtml(QString());
    ZRFileCardsTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.loadLesson(m_pLesson);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.columnCount(), 9);
    const auto cell = [&model](int row, int column, int role = Qt::DisplayRole) {
        return model.index(row, column).data(role);
    };
    QCOMPARE(cell(0, 1).toInt(), 1);
    QCOMPARE(cell(3, 1).toInt(), 4);
    QCOMPARE(cell(0, 3).toString(), QStringLiteral("text"));
    QCOMPARE(cell(1, 3).toString(), ZRTextTable::text(5045));
    QCOMPARE(cell(2, 3).toString(), QString());
    // A multiple-choice card without options shows nothing as answer.
    QVERIFY(!cell(1, 4).isValid());
    QCOMPARE(cell(3, 4).toString(), ZRTextTable::text(10036));
    QCOMPARE(cell(0, 5).toInt(),
             cards.at(0)->currentBoxForLearningMethod(ZRLearningMethod::longTime()));
    QCOMPARE(cell(0, 6).toString(), QStringLiteral("-"));
    QCOMPARE(cell(0, 7).toString(), QStringLiteral("-"));
    QVERIFY(!qvariant_cast<QIcon>(cell(0, 8, Qt::DecorationRole)).isNull());
    QVERIFY(!qvariant_cast<QIcon>(cell(1, 8, Qt::DecorationRole)).isNull());
    QVERIFY(qvariant_cast<QIcon>(cell(2, 8, Qt::DecorationRole)).isNull());
    QCOMPARE(cell(0, 0, Qt::ToolTipRole).toString(), ZRTextTable::text(16068));
    QCOMPARE(cell(0, 5, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), ZRTextTable::text(14120));
    QCOMPARE(model.headerData(8, Qt::Horizontal).toString(), ZRTextTable::text(8376));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString());
    QVERIFY_EXCEPTION_THROWN(model.fileCardForIndex(QModelIndex()), ZRException);
    // Favourites only: one row, and rows can be neither dragged nor dropped on.
    cards.at(2)->userdata().setIs_favourite(true);
    model.currentModelModeChanged(FAVOURITE_FILECARDS);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.fileCardForIndex(model.index(0, 0)), cards.at(2));
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsDragEnabled));
}

void tst_CardTable::reorderingDrop_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("second and fourth onto the second")
        << QList<int>{1, 3} << 1 << QStringList{"A", "B", "D", "C"};
    QTest::newRow("fourth onto the first") << QList<int>{3} << 0 << QStringList{"D", "A", "B", "C"};
    QTest::newRow("first onto the last") << QList<int>{0} << 3 << QStringList{"B", "C", "A", "D"};
    QTest::newRow("a row named twice moves once")
        << QList<int>{2, 2, 0} << 3 << QStringList{"B", "A", "C", "D"};
}

void tst_CardTable::reorderingDrop()
{
    QFETCH(QList<int>, rows);
    QFETCH(int, target);
    QFETCH(QStringList, expected);
    buildLesson({"A", "B", "C", "D"});
    ZRFileCardsTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.loadLesson(m_pLesson);
    QMimeData data;
    data.setData(ZRFileCardsTableModel::fileCardMimeType(), ZRLessonsTestWidgets::cardRows(rows));
    QVERIFY(model.dropMimeData(&data, Qt::MoveAction, -1, 0, model.index(target, 0)));
    QCOMPARE(rowQuestions(model), expected);
    QCOMPARE(lessonQuestions(), expected);
    QVERIFY(m_pLesson->filecardsModified());
    QCOMPARE(ZRCurrentSelection::instance()->getCurrentFileCard()->plainQuestion(),
             expected.at(target));
    QCOMPARE(storedOrder(), expected);
}

void tst_CardTable::refusedDrops_data()
{
    QTest::addColumn<bool>("search");
    QTest::addColumn<qint64>("message");
    QTest::newRow("search result") << true << qint64(3429);
    QTest::newRow("sorted table") << false << qint64(15853);
}

void tst_CardTable::refusedDrops()
{
    QFETCH(bool, search);
    QFETCH(qint64, message);
    buildLesson({"A", "B", "C"});
    ZRFileCardsTableModel model;
    if (search) {
        model.loadSearchResult(QStringLiteral("answer"), kSearchEverywhere);
    } else {
        model.loadLesson(m_pLesson);
        model.sort(0, Qt::AscendingOrder);
        QVERIFY(model.isSortedByColumn());
    }
    const QStringList before = rowQuestions(model);
    QVERIFY(!before.isEmpty());
    QMimeData data;
    data.setData(ZRFileCardsTableModel::fileCardMimeType(), ZRLessonsTestWidgets::cardRows({0}));
    ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
    QVERIFY(model.dropMimeData(&data, Qt::MoveAction, -1, 0, model.index(1, 0)));
    QTRY_VERIFY(watch.shown());
    QVERIFY(watch.saw(message));
    QCOMPARE(rowQuestions(model), before);
    QCOMPARE(lessonQuestions(), (QStringList{"A", "B", "C"}));
}

void tst_CardTable::foreignAndBrokenDragDataChangeNothing()
{
    buildLesson({"A", "B", "C"});
    ZRFileCardsTableModel model;
    model.loadLesson(m_pLesson);
    QMimeData text;
    text.setText(QStringLiteral("1"));
    QVERIFY(!model.dropMimeData(&text, Qt::MoveAction, -1, 0, model.index(0, 0)));
    QMimeData outside;
    outside.setData(ZRFileCardsTableModel::fileCardMimeType(),
                    ZRLessonsTestWidgets::cardRows({1, 7}));
    QVERIFY(!model.dropMimeData(&outside, Qt::MoveAction, -1, 0, model.index(0, 0)));
    QMimeData negative;
    negative.setData(ZRFileCardsTableModel::fileCardMimeType(),
                     ZRLessonsTestWidgets::cardRows({-1}));
    QVERIFY(!model.dropMimeData(&negative, Qt::MoveAction, -1, 0, model.index(0, 0)));
    QCOMPARE(rowQuestions(model), (QStringList{"A", "B", "C"}));
    // The drag writes each row once, in the order of the list.
    std::unique_ptr<QMimeData> drag(
        model.mimeData({model.index(2, 3), model.index(2, 4), model.index(0, 1)}));
    QCOMPARE(ZRFileCardsTableModel::rowsOfDragData(
                 drag->data(ZRFileCardsTableModel::fileCardMimeType())),
             (QList<int>{2, 0}));
}

void tst_CardTable::searchResultOrderIsNeverStored()
{
    buildLesson({"A", "B"});
    ZRLesson* other = m_fixture.addLesson(m_pCategory, nullptr, QStringLiteral("O"));
    auto* foreign = new ZRFileCard(other);
    foreign->setQuestionHtml(QStringLiteral("Z"));
    foreign->setAnswerHtml(QStringLiteral("answer Z"));
    foreign->setLessonKey(other->id());
    foreign->setChanged(true);
    other->appendFileCard(foreign);
    QVERIFY(getDatabase()->storeFilecard(foreign, other->id(), false));
    ZRFileCardsTableModel model;
    model.loadSearchResult(QStringLiteral("answer"), kSearchEverywhere);
    QCOMPARE(model.rowCount(), 3);
    model.currentModelModeChanged(FAVOURITE_FILECARDS);
    model.currentModelModeChanged(ALL_FILECARDS);
    model.slotSaveSortOrder();
    QCOMPARE(ZRLessonTreeFixture::scalar(
                 QStringLiteral("SELECT fk_lesson_filecard FROM ZRFileCard WHERE id = %1")
                     .arg(foreign->id())),
             other->id());
}

void tst_CardTable::saveSortOrderStoresTheSortedOrder()
{
    buildLesson({"b", "C", "a"});
    ZRTableViewFilecards table;
    table.setModel(table.fileCardsModel());
    table.showLesson(m_pLesson);
    QSignalSpy reset(&table, &ZRTableViewFilecards::signalResetSortFlag);
    table.sortFileCards(ZRFileCardsTableModel::ColumnQuestion, Qt::AscendingOrder);
    QCOMPARE(rowQuestions(*table.fileCardsModel()), (QStringList{"a", "b", "C"}));
    QVERIFY(table.horizontalHeader()->isSortIndicatorShown());
    table.slotSaveSortOrder();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(reset.first().first().toInt(), -1);
    QVERIFY(m_pLesson->filecardsModified());
    QCOMPARE(storedOrder(), (QStringList{"a", "b", "C"}));
    table.sortFileCards(ZRFileCardsTableModel::SortReset, Qt::AscendingOrder);
    QVERIFY(!table.fileCardsModel()->isSortedByColumn());
    QVERIFY(!table.horizontalHeader()->isSortIndicatorShown());
}

void tst_CardTable::sorting_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("question ascending")
        << 3 << int(Qt::AscendingOrder) << QStringList{"a", "B", "c", "d"};
    QTest::newRow("question descending")
        << 3 << int(Qt::DescendingOrder) << QStringList{"d", "c", "B", "a"};
    QTest::newRow("favourites first")
        << 2 << int(Qt::AscendingOrder) << QStringList{"c", "a", "B", "d"};
    QTest::newRow("favourites last")
        << 2 << int(Qt::DescendingOrder) << QStringList{"B", "d", "c", "a"};
    QTest::newRow("position descending")
        << 1 << int(Qt::DescendingOrder) << QStringList{"a", "d", "B", "c"};
    QTest::newRow("lesson order") << -2 << int(Qt::DescendingOrder)
                                  << QStringList{"c", "B", "d", "a"};
    QTest::newRow("type ascending")
        << 8 << int(Qt::AscendingOrder) << QStringList{"B", "d", "c", "a"};
    QTest::newRow("due on ascending")
        << 7 << int(Qt::AscendingOrder) << QStringList{"B", "d", "c", "a"};
    QTest::newRow("last learned descending")
        << 6 << int(Qt::DescendingOrder) << QStringList{"a", "c", "B", "d"};
}

void tst_CardTable::sorting()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    buildLesson({"c", "B", "d", "a"});
    const auto& cards = m_pLesson->filecards();
    cards.at(0)->userdata().setIs_favourite(true);
    cards.at(3)->userdata().setIs_favourite(true);
    cards.at(0)->setTypeValue(FILECARD_CLOZE);
    cards.at(3)->setTypeValue(FILECARD_VOCABULARY);
    // Learned in the long-time method: c a day ago in box 1, a now in box 3.
    // The sort reads the stored learning method, not the one the columns show.
    storeCurrentLearnEngine(ZRLearningMethod::longTime().id());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i : {0, 3}) {
        ZRFilecardLearningMethod* record = nullptr;
        if (!cards.at(i)->findLearningMethodRecord(ZRLearningMethod::longTime(), record)) {
            ZRFilecardLearningMethod added;
            added.setLearningMethod(ZRLearningMethod::longTime());
            cards.at(i)->learningMethods() << added;
            QVERIFY(cards.at(i)->findLearningMethodRecord(ZRLearningMethod::longTime(), record));
        }
        record->setCurrentBox(i == 0 ? 1 : 3);
        record->setLastLearnedDateTime(i == 0 ? now.addDays(-1) : now);
    }
    ZRFileCardsTableModel model;
    model.loadLesson(m_pLesson);
    model.sort(column, Qt::SortOrder(order));
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row) {
        shown << model.fileCardForIndex(model.index(row, 0))->plainQuestion();
    }
    QCOMPARE(shown, expected);
    QCOMPARE(model.isSortedByColumn(), column != -2);
}

void tst_CardTable::oneRowIsNeverSorted()
{
    buildLesson({"A"});
    ZRFileCardsTableModel model;
    model.loadLesson(m_pLesson);
    model.sort(3, Qt::AscendingOrder);
    QVERIFY(!model.isSortedByColumn());
    QCOMPARE(model.rowCount(), 1);
}

void tst_CardTable::columnWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("expected");
    // A lesson's table hides the open-card (0) and type (8) columns: the shown columns fill
    // the width, a hidden one keeps the width it would have.
    const QList<int> standard{50, 30, 30, 264, 264, 60, 176, 176, 88};
    QTest::newRow("1000") << 1000 << standard;
    QTest::newRow("never set") << -1 << standard;
    QTest::newRow("100") << 100 << standard;
    QTest::newRow("120 gives no negative widths")
        << 120 << QList<int>{50, 30, 30, 0, 0, 60, 0, 0, 0};
    QTest::newRow("1150") << 1150 << QList<int>{50, 30, 30, 309, 309, 60, 206, 206, 103};
    QTest::newRow("724, beside the card editor")
        << 724 << QList<int>{50, 30, 30, 181, 181, 60, 120, 120, 60};
}

void tst_CardTable::columnWidths()
{
    QFETCH(int, width);
    QFETCH(QList<int>, expected);
    buildLesson({"A"});
    ZRTableViewFilecards table;
    table.setModel(table.fileCardsModel());
    table.showLesson(m_pLesson);
    table.setRememberedSize(QSize(width, 300));
    table.adjustColumnWidths();
    QList<int> widths;
    int shown = 0;
    for (int column = 0; column < 9; ++column) {
        widths << table.horizontalHeader()->sectionSize(column);
        shown += table.isColumnHidden(column) ? 0 : table.columnWidth(column);
    }
    // The shown columns fit the width: no horizontal scrolling.
    QVERIFY(shown <= (width > 100 ? width : 1000));
    // Hidden sections report 0: compare what the header keeps for each one.
    QList<int> kept;
    for (int column = 0; column < 9; ++column) {
        table.setColumnHidden(column, false);
        kept << table.columnWidth(column);
    }
    QCOMPARE(kept, expected);
}

void tst_CardTable::copyLimit_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("copied");
    QTest::newRow("1000 rows") << 1000 << true;
    QTest::newRow("1001 rows") << 1001 << false;
}

void tst_CardTable::copyLimit()
{
    QFETCH(int, rows);
    QFETCH(bool, copied);
    buildLesson({"first"});
    ZRFileCardClipboard::instance()->addFileCard(m_pLesson->filecards().first());
    QList<ZRFileCard*> cards;
    for (int i = 1; i < rows; ++i) {
        auto* card = new ZRFileCard(m_pLesson);
        card->setQuestionHtml(QString::number(i));
        card->setChanged(true);
        m_pLesson->appendFileCard(card);
        cards << card;
    }
    QVERIFY(getDatabase()->storeFilecard(cards, m_pLesson->id(), true));
    ZRTableViewFilecards table;
    table.setModel(table.fileCardsModel());
    table.showLesson(m_pLesson);
    table.selectAll();
    ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
    table.menuActionCopyFilecardSelection();
    if (copied) {
        QCOMPARE(ZRFileCardClipboard::instance()->fileCardIds().size(), rows);
        QVERIFY(!watch.shown());
    } else {
        QTRY_VERIFY(watch.shown());
        QVERIFY(watch.sawText(ZRTextTable::text(6459).arg(1000)));
        QVERIFY(watch.sawText(ZRTextTable::text(31505).arg(1000)));
        QCOMPARE(ZRFileCardClipboard::instance()->fileCardIds(),
                 QList<int>{m_pLesson->filecards().first()->id()});
    }
}

void tst_CardTable::pasteTwiceMakesIndependentCopies()
{
    buildLesson({"A"});
    ZRFileCard* source = m_pLesson->filecards().first();
    ZRMedia medium;
    medium.appendExtension(QStringLiteral("png"));
    medium.setTypeValue(IMAGE);
    medium.setData(QByteArray("picture"));
    medium.setFilecardKey(source->id());
    medium.setLessonKey(m_pLesson->id());
    medium.setChanged(true);
    QVERIFY(getDatabase()->storeMedia(medium));
    source->setQuestionHtml(QStringLiteral("<img src=\"%1\"/>A").arg(medium.mediaName()));
    source->setChanged(true);
    QVERIFY(getDatabase()->storeFilecard(source, m_pLesson->id(), true));

    ZRTableViewFilecards table;
    table.setModel(table.fileCardsModel());
    table.showLesson(m_pLesson);
    table.selectWholeRow(0);
    table.menuActionCopyFilecardSelection();
    QCOMPARE(ZRFileCardClipboard::instance()->fileCardIds(), QList<int>{source->id()});
    table.clearSelection();
    table.menuActionPasteFilecard();
    table.menuActionPasteFilecard();
    QCOMPARE(m_pLesson->filecards().size(), 3);
    QSet<int> ids;
    QSet<QString> names;
    for (ZRFileCard* card : m_pLesson->filecards()) {
        ids.insert(card->id());
        QMap<QString, ZRMedia*> media;
        QVERIFY(getDatabase()->loadAllMediaForFilecard(media, *card));
        QCOMPARE(media.size(), 1);
        names.insert(media.firstKey());
        QVERIFY(card->questionHtml().contains(media.firstKey()));
        qDeleteAll(media);
    }
    QCOMPARE(ids.size(), 3);
    QCOMPARE(names.size(), 3);
    QCOMPARE(storedOrder().size(), 3);
}

void tst_CardTable::pasteIsRefusedLikeAdding()
{
    buildLesson({"A", "B"});
    ZRFileCardClipboard::instance()->addFileCard(m_pLesson->filecards().first());
    ZRTableViewFilecards table;
    table.setModel(table.fileCardsModel());
    table.showLesson(m_pLesson);
    table.sortFileCards(ZRFileCardsTableModel::ColumnQuestion, Qt::DescendingOrder);
    {
        ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
        table.menuActionPasteFilecard();
        QTRY_VERIFY(watch.shown());
        QVERIFY(watch.saw(15853));
    }
    table.showSearchResult(QStringLiteral("answer"), kSearchEverywhere);
    {
        ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
        table.menuActionPasteFilecard();
        QTRY_VERIFY(watch.shown());
        QVERIFY(watch.saw(3429));
    }
    m_pCategory->setCommercialCategory(true);
    table.showLesson(m_pLesson);
    table.menuActionPasteFilecard();
    QCOMPARE(m_pLesson->filecards().size(), 2);
    QCOMPARE(storedOrder().size(), 2);
}

void tst_CardTable::clipboardSkipsVanishedCardsAndForgetsOtherUsers()
{
    buildLesson({"A", "B"});
    ZRFileCardClipboard* clipboard = ZRFileCardClipboard::instance();
    clipboard->addFileCard(m_pLesson->filecards().at(0));
    ZRFileCard gone;
    gone.setId(999999);
    clipboard->addFileCard(&gone);
    clipboard->addFileCard(m_pLesson->filecards().at(1));
    QList<ZRFileCard*> loaded;
    clipboard->loadFilecards(loaded);
    QCOMPARE(loaded.size(), 2);
    QCOMPARE(clipboard->fileCardIds().size(), 2);
    qDeleteAll(loaded);
    clipboard->removeFileCard(m_pLesson->filecards().at(0));
    QCOMPARE(clipboard->fileCardIds(), QList<int>{m_pLesson->filecards().at(1)->id()});
    // Deleting the lesson that holds a held card empties the clipboard.
    ZRTableViewFilecards table;
    table.slotLessonWillBeDeleted(m_pLesson);
    QVERIFY(clipboard->isEmpty());
    // Another signed-in user does not see the first one's ids.
    clipboard->addFileCard(m_pLesson->filecards().at(0));
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    const QString name = user->username();
    user->setUsername(name + QStringLiteral("-other"));
    QVERIFY(clipboard->isEmpty());
    user->setUsername(name);
    QVERIFY(ZRFileCardClipboard::isNonCopyableMediaType(2));
    QVERIFY(ZRFileCardClipboard::isNonCopyableMediaType(6));
    QVERIFY(!ZRFileCardClipboard::isNonCopyableMediaType(3));
}

void tst_CardTable::addAndRemoveCards()
{
    buildLesson({"A", "B", "C"});
    ZRTableViewFilecards table;
    table.setModel(table.fileCardsModel());
    table.showLesson(m_pLesson);
    table.show();
    QSignalSpy focus(&table, &ZRTableViewFilecards::signalSetFocusOnQuestion);
    QSignalSpy created(&table, &ZRTableViewFilecards::signalFilecardCreated);
    table.selectWholeRow(0);
    table.menuActionAddFileCard();
    QCOMPARE(created.count(), 1);
    QCOMPARE(focus.count(), 1);
    QCOMPARE(lessonQuestions(), (QStringList{"A", "", "B", "C"}));
    QCOMPARE(storedOrder().size(), 4);
    QCOMPARE(table.currentIndex().row(), 1);
    // Removing the new card and the last one, answered yes.
    table.selectionModel()->select(table.fileCardsModel()->index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QSignalSpy current(&table, &ZRTableViewFilecards::signalCurrentFilecardChanged);
    {
        ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
        QTest::keyClick(&table, Qt::Key_Delete);
        QVERIFY(watch.shown());
    }
    QCOMPARE(lessonQuestions(), (QStringList{"A", "B"}));
    QCOMPARE(storedOrder().size(), 2);
    QVERIFY(!current.isEmpty());
    // nextOrNewFileCard past the end adds a card.
    table.selectWholeRow(1);
    table.nextOrNewFileCard(true);
    QCOMPARE(m_pLesson->filecards().size(), 3);
}

void tst_CardTable::onlyCardsWhosePlaceChangedAreStamped_data()
{
    // What the learner does on the lesson A..E (synchronised: unchanged, with cloud ids),
    // the lesson's questions afterwards, and the cards stored as changed then (a pasted
    // copy counts as the question it copies, "" as a new card).
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("stamped");
    QTest::newRow("remove the second")
        << "remove B" << QStringList{"A", "C", "D", "E"} << QStringList{"B"};
    QTest::newRow("paste a copy of the last at the end")
        << "paste E" << QStringList{"A", "B", "C", "D", "E", "E"} << QStringList{"E"};
    QTest::newRow("drag the last onto the fourth")
        << "drag 4 3" << QStringList{"A", "B", "C", "E", "D"} << QStringList{"D"};
    // No place is left between D and E: one of them makes room.
    QTest::newRow("drag the first onto the last")
        << "drag 0 4" << QStringList{"B", "C", "D", "A", "E"} << QStringList{"A", "E"};
    QTest::newRow("show the favourites and all again")
        << "filter" << QStringList{"A", "B", "C", "D", "E"} << QStringList{};
    QTest::newRow("add a card at the end")
        << "add" << QStringList{"A", "B", "C", "D", "E", ""} << QStringList{""};
    QTest::newRow("save an unchanged order")
        << "save" << QStringList{"A", "B", "C", "D", "E"} << QStringList{};
}

void tst_CardTable::onlyCardsWhosePlaceChangedAreStamped()
{
    QFETCH(QString, action);
    QFETCH(QStringList, after);
    QFETCH(QStringList, stamped);
    buildLesson({"A", "B", "C", "D", "E"});
    const qlonglong synced = 1600000000000LL;
    QVERIFY(ZRTestSql::exec(QStringLiteral("UPDATE ZRFileCard SET changed = 0, cloudID = 5000 "
                                           "+ id, object_changed_timestamp = %1")
                                .arg(synced)));
    for (ZRFileCard* card : m_pLesson->filecards()) {
        card->setCloudID(5000 + card->id());
        card->setLastModified(synced);
        card->setChanged(false);
    }
    ZRTableViewFilecards table;
    table.setModel(table.fileCardsModel());
    table.showLesson(m_pLesson);
    ZRFileCardsTableModel* model = table.fileCardsModel();
    const qint64 logged = ZRTestLog::size();
    const QStringList words = action.split(QLatin1Char(' '));
    if (words.first() == QLatin1String("remove")) {
        table.selectWholeRow(1);
        ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
        table.menuActionRemoveFilecard();
        QVERIFY(watch.shown());
    } else if (words.first() == QLatin1String("paste")) {
        table.selectWholeRow(4);
        table.menuActionCopyFilecardSelection();
        table.menuActionPasteFilecard();
    } else if (words.first() == QLatin1String("drag")) {
        QMimeData data;
        data.setData(ZRFileCardsTableModel::fileCardMimeType(),
                     ZRLessonsTestWidgets::cardRows({words.at(1).toInt()}));
        QVERIFY(model->dropMimeData(&data, Qt::MoveAction, -1, 0,
                                    model->index(words.at(2).toInt(), 0)));
    } else if (words.first() == QLatin1String("filter")) {
        model->currentModelModeChanged(FAVOURITE_FILECARDS);
        model->currentModelModeChanged(ALL_FILECARDS);
    } else if (words.first() == QLatin1String("add")) {
        table.clearSelection();
        table.menuActionAddFileCard();
    } else {
        table.slotSaveSortOrder();
    }
    QCOMPARE(lessonQuestions(), after);
    QCOMPARE(storedOrder(), after);
    QCOMPARE(rowQuestions(*model).size(), after.size());
    QCOMPARE(model->index(after.size() - 1, ZRFileCardsTableModel::ColumnPosition).data().toInt(),
             after.size());
    QSqlQuery changed(QSqlDatabase::database(ZRGenericDao::defaultConnectionName()));
    QVERIFY(changed.exec(QStringLiteral("SELECT plain_question FROM ZRFileCard WHERE changed = 1 "
                                        "OR object_changed_timestamp <> %1 ORDER BY id")
                             .arg(synced)));
    QStringList found;
    while (changed.next()) {
        found << changed.value(0).toString();
    }
    QCOMPARE(found, stamped);
    // A pasted card is stored as the change it is.
    QVERIFY2(!ZRTestLog::since(logged).contains(QStringLiteral("illegal state")),
             qPrintable(ZRTestLog::since(logged)));
}

void tst_CardTable::mouseSelectsAndTogglesFavourites()
{
    buildLesson({"A", "B"});
    ZRTableViewFilecards table;
    table.setModel(table.fileCardsModel());
    table.showLesson(m_pLesson);
    table.resize(800, 300);
    table.adjustColumnWidths();
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QSignalSpy current(&table, &ZRTableViewFilecards::signalCurrentFilecardChanged);
    const QRect question = table.visualRect(table.fileCardsModel()->index(1, 3));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, question.center());
    QCOMPARE(current.count(), 1);
    QCOMPARE(ZRCurrentSelection::instance()->getCurrentFileCard(), m_pLesson->filecards().at(1));
    QSignalSpy favourite(&table, &ZRTableViewFilecards::signalToggleFavourite);
    const QRect star = table.visualRect(table.fileCardsModel()->index(0, 2));
    {
        ZRDialogWatch notice(ZRDialogWatch::anyModal(kResponderTurns));
        QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, star.center());
    }
    QCOMPARE(favourite.count(), 1);
    QVERIFY(favourite.first().first().toBool());
    QCOMPARE(
        ZRLessonTreeFixture::scalar(
            QStringLiteral("SELECT is_favourite FROM ZRFilecardUserdata WHERE fk_filecard = %1")
                .arg(m_pLesson->filecards().at(0)->id())),
        1);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, star.center());
    QVERIFY(!favourite.last().first().toBool());
}

void tst_CardTable::dropFromAnotherSourceIsIgnored()
{
    buildLesson({"A", "B", "C"});
    DropTable table;
    table.setModel(table.fileCardsModel());
    table.showLesson(m_pLesson);
    table.resize(800, 300);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.selectWholeRow(2);
    QMimeData data;
    data.setData(ZRFileCardsTableModel::fileCardMimeType(), ZRLessonsTestWidgets::cardRows({2}));
    const QPoint target = table.visualRect(table.fileCardsModel()->index(0, 3)).center();
    QDropEvent foreign(target, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    foreign.accept();
    table.dropEvent(&foreign);
    QVERIFY(!foreign.isAccepted());
    QCOMPARE(lessonQuestions(), (QStringList{"A", "B", "C"}));
}

QTEST_MAIN(tst_CardTable)
#include "tst_cardtable.moc"
