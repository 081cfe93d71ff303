#include "ZRCardCommands.h"
#include "ZRCardPages.h"
#include "ZRCategory.h"
#include "ZRCategoryLessonModel.h"
#include "ZRComboBoxCategoryFilter.h"
#include "ZRCurrentSelection.h"
#include "ZRDialogWatch.h"
#include "ZRFileCard.h"
#include "ZRFileCardClipboard.h"
#include "ZRFileCardsTableModel.h"
#include "ZRLearningMethod.h"
#include "ZRLearningOptions.h"
#include "ZRLesson.h"
#include "ZRLessonCommands.h"
#include "ZRLessonQueries.h"
#include "ZRLessonTreeFixture.h"
#include "ZRLessonsTestWidgets.h"
#include "ZRMyLessonsView.h"
#include "ZRTableViewFilecards.h"
#include "ZRTestSql.h"
#include "ZRTextTable.h"
#include "ZRTreeViewCategoryLesson.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRWebEngineTestMain.h"

#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace {
constexpr int kTurns = 20;
const QStringList kContentTables{
    "ZRCategory",           "ZRLesson",           "ZRFileCard",
    "ZRFileCardMC",         "ZRAnswerInputItem",  "ZRFilecardLearningMethod",
    "ZRFilecardStatistics", "ZRFilecardUserdata", "ZRMedia",
    "ZRFilecard_Media",     "ZRLearnSelection",   "ZRLearnSelection_Lesson"};

// The page with the origin of card drops in the test's hand: a drop event sent by a
// test comes from no running drag, which the page refuses as a foreign source.
class DropPage : public ZRMyLessonsView
{
protected:
    bool isOwnCardDrag(const QDropEvent*) const override { return true; }
};

// What the page shows of a lesson: its cards by question, in list order, each with its
// order id, lesson and box in the learning method.
QStringList shownCards(const ZRLesson& lesson, ZRLearningMethod method)
{
    QStringList cards;
    for (const ZRFileCard* card : lesson.filecards()) {
        cards << QStringLiteral("%1:%2:%3:%4")
                     .arg(card->plainQuestion())
                     .arg(card->orderID())
                     .arg(card->lessonKey())
                     .arg(card->currentBoxForLearningMethod(method));
    }
    return cards;
}

// The lesson tree as the model shows it: one title per row, indented by depth.
QStringList shownTree(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex(),
                      int depth = 0)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        rows << QString(depth * 2, QLatin1Char(' ')) + index.data(Qt::EditRole).toString();
        rows << shownTree(model, index, depth + 1);
    }
    return rows;
}
} // namespace

// A change the lessons page makes to stored content lands whole or not at all: with a
// write forced to fail at each step of it (by a trigger, on the real enciphered file),
// the database holds what it held, the page's lists show what they showed, and the
// learner reads why.
class tst_ContentFailures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void boxMoveOfChosenCards_data();
    void boxMoveOfChosenCards();
    void boxMoveOfAWholeLesson_data();
    void boxMoveOfAWholeLesson();
    void moveToAnotherLesson_data();
    void moveToAnotherLesson();
    void lessonRenumbering_data();
    void lessonRenumbering();
    void pasteOfManyCards_data();
    void pasteOfManyCards();
    void categoryDeletion_data();
    void categoryDeletion();
    void lessonDeletion_data();
    void lessonDeletion();
    void categoryRename();
    void newLesson_data();
    void newLesson();
    void lessonRename_data();
    void lessonRename();
    void lessonDropBelowAnother_data();
    void lessonDropBelowAnother();
    void newCard_data();
    void newCard();
    void cardRemoval_data();
    void cardRemoval();
    void favouriteMark();
    void listsFollowAnnouncedChanges_data();
    void listsFollowAnnouncedChanges();

private:
    ZRLesson* addLessonWithCards(ZRCategory* category, ZRLesson* parent, const QString& title,
                                 int cards);
    std::unique_ptr<DropPage> openPage(int categoryId, int lessonId);
    // Creates the failure the row names; "commit" lets the commit itself fail through
    // a deferred foreign key that a write of the table breaks.
    static bool force(const QString& table, const QString& events, const QString& when);
    static bool forceCommitFailure(const QString& table);
    QModelIndex lessonIndex(ZRMyLessonsView& page, const QString& title) const;

    ZRLessonTreeFixture m_fixture;
};

void tst_ContentFailures::initTestCase()
{
    QVERIFY(m_fixture.open());
}

