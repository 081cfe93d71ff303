#include "ZRComboBoxFontSize.h"
#include "ZRComboBoxLearningMethods.h"
#include "ZRTextTable.h"

#include <QtTest>

class TestComboBoxes : public QObject
{
    Q_OBJECT
private slots:
    void fontSizesAreTheFixedList();
    void setCurrentFontSize_data();
    void setCurrentFontSize();
    void keyboardChoiceEmitsTheSizeOnce();
    void fontSizeBoxIsNotEditable();
    void learningMethodsUnderTheirNames();
    void learningMethodChoiceEmitsTheMethod();
    void refillKeepsTheMethod();
    void noCurrentItemMeansRandom();
};

void TestComboBoxes::fontSizesAreTheFixedList()
{
    ZRComboBoxFontSize box;
    QCOMPARE(box.count(), 57);
    QCOMPARE(box.itemText(0), QStringLiteral("6"));
    QCOMPARE(box.itemText(2), QStringLiteral("7.5"));
    QCOMPARE(box.itemText(33), QStringLiteral("31.5"));
    QCOMPARE(box.itemText(55), QStringLiteral("54"));
    QCOMPARE(box.itemText(56), QStringLiteral("72"));
    float previous = 0;
    for (int i = 0; i < box.count(); ++i) {
        // A full stop whatever the locale; rising sizes; no item data.
        QVERIFY(!box.itemText(i).contains(QLatin1Char(',')));
        QVERIFY(box.itemText(i).toFloat() > previous);
        previous = box.itemText(i).toFloat();
        QVERIFY(!box.itemData(i).isValid() || box.itemData(i).toString() == box.itemText(i));
    }
    QCOMPARE(ZRComboBoxFontSize::fontSizes().size(), 57);
}

void TestComboBoxes::setCurrentFontSize_data()
{
    QTest::addColumn<float>("size");
    QTest::addColumn<QString>("current");
    QTest::newRow("10.5") << 10.5f << "10.5";
    QTest::newRow("12") << 12.0f << "12";
    QTest::newRow("72") << 72.0f << "72";
    QTest::newRow("15.5, not in the list") << 15.5f << "8";
    QTest::newRow("73, not in the list") << 73.0f << "8";
}

void TestComboBoxes::setCurrentFontSize()
{
    QFETCH(float, size);
    QFETCH(QString, current);
    ZRComboBoxFontSize box;
    box.setCurrentFontSize(8);
    QSignalSpy changes(&box, &ZRComboBoxFontSize::currentFontSizeChanged);
    box.setCurrentFontSize(size);
    QCOMPARE(box.currentText(), current);
    QCOMPARE(box.currentFontSize(), current.toFloat());
    QCOMPARE(changes.count(), current == QLatin1String("8") ? 0 : 1);
}

void TestComboBoxes::keyboardChoiceEmitsTheSizeOnce()
{
    ZRComboBoxFontSize box;
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.setCurrentFontSize(30);
    QSignalSpy changes(&box, &ZRComboBoxFontSize::currentFontSizeChanged);
    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(box.currentText(), QStringLiteral("31.5"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toFloat(), 31.5f);
}

void TestComboBoxes::fontSizeBoxIsNotEditable()
{
    ZRComboBoxFontSize box;
    QVERIFY(!box.isEditable());
    QVERIFY(!box.lineEdit());
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QTest::keyClicks(&box, QStringLiteral("15.5"));
    QVERIFY(ZRComboBoxFontSize::fontSizes().contains(box.currentFontSize()));
    QCOMPARE(box.count(), 57);
}

void TestComboBoxes::learningMethodsUnderTheirNames()
{
    ZRComboBoxLearningMethods box;
    QCOMPARE(box.count(), 3);
    const qint64 names[] = {14046, 19204, 29085};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(box.itemText(i), ZRTextTable::text(names[i]));
        QVERIFY(!box.itemText(i).isEmpty());
        QCOMPARE(box.itemData(i, Qt::UserRole).toInt(), i);
    }
    QCOMPARE(box.currentIndex(), 0);
}

void TestComboBoxes::learningMethodChoiceEmitsTheMethod()
{
    ZRComboBoxLearningMethods box;
    QSignalSpy changes(&box, &ZRComboBoxLearningMethods::currentLearningMethodChanged);
    box.setCurrentIndex(1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).value<ZRLearningMethod>(), ZRLearningMethod::longTime());
    QCOMPARE(box.currentLearningMethod(), ZRLearningMethod::longTime());
}

void TestComboBoxes::refillKeepsTheMethod()
{
    ZRComboBoxLearningMethods box;
    box.setCurrentIndex(2);
    QSignalSpy changes(&box, &ZRComboBoxLearningMethods::currentLearningMethodChanged);
    box.refillItems();
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.currentLearningMethod(), ZRLearningMethod::sequence());
    QList<int> emitted;
    for (const QList<QVariant>& change : changes) {
        emitted << change.at(0).value<ZRLearningMethod>().id();
    }
    // Cleared (no item), the first item added, then the kept index again.
    QCOMPARE(emitted, (QList<int>{0, 0, 2}));
}

void TestComboBoxes::noCurrentItemMeansRandom()
{
    ZRComboBoxLearningMethods box;
    box.setCurrentIndex(2);
    box.setCurrentIndex(-1);
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(box.currentLearningMethod(), ZRLearningMethod::random());
    ZRComboBoxFontSize sizes;
    sizes.setCurrentIndex(-1);
    QCOMPARE(sizes.currentFontSize(), 0.0f);
}

QTEST_MAIN(TestComboBoxes)
#include "tst_comboboxes.moc"
