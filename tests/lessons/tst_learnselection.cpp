#include "ZRCLTreeItem.h"
#include "ZRCategory.h"
#include "ZRCategoryLessonModel.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabaseInternalEventStore.h"
#include "ZRInternalEventDialog.h"
#include "ZRInternalEventService.h"
#include "ZRLearnSelectionModel.h"
#include "ZRLearningOptions.h"
#include "ZRLesson.h"
#include "ZRLessonDragData.h"
#include "ZRLessonTreeFixture.h"
#include "ZRTextTable.h"
#include "ZRTreeItemDelegate.h"
#include "ZRTreeViewLearnSelection.h"
#include "ZRTreeviewHeaderView.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// The shown titles of the tree, one line per item, indented by depth.
QStringList shownTree(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex(),
                      int depth = 0)
{
    QStringList lines;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        lines << QString(depth * 2, QLatin1Char(' ')) + index.data().toString();
        lines << shownTree(model, index, depth + 1);
    }
    return lines;
}

QList<int> sorted(QList<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Records the notices it is asked to show; answers with the check box as set.
class RecordingNotice : public ZRInternalEventDialog
{
public:
    bool showNotice(const QString& text) override
    {
        texts << text;
        return tick;
    }
    QStringList texts;
    bool tick = false;
};

} // namespace

// The learn-selection tree over a user's content in a real enciphered database:
// copies of the lesson tree's items, drops stored as the category's learn selection
// (also when storage fails), the rebuild from storage, and the tree view with its
// header, Delete key, context menu and favourite switch.
class tst_LearnSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dropStoresTheLessonWithEverythingBelowIt();
    void droppingAMediaLessonChangesNothing();
    void droppingTheSameLessonTwiceKeepsOneCopy();
    void sublessonsGoBelowTheirParentsCopy_data();
    void sublessonsGoBelowTheirParentsCopy();
    void categoryWithoutLearnSelectionGetsOne();
    void dropsThatCannotBeStoredLeaveTheSelection_data();
    void dropsThatCannotBeStoredLeaveTheSelection();
    void rebuildFromStorage();
    void removingALessonRemovesTheCopiesBelowIt();
    void idsAndPositions_data();
    void idsAndPositions();
    void flagsAndFormats();

    void treeViewSetUp();
    void deleteKeyAsksForRemoval();
    void contextMenuShowsTheMenuHandedIn();
    void favouriteSwitch();

private:
    // Category "C": B, then A with A1 and the video AV, then P with P1, P2, P3 and
    // another category "D"; the models over them.
    void build();
    ZRCLTreeItem* source(const ZRLesson* lesson) const;
    bool drop(const QList<const ZRLesson*>& lessons);
    QStringList copyTitles() const { return shownTree(*m_pModel); }

    ZRLessonTreeFixture m_fixture;
    RecordingNotice m_notice;
    std::unique_ptr<ZRCategoryLessonModel> m_pLessons;
    std::unique_ptr<ZRLearnSelectionModel> m_pModel;
    int m_answeredCategory = 0;
    ZRCategory* m_pCategory = nullptr;
    ZRLesson* m_pA = nullptr;
    ZRLesson* m_pA1 = nullptr;
    ZRLesson* m_pAV = nullptr;
    ZRLesson* m_pB = nullptr;
    ZRLesson* m_pP = nullptr;
    ZRLesson* m_pP1 = nullptr;
    ZRLesson* m_pP2 = nullptr;
    ZRLesson* m_pP3 = nullptr;
};

void tst_LearnSelection::initTestCase()
{
    QVERIFY(m_fixture.open());
    ZRDatabaseInternalEventStore::install();
    ZRInternalEventService::instance()->setEventDialog(&m_notice);
}

void tst_LearnSelection::init()
{
    QVERIFY(m_fixture.reset());
    m_notice.texts.clear();
    m_notice.tick = false;
    build();
}

void tst_LearnSelection::cleanup()
{
    m_pModel.reset();
    m_pLessons.reset();
}