void tst_ContentFailures::init()
{
    ZRFileCardClipboard::instance()->clear();
    ZRUserController::instance()->getCurrentUser()->clear();
    QVERIFY(ZRTestSql::exec(QStringLiteral("PRAGMA foreign_keys = OFF")));
    QSqlQuery triggers(ZRTestDatabase::connection());
    QVERIFY(triggers.exec(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'forced_%'")));
    QStringList names;
    while (triggers.next()) {
        names << triggers.value(0).toString();
    }
    for (const QString& name : qAsConst(names)) {
        QVERIFY(ZRTestSql::exec(QStringLiteral("DROP TRIGGER %1").arg(name)));
    }
    QVERIFY(ZRTestSql::exec(QStringLiteral("DROP TABLE IF EXISTS forced_child")));
    QVERIFY(ZRTestSql::exec(QStringLiteral("DROP TABLE IF EXISTS forced_parent")));
    QVERIFY(m_fixture.reset());
    storeCurrentLearnEngine(0);
}

ZRLesson* tst_ContentFailures::addLessonWithCards(ZRCategory* category, ZRLesson* parent,
                                                  const QString& title, int cards)
{
    ZRLesson* lesson = m_fixture.addLesson(category, parent, title);
    for (int i = 0; i < cards; ++i) {
        m_fixture.addCard(
            lesson, i, ZRCardPages::editorPage(QStringLiteral("%1 question %2").arg(title).arg(i)),
            ZRCardPages::editorPage(QStringLiteral("%1 answer %2").arg(title).arg(i)));
    }
    return lesson;
}

std::unique_ptr<DropPage> tst_ContentFailures::openPage(int categoryId, int lessonId)
{
    return ZRLessonsTestWidgets::openPage<DropPage>(
        []() {
            auto page = std::make_unique<DropPage>();
            page->resize(1119, 800);
            return page;
        },
        categoryId, lessonId, true);
}

bool tst_ContentFailures::force(const QString& table, const QString& events, const QString& when)
{
    static int number = 0;
    for (const QString& event : events.split(QLatin1Char(','))) {
        if (!ZRTestSql::exec(
                QStringLiteral("CREATE TRIGGER forced_%1 BEFORE %2 ON %3 %4 BEGIN "
                               "SELECT RAISE(ABORT, 'forced failure'); END")
                    .arg(++number)
                    .arg(event, table,
                         when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when))) {
            return false;
        }
    }
    return true;
}

bool tst_ContentFailures::forceCommitFailure(const QString& table)
{
    return ZRTestSql::exec(QStringLiteral("PRAGMA foreign_keys = ON")) &&
           ZRTestSql::exec(QStringLiteral("CREATE TABLE forced_parent (id INTEGER PRIMARY KEY)")) &&
           ZRTestSql::exec(QStringLiteral("CREATE TABLE forced_child (p INTEGER REFERENCES "
                                          "forced_parent(id) DEFERRABLE INITIALLY DEFERRED)")) &&
           ZRTestSql::exec(QStringLiteral("CREATE TRIGGER forced_commit_insert AFTER INSERT ON %1 "
                                          "BEGIN INSERT INTO forced_child VALUES (7); END")
                               .arg(table)) &&
           ZRTestSql::exec(QStringLiteral("CREATE TRIGGER forced_commit_update AFTER UPDATE ON %1 "
                                          "BEGIN INSERT INTO forced_child VALUES (7); END")
                               .arg(table));
}

QModelIndex tst_ContentFailures::lessonIndex(ZRMyLessonsView& page, const QString& title) const
{
    ZRCategoryLessonModel* model = page.lessonTree()->categoryLessonModel();
    return model
        ->match(model->index(0, 0), Qt::EditRole, title, 1, Qt::MatchExactly | Qt::MatchRecursive)
        .value(0);
}

void tst_ContentFailures::boxMoveOfChosenCards_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("the first card's box") << "first";
    QTest::newRow("the last card's box") << "last";
    QTest::newRow("the commit") << "commit";
}

void tst_ContentFailures::boxMoveOfChosenCards()
{
    QFETCH(QString, step);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* lesson = addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), 6);
    auto page = openPage(category->id(), lesson->id());
    ZRTableViewFilecards* table = page->cardTable();
    QCOMPARE(table->fileCardsModel()->rowCount(), 6);
    table->selectAll();
    ZRLesson* shown = ZRCurrentSelection::instance()->getCurrentLesson();
    QVERIFY(shown);
    const int firstId = shown->filecards().first()->id();
    const int lastId = shown->filecards().last()->id();
    if (step == QLatin1String("commit")) {
        QVERIFY(forceCommitFailure(QStringLiteral("ZRFilecardLearningMethod")));
    } else {
        const int failing = step == QLatin1String("first") ? firstId : lastId;
        QVERIFY(force(QStringLiteral("ZRFilecardLearningMethod"), QStringLiteral("INSERT,UPDATE"),
                      QStringLiteral("NEW.fk_filecard = %1").arg(failing)));
    }
    const QStringList stored = ZRTestSql::dump(kContentTables);
    const QStringList listed = shownCards(*shown, ZRLearningMethod(0));

    QAction box4(ZRTextTable::text(31538));
    box4.setData(4);
    ZRDialogWatch watch(QStringLiteral("ok"), 1, kTurns);
    page->menuActionMoveCardToBox(&box4, false);

    QCOMPARE(watch.shown(), 1);
    QVERIFY(watch.sawText(ZRTextTable::text(30900).arg(4)));
    QCOMPARE(ZRTestSql::dump(kContentTables), stored);
    QCOMPARE(shownCards(*shown, ZRLearningMethod(0)), listed);
}

