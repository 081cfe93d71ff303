#pragma once

#include "ZRCharacterTable.h"
#include "ZRComboBoxClicks.h"

#include <QTableWidget>
#include <QtTest>

// A learner's clicks in the character table, for the tests of the card editor and the
// learning page. Header-only: tests that use it link the editor library.
namespace ZRCharacterTableClicks {

// Chooses the group in the table's box (when another is shown) and clicks the character.
inline void click(ZRCharacterTable* table, int group, const QString& character)
{
    if (table->currentGroup() != group) {
        ZRComboBoxClicks::choose(table->groupBox(), group);
        QCOMPARE(table->currentGroup(), group);
    }
    QTableWidget* cells = table->table();
    const QList<QTableWidgetItem*> found = cells->findItems(character, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    cells->scrollToItem(found.first());
    QTest::mouseClick(cells->viewport(), Qt::LeftButton, {},
                      cells->visualItemRect(found.first()).center());
}

} // namespace ZRCharacterTableClicks
