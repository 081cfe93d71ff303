#include "ZRCategory.h"
#include "ZRCategoryLessonModel.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCard.h"
#include "ZRFileCardClipboard.h"
#include "ZRFileCardsTableModel.h"
#include "ZRLearningOptions.h"
#include "ZRLesson.h"
#include "ZRLessonDragData.h"
#include "ZRLessonTreeFixture.h"
#include "ZRLessonsTestWidgets.h"
#include "ZRMyLessonsView.h"
#include "ZRRealDrag.h"
#include "ZRTableViewFilecards.h"
#include "ZRTreeViewCategoryLesson.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRWebEngineTestMain.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {
// Starts a drag of the data it is given, as another widget or program would offer
// the same formats: a foreign source for the page's drop targets.
class ForeignDragSource : public QWidget
{
public:
    QString format;
    QByteArray bytes;

protected:
    void mousePressEvent(QMouseEvent* event) override { m_pressedAt = event->pos(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton) ||
            (event->pos() - m_pressedAt).manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        auto* mimeData = new QMimeData;
        mimeData->setData(format, bytes);
        auto* drag = new QDrag(this);
        drag->setMimeData(mimeData);
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    }

private:
    QPoint m_pressedAt;
};

} // namespace

// Real drags on the lessons page on a virtual X screen: a QDrag started by mouse
// presses and moves, carried through Qt's drag loop and released over the target.
// Card rows reorder within the table, a lesson moves within the tree, card rows move
// onto another lesson, and the same data dragged from a foreign widget changes
// nothing. Every outcome is read back from the database.
class tst_LessonDrags : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cardRowsReorder_data();
    void cardRowsReorder();
    void lessonMoves_data();
    void lessonMoves();
    void cardRowsMoveOntoALesson();
    void foreignDragsChangeNothing_data();
    void foreignDragsChangeNothing();

private:
    // A stored lesson with stored cards whose questions are the titles given, in order.
    ZRLesson* addLessonWithCards(ZRCategory* category, ZRLesson* parent, const QString& title,
                                 const QStringList& questions);
    // The page on the screen's left, shown and active, with category and lesson chosen.
    std::unique_ptr<ZRMyLessonsView> openPage(int categoryId, int lessonId);
    QModelIndex lessonIndex(ZRMyLessonsView& page, const QString& title) const;
    QPoint rowPoint(ZRTableViewFilecards* table, int row) const;
    QPoint lessonPoint(ZRMyLessonsView& page, const QString& title) const;
    // Chooses the rows by clicks (the first plain, the others with Ctrl).
    void chooseRows(ZRTableViewFilecards* table, const QList<int>& rows) const;
    // The questions of the table's rows and of the stored cards, in card order.
    static QStringList shownQuestions(ZRTableViewFilecards* table);
    static QStringList storedQuestions(int lessonId);
    static QList<int> storedOrderIds(int lessonId);

    ZRLessonTreeFixture m_fixture;
};

void tst_LessonDrags::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
             "real drags need a window system: run on the xcb platform (with-xvfb.sh)");
    QVERIFY(m_fixture.open());
}

void tst_LessonDrags::init()
{
    ZRFileCardClipboard::instance()->clear();
    ZRUserController::instance()->getCurrentUser()->clear();
    QVERIFY(m_fixture.reset());
    storeCurrentLearnEngine(0);
}

void tst_LessonDrags::cleanup()
{
    ZRUserController::instance()->getCurrentUser()->clear();
}

ZRLesson* tst_LessonDrags::addLessonWithCards(ZRCategory* category, ZRLesson* parent,
                                              const QString& title, const QStringList& questions)
{
    ZRLesson* lesson = m_fixture.addLesson(category, parent, title);
    for (int i = 0; i < questions.size(); ++i) {
        m_fixture.addCard(lesson, i, QStringLiteral("<p>%1</p>").arg(questions.at(i)),
                          QStringLiteral("<p>answer %1</p>").arg(questions.at(i)));
    }
    return lesson;
}

std::unique_ptr<ZRMyLessonsView> tst_LessonDrags::openPage(int categoryId, int lessonId)
{
    return ZRLessonsTestWidgets::openPage<ZRMyLessonsView>(
        []() {
            auto page = std::make_unique<ZRMyLessonsView>();
            page->setGeometry(0, 0, 1200, 800);
            return page;
        },
        categoryId, lessonId, true);
}