void tst_ContentFailures::boxMoveOfAWholeLesson_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("moving the cards") << "move";
    QTest::newRow("switching off the cards of box 1") << "switch";
    QTest::newRow("the commit") << "commit";
}

void tst_ContentFailures::boxMoveOfAWholeLesson()
{
    QFETCH(QString, step);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* lesson = addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), 5);
    auto page = openPage(category->id(), lesson->id());
    ZRLesson* shown = ZRCurrentSelection::instance()->getCurrentLesson();
    QVERIFY(shown);
    // Box 1 of the random method: both steps of the move run.
    if (step == QLatin1String("move")) {
        QVERIFY(force(QStringLiteral("ZRFilecardLearningMethod"),
                      QStringLiteral("UPDATE OF currentBox"), QString()));
    } else if (step == QLatin1String("switch")) {
        QVERIFY(force(QStringLiteral("ZRFilecardLearningMethod"),
                      QStringLiteral("UPDATE OF activated"), QString()));
    } else {
        QVERIFY(forceCommitFailure(QStringLiteral("ZRFilecardLearningMethod")));
    }
    const QStringList stored = ZRTestSql::dump(kContentTables);
    const QStringList listed = shownCards(*shown, ZRLearningMethod(0));
    const int rows = page->cardTable()->fileCardsModel()->rowCount();

    QAction box1(ZRTextTable::text(25417));
    box1.setData(1);
    // The question whether to move them, then the message.
    ZRDialogWatch watch(QStringLiteral("yes"), 2, kTurns);
    page->menuActionMoveCardToBox(&box1, true);

    QCOMPARE(watch.shown(), 2);
    QVERIFY(watch.sawText(ZRTextTable::text(30900).arg(1)));
    QCOMPARE(ZRTestSql::dump(kContentTables), stored);
    QCOMPARE(ZRCurrentSelection::instance()->getCurrentLesson(), shown);
    QCOMPARE(shownCards(*shown, ZRLearningMethod(0)), listed);
    QCOMPARE(page->cardTable()->fileCardsModel()->rowCount(), rows);
}

void tst_ContentFailures::moveToAnotherLesson_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("the first moved card") << "first";
    QTest::newRow("the last moved card") << "last";
    QTest::newRow("the commit") << "commit";
}

void tst_ContentFailures::moveToAnotherLesson()
{
    QFETCH(QString, step);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* source = addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), 7);
    ZRLesson* target = addLessonWithCards(category, nullptr, QStringLiteral("Gewebe"), 4);
    const int sourceId = source->id();
    const int targetId = target->id();
    auto page = openPage(category->id(), sourceId);
    ZRTableViewFilecards* table = page->cardTable();
    ZRLesson* shown = ZRCurrentSelection::instance()->getCurrentLesson();
    QVERIFY(shown && shown->id() == sourceId);
    // Rows 1, 3 and 5 go; the page moves the lowest row first.
    const QList<int> rows{1, 3, 5};
    if (step == QLatin1String("commit")) {
        QVERIFY(forceCommitFailure(QStringLiteral("ZRFileCard")));
    } else {
        const int row = step == QLatin1String("first") ? 5 : 1;
        QVERIFY(force(QStringLiteral("ZRFileCard"), QStringLiteral("INSERT,UPDATE"),
                      QStringLiteral("NEW.id = %1").arg(shown->filecards().at(row)->id())));
    }
    const QStringList stored = ZRTestSql::dump(kContentTables);
    const QStringList listed = shownCards(*shown, ZRLearningMethod(0));

    QModelIndexList chosen;
    for (int row : rows) {
        chosen << table->fileCardsModel()->index(row, ZRFileCardsTableModel::ColumnQuestion);
    }
    std::unique_ptr<QMimeData> data(table->fileCardsModel()->mimeData(chosen));
    QWidget* viewport = page->lessonTree()->viewport();
    const QPoint at =
        page->lessonTree()->visualRect(lessonIndex(*page, QStringLiteral("Gewebe"))).center();
    ZRDialogWatch watch(QStringLiteral("ok"), 1, kTurns);
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);

    QCOMPARE(watch.shown(), 1);
    QVERIFY(watch.sawText(ZRTextTable::text(30901).arg(QStringLiteral("Gewebe"))));
    QCOMPARE(ZRTestSql::dump(kContentTables), stored);
    QCOMPARE(shownCards(*shown, ZRLearningMethod(0)), listed);
    QCOMPARE(table->fileCardsModel()->rowCount(), 7);
    QCOMPARE(ZRLessonTreeFixture::scalar(
                 QStringLiteral("SELECT COUNT(*) FROM ZRFileCard WHERE fk_lesson_filecard = %1")
                     .arg(targetId)),
             4);
}

