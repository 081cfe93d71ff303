#include "ZRCLTreeCategoryItem.h"
#include "ZRCLTreeItemLearnSelection.h"
#include "ZRCLTreeLessonItem.h"
#include "ZRCategory.h"
#include "ZRCategoryLessonModel.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDialogWatch.h"
#include "ZRException.h"
#include "ZRFileCard.h"
#include "ZRFilecardUserdata.h"
#include "ZRLessonDragData.h"
#include "ZRLessonTreeFixture.h"
#include "ZRTextTable.h"
#include "ZRTreeModel.h"
#include "ZRUser.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

QString text(qint64 id)
{
    return ZRTextTable::text(id);
}

QImage imageOf(const QVariant& icon)
{
    return icon.value<QIcon>().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage resourceImage(const QString& path)
{
    return QIcon(path).pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
}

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

QStringList titlesOf(const QList<ZRLesson*>& lessons)
{
    QStringList titles;
    for (const ZRLesson* lesson : lessons) {
        titles << lesson->title();
    }
    return titles;
}

std::unique_ptr<QMimeData> dragOf(const QList<ZRLessonDragData::Record>& records)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(ZRLessonDragData::mimeType(), ZRLessonDragData::encode(records));
    return data;
}

constexpr int kResponderTurns = 20;

} // namespace

// The items and models of the category and lesson trees over a user's content in a
// real enciphered database: titles and roles, the category list, renaming and
// drag and drop, each model watched by Qt's model tester.
class tst_LessonTreeModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void lessonTitles_data();
    void lessonTitles();
    void categoriesShowDisplayTitlesAndKeepTheirOwn();
    void rolesOfTheItems();
    void emptyModelAndPositions_data();
    void emptyModelAndPositions();
    void searchFindsTheFirstItemInPreOrder();
    void objectOfAnInvalidIndexThrows();
    void lessonsBelowATopEntry();
    void addsAndRemovesLessons();
    void rename_data();
    void rename();
    void refusedRenameKeepsTheTitle();
    void renameThatCannotBeStoredIsTakenBack();
    void dragCarriesLessonIds();
    void dropsThatChangeNothing_data();
    void dropsThatChangeNothing();
    void reorderingStoresTheTreeOrder();
    void dropIntoALessonMakesTheTitleUnique();
    void dropOntoTheEmptySpaceMakesATopLesson();
    void dropsIntoReadOnlyOrMissingCategoriesAreSwallowed_data();
    void dropsIntoReadOnlyOrMissingCategoriesAreSwallowed();

private:
    ZRCategoryLessonModel* newModel();
    // A category "C" with the top lessons A (A1, A2), B and C, current in the selection.
    void buildCategory();
    ZRCLTreeItem* itemOf(ZRCategoryLessonModel& model, const ZRLesson* lesson);
    QModelIndex indexOf(ZRCategoryLessonModel& model, const ZRLesson* lesson);

    ZRLessonTreeFixture m_fixture;
    std::unique_ptr<ZRCategoryLessonModel> m_pModel;
    ZRCategory* m_pCategory = nullptr;
    ZRLesson* m_pA = nullptr;
    ZRLesson* m_pA1 = nullptr;
    ZRLesson* m_pA2 = nullptr;
    ZRLesson* m_pB = nullptr;
    ZRLesson* m_pC = nullptr;
};

void tst_LessonTreeModels::initTestCase()
{
    QVERIFY(m_fixture.open());
}

void tst_LessonTreeModels::init()
{
    m_pModel.reset();
    QVERIFY(m_fixture.reset());
}

ZRCategoryLessonModel* tst_LessonTreeModels::newModel()
{
    m_pModel = std::make_unique<ZRCategoryLessonModel>();
    new QAbstractItemModelTester(
        m_pModel.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_pModel.get());
    return m_pModel.get();
}

void tst_LessonTreeModels::buildCategory()
{
    m_pCategory = m_fixture.addCategory(QStringLiteral("C"));
    m_pA = m_fixture.addLesson(m_pCategory, nullptr, QStringLiteral("A"), 3);
    m_pA1 = m_fixture.addLesson(m_pCategory, m_pA, QStringLiteral("A1"), 1);
    m_pA2 = m_fixture.addLesson(m_pCategory, m_pA, QStringLiteral("A2"));
    m_pB = m_fixture.addLesson(m_pCategory, nullptr, QStringLiteral("B"), 5);
    m_pC = m_fixture.addLesson(m_pCategory, nullptr, QStringLiteral("C"));
    ZRCurrentSelection::instance()->setCurrentCategory(m_pCategory);
}

