#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QtTest>

// Choices a learner makes in a combo box with the mouse, for the widget tests.
// Header-only: tests that use it link Qt5::Widgets and Qt5::Test themselves.
namespace ZRComboBoxClicks {

// Opens the box's list with a click and clicks the entry at the index.
inline void choose(QComboBox* box, int index)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    // The list takes no click in the moment after it opened (a double click's time).
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(index, 0)).center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(box->currentIndex(), index);
}

} // namespace ZRComboBoxClicks