void tst_LearnSelection::build()
{
    m_pCategory = m_fixture.addCategory(QStringLiteral("C"));
    m_pB = m_fixture.addLesson(m_pCategory, nullptr, QStringLiteral("B"), 4);
    m_pA = m_fixture.addLesson(m_pCategory, nullptr, QStringLiteral("A"), 2);
    m_pA1 = m_fixture.addLesson(m_pCategory, m_pA, QStringLiteral("A1"), 1);
    m_pAV = m_fixture.addLesson(m_pCategory, m_pA, QStringLiteral("AV"), 0, 2);
    m_pP = m_fixture.addLesson(m_pCategory, nullptr, QStringLiteral("P"));
    m_pP1 = m_fixture.addLesson(m_pCategory, m_pP, QStringLiteral("P1"));
    m_pP2 = m_fixture.addLesson(m_pCategory, m_pP, QStringLiteral("P2"));
    m_pP3 = m_fixture.addLesson(m_pCategory, m_pP, QStringLiteral("P3"));
    m_fixture.addCategory(QStringLiteral("D"));
    ZRCurrentSelection::instance()->setCurrentCategory(m_pCategory);

    m_pLessons = std::make_unique<ZRCategoryLessonModel>();
    m_pLessons->setLessons(m_pCategory, false);
    m_pModel = std::make_unique<ZRLearnSelectionModel>();
    new QAbstractItemModelTester(
        m_pModel.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_pModel.get());
    m_pModel->setLessonTree(m_pLessons.get());
    m_answeredCategory = m_pCategory->id();
    connect(m_pModel.get(), &ZRLearnSelectionModel::signalGetCategory, m_pModel.get(),
            [this](int& category) { category = m_answeredCategory; });
}

ZRCLTreeItem* tst_LearnSelection::source(const ZRLesson* lesson) const
{
    return m_pLessons->findItemByIdRecursive(lesson->id(), m_pLessons->rootItem());
}

bool tst_LearnSelection::drop(const QList<const ZRLesson*>& lessons)
{
    QModelIndexList indexes;
    for (const ZRLesson* lesson : lessons) {
        QModelIndex index;
        m_pLessons->indexOfLessonInTree(index, lesson);
        indexes << index;
    }
    std::unique_ptr<QMimeData> data(m_pLessons->mimeData(indexes));
    // The drop position plays no part.
    return m_pModel->dropMimeData(data.get(), Qt::CopyAction, 3, 0, QModelIndex());
}

void tst_LearnSelection::dropStoresTheLessonWithEverythingBelowIt()
{
    const int category = m_pCategory->id();
    m_fixture.storeSelection(category, 0, {m_pB->id()});
    QVERIFY(drop({m_pA}));
    QCOMPARE(copyTitles(), (QStringList{"A", "  A1"}));
    // Every id below the lesson (media lessons too), merged with the stored ones, sorted.
    QCOMPARE(m_fixture.storedSelection(category, 0),
             (QList<int>{m_pB->id(), m_pA->id(), m_pA1->id(), m_pAV->id()}));
    QList<int> learned{99};
    m_pModel->currentLearnSelection(learned);
    QCOMPARE(learned, (QList<int>{99, m_pA->id(), m_pA1->id()}));
    QCOMPARE(m_fixture.learnSelectionCount(), 1);
    // The copies hold the lessons of the lesson tree.
    QCOMPARE(m_pModel->itemFromIndex(m_pModel->index(0, 0))->lesson(), m_pA);
    QCOMPARE(m_pModel->index(0, 0).data(Qt::UserRole), QVariant(0));
    QVERIFY(!m_pModel->index(0, 0).data(Qt::EditRole).isValid());
}