QModelIndex tst_LessonDrags::lessonIndex(ZRMyLessonsView& page, const QString& title) const
{
    ZRCategoryLessonModel* model = page.lessonTree()->categoryLessonModel();
    return model
        ->match(model->index(0, 0), Qt::EditRole, title, 1, Qt::MatchExactly | Qt::MatchRecursive)
        .value(0);
}

QPoint tst_LessonDrags::rowPoint(ZRTableViewFilecards* table, int row) const
{
    return table
        ->visualRect(table->fileCardsModel()->index(row, ZRFileCardsTableModel::ColumnQuestion))
        .center();
}

QPoint tst_LessonDrags::lessonPoint(ZRMyLessonsView& page, const QString& title) const
{
    return page.lessonTree()->visualRect(lessonIndex(page, title)).center();
}

void tst_LessonDrags::chooseRows(ZRTableViewFilecards* table, const QList<int>& rows) const
{
    QWindow* window = table->window()->windowHandle();
    for (int i = 0; i < rows.size(); ++i) {
        QTest::mouseClick(window, Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          table->viewport()->mapTo(table->window(), rowPoint(table, rows.at(i))));
    }
}

QStringList tst_LessonDrags::shownQuestions(ZRTableViewFilecards* table)
{
    QStringList questions;
    ZRFileCardsTableModel* model = table->fileCardsModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        const ZRFileCard* card = model->fileCardForIndex(model->index(row, 0));
        questions << (card ? card->plainQuestion() : QStringLiteral("(none)"));
    }
    return questions;
}

QStringList tst_LessonDrags::storedQuestions(int lessonId)
{
    ZRLesson lesson;
    lesson.setId(lessonId);
    // False also for a lesson without cards.
    static_cast<void>(getDatabase()->loadAllFilecardsForLesson(&lesson, false, false));
    QList<const ZRFileCard*> cards;
    for (const ZRFileCard* card : lesson.filecards()) {
        cards << card;
    }
    std::stable_sort(cards.begin(), cards.end(), [](const ZRFileCard* a, const ZRFileCard* b) {
        return a->orderID() < b->orderID();
    });
    QStringList questions;
    for (const ZRFileCard* card : cards) {
        questions << card->plainQuestion();
    }
    return questions;
}