ZRCLTreeItem* tst_LessonTreeModels::itemOf(ZRCategoryLessonModel& model, const ZRLesson* lesson)
{
    return model.findItemByIdRecursive(lesson->id(), model.rootItem());
}

QModelIndex tst_LessonTreeModels::indexOf(ZRCategoryLessonModel& model, const ZRLesson* lesson)
{
    QModelIndex index;
    model.indexOfLessonInTree(index, lesson);
    return index;
}

void tst_LessonTreeModels::lessonTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<qlonglong>("exam");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("common content without exam") << "Common Content" << 0LL << false;
    QTest::newRow("common content of an exam") << "Common Content" << 7LL << true;
    QTest::newRow("German common content of an exam") << "Allgemeine Inhalte" << 7LL << true;
    QTest::newRow("other letter case") << "common content" << 7LL << false;
    QTest::newRow("longer title") << "Common Content 2" << 7LL << false;
    QTest::newRow("ordinary lesson of an exam") << "Anatomy" << 7LL << false;
}

void tst_LessonTreeModels::lessonTitles()
{
    QFETCH(QString, title);
    QFETCH(qlonglong, exam);
    QFETCH(bool, replaced);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Exam"), false, exam != 0);
    ZRLesson* lesson = m_fixture.addLesson(category, nullptr, title);
    lesson->setLearnGroupExam(exam);
    const QString expected = replaced ? text(13620) : title;
    QVERIFY(!text(13620).isEmpty());
    QCOMPARE(lesson->displayTitle(), expected);

    ZRCategoryLessonModel* model = newModel();
    model->setLessons(category, false);
    const QModelIndex index = model->index(0, 0);
    QCOMPARE(index.data(Qt::DisplayRole).toString(), expected);
    // Editing starts from the lesson's own title.
    QCOMPARE(index.data(Qt::EditRole).toString(), title);
}

void tst_LessonTreeModels::categoriesShowDisplayTitlesAndKeepTheirOwn()
{
    m_fixture.addCategory(QStringLiteral("Biology\nand|more\r"));
    m_fixture.addCategory(QStringLiteral("Shop one"), true, false);
    m_fixture.addCategory(QStringLiteral("Shop two"), true, false);
    m_fixture.addCategory(QStringLiteral("Exam"), false, true);
    m_fixture.addCategory(QStringLiteral("Bought exam"), true, true);
    ZRCategoryLessonModel* model = newModel();
    model->setCategories(&m_fixture.user());

    const QStringList shown{QStringLiteral("Biologyandmore"), text(8133), text(8133), text(11971),
                            text(11971)};
    QCOMPARE(shownTree(*model), shown);
    const QString folder = QStringLiteral(":/images/recources/img/assets/icons/ordner_24x24.png");
    const QString bought =
        QStringLiteral(":/images/recources/img/assets/icons/ordner_gekauft_24x24.png");
    const QString group =
        QStringLiteral(":/images/recources/img/assets/icons/ordner_lerngruppen_24x24.png");
    const QStringList icons{folder, bought, bought, group, group};
    for (int row = 0; row < icons.size(); ++row) {
        const QImage expected = resourceImage(icons.at(row));
        QVERIFY(!expected.isNull());
        QCOMPARE(imageOf(model->index(row, 0).data(Qt::DecorationRole)), expected);
    }

    // The categories keep their titles, in memory and when they are stored again.
    const QList<ZRCategory*> categories = m_fixture.user().categories();
    QCOMPARE(categories.at(0)->title(), QStringLiteral("Biology\nand|more\r"));
    QCOMPARE(categories.at(1)->title(), QStringLiteral("Shop one"));
    QCOMPARE(categories.at(2)->title(), QStringLiteral("Shop two"));
    QVERIFY(getDatabase()->storeCategory(categories.at(2), 1));
    QCOMPARE(m_fixture.scalar(QStringLiteral("SELECT COUNT(*) FROM ZRCategory WHERE title = "
                                             "'Shop two'")),
             1);
    QCOMPARE(m_fixture.user().categoryByTitle(QStringLiteral("Shop two")), categories.at(2));
    // A category item is no lesson and gives no lesson.
    QCOMPARE(model->lesson(model->index(1, 0)), nullptr);
    QCOMPARE(model->objectFromIndex(model->index(1, 0)), categories.at(1));
}