void tst_ContentFailures::lessonRenumbering_data()
{
    QTest::addColumn<QString>("failing");
    QTest::newRow("the first lesson to move") << "B";
    QTest::newRow("the last lesson to move") << "C";
    QTest::newRow("the commit") << "";
}

void tst_ContentFailures::lessonRenumbering()
{
    QFETCH(QString, failing);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    QList<ZRLesson*> lessons;
    for (const char* title : {"A", "B", "C"}) {
        lessons << m_fixture.addLesson(category, nullptr, QString::fromLatin1(title));
    }
    // One place for all three, as after an import: A keeps it, B and C move behind it.
    for (ZRLesson* lesson : qAsConst(lessons)) {
        lesson->setOrderID(10);
        QVERIFY(ZRLessonTreeFixture::exec(
            QStringLiteral("UPDATE ZRLesson SET orderID = 10 WHERE id = %1").arg(lesson->id())));
    }
    ZRCurrentSelection::instance()->setCurrentCategory(category);
    ZRCategoryLessonModel model;
    model.setLessons(category, false);
    if (failing.isEmpty()) {
        QVERIFY(forceCommitFailure(QStringLiteral("ZRLesson")));
    } else {
        QVERIFY(m_fixture.failLessonWritesTitled(failing));
    }
    const QStringList stored = ZRTestSql::dump(kContentTables);

    const ZRCommandResult result = model.renumberAllLessons();

    QVERIFY(!result.isDone());
    QCOMPARE(result.message(), ZRTextTable::text(30902));
    QCOMPARE(ZRTestSql::dump(kContentTables), stored);
    QStringList places;
    for (const ZRLesson* lesson : category->lessons()) {
        places << QStringLiteral("%1:%2").arg(lesson->title()).arg(lesson->orderID());
    }
    QCOMPARE(places, (QStringList{"A:10", "B:10", "C:10"}));
}

void tst_ContentFailures::pasteOfManyCards_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("the 21st copy") << "copy";
    QTest::newRow("the user data of the 12th copy") << "userdata";
    QTest::newRow("a card that makes room for the copies") << "behind";
    QTest::newRow("the commit") << "commit";
}

void tst_ContentFailures::pasteOfManyCards()
{
    QFETCH(QString, step);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* source = addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), 30);
    ZRLesson* target = addLessonWithCards(category, nullptr, QStringLiteral("Gewebe"), 5);
    const int targetId = target->id();
    for (ZRFileCard* card : source->filecards()) {
        ZRFileCardClipboard::instance()->addFileCard(card);
    }
    auto page = openPage(category->id(), targetId);
    ZRTableViewFilecards* table = page->cardTable();
    ZRLesson* shown = ZRCurrentSelection::instance()->getCurrentLesson();
    QVERIFY(shown && shown->id() == targetId);
    // Pasted behind row 1: the three cards behind keep their places, so rows 0 and 1 make
    // room in front of the copies.
    table->selectWholeRow(1);
    const QString count = QStringLiteral("(SELECT COUNT(*) FROM %1)");
    if (step == QLatin1String("copy")) {
        const int cards =
            ZRLessonTreeFixture::scalar(QStringLiteral("SELECT COUNT(*) FROM ZRFileCard"));
        QVERIFY(force(QStringLiteral("ZRFileCard"), QStringLiteral("INSERT"),
                      count.arg(QStringLiteral("ZRFileCard")) +
                          QStringLiteral(" >= %1").arg(cards + 20)));
    } else if (step == QLatin1String("userdata")) {
        const int rows =
            ZRLessonTreeFixture::scalar(QStringLiteral("SELECT COUNT(*) FROM ZRFilecardUserdata"));
        QVERIFY(force(QStringLiteral("ZRFilecardUserdata"), QStringLiteral("INSERT"),
                      count.arg(QStringLiteral("ZRFilecardUserdata")) +
                          QStringLiteral(" >= %1").arg(rows + 11)));
    } else if (step == QLatin1String("behind")) {
        QVERIFY(force(QStringLiteral("ZRFileCard"), QStringLiteral("INSERT,UPDATE"),
                      QStringLiteral("NEW.id = %1").arg(shown->filecards().first()->id())));
    } else {
        QVERIFY(forceCommitFailure(QStringLiteral("ZRFileCard")));
    }
    const QStringList stored = ZRTestSql::dump(kContentTables);
    const QStringList listed = shownCards(*shown, ZRLearningMethod(0));

    ZRDialogWatch watch(QStringLiteral("ok"), 1, kTurns);
    page->menuActionPasteFilecard();

    QCOMPARE(watch.shown(), 1);
    QVERIFY(watch.saw(13627));
    QCOMPARE(ZRTestSql::dump(kContentTables), stored);
    QCOMPARE(shownCards(*shown, ZRLearningMethod(0)), listed);
    QCOMPARE(table->fileCardsModel()->rowCount(), 5);
}