void tst_LearnSelection::droppingAMediaLessonChangesNothing()
{
    QVERIFY(drop({m_pAV}));
    QCOMPARE(copyTitles(), QStringList());
    QCOMPARE(m_fixture.learnSelectionCount(), 0);
    QVERIFY(m_pModel->dropMimeData(nullptr, Qt::IgnoreAction, -1, 0, QModelIndex()));
    QMimeData other;
    other.setText(QStringLiteral("A"));
    QVERIFY(!m_pModel->dropMimeData(&other, Qt::CopyAction, -1, 0, QModelIndex()));
}

void tst_LearnSelection::droppingTheSameLessonTwiceKeepsOneCopy()
{
    QVERIFY(drop({m_pA}));
    QVERIFY(drop({m_pA, m_pB, m_pA}));
    QCOMPARE(copyTitles(), (QStringList{"B", "A", "  A1"}));
    QCOMPARE(m_fixture.storedSelection(m_pCategory->id(), 0),
             sorted({m_pA->id(), m_pA1->id(), m_pAV->id(), m_pB->id()}));
    QCOMPARE(m_fixture.learnSelectionCount(), 1);
}

void tst_LearnSelection::sublessonsGoBelowTheirParentsCopy_data()
{
    QTest::addColumn<bool>("parentFirst");
    QTest::addColumn<QStringList>("tree");
    QTest::newRow("parent's copy in the tree") << true << QStringList{"P", "  P1", "  P2", "  P3"};
    QTest::newRow("no copy of the parent") << false << QStringList{"P2"};
}

void tst_LearnSelection::sublessonsGoBelowTheirParentsCopy()
{
    QFETCH(bool, parentFirst);
    QFETCH(QStringList, tree);
    if (parentFirst) {
        QVERIFY(drop({m_pP}));
        m_pModel->removeLessonItem(source(m_pP2));
        QCOMPARE(copyTitles(), (QStringList{"P", "  P1", "  P3"}));
    }
    QVERIFY(drop({m_pP2}));
    QCOMPARE(copyTitles(), tree);
}

void tst_LearnSelection::categoryWithoutLearnSelectionGetsOne()
{
    storeCurrentLearnEngine(2);
    const int category = m_pCategory->id();
    m_fixture.storeSelection(category, 0, {m_pB->id()});
    QVERIFY(drop({m_pP1}));
    QCOMPARE(m_fixture.storedSelection(category, 2), QList<int>{m_pP1->id()});
    QCOMPARE(m_fixture.storedSelection(category, 0), QList<int>{m_pB->id()});
    QCOMPARE(m_fixture.learnSelectionCount(), 2);
    storeCurrentLearnEngine(0);
}

void tst_LearnSelection::dropsThatCannotBeStoredLeaveTheSelection_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("look-up fails") << "look-up";
    QTest::newRow("loading the stored lessons fails") << "load";
    QTest::newRow("no category answers") << "category";
}

void tst_LearnSelection::dropsThatCannotBeStoredLeaveTheSelection()
{
    QFETCH(QString, failure);
    const int category = m_pCategory->id();
    const int stored = m_fixture.storeSelection(category, 0, {m_pB->id(), m_pP->id()});
    QVERIFY(stored > 0);
    if (failure == QLatin1String("look-up")) {
        QVERIFY(m_fixture.failLearnSelectionLookUp());
    } else if (failure == QLatin1String("load")) {
        QVERIFY(m_fixture.failLearnSelectionLessonLoad());
    } else {
        m_answeredCategory = -1;
    }
    QVERIFY(drop({m_pA}));
    // The tree shows the drop; storage keeps what it held.
    QCOMPARE(copyTitles(), (QStringList{"A", "  A1"}));
    QCOMPARE(sorted(m_fixture.storedSelection(category, 0)), sorted({m_pB->id(), m_pP->id()}));
    QCOMPARE(m_fixture.learnSelectionCount(), 1);
}