void tst_LessonTreeModels::rolesOfTheItems()
{
    buildCategory();
    auto* favourite = m_pB->createFileCard(QString(), QString(), QString(), QString());
    favourite->userdata().setIs_favourite(true);
    m_pB->createFileCard(QString(), QString(), QString(), QString());
    m_pB->setFilecardCount(5);
    ZRCategoryLessonModel* model = newModel();
    model->setLessons(m_pCategory, false);
    const QModelIndex b = indexOf(*model, m_pB);

    QCOMPARE(b.data(Qt::UserRole), QVariant(5));
    ZRCurrentSelection::instance()->setLessonTreeFilterMode(FAVOURITE_FILECARDS);
    QCOMPARE(b.data(Qt::UserRole), QVariant(1));
    ZRCurrentSelection::instance()->setLessonTreeFilterMode(ALL_FILECARDS);
    QCOMPARE(b.data(Qt::DecorationRole).value<QIcon>().isNull(), true);
    QVERIFY(!b.data(Qt::ToolTipRole).isValid());
    QVERIFY(!model->data(QModelIndex(), Qt::DisplayRole).isValid());

    // A learn-selection copy is no lesson item.
    ZRCLTreeItemLearnSelection copy(itemOf(*model, m_pA), nullptr);
    QVERIFY(!copy.inherits("ZRCLTreeLessonItem"));
    QCOMPARE(copy.title(), QStringLiteral("A"));
    QCOMPARE(copy.lesson(), m_pA);
    QCOMPARE(copy.childCount(), 2);
    ZRTreeModel plain;
    copy.setParent(nullptr);
    auto* held = new ZRCLTreeItemLearnSelection(itemOf(*model, m_pA), plain.rootItem());
    plain.rootItem()->appendChild(held);
    const QModelIndex copyIndex = plain.index(0, 0);
    QCOMPARE(copyIndex.data(Qt::UserRole), QVariant(0));
    QVERIFY(!copyIndex.data(Qt::EditRole).isValid());
    QCOMPARE(copyIndex.data(Qt::DisplayRole).toString(), QStringLiteral("A"));

    // An item without lesson, as insertRows makes it.
    QVERIFY(model->insertRows(model->rowCount(), 1));
    const QModelIndex empty = model->index(model->rowCount() - 1, 0);
    QCOMPARE(empty.data().toString(), text(6014));
    QVERIFY(!text(6014).isEmpty());
    QVERIFY(!empty.data(Qt::EditRole).isValid());
    QCOMPARE(empty.data(Qt::UserRole), QVariant(0));
}

void tst_LessonTreeModels::emptyModelAndPositions_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("first") << 0 << QStringList{"new", "x", "y"};
    QTest::newRow("last existing") << 1 << QStringList{"x", "new", "y"};
    QTest::newRow("child count appends") << 2 << QStringList{"x", "y", "new"};
    QTest::newRow("past the end appends") << 9 << QStringList{"x", "y", "new"};
    QTest::newRow("negative appends") << -1 << QStringList{"x", "y", "new"};
}

void tst_LessonTreeModels::emptyModelAndPositions()
{
    QFETCH(int, position);
    QFETCH(QStringList, order);
    ZRTreeModel model;
    QVERIFY(!model.index(0, 0).isValid());
    QCOMPARE(model.rowCount(), 0);

    ZRLesson x, y, added;
    x.setTitle(QStringLiteral("x"));
    y.setTitle(QStringLiteral("y"));
    added.setTitle(QStringLiteral("new"));
    ZRCLTreeItem* root = model.rootItem();
    root->appendChild(new ZRCLTreeLessonItem(&x, root, false));
    root->appendChild(new ZRCLTreeLessonItem(&y, root, false));
    root->insertChild(new ZRCLTreeLessonItem(&added, root, false), position);
    QCOMPARE(shownTree(model), order);
    // There is no second column.
    QVERIFY(!model.index(0, 1).isValid());
    QCOMPARE(root->child(0)->row(), 0);
    QCOMPARE(root->row(), 0);
}