void tst_ContentFailures::categoryDeletion_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("a card of the second lesson") << "card";
    QTest::newRow("a sub-lesson") << "sublesson";
    QTest::newRow("the learn selection") << "selection";
    QTest::newRow("the category") << "category";
    QTest::newRow("the commit") << "commit";
}

void tst_ContentFailures::categoryDeletion()
{
    QFETCH(QString, step);
    ZRCategory* other = m_fixture.addCategory(QStringLiteral("Chemie"));
    addLessonWithCards(other, nullptr, QStringLiteral("Atome"), 2);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* first = addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), 3);
    addLessonWithCards(category, first, QStringLiteral("Kern"), 2);
    ZRLesson* second = addLessonWithCards(category, nullptr, QStringLiteral("Gewebe"), 3);
    m_fixture.storeSelection(category->id(), 0, {first->id(), second->id()});
    const int secondId = second->id();
    auto page = openPage(category->id(), first->id());
    if (step == QLatin1String("card")) {
        QVERIFY(force(QStringLiteral("ZRFileCard"), QStringLiteral("UPDATE,DELETE"),
                      QStringLiteral("OLD.fk_lesson_filecard = %1").arg(secondId)));
    } else if (step == QLatin1String("sublesson")) {
        QVERIFY(force(QStringLiteral("ZRLesson"), QStringLiteral("UPDATE,DELETE"),
                      QStringLiteral("OLD.title = 'Kern'")));
    } else if (step == QLatin1String("selection")) {
        QVERIFY(
            force(QStringLiteral("ZRLearnSelection"), QStringLiteral("UPDATE,DELETE"), QString()));
    } else if (step == QLatin1String("category")) {
        QVERIFY(force(QStringLiteral("ZRCategory"), QStringLiteral("UPDATE,DELETE"), QString()));
    } else {
        QVERIFY(forceCommitFailure(QStringLiteral("ZRCategory")));
    }
    const QStringList stored = ZRTestSql::dump(kContentTables);
    ZRCategory* shown = ZRCurrentSelection::instance()->getCurrentCategory();
    QVERIFY(shown && shown->title() == QLatin1String("Biologie"));
    const int categories = ZRUserController::instance()->getCurrentUser()->categoryList().size();
    const int lessons = shown->lessons().size();
    const int treeRows = page->lessonTree()->categoryLessonModel()->rowCount();
    const QStringList cards =
        shownCards(*ZRCurrentSelection::instance()->getCurrentLesson(), ZRLearningMethod(0));

    // The question whether to delete it, then the message.
    ZRDialogWatch watch(QStringLiteral("yes"), 2, kTurns);
    page->menuActionRemoveCategory();

    QCOMPARE(watch.shown(), 2);
    QVERIFY(watch.sawText(ZRTextTable::text(30903).arg(QStringLiteral("Biologie"))));
    QCOMPARE(ZRTestSql::dump(kContentTables), stored);
    QCOMPARE(ZRCurrentSelection::instance()->getCurrentCategory(), shown);
    QCOMPARE(ZRUserController::instance()->getCurrentUser()->categoryList().size(), categories);
    QCOMPARE(shown->lessons().size(), lessons);
    QCOMPARE(page->lessonTree()->categoryLessonModel()->rowCount(), treeRows);
    QCOMPARE(shownCards(*ZRCurrentSelection::instance()->getCurrentLesson(), ZRLearningMethod(0)),
             cards);
}

void tst_ContentFailures::lessonDeletion_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("a card of the lesson") << "card";
    QTest::newRow("its sub-lesson") << "sublesson";
    QTest::newRow("the lesson") << "lesson";
}