QList<int> tst_LessonDrags::storedOrderIds(int lessonId)
{
    ZRLesson lesson;
    lesson.setId(lessonId);
    // False also for a lesson without cards.
    static_cast<void>(getDatabase()->loadAllFilecardsForLesson(&lesson, false, false));
    QList<int> ids;
    for (const ZRFileCard* card : lesson.filecards()) {
        ids << card->orderID();
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

void tst_LessonDrags::cardRowsReorder_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("order");
    // The last chosen row is the one pressed to start the drag.
    QTest::newRow("rows 1 and 3 onto row 2")
        << QList<int>{1, 3} << 2 << QStringList{"A", "B", "D", "C"};
    // The item view refuses a drop onto a row that is itself dragged.
    QTest::newRow("rows 1 and 3 onto row 1")
        << QList<int>{1, 3} << 1 << QStringList{"A", "B", "C", "D"};
    QTest::newRow("first row onto the last")
        << QList<int>{0} << 3 << QStringList{"B", "C", "A", "D"};
    QTest::newRow("last row onto the first")
        << QList<int>{3} << 0 << QStringList{"D", "A", "B", "C"};
}

void tst_LessonDrags::cardRowsReorder()
{
    QFETCH(QList<int>, rows);
    QFETCH(int, target);
    QFETCH(QStringList, order);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Sprachen"));
    const int lessonId =
        addLessonWithCards(category, nullptr, QStringLiteral("Wörter"), {"A", "B", "C", "D"})->id();
    auto page = openPage(category->id(), lessonId);
    ZRTableViewFilecards* table = page->cardTable();
    QCOMPARE(shownQuestions(table), (QStringList{"A", "B", "C", "D"}));

    chooseRows(table, rows);
    QCOMPARE(table->selectionModel()->selectedRows().size(), rows.size());
    const ZRRealDrag::Result result =
        ZRRealDrag::drag(table->viewport(), rowPoint(table, rows.last()), table->viewport(),
                         rowPoint(table, target));
    QVERIFY2(result == ZRRealDrag::Result::Released, ZRRealDrag::describe(result));

    QCOMPARE(shownQuestions(table), order);
    QCOMPARE(storedQuestions(lessonId), order);
    // Every card has a place of its own.
    const QList<int> places = storedOrderIds(lessonId);
    QCOMPARE(places.size(), 4);
    QVERIFY(std::adjacent_find(places.cbegin(), places.cend(), std::equal_to<int>()) ==
            places.cend());
}

void tst_LessonDrags::lessonMoves_data()
{
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("aboveTarget");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("a lesson onto another")
        << "Gamma"
        << "Alpha" << false
        << QStringList{"Alpha:0:-", "Beta:1:-", "Alpha 1:0:Alpha", "Gamma:1:Alpha"};
    QTest::newRow("a sub-lesson onto another lesson")
        << "Alpha 1"
        << "Beta" << false << QStringList{"Alpha:0:-", "Beta:1:-", "Gamma:2:-", "Alpha 1:0:Beta"};
    // Only the moved lesson takes a new place, below the first one's.
    QTest::newRow("a lesson above the first")
        << "Gamma"
        << "Alpha" << true << QStringList{"Gamma:-1:-", "Alpha:0:-", "Beta:1:-", "Alpha 1:0:Alpha"};
    QTest::newRow("a lesson onto its own sub-lesson")
        << "Alpha"
        << "Alpha 1" << false
        << QStringList{"Alpha:0:-", "Beta:1:-", "Gamma:2:-", "Alpha 1:0:Alpha"};
}

void tst_LessonDrags::lessonMoves()
{
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(bool, aboveTarget);
    QFETCH(QStringList, stored);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Geschichte"));
    ZRLesson* alpha = m_fixture.addLesson(category, nullptr, QStringLiteral("Alpha"));
    m_fixture.addLesson(category, nullptr, QStringLiteral("Beta"));
    m_fixture.addLesson(category, nullptr, QStringLiteral("Gamma"));
    m_fixture.addLesson(category, alpha, QStringLiteral("Alpha 1"));
    QCOMPARE(m_fixture.storedLessons(category->id()),
             (QStringList{"Alpha:0:-", "Beta:1:-", "Gamma:2:-", "Alpha 1:0:Alpha"}));
    auto page = openPage(category->id(), alpha->id());
    ZRTreeViewCategoryLesson* tree = page->lessonTree();
    tree->expandAll();
    QCoreApplication::processEvents();
    QVERIFY(lessonIndex(*page, dragged).isValid());
    QVERIFY(lessonIndex(*page, target).isValid());

    // On the middle of a row the lesson goes below it; on its upper edge, before it.
    QPoint at = lessonPoint(*page, target);
    if (aboveTarget) {
        at.setY(tree->visualRect(lessonIndex(*page, target)).top() + 1);
    }
    const ZRRealDrag::Result result =
        ZRRealDrag::drag(tree->viewport(), lessonPoint(*page, dragged), tree->viewport(), at);
    QVERIFY2(result == ZRRealDrag::Result::Released, ZRRealDrag::describe(result));

    QCOMPARE(m_fixture.storedLessons(category->id()), stored);
    // The tree shows what is stored: the moved lesson below its new parent.
    const QModelIndex moved = lessonIndex(*page, dragged);
    QVERIFY(moved.isValid());
    const int parentId =
        m_fixture.storedParent(page->lessonTree()->categoryLessonModel()->lesson(moved)->id());
    const ZRLesson* shownParent =
        moved.parent().isValid() ? page->lessonTree()->categoryLessonModel()->lesson(moved.parent())
                                 : nullptr;
    QCOMPARE(shownParent ? shownParent->id() : 0, parentId);
}

void tst_LessonDrags::cardRowsMoveOntoALesson()
{
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    QStringList cells, tissue;
    for (int i = 0; i < 7; ++i) {
        cells << QStringLiteral("Zelle %1").arg(i);
    }
    for (int i = 0; i < 10; ++i) {
        tissue << QStringLiteral("Gewebe %1").arg(i);
    }
    const int sourceId =
        addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), cells)->id();
    const int targetId =
        addLessonWithCards(category, nullptr, QStringLiteral("Gewebe"), tissue)->id();
    auto page = openPage(category->id(), sourceId);
    ZRTableViewFilecards* table = page->cardTable();
    QCOMPARE(shownQuestions(table), cells);

    chooseRows(table, {0, 2, 5});
    QCOMPARE(table->selectionModel()->selectedRows().size(), 3);
    const ZRRealDrag::Result result =
        ZRRealDrag::drag(table->viewport(), rowPoint(table, 5), page->lessonTree()->viewport(),
                         lessonPoint(*page, QStringLiteral("Gewebe")));
    QVERIFY2(result == ZRRealDrag::Result::Released, ZRRealDrag::describe(result));

    // The moved cards follow the target's ten, in their order; the cards left keep their
    // places.
    QCOMPARE(storedQuestions(targetId), tissue + QStringList({"Zelle 0", "Zelle 2", "Zelle 5"}));
    QCOMPARE(storedOrderIds(targetId), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    const QStringList left{"Zelle 1", "Zelle 3", "Zelle 4", "Zelle 6"};
    QCOMPARE(storedQuestions(sourceId), left);
    QCOMPARE(storedOrderIds(sourceId), (QList<int>{1, 3, 4, 6}));
    QCOMPARE(shownQuestions(table), left);
    QCOMPARE(ZRCurrentSelection::instance()->getCurrentLesson()->id(), sourceId);
}