void tst_LessonTreeModels::searchFindsTheFirstItemInPreOrder()
{
    ZRLesson a, b, shared;
    a.setId(1);
    b.setId(2);
    shared.setId(3);
    ZRTreeModel model;
    ZRCLTreeItem* root = model.rootItem();
    auto* first = new ZRCLTreeLessonItem(&a, root, false);
    root->appendChild(first);
    auto* deep = new ZRCLTreeLessonItem(&shared, first, false);
    first->appendChild(deep);
    auto* later = new ZRCLTreeLessonItem(&shared, root, false);
    root->appendChild(later);
    root->appendChild(new ZRCLTreeLessonItem(&b, root, false));

    QCOMPARE(model.findItemByIdRecursive(3, root), deep);
    QCOMPARE(model.findItemById(3, root), deep);
    QCOMPARE(model.findItemByIdRecursive(2, root)->lesson(), &b);
    QCOMPARE(model.findItemByIdRecursive(9, root), nullptr);
    QCOMPARE(model.findItemByIdRecursive(3, later), nullptr);

    // Taking an item out detaches it without deleting it.
    QPointer<ZRCLTreeItem> watched(first);
    QVERIFY(root->removeChild(first));
    QVERIFY(!root->removeChild(first));
    QVERIFY(watched);
    QCOMPARE(first->row(), -1);
    QCOMPARE(model.findItemByIdRecursive(3, root), later);
    ZRCLTreeItem::removeAllChildren(first);
    QCOMPARE(first->childCount(), 0);
    QCOMPARE(deep->parent(), first);
}

void tst_LessonTreeModels::objectOfAnInvalidIndexThrows()
{
    ZRCategoryLessonModel* model = newModel();
    try {
        model->objectFromIndex(QModelIndex());
        QFAIL("no exception for an invalid index");
    } catch (const ZRException& exception) {
        QCOMPARE(int(exception.errorCode()), int(ZRException::InvalidTreeIndex));
        QVERIFY(QString::fromUtf8(exception.what()).contains(text(26162)));
    }
    QCOMPARE(model->lesson(QModelIndex()), nullptr);
    QCOMPARE(model->itemFromIndex(QModelIndex()), nullptr);
    QVERIFY(!model->headerData(0, Qt::Horizontal).isValid());
}

void tst_LessonTreeModels::lessonsBelowATopEntry()
{
    buildCategory();
    ZRCategoryLessonModel* model = newModel();
    model->setLessons(m_pCategory, true);
    QCOMPARE(shownTree(*model),
             (QStringList{text(31749), "  A", "    A1", "    A2", "  B", "  C"}));
    const QModelIndex top = model->index(0, 0);
    QCOMPARE(model->lesson(top)->id(), -1);
    QCOMPARE(model->lesson(top), &model->topLesson());
    QCOMPARE(model->lesson(model->index(1, 0, top)), m_pB);
    // The look-ups answer the indexes below the top entry.
    QModelIndex belowTop;
    QVERIFY(model->indexOfLesson(belowTop, m_pA1));
    QCOMPARE(belowTop, model->index(0, 0, model->index(0, 0, top)));
    QVERIFY(model->indexOfLessonInTree(belowTop, m_pC));
    QCOMPARE(belowTop, model->index(2, 0, top));

    // The top entry travels in no drag: it is no stored lesson.
    std::unique_ptr<QMimeData> data(model->mimeData({top}));
    QVERIFY(ZRLessonDragData::decode(data->data(ZRLessonDragData::mimeType())).isEmpty());
    // And nothing is dropped onto it.
    const QStringList before = m_fixture.storedLessons(m_pCategory->id());
    std::unique_ptr<QMimeData> dragC(model->mimeData({model->index(2, 0, top)}));
    QVERIFY(model->dropMimeData(dragC.get(), Qt::MoveAction, -1, 0, top));
    QCOMPARE(m_fixture.storedLessons(m_pCategory->id()), before);
    QVERIFY(!model->topLesson().hasSublessons());

    model->setLessons(m_pCategory, false);
    QCOMPARE(shownTree(*model), (QStringList{"A", "  A1", "  A2", "B", "C"}));
    QModelIndex found;
    QVERIFY(model->indexOfLesson(found, m_pA2));
    QCOMPARE(found, model->index(1, 0, model->index(0, 0)));
}

