#include "FlowLayout.h"

#include <QPointer>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {
// A widget of a fixed preferred size.
class Box : public QWidget
{
public:
    explicit Box(QSize size) : m_size(size) {}
    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return m_size; }

private:
    QSize m_size;
};
} // namespace

class TestFlowLayout : public QObject
{
    Q_OBJECT
private slots:
    void placesItemsInReadingOrder_data();
    void placesItemsInReadingOrder();
    void heightFollowsTheWidth_data();
    void heightFollowsTheWidth();
    void emptyLayoutMeasuresItsMargins();
    void indexOutOfRangeChangesNothing();
    void deletingTheLayoutLeavesTheWidgets();
    void spacingComesFromTheParentWhenNegative();
};

void TestFlowLayout::placesItemsInReadingOrder_data()
{
    QTest::addColumn<int>("margin");
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<QPoint>>("positions");
    const QSize item(50, 20);
    QTest::newRow("170 wide: the third ends on the last column and moves down")
        << 0 << QList<QSize>{item, item, item} << 170 << QList<QPoint>{{0, 0}, {60, 0}, {0, 30}};
    QTest::newRow("171 wide: all on one line")
        << 0 << QList<QSize>{item, item, item} << 171 << QList<QPoint>{{0, 0}, {60, 0}, {120, 0}};
    QTest::newRow("margins move everything in")
        << 5 << QList<QSize>{item, item, item} << 181 << QList<QPoint>{{5, 5}, {65, 5}, {125, 5}};
    QTest::newRow("a line is as high as its highest item")
        << 0 << QList<QSize>{{50, 40}, {50, 20}, {50, 20}} << 120
        << QList<QPoint>{{0, 0}, {60, 0}, {0, 50}};
    QTest::newRow("too wide for any line: alone at the left")
        << 0 << QList<QSize>{{50, 20}, {300, 20}, {50, 20}} << 170
        << QList<QPoint>{{0, 0}, {0, 30}, {0, 60}};
}

void TestFlowLayout::placesItemsInReadingOrder()
{
    QFETCH(int, margin);
    QFETCH(QList<QSize>, sizes);
    QFETCH(int, width);
    QFETCH(QList<QPoint>, positions);
    QWidget parent;
    auto* layout = new FlowLayout(&parent, margin, 10, 10);
    QList<QWidget*> boxes;
    for (const QSize& size : sizes) {
        boxes << new Box(size);
        layout->addWidget(boxes.last());
    }
    layout->setGeometry(QRect(0, 0, width, 200));
    for (int i = 0; i < boxes.size(); ++i) {
        // Each at its size hint, nothing stretched.
        QCOMPARE(boxes.at(i)->geometry(), QRect(positions.at(i), sizes.at(i)));
    }
}

void TestFlowLayout::heightFollowsTheWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("one line") << 171 << 20 + 2 * 3;
    QTest::newRow("two lines") << 170 << 20 + 10 + 20 + 2 * 3;
    QTest::newRow("three lines") << 60 << 3 * 20 + 2 * 10 + 2 * 3;
}

void TestFlowLayout::heightFollowsTheWidth()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QWidget parent;
    auto* layout = new FlowLayout(&parent, 3, 10, 10);
    for (int i = 0; i < 3; ++i) {
        layout->addWidget(new Box(QSize(50, 20)));
    }
    QVERIFY(layout->hasHeightForWidth());
    QCOMPARE(layout->expandingDirections(), Qt::Orientations());
    // The margins narrow the line: 171 wide holds 165 px of items.
    QCOMPARE(layout->heightForWidth(width + 6), height);
    QCOMPARE(layout->minimumSize(), QSize(50 + 6, 20 + 6));
    QCOMPARE(layout->sizeHint(), layout->minimumSize());
}

void TestFlowLayout::emptyLayoutMeasuresItsMargins()
{
    QWidget parent;
    auto* layout = new FlowLayout(&parent, 7, 10, 10);
    QCOMPARE(layout->heightForWidth(100), 14);
    QCOMPARE(layout->minimumSize(), QSize(13, 13));
    layout->setContentsMargins(1, 2, 3, 4);
    QCOMPARE(layout->heightForWidth(100), 6);
    // Unequal margins have no common margin (-1).
    QCOMPARE(layout->minimumSize(), QSize(-3, -3));
}

void TestFlowLayout::indexOutOfRangeChangesNothing()
{
    FlowLayout layout(0, 10, 10);
    Box box(QSize(10, 10));
    layout.addWidget(&box);
    for (int index : {-1, 1}) {
        QVERIFY(!layout.itemAt(index));
        QVERIFY(!layout.takeAt(index));
    }
    QCOMPARE(layout.count(), 1);
    QCOMPARE(layout.itemAt(0)->widget(), &box);
    std::unique_ptr<QLayoutItem> taken(layout.takeAt(0));
    QCOMPARE(taken->widget(), &box);
    QCOMPARE(layout.count(), 0);
}

void TestFlowLayout::deletingTheLayoutLeavesTheWidgets()
{
    QWidget parent;
    auto* layout = new FlowLayout(&parent, 0, 10, 10);
    QPointer<QWidget> box = new Box(QSize(10, 10));
    layout->addWidget(box);
    delete layout;
    QVERIFY(box);
    QCOMPARE(box->parentWidget(), &parent);
}

void TestFlowLayout::spacingComesFromTheParentWhenNegative()
{
    QWidget parent;
    auto* layout = new FlowLayout(&parent);
    QCOMPARE(layout->horizontalItemSpacing(),
             parent.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &parent));
    QCOMPARE(layout->verticalItemSpacing(),
             parent.style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, &parent));
    FlowLayout orphan;
    QCOMPARE(orphan.horizontalItemSpacing(), -1);

    // With -1 from everywhere, the items' style gives the push-button spacing.
    auto* first = new Box(QSize(50, 20));
    auto* second = new Box(QSize(50, 20));
    orphan.addWidget(first);
    orphan.addWidget(second);
    QWidget holder;
    first->setParent(&holder);
    second->setParent(&holder);
    orphan.setGeometry(QRect(0, 0, 400, 100));
    const int space = first->style()->layoutSpacing(QSizePolicy::PushButton,
                                                    QSizePolicy::PushButton, Qt::Horizontal);
    const int margin = orphan.contentsMargins().left();
    QCOMPARE(second->x(), margin + 50 + space);
}

QTEST_MAIN(TestFlowLayout)
#include "tst_flowlayout.moc"