void tst_ContentFailures::lessonDeletion()
{
    QFETCH(QString, step);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* lesson = addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), 4);
    addLessonWithCards(category, lesson, QStringLiteral("Kern"), 2);
    addLessonWithCards(category, nullptr, QStringLiteral("Gewebe"), 2);
    const int lessonId = lesson->id();
    auto page = openPage(category->id(), lessonId);
    page->lessonTree()->setCurrentIndex(lessonIndex(*page, QStringLiteral("Zelle")));
    QCoreApplication::processEvents();
    if (step == QLatin1String("card")) {
        QVERIFY(force(QStringLiteral("ZRFileCard"), QStringLiteral("UPDATE,DELETE"),
                      QStringLiteral("OLD.fk_lesson_filecard = %1").arg(lessonId)));
    } else {
        QVERIFY(force(QStringLiteral("ZRLesson"), QStringLiteral("UPDATE,DELETE"),
                      QStringLiteral("OLD.title = '%1'")
                          .arg(step == QLatin1String("lesson") ? "Zelle" : "Kern")));
    }
    const QStringList stored = ZRTestSql::dump(kContentTables);
    ZRCategory* shown = ZRCurrentSelection::instance()->getCurrentCategory();
    QVERIFY(shown);
    const int lessons = shown->lessons().size();
    const int treeRows = page->lessonTree()->categoryLessonModel()->rowCount();

    // The question whether to delete it, then the message.
    ZRDialogWatch watch(QStringLiteral("yes"), 2, kTurns);
    page->menuActionRemoveLesson();

    QCOMPARE(watch.shown(), 2);
    QVERIFY(watch.sawText(ZRTextTable::text(30906).arg(QStringLiteral("Zelle"))));
    QCOMPARE(ZRTestSql::dump(kContentTables), stored);
    QCOMPARE(shown->lessons().size(), lessons);
    QCOMPARE(page->lessonTree()->categoryLessonModel()->rowCount(), treeRows);
    QCOMPARE(ZRCurrentSelection::instance()->getCurrentLesson()->id(), lessonId);
}

void tst_ContentFailures::categoryRename()
{
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), 2);
    auto page = openPage(category->id(), -1);
    QVERIFY(force(QStringLiteral("ZRCategory"), QStringLiteral("INSERT,UPDATE"), QString()));
    const QStringList stored = ZRTestSql::dump(kContentTables);

    // The new title typed into the question, then the message.
    ZRDialogWatch::Options options;
    options.dialogs = 2;
    options.turns = kTurns;
    options.input = QStringLiteral("Zellbiologie");
    ZRDialogWatch watch(options);
    page->menuActionRenameCategory();

    QCOMPARE(watch.shown(), 2);
    QVERIFY(watch.sawText(ZRTextTable::text(30905).arg(QStringLiteral("Zellbiologie"))));
    QCOMPARE(ZRTestSql::dump(kContentTables), stored);
    QCOMPARE(ZRCurrentSelection::instance()->getCurrentCategory()->title(),
             QStringLiteral("Biologie"));
}

void tst_ContentFailures::newLesson_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("the lesson") << "lesson";
    QTest::newRow("the commit") << "commit";
}

void tst_ContentFailures::newLesson()
{
    QFETCH(QString, step);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* lesson = addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), 2);
    auto page = openPage(category->id(), lesson->id());
    if (step == QLatin1String("commit")) {
        QVERIFY(forceCommitFailure(QStringLiteral("ZRLesson")));
    } else {
        QVERIFY(force(QStringLiteral("ZRLesson"), QStringLiteral("INSERT"), QString()));
    }
    const QStringList stored = ZRTestSql::dump(kContentTables);
    ZRCategory* shown = ZRCurrentSelection::instance()->getCurrentCategory();
    const QStringList tree = shownTree(*page->lessonTree()->model());

    // The title typed into the question, then the message.
    ZRDialogWatch::Options options;
    options.dialogs = 2;
    options.turns = kTurns;
    options.button = QStringLiteral("ok");
    options.input = QStringLiteral("Gewebe");
    ZRDialogWatch watch(options);
    page->menuActionAddLesson();

    QCOMPARE(watch.shown(), 2);
    QVERIFY(watch.sawText(ZRTextTable::text(30947).arg(QStringLiteral("Gewebe"))));
    QCOMPARE(ZRTestSql::dump(kContentTables), stored);
    QCOMPARE(shown->lessons().size(), 1);
    QCOMPARE(shownTree(*page->lessonTree()->model()), tree);
}

void tst_ContentFailures::lessonRename_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("the lesson") << "lesson";
    QTest::newRow("the commit") << "commit";
}

void tst_ContentFailures::lessonRename()
{
    QFETCH(QString, step);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* lesson = addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), 2);
    ZRCurrentSelection::instance()->setCurrentCategory(category);
    ZRCategoryLessonModel model;
    model.setLessons(category, false);
    if (step == QLatin1String("commit")) {
        QVERIFY(forceCommitFailure(QStringLiteral("ZRLesson")));
    } else {
        QVERIFY(m_fixture.failLessonWritesTitled(QStringLiteral("Zellkern")));
    }
    const QStringList stored = ZRTestSql::dump(kContentTables);

    ZRDialogWatch watch(QStringLiteral("ok"), 1, kTurns);
    QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("Zellkern"), Qt::EditRole));

    QCOMPARE(watch.shown(), 1);
    QVERIFY(watch.saw(7300));
    QCOMPARE(ZRTestSql::dump(kContentTables), stored);
    QCOMPARE(lesson->title(), QStringLiteral("Zelle"));
    QCOMPARE(shownTree(model), QStringList{"Zelle"});
}