void tst_LessonTreeModels::addsAndRemovesLessons()
{
    buildCategory();
    ZRCategoryLessonModel* model = newModel();
    model->setLessons(m_pCategory, false);
    QCOMPARE(model->addLesson(nullptr, QModelIndex()), -1);

    ZRLesson* added = m_fixture.addLesson(m_pCategory, m_pA, QStringLiteral("A3"));
    const QModelIndex a = indexOf(*model, m_pA);
    QCOMPARE(model->addLesson(added, a), 2);
    QCOMPARE(shownTree(*model), (QStringList{"A", "  A1", "  A2", "  A3", "B", "C"}));
    QModelIndex found;
    QVERIFY(model->indexOfLessonInTree(found, added));
    QCOMPARE(found, model->index(2, 0, a));
    // A new top item is not among the items of the last setLessons.
    ZRLesson* top = m_fixture.addLesson(m_pCategory, nullptr, QStringLiteral("D"));
    QCOMPARE(model->addLesson(top, QModelIndex()), 3);
    QVERIFY(!model->indexOfLesson(found, top));
    QVERIFY(model->indexOfLessonInTree(found, top));
    QVERIFY(model->removeLessonRow(3, QModelIndex()));

    // Removing a top lesson: announced first, then gone from tree and category.
    QSignalSpy removed(model, &ZRCategoryLessonModel::signalLessonRemoved);
    const int aId = m_pA->id();
    model->removeLesson(0, QModelIndex(), m_pA, m_pCategory);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().first().toUInt(), uint(aId));
    QCOMPARE(shownTree(*model), (QStringList{"B", "C"}));
    QCOMPARE(titlesOf(m_pCategory->lessons()), (QStringList{"B", "C", "D"}));
    QVERIFY(!m_pA->hasSublessons());
    // The lessons after it keep their places.
    QCOMPARE(m_fixture.storedOrderId(m_pB->id()), 1);
    QCOMPARE(m_fixture.storedOrderId(m_pC->id()), 2);
    // Once the lesson is deleted, the look-ups no longer meet it.
    delete m_pA;
    m_pA = nullptr;
    ZRLesson stranger;
    stranger.setId(aId);
    QVERIFY(!model->indexOfLesson(found, &stranger));
    QVERIFY(model->indexOfLesson(found, m_pC));
    QCOMPARE(found, model->index(1, 0));
    QVERIFY(!model->removeLessonRow(7, QModelIndex()));
}

void tst_LessonTreeModels::rename_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("message");
    QTest::addColumn<bool>("stored");
    QTest::newRow("new title") << int(Qt::EditRole) << "Anatomy" << true << false << true;
    QTest::newRow("254 characters")
        << int(Qt::EditRole) << QString(254, QLatin1Char('x')) << true << false << true;
    QTest::newRow("255 characters")
        << int(Qt::EditRole) << QString(255, QLatin1Char('x')) << false << true << false;
    QTest::newRow("empty") << int(Qt::EditRole) << QString() << false << false << false;
    QTest::newRow("display role") << int(Qt::DisplayRole) << "Anatomy" << false << false << false;
    QTest::newRow("other role") << int(Qt::UserRole) << "Anatomy" << false << false << false;
    QTest::newRow("quote and percent")
        << int(Qt::EditRole) << "It's 100% %1" << true << false << true;
}

void tst_LessonTreeModels::rename()
{
    QFETCH(int, role);
    QFETCH(QString, title);
    QFETCH(bool, accepted);
    QFETCH(bool, message);
    QFETCH(bool, stored);
    buildCategory();
    ZRCategoryLessonModel* model = newModel();
    model->setLessons(m_pCategory, false);
    const QModelIndex a1 = indexOf(*model, m_pA1);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy clashes(model, &ZRCategoryLessonModel::signalLessonTitleAlreadyInUse);

    ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
    QCOMPARE(model->setData(a1, title, role), accepted);
    QCOMPARE(watch.shown() > 0, message);
    if (message) {
        QCOMPARE(watch.labelText(QStringLiteral("label")), text(14874));
    }
    QCOMPARE(m_pA1->title(), stored ? title : QStringLiteral("A1"));
    QCOMPARE(m_fixture.storedTitle(m_pA1->id()), stored ? title : QStringLiteral("A1"));
    QCOMPARE(changed.count(), stored ? 1 : 0);
    QCOMPARE(clashes.count(), 0);
    QCOMPARE(a1.data().toString(), m_pA1->title());
}