void tst_LearnSelection::rebuildFromStorage()
{
    QVERIFY(drop({m_pB}));
    // As the lessons page rebuilds the tree from the stored ids, parents first.
    m_pModel->clear();
    QCOMPARE(m_pModel->rowCount(), 0);
    for (const ZRLesson* lesson : {m_pA, m_pA1, m_pAV, m_pP2, m_pB}) {
        m_pModel->appendLessonItem(source(lesson));
    }
    QCOMPARE(copyTitles(), (QStringList{"A", "  A1", "P2", "B"}));
    // A lesson appended again leaves its earlier copies and those below it.
    m_pModel->appendLessonItem(source(m_pA));
    QCOMPARE(copyTitles(), (QStringList{"P2", "B", "A"}));
    QList<int> learned;
    m_pModel->currentLearnSelection(learned);
    QCOMPARE(learned, (QList<int>{m_pP2->id(), m_pB->id(), m_pA->id()}));
}

void tst_LearnSelection::removingALessonRemovesTheCopiesBelowIt()
{
    m_pModel->appendLessonItem(source(m_pP1));
    m_pModel->appendLessonItem(source(m_pP3));
    m_pModel->appendLessonItem(source(m_pB));
    QCOMPARE(copyTitles(), (QStringList{"P1", "P3", "B"}));
    QPointer<ZRCLTreeItem> copyOfP1(m_pModel->itemFromIndex(m_pModel->index(0, 0)));
    const QPersistentModelIndex kept(m_pModel->index(2, 0));

    // P has no copy of its own; the copies of its sub-lessons go.
    m_pModel->removeLessonItem(source(m_pP));
    QCOMPARE(copyTitles(), QStringList{"B"});
    QCOMPARE(kept.row(), 0);
    // A copy that left the tree lasts until control returns to the event loop.
    QVERIFY(copyOfP1);
    QCOMPARE(copyOfP1->lesson(), m_pP1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!copyOfP1);
    // Items of the lesson tree are never touched.
    QCOMPARE(source(m_pP1)->lesson(), m_pP1);
}

void tst_LearnSelection::idsAndPositions_data()
{
    QTest::addColumn<int>("orderId");
    QTest::addColumn<int>("position");
    QTest::newRow("before all") << -1 << 0;
    QTest::newRow("after an equal order id") << 0 << 1;
    QTest::newRow("in the middle") << 1 << 2;
    QTest::newRow("after all") << 5 << 3;
}

void tst_LearnSelection::idsAndPositions()
{
    QFETCH(int, orderId);
    QFETCH(int, position);
    QList<int> ids{7};
    m_pModel->collectLessonIds(source(m_pA), ids);
    QCOMPARE(ids, (QList<int>{7, m_pA1->id(), m_pAV->id()}));
    int counted = 0;
    // P's sub-lessons have the order ids 0, 1, 2.
    m_pModel->insertPosition(orderId, counted, source(m_pP));
    QCOMPARE(counted, position);
    QVERIFY(ZRLearnSelectionModel::isLearnable(m_pA));
    QVERIFY(!ZRLearnSelectionModel::isLearnable(m_pAV));
}

void tst_LearnSelection::flagsAndFormats()
{
    QVERIFY(drop({m_pB}));
    const Qt::ItemFlags flags = m_pModel->flags(m_pModel->index(0, 0));
    QVERIFY(flags & Qt::ItemIsDragEnabled);
    QVERIFY(flags & Qt::ItemIsDropEnabled);
    QVERIFY(flags & Qt::ItemIsSelectable);
    QVERIFY(!(flags & Qt::ItemIsEditable));
    QCOMPARE(m_pModel->flags(QModelIndex()), Qt::ItemFlags(Qt::ItemIsDropEnabled));
    QCOMPARE(m_pModel->mimeTypes(), QStringList{"application/lesson"});
    QCOMPARE(m_pModel->supportedDropActions(), Qt::CopyAction | Qt::MoveAction);
    // Without a lesson tree a drop adds nothing.
    m_pModel->setLessonTree(nullptr);
    QVERIFY(drop({m_pA}));
    QCOMPARE(copyTitles(), QStringList{"B"});
}