void tst_ContentFailures::lessonDropBelowAnother_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("the moved lesson") << "lesson";
    QTest::newRow("the commit") << "commit";
}

void tst_ContentFailures::lessonDropBelowAnother()
{
    QFETCH(QString, step);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* zelle = addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), 2);
    addLessonWithCards(category, zelle, QStringLiteral("Kern"), 1);
    addLessonWithCards(category, nullptr, QStringLiteral("Gewebe"), 3);
    ZRCurrentSelection::instance()->setCurrentCategory(category);
    ZRCategoryLessonModel model;
    model.setLessons(category, false);
    const QStringList tree{"Zelle", "  Kern", "Gewebe"};
    QCOMPARE(shownTree(model), tree);
    if (step == QLatin1String("commit")) {
        QVERIFY(forceCommitFailure(QStringLiteral("ZRLesson")));
    } else {
        QVERIFY(force(QStringLiteral("ZRLesson"), QStringLiteral("INSERT,UPDATE"),
                      QStringLiteral("NEW.title = 'Gewebe'")));
    }
    const QStringList stored = ZRTestSql::dump(kContentTables);

    std::unique_ptr<QMimeData> drag(model.mimeData({model.index(1, 0)}));
    ZRDialogWatch watch(QStringLiteral("ok"), 1, kTurns);
    model.dropMimeData(drag.get(), Qt::MoveAction, -1, 0, model.index(0, 0));

    QCOMPARE(watch.shown(), 1);
    QVERIFY(watch.sawText(ZRTextTable::text(30948).arg(QStringLiteral("Gewebe"))));
    QCOMPARE(ZRTestSql::dump(kContentTables), stored);
    QCOMPARE(shownTree(model), tree);
    QCOMPARE(category->lessons().size(), 2);
    QCOMPARE(zelle->sublessons().size(), 1);
}

void tst_ContentFailures::newCard_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("the card") << "card";
    QTest::newRow("its user data") << "userdata";
    QTest::newRow("a card that makes room for it") << "behind";
    QTest::newRow("the commit") << "commit";
}

void tst_ContentFailures::newCard()
{
    QFETCH(QString, step);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* lesson = addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), 4);
    auto page = openPage(category->id(), lesson->id());
    ZRTableViewFilecards* table = page->cardTable();
    ZRLesson* shown = ZRCurrentSelection::instance()->getCurrentLesson();
    QVERIFY(shown);
    // Added behind row 1 where rows 2 and 3 sit at the next places: one of them moves.
    table->selectWholeRow(1);
    if (step == QLatin1String("card")) {
        QVERIFY(force(QStringLiteral("ZRFileCard"), QStringLiteral("INSERT"), QString()));
    } else if (step == QLatin1String("userdata")) {
        QVERIFY(force(QStringLiteral("ZRFilecardUserdata"), QStringLiteral("INSERT"), QString()));
    } else if (step == QLatin1String("behind")) {
        QStringList ids;
        for (const ZRFileCard* card : shown->filecards()) {
            ids << QString::number(card->id());
        }
        QVERIFY(force(QStringLiteral("ZRFileCard"), QStringLiteral("INSERT,UPDATE"),
                      QStringLiteral("NEW.id IN (%1)").arg(ids.join(QLatin1Char(',')))));
    } else {
        QVERIFY(forceCommitFailure(QStringLiteral("ZRFileCard")));
    }
    const QStringList stored = ZRTestSql::dump(kContentTables);
    const QStringList listed = shownCards(*shown, ZRLearningMethod(0));

    ZRDialogWatch watch(QStringLiteral("ok"), 1, kTurns);
    page->menuActionAddFileCard();

    QCOMPARE(watch.shown(), 1);
    QVERIFY(watch.saw(30940));
    QCOMPARE(ZRTestSql::dump(kContentTables), stored);
    QCOMPARE(shownCards(*shown, ZRLearningMethod(0)), listed);
    QCOMPARE(table->fileCardsModel()->rowCount(), 4);
}

void tst_ContentFailures::cardRemoval_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("the first removed card") << "first";
    QTest::newRow("the last removed card") << "last";
    QTest::newRow("the commit") << "commit";
}