void tst_LessonTreeModels::refusedRenameKeepsTheTitle()
{
    buildCategory();
    ZRCategoryLessonModel* model = newModel();
    model->setLessons(m_pCategory, false);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy clashes(model, &ZRCategoryLessonModel::signalLessonTitleAlreadyInUse);

    // A sibling's title (storage decides) and a title in use elsewhere.
    QVERIFY(model->setData(indexOf(*model, m_pA1), QStringLiteral("A2")));
    QCOMPARE(clashes.count(), 1);
    QCOMPARE(clashes.first().first().toString(), QStringLiteral("A2"));
    QCOMPARE(m_pA1->title(), QStringLiteral("A1"));
    QCOMPARE(m_fixture.storedTitle(m_pA1->id()), QStringLiteral("A1"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(model->setData(indexOf(*model, m_pA1), QStringLiteral("B")));
    QCOMPARE(m_pA1->title(), QStringLiteral("B"));
    QCOMPARE(clashes.count(), 1);

    // A category item keeps its title, and the change is still announced.
    ZRCategoryLessonModel categories;
    categories.setCategories(&m_fixture.user());
    QSignalSpy categoryChanged(&categories, &QAbstractItemModel::dataChanged);
    QVERIFY(categories.setData(categories.index(0, 0), QStringLiteral("Renamed")));
    QCOMPARE(m_pCategory->title(), QStringLiteral("C"));
    QCOMPARE(categoryChanged.count(), 1);
}

void tst_LessonTreeModels::renameThatCannotBeStoredIsTakenBack()
{
    buildCategory();
    ZRCategoryLessonModel* model = newModel();
    model->setLessons(m_pCategory, false);
    QVERIFY(m_fixture.failLessonWritesTitled(QStringLiteral("Locked")));
    ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
    QVERIFY(!model->setData(indexOf(*model, m_pB), QStringLiteral("Locked")));
    QVERIFY(watch.shown());
    QCOMPARE(watch.labelText(QStringLiteral("label")), text(7300));
    QCOMPARE(m_pB->title(), QStringLiteral("B"));
    QCOMPARE(indexOf(*model, m_pB).data().toString(), QStringLiteral("B"));
    QCOMPARE(m_fixture.storedTitle(m_pB->id()), QStringLiteral("B"));
}

void tst_LessonTreeModels::dragCarriesLessonIds()
{
    buildCategory();
    ZRCategoryLessonModel* model = newModel();
    model->setLessons(m_pCategory, false);
    const QModelIndex b = indexOf(*model, m_pB);
    const QModelIndex a2 = indexOf(*model, m_pA2);
    std::unique_ptr<QMimeData> data(model->mimeData({b, QModelIndex(), a2}));
    QCOMPARE(data->formats(), QStringList{ZRLessonDragData::mimeType()});
    const QList<ZRLessonDragData::Record> records =
        ZRLessonDragData::decode(data->data(ZRLessonDragData::mimeType()));
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).lessonId, m_pB->id());
    QCOMPARE(records.at(0).row, 1);
    QCOMPARE(records.at(0).text, QStringLiteral("B"));
    QCOMPARE(records.at(1).lessonId, m_pA2->id());
    QCOMPARE(records.at(1).row, 1);
    QCOMPARE(records.at(1).column, 0);
    QCOMPARE(model->mimeTypes(),
             (QStringList{"text/plain", "application/lesson", "application/filecard"}));

    // The flags: everything on the items, drops only onto the empty space.
    QCOMPARE(model->flags(b), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                                  Qt::ItemIsDropEnabled | Qt::ItemIsEnabled);
    QCOMPARE(model->flags(QModelIndex()), Qt::ItemFlags(Qt::ItemIsDropEnabled));
    QCOMPARE(model->supportedDropActions(), Qt::CopyAction | Qt::MoveAction | Qt::TargetMoveAction);

    // A cut-off record and what follows is dropped; garbage gives nothing.
    QByteArray cut = data->data(ZRLessonDragData::mimeType());
    cut.chop(3);
    QCOMPARE(ZRLessonDragData::decode(cut).size(), 1);
    QVERIFY(ZRLessonDragData::decode(QByteArray("\xff\xff\xff", 3)).isEmpty());
}

void tst_LessonTreeModels::dropsThatChangeNothing_data()
{
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("row");
    QTest::newRow("onto itself") << "A"
                                 << "A" << -1;
    QTest::newRow("onto its own sublesson") << "A"
                                            << "A1" << -1;
    QTest::newRow("into its own sublesson at a row") << "A"
                                                     << "A2" << 0;
    QTest::newRow("onto its own parent") << "A1"
                                         << "A" << -1;
    QTest::newRow("onto a media lesson") << "B"
                                         << "Video" << -1;
    QTest::newRow("a lesson of another tree") << "Foreign"
                                              << "B" << -1;
    QTest::newRow("no lesson data") << ""
                                    << "B" << -1;
}