void tst_LessonDrags::foreignDragsChangeNothing_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("card rows onto the card table") << "table";
    QTest::newRow("card rows onto a lesson") << "lesson";
    QTest::newRow("lesson rows onto a lesson") << "tree";
}

void tst_LessonDrags::foreignDragsChangeNothing()
{
    QFETCH(QString, target);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Chemie"));
    ZRLesson* source =
        addLessonWithCards(category, nullptr, QStringLiteral("Säuren"), {"A", "B", "C", "D"});
    ZRLesson* other = addLessonWithCards(category, nullptr, QStringLiteral("Basen"), {"E", "F"});
    const QStringList lessonsBefore = m_fixture.storedLessons(category->id());
    auto page = openPage(category->id(), source->id());
    ZRTableViewFilecards* table = page->cardTable();
    page->lessonTree()->expandAll();

    // The foreign source sits beside the page, in a window of its own.
    ForeignDragSource foreign;
    foreign.setGeometry(1250, 100, 200, 200);
    foreign.show();
    QVERIFY(QTest::qWaitForWindowExposed(&foreign));
    QWidget* dropOn = table->viewport();
    QPoint at = rowPoint(table, 0);
    if (target == QLatin1String("tree")) {
        // The records name "Basen" as the tree's own drag would.
        foreign.format = ZRLessonDragData::mimeType();
        foreign.bytes = ZRLessonDragData::encode({{other->id(), 1, 0, QStringLiteral("Basen")}});
        dropOn = page->lessonTree()->viewport();
        at = lessonPoint(*page, QStringLiteral("Säuren"));
    } else {
        foreign.format = ZRFileCardsTableModel::fileCardMimeType();
        foreign.bytes = ZRLessonsTestWidgets::cardRows({3});
        if (target == QLatin1String("lesson")) {
            dropOn = page->lessonTree()->viewport();
            at = lessonPoint(*page, QStringLiteral("Basen"));
        }
    }
    const ZRRealDrag::Result result = ZRRealDrag::drag(&foreign, QPoint(100, 100), dropOn, at);
    QVERIFY2(result == ZRRealDrag::Result::Released, ZRRealDrag::describe(result));

    QCOMPARE(storedQuestions(source->id()), (QStringList{"A", "B", "C", "D"}));
    QCOMPARE(storedQuestions(other->id()), (QStringList{"E", "F"}));
    QCOMPARE(m_fixture.storedLessons(category->id()), lessonsBefore);
    const QModelIndex basen = lessonIndex(*page, QStringLiteral("Basen"));
    QVERIFY(basen.isValid());
    QVERIFY(!basen.parent().isValid());
    if (target != QLatin1String("tree")) {
        // A drop of lesson rows clears the current lesson whatever it carries; card
        // rows leave the table as it was.
        QCOMPARE(shownQuestions(table), (QStringList{"A", "B", "C", "D"}));
        QCOMPARE(ZRCurrentSelection::instance()->getCurrentLesson()->id(), source->id());
    }
}

ZR_WEBENGINE_TEST_MAIN(tst_LessonDrags)
#include "tst_lessondrags.moc"