void tst_ContentFailures::cardRemoval()
{
    QFETCH(QString, step);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* lesson = addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), 6);
    auto page = openPage(category->id(), lesson->id());
    ZRTableViewFilecards* table = page->cardTable();
    ZRLesson* shown = ZRCurrentSelection::instance()->getCurrentLesson();
    QVERIFY(shown);
    table->selectWholeRow(1);
    table->selectionModel()->select(table->fileCardsModel()->index(4, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (step == QLatin1String("commit")) {
        QVERIFY(forceCommitFailure(QStringLiteral("ZRFileCard")));
    } else {
        const int failing = shown->filecards().at(step == QLatin1String("first") ? 1 : 4)->id();
        QVERIFY(force(QStringLiteral("ZRFileCard"), QStringLiteral("UPDATE,DELETE"),
                      QStringLiteral("OLD.id = %1").arg(failing)));
    }
    const QStringList stored = ZRTestSql::dump(kContentTables);
    const QStringList listed = shownCards(*shown, ZRLearningMethod(0));

    // The question whether to remove them, then the message.
    ZRDialogWatch watch(QStringLiteral("yes"), 2, kTurns);
    page->menuActionRemoveFilecard();

    QCOMPARE(watch.shown(), 2);
    QVERIFY(watch.saw(30941));
    QCOMPARE(ZRTestSql::dump(kContentTables), stored);
    QCOMPARE(shownCards(*shown, ZRLearningMethod(0)), listed);
    QCOMPARE(table->fileCardsModel()->rowCount(), 6);
}

void tst_ContentFailures::favouriteMark()
{
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* lesson = addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), 3);
    auto page = openPage(category->id(), lesson->id());
    ZRTableViewFilecards* table = page->cardTable();
    ZRLesson* shown = ZRCurrentSelection::instance()->getCurrentLesson();
    QVERIFY(shown);
    QVERIFY(
        force(QStringLiteral("ZRFilecardUserdata"), QStringLiteral("INSERT,UPDATE"), QString()));
    const QStringList stored = ZRTestSql::dump(kContentTables);

    const QRect star = table->visualRect(
        table->fileCardsModel()->index(1, ZRFileCardsTableModel::ColumnFavourite));
    // The notice on a first favourite may come before the message.
    ZRDialogWatch watch(ZRDialogWatch::anyModal(kTurns, QStringLiteral("ok")));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, star.center());

    QTRY_VERIFY(watch.saw(30943));
    QCOMPARE(ZRTestSql::dump(kContentTables), stored);
    QVERIFY(!shown->filecards().at(1)->userdata().is_favourite());
}

void tst_ContentFailures::listsFollowAnnouncedChanges_data()
{
    QTest::addColumn<bool>("lands");
    QTest::newRow("a change elsewhere lands") << true;
    QTest::newRow("a change elsewhere fails") << false;
}

void tst_ContentFailures::listsFollowAnnouncedChanges()
{
    QFETCH(bool, lands);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* lesson = addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), 4);
    addLessonWithCards(category, nullptr, QStringLiteral("Gewebe"), 2);
    const int lessonId = lesson->id();
    auto page = openPage(category->id(), lessonId);
    QVERIFY(!page->isReloadNeeded());
    ZRLesson* shown = ZRCurrentSelection::instance()->getCurrentLesson();
    QVERIFY(shown && shown->id() == lessonId);
    const QStringList tree = shownTree(*page->lessonTree()->model());
    const QStringList listed = shownCards(*shown, ZRLearningMethod(0));

    // What another page does: its own copy of the lesson, renamed and moved to box 3.
    ZRLesson copy;
    QVERIFY(ZRLessonQueries::loadLesson(nullptr, lessonId, copy));
    if (!lands) {
        QVERIFY(force(QStringLiteral("ZRLesson"), QStringLiteral("INSERT,UPDATE"), QString()));
        QVERIFY(force(QStringLiteral("ZRFilecardLearningMethod"), QStringLiteral("INSERT,UPDATE"),
                      QString()));
    }
    QCOMPARE(ZRLessonCommands::renameLesson(copy, QStringLiteral("Zellbiologie")).isDone(), lands);
    QCOMPARE(ZRCardCommands::moveLessonCardsToBox(copy, false, ZRLearningMethod(0), 3).isDone(),
             lands);
    QCOMPARE(page->isReloadNeeded(), lands);

    page->reloadView();

    ZRLesson* after = ZRCurrentSelection::instance()->getCurrentLesson();
    QVERIFY(after && after->id() == lessonId);
    if (lands) {
        QCOMPARE(shownTree(*page->lessonTree()->model()), (QStringList{"Zellbiologie", "Gewebe"}));
        QStringList boxes;
        for (const ZRFileCard* card : after->filecards()) {
            boxes << QString::number(card->currentBoxForLearningMethod(ZRLearningMethod(0)));
        }
        QCOMPARE(boxes, (QStringList{"3", "3", "3", "3"}));
    } else {
        // Nothing was announced: the page kept the very objects it showed.
        QCOMPARE(after, shown);
        QCOMPARE(shownTree(*page->lessonTree()->model()), tree);
        QCOMPARE(shownCards(*after, ZRLearningMethod(0)), listed);
    }
    QVERIFY(!page->isReloadNeeded());
}

ZR_WEBENGINE_TEST_MAIN(tst_ContentFailures)
#include "tst_contentfailures.moc"