void tst_LessonTreeModels::dropsThatChangeNothing()
{
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(int, row);
    buildCategory();
    ZRLesson* video = m_fixture.addLesson(m_pCategory, nullptr, QStringLiteral("Video"), 0, 6);
    ZRCategory* other = m_fixture.addCategory(QStringLiteral("Other"));
    ZRLesson* foreign = m_fixture.addLesson(other, nullptr, QStringLiteral("Foreign"));
    const QHash<QString, ZRLesson*> lessons{{"A", m_pA}, {"A1", m_pA1},    {"A2", m_pA2},
                                            {"B", m_pB}, {"Video", video}, {"Foreign", foreign}};
    ZRCategoryLessonModel* model = newModel();
    model->setLessons(m_pCategory, false);
    const QStringList treeBefore = shownTree(*model);
    const QStringList storedBefore = m_fixture.storedLessons(m_pCategory->id());
    QSignalSpy dropped(model, &ZRCategoryLessonModel::signalLessonDragAndDropped);

    std::unique_ptr<QMimeData> data;
    if (dragged.isEmpty()) {
        data = std::make_unique<QMimeData>();
        data->setText(QStringLiteral("B"));
    } else {
        data = dragOf({{lessons.value(dragged)->id(), 0, 0, dragged}});
    }
    const bool result =
        model->dropMimeData(data.get(), Qt::MoveAction, row, 0, indexOf(*model, lessons[target]));
    QCOMPARE(result, !dragged.isEmpty());
    QCOMPARE(shownTree(*model), treeBefore);
    QCOMPARE(m_fixture.storedLessons(m_pCategory->id()), storedBefore);
    QCOMPARE(titlesOf(m_pCategory->lessons()), (QStringList{"A", "B", "C", "Video"}));
    QCOMPARE(titlesOf(m_pA->sublessons()), (QStringList{"A1", "A2"}));
    QVERIFY(dropped.count() <= 1);
    QVERIFY(model->dropMimeData(data.get(), Qt::IgnoreAction, row, 0, QModelIndex()));
}

void tst_LessonTreeModels::reorderingStoresTheTreeOrder()
{
    buildCategory();
    ZRCategoryLessonModel* model = newModel();
    model->setLessons(m_pCategory, false);
    QSignalSpy dropped(model, &ZRCategoryLessonModel::signalLessonDragAndDropped);

    // Views keep their indexes through the announced changes.
    const QPersistentModelIndex keptB(indexOf(*model, m_pB));
    const QPersistentModelIndex keptA2(indexOf(*model, m_pA2));
    const QPersistentModelIndex movedA1(indexOf(*model, m_pA1));

    // C between nothing and A (row 0), then A1 behind A2.
    std::unique_ptr<QMimeData> dragC(model->mimeData({indexOf(*model, m_pC)}));
    QVERIFY(model->dropMimeData(dragC.get(), Qt::MoveAction, 0, 0, QModelIndex()));
    QCOMPARE(keptB.row(), 2);
    QCOMPARE(keptB.data().toString(), QStringLiteral("B"));
    std::unique_ptr<QMimeData> dragA1(model->mimeData({indexOf(*model, m_pA1)}));
    QVERIFY(model->dropMimeData(dragA1.get(), Qt::MoveAction, 2, 0, indexOf(*model, m_pA)));
    QCOMPARE(dropped.count(), 2);
    QCOMPARE(keptA2.row(), 0);
    QCOMPARE(keptA2.data().toString(), QStringLiteral("A2"));
    QVERIFY(!movedA1.isValid());

    QCOMPARE(shownTree(*model), (QStringList{"C", "A", "  A2", "  A1", "B"}));
    // Only the moved lessons took new places: C below A, A1 after A2.
    QCOMPARE(m_fixture.storedLessons(m_pCategory->id()),
             (QStringList{"C:-1:-", "A:0:-", "B:1:-", "A2:1:A", "A1:2:A"}));
    QCOMPARE(ZRCurrentSelection::instance()->getCurrentLesson(), m_pA1);
    // The business objects follow, so the next rebuild shows the same tree.
    QCOMPARE(titlesOf(m_pCategory->lessons()), (QStringList{"C", "A", "B"}));
    QCOMPARE(titlesOf(m_pA->sublessons()), (QStringList{"A2", "A1"}));
    QCOMPARE(m_pC->orderID(), -1);
    model->setLessons(m_pCategory, false);
    QCOMPARE(shownTree(*model), (QStringList{"C", "A", "  A2", "  A1", "B"}));
    QCOMPARE(m_pA1->parent(), m_pA);
    QCOMPARE(m_pC->parent(), m_pCategory);
}

