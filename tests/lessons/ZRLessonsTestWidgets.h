#pragma once

#include "ZRCurrentSelection.h"
#include "ZRMyLessonsView.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QByteArray>
#include <QDataStream>
#include <QDebug>
#include <QIODevice>
#include <QList>
#include <QtTest>

#include <memory>

// What the lessons tests hand the page's widgets: the drag data of card rows and the
// lessons page opened as the main window shows it. Header-only; tests that use it link
// the lessons library and Qt5::Test.
namespace ZRLessonsTestWidgets {

// The card table's drag data for these rows, as a drag of them carries it (row, then a
// handle of 0), out of range or negative as the case needs.
inline QByteArray cardRows(const QList<int>& rows)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (int row : rows) {
        stream << qint32(row) << qint32(0);
    }
    return bytes;
}

// The page `make` builds and places, for the signed-in user 1, shown with the category and
// lesson chosen and reloaded; with `activate` it is made the active window too. A page
// that does not come up is warned about: the cases check what they rely on.
template <class Page, class Make>
std::unique_ptr<Page> openPage(Make make, int categoryId, int lessonId, bool activate)
{
    ZRUserController::instance()->getCurrentUser()->setId(1);
    std::unique_ptr<Page> page = make();
    page->show();
    if (!QTest::qWaitForWindowExposed(page.get())) {
        qWarning() << "page not exposed";
    }
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    selection->setIds(categoryId, lessonId, -1);
    selection->setReloadNeeded(true);
    page->reloadView();
    if (activate) {
        page->activateWindow();
        if (!QTest::qWaitForWindowActive(page.get())) {
            qWarning() << "page not active";
        }
    }
    return page;
}

} // namespace ZRLessonsTestWidgets
