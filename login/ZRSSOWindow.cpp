#include "ZRSSOWindow.h"

#include "ZRTextTable.h"

#include <QCloseEvent>
#include <QIcon>

namespace {

constexpr qint64 kTextTitle = 28300;

} // namespace

ZRSSOWindow::ZRSSOWindow(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Mindorra - %1").arg(ZRTextTable::text(kTextTitle)));
    setWindowIcon(QIcon(QStringLiteral(":/images/Mindorra_Icon")));
}

void ZRSSOWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    emit signalHideSSOWindowClicked();
}