void tst_LessonTreeModels::dropIntoALessonMakesTheTitleUnique()
{
    buildCategory();
    m_fixture.addLesson(m_pCategory, m_pB, QStringLiteral("C"));
    ZRCategoryLessonModel* model = newModel();
    model->setLessons(m_pCategory, false);

    // The top lesson C goes into B, which holds a C already.
    std::unique_ptr<QMimeData> drag(model->mimeData({indexOf(*model, m_pC)}));
    QVERIFY(model->dropMimeData(drag.get(), Qt::MoveAction, -1, 0, indexOf(*model, m_pB)));
    QCOMPARE(m_pC->title(), QStringLiteral("C 2"));
    QCOMPARE(m_pC->parentKey(), m_pB->id());
    QCOMPARE(m_fixture.storedParent(m_pC->id()), m_pB->id());
    QCOMPARE(shownTree(*model), (QStringList{"A", "  A1", "  A2", "B", "  C", "  C 2"}));
    QCOMPARE(m_fixture.storedLessons(m_pCategory->id()),
             (QStringList{"A:0:-", "B:1:-", "A1:0:A", "A2:1:A", "C:0:B", "C 2:1:B"}));
    QCOMPARE(m_pC->parent(), m_pB);
    QCOMPARE(titlesOf(m_pCategory->lessons()), (QStringList{"A", "B"}));

    // A with its sub-lessons into B: the whole branch moves.
    std::unique_ptr<QMimeData> dragA(model->mimeData({indexOf(*model, m_pA)}));
    QVERIFY(model->dropMimeData(dragA.get(), Qt::MoveAction, 0, 0, indexOf(*model, m_pB)));
    QCOMPARE(shownTree(*model), (QStringList{"B", "  A", "    A1", "    A2", "  C", "  C 2"}));
    QCOMPARE(m_fixture.storedParent(m_pA->id()), m_pB->id());
    QCOMPARE(m_fixture.storedParent(m_pA1->id()), m_pA->id());
}

void tst_LessonTreeModels::dropOntoTheEmptySpaceMakesATopLesson()
{
    buildCategory();
    m_fixture.addLesson(m_pCategory, m_pB, QStringLiteral("A"));
    ZRCategoryLessonModel* model = newModel();
    model->setLessons(m_pCategory, false);
    ZRLesson* inner = m_pB->sublessons().first();

    std::unique_ptr<QMimeData> drag(model->mimeData({indexOf(*model, inner)}));
    QVERIFY(model->dropMimeData(drag.get(), Qt::MoveAction, -1, 0, QModelIndex()));
    QCOMPARE(inner->title(), QStringLiteral("A 2"));
    QCOMPARE(inner->parentKey(), 0);
    QCOMPARE(m_fixture.storedParent(inner->id()), 0);
    QCOMPARE(shownTree(*model), (QStringList{"A", "  A1", "  A2", "B", "C", "A 2"}));
    QCOMPARE(m_fixture.storedLessons(m_pCategory->id()),
             (QStringList{"A:0:-", "B:1:-", "C:2:-", "A 2:3:-", "A1:0:A", "A2:1:A"}));
    QVERIFY(!m_pB->hasSublessons());
    QCOMPARE(inner->parent(), m_pCategory);
}

void tst_LessonTreeModels::dropsIntoReadOnlyOrMissingCategoriesAreSwallowed_data()
{
    QTest::addColumn<QString>("category");
    QTest::newRow("bought") << "bought";
    QTest::newRow("exam") << "exam";
    QTest::newRow("none") << "none";
}

void tst_LessonTreeModels::dropsIntoReadOnlyOrMissingCategoriesAreSwallowed()
{
    QFETCH(QString, category);
    buildCategory();
    m_pCategory->setCommercialCategory(category == QLatin1String("bought"));
    m_pCategory->setExamCategory(category == QLatin1String("exam"));
    if (category == QLatin1String("none")) {
        ZRCurrentSelection::instance()->setCurrentCategory(nullptr);
    }
    ZRCategoryLessonModel* model = newModel();
    model->setLessons(m_pCategory, false);
    const QStringList stored = m_fixture.storedLessons(m_pCategory->id());
    QSignalSpy dropped(model, &ZRCategoryLessonModel::signalLessonDragAndDropped);
    std::unique_ptr<QMimeData> drag(model->mimeData({indexOf(*model, m_pC)}));
    QVERIFY(model->dropMimeData(drag.get(), Qt::MoveAction, 0, 0, indexOf(*model, m_pA)));
    QCOMPARE(shownTree(*model), (QStringList{"A", "  A1", "  A2", "B", "C"}));
    QCOMPARE(m_fixture.storedLessons(m_pCategory->id()), stored);
    QCOMPARE(dropped.count(), 0);
}

QTEST_MAIN(tst_LessonTreeModels)
#include "tst_lessontreemodels.moc"
