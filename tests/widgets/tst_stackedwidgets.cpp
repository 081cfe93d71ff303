#include "ZRResizingStackedWidget.h"
#include "ZRStackedWidget.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {
// A page that asks for a size of its own.
QWidget* page(int number)
{
    auto* widget = new QLabel(QStringLiteral("Seite %1").arg(number));
    widget->setMinimumSize(100 + 40 * number, 50 + 30 * number);
    return widget;
}

std::unique_ptr<ZRResizingStackedWidget> fivePages()
{
    auto stack = std::make_unique<ZRResizingStackedWidget>();
    for (int i = 0; i < 5; ++i) {
        stack->addWidget(page(i));
    }
    return stack;
}
} // namespace

class TestStackedWidgets : public QObject
{
    Q_OBJECT
private slots:
    void switchKeepsOnlyThatPage_data();
    void switchKeepsOnlyThatPage();
    void outOfRangeEmptiesTheStack_data();
    void outOfRangeEmptiesTheStack();
    void pagesAddedLaterAreTakenOut();
    void pagesGoWithTheStack();
    void stackedWidgetLetsItsWindowShrink();
};

void TestStackedWidgets::switchKeepsOnlyThatPage_data()
{
    QTest::addColumn<QList<int>>("switches");
    QTest::newRow("to 3") << QList<int>{3};
    QTest::newRow("4 then back to 0") << QList<int>{4, 0};
    QTest::newRow("1, 2, 2") << QList<int>{1, 2, 2};
}

void TestStackedWidgets::switchKeepsOnlyThatPage()
{
    QFETCH(QList<int>, switches);
    auto stack = fivePages();
    QList<QWidget*> formPages;
    for (int i = 0; i < stack->count(); ++i) {
        formPages << stack->widget(i);
    }
    stack->show();
    for (int index : switches) {
        stack->setCurrentIndex(index);
    }
    const int shown = switches.last();
    QCOMPARE(stack->pages(), formPages);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->currentWidget(), formPages.at(shown));
    QVERIFY(formPages.at(shown)->isVisible());
    // The stack asks for the room of the page shown, not of the largest.
    QCOMPARE(stack->sizeHint(),
             formPages.at(shown)->sizeHint().expandedTo(formPages.at(shown)->minimumSize()));
    for (int i = 0; i < formPages.size(); ++i) {
        QCOMPARE(formPages.at(i)->parentWidget(), stack.get());
        if (i != shown) {
            QVERIFY(!formPages.at(i)->isVisible());
        }
    }
}

void TestStackedWidgets::outOfRangeEmptiesTheStack_data()
{
    QTest::addColumn<bool>("firstCall");
    QTest::addColumn<int>("index");
    QTest::newRow("-1 after a switch") << false << -1;
    QTest::newRow("the count after a switch") << false << 5;
    QTest::newRow("-1 as the first call") << true << -1;
    QTest::newRow("the count as the first call") << true << 5;
}

void TestStackedWidgets::outOfRangeEmptiesTheStack()
{
    QFETCH(bool, firstCall);
    QFETCH(int, index);
    auto stack = fivePages();
    if (!firstCall) {
        stack->setCurrentIndex(2);
    }
    stack->setCurrentIndex(index);
    QCOMPARE(stack->count(), 0);
    QVERIFY(!stack->currentWidget());
    QCOMPARE(stack->pages().size(), 5);
    stack->setCurrentIndex(4);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->currentWidget(), stack->pages().at(4));
}

void TestStackedWidgets::pagesAddedLaterAreTakenOut()
{
    auto stack = fivePages();
    stack->setCurrentIndex(1);
    auto* stray = page(9);
    stack->addWidget(stray);
    stack->setCurrentIndex(3);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->currentWidget(), stack->pages().at(3));
    QVERIFY(!stack->pages().contains(stray));
}

void TestStackedWidgets::pagesGoWithTheStack()
{
    auto stack = fivePages();
    QPointer<QWidget> hidden = stack->widget(4);
    stack->setCurrentIndex(0);
    stack.reset();
    QVERIFY(!hidden);
}

void TestStackedWidgets::stackedWidgetLetsItsWindowShrink()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* stack = new ZRStackedWidget;
    QWidget* big = page(10);
    stack->addWidget(big);
    layout->addWidget(stack);
    QCOMPARE(stack->minimumSizeHint(), QSize(0, 0));
    window.show();
    window.resize(80, 40);
    QCoreApplication::processEvents();
    QCOMPARE(window.size(), QSize(80, 40));
    QVERIFY(window.width() < big->minimumWidth());
}

QTEST_MAIN(TestStackedWidgets)
#include "tst_stackedwidgets.moc"