void tst_LearnSelection::treeViewSetUp()
{
    ZRTreeViewLearnSelection view;
    view.setModel(m_pModel.get());
    ZRTreeviewHeaderView* header = view.headerView();
    QCOMPARE(view.header(), static_cast<QHeaderView*>(header));
    QCOMPARE(header->titleLabel()->text(), ZRTextTable::text(9290));
    QCOMPARE(header->favouriteButton()->toolTip(), ZRTextTable::text(18954));
    QVERIFY(!ZRTextTable::text(9290).isEmpty());
    QVERIFY(!header->sectionsMovable());
    QVERIFY(view.rootIsDecorated());
    QVERIFY(qobject_cast<ZRTreeItemDelegate*>(view.itemDelegate()));
    header->setTitle(QStringLiteral("x"));
    header->setButtonToolTip(QStringLiteral("y"));
    view.retranslate();
    QCOMPARE(header->titleLabel()->text(), ZRTextTable::text(9290));
    QCOMPARE(header->favouriteButton()->toolTip(), ZRTextTable::text(18954));
}

void tst_LearnSelection::deleteKeyAsksForRemoval()
{
    QVERIFY(drop({m_pB}));
    QVERIFY(drop({m_pP}));
    ZRTreeViewLearnSelection view;
    view.setModel(m_pModel.get());
    QSignalSpy asked(&view, &ZRTreeViewLearnSelection::signalDeleteItemFromLearnSelection);
    QVERIFY(!view.currentIndex().isValid());
    QTest::keyClick(&view, Qt::Key_Delete);
    QCOMPARE(asked.count(), 1);
    // No keyboard navigation of its own.
    view.setCurrentIndex(m_pModel->index(0, 0));
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_End);
    QCOMPARE(view.currentIndex(), m_pModel->index(0, 0));
    QCOMPARE(asked.count(), 1);
}

void tst_LearnSelection::contextMenuShowsTheMenuHandedIn()
{
    ZRTreeViewLearnSelection view;
    view.resize(300, 200);
    view.show();
    QVERIFY(view.contextMenu());
    QVERIFY(view.contextMenu()->actions().isEmpty());

    QMenu menu;
    menu.addAction(QStringLiteral("Remove"));
    view.setContextMenu(&menu);
    QCOMPARE(view.contextMenu(), &menu);
    QWidget* shown = nullptr;
    QPoint shownAt;
    QTimer::singleShot(0, [&]() {
        shown = QApplication::activePopupWidget();
        if (shown) {
            shownAt = shown->pos();
            shown->close();
        }
    });
    const QPoint globalPos = view.mapToGlobal(QPoint(20, 30));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 30), globalPos);
    QApplication::sendEvent(view.viewport(), &event);
    QCOMPARE(shown, &menu);
    QCOMPARE(shownAt, globalPos);
}

void tst_LearnSelection::favouriteSwitch()
{
    ZRTreeViewLearnSelection view;
    ZRTreeviewHeaderView* header = view.headerView();
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    QCOMPARE(selection->learnSelectionFilterMode(), ALL_FILECARDS);

    header->favouriteButton()->click();
    QCOMPARE(m_notice.texts, QStringList{ZRTextTable::text(30673)});
    QVERIFY(!ZRTextTable::text(30673).isEmpty());
    QCOMPARE(selection->learnSelectionFilterMode(), FAVOURITE_FILECARDS);
    header->favouriteButton()->click();
    QCOMPARE(m_notice.texts.size(), 1);
    QCOMPARE(selection->learnSelectionFilterMode(), ALL_FILECARDS);
    // Once the learner ticks the box, the notice stays away.
    m_notice.tick = true;
    header->favouriteButton()->click();
    header->favouriteButton()->click();
    header->favouriteButton()->click();
    QCOMPARE(m_notice.texts.size(), 2);
    QCOMPARE(selection->learnSelectionFilterMode(), FAVOURITE_FILECARDS);
}

QTEST_MAIN(tst_LearnSelection)
#include "tst_learnselection.moc"
