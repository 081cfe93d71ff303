#include "ZRTranslucentMenu.h"

#include "ZRTextTable.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

namespace {

struct StandardEntry
{
    // Qt's own label, before its translation.
    const char* label;
    QKeySequence::StandardKey key;
    qint64 textId;
};

// Qt builds the menus of QLineEdit and of QTextEdit (through QWidgetTextControl)
// from these labels; "Delete" carries no shortcut.
const StandardEntry kStandardEntries[] = {
    {"&Undo", QKeySequence::Undo, 25882},         {"&Redo", QKeySequence::Redo, 1710},
    {"Cu&t", QKeySequence::Cut, 12616},           {"&Copy", QKeySequence::Copy, 3310},
    {"&Paste", QKeySequence::Paste, 2891},        {"Delete", QKeySequence::UnknownKey, 12597},
    {"Select All", QKeySequence::SelectAll, 7595}};

const char* const kLabelContexts[] = {"QLineEdit", "QWidgetTextControl"};

const StandardEntry* entryFor(const QString& actionText)
{
    const QString label = actionText.section(QLatin1Char('\t'), 0, 0);
    const QString shortcut = actionText.section(QLatin1Char('\t'), 1);
    for (const StandardEntry& entry : kStandardEntries) {
        for (const char* context : kLabelContexts) {
            if (label == QCoreApplication::translate(context, entry.label)) {
                return &entry;
            }
        }
    }
    if (shortcut.isEmpty()) {
        return nullptr;
    }
    for (const StandardEntry& entry : kStandardEntries) {
        if (entry.key != QKeySequence::UnknownKey &&
            shortcut == QKeySequence(entry.key).toString(QKeySequence::NativeText)) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

ZRTranslucentMenu* ZRTranslucentMenu::instance()
{
    static ZRTranslucentMenu theInstance;
    return &theInstance;
}

void ZRTranslucentMenu::makeTranslucent(QMenu* menu)
{
    if (!menu) {
        return;
    }
    menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint);
    menu->setAttribute(Qt::WA_TranslucentBackground, true);
    connect(menu, &QMenu::aboutToShow, instance(), &ZRTranslucentMenu::slotAboutToShow,
            Qt::UniqueConnection);
}

void ZRTranslucentMenu::installOnChildren(QObject* root)
{
    if (!root) {
        return;
    }
    for (QMenu* menu : root->findChildren<QMenu*>()) {
        makeTranslucent(menu);
    }
    for (QLineEdit* lineEdit : root->findChildren<QLineEdit*>()) {
        lineEdit->installEventFilter(instance());
    }
    for (QComboBox* comboBox : root->findChildren<QComboBox*>(QStringLiteral("comboBoxUserName"))) {
        comboBox->installEventFilter(instance());
    }
}

void ZRTranslucentMenu::translateStandardActions(QMenu* menu)
{
    if (!menu) {
        return;
    }
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        if (const StandardEntry* entry = entryFor(action->text())) {
            action->setText(ZRTextTable::text(entry->textId));
        }
    }
}

QRegion ZRTranslucentMenu::roundedRegion(const QSize& size, int radius, bool topLeft, bool topRight,
                                         bool bottomLeft, bool bottomRight)
{
    const QRect whole(QPoint(0, 0), size);
    QRegion region = QRegion(whole.adjusted(radius, 0, -radius, 0)) +
                     QRegion(whole.adjusted(0, radius, 0, -radius));
    QRect corner(whole.topLeft(), QSize(2 * radius, 2 * radius));
    const auto add = [&region, &corner](bool rounded) {
        region += QRegion(corner, rounded ? QRegion::Ellipse : QRegion::Rectangle);
    };
    add(topLeft);
    corner.moveTopRight(whole.topRight());
    add(topRight);
    corner.moveBottomLeft(whole.bottomLeft());
    add(bottomLeft);
    corner.moveBottomRight(whole.bottomRight());
    add(bottomRight);
    return region;
}

void ZRTranslucentMenu::slotAboutToShow()
{
    if (auto* widget = qobject_cast<QWidget*>(sender())) {
        widget->setMask(
            roundedRegion(widget->sizeHint(), kCornerRadius, false, false, false, true));
    }
}

bool ZRTranslucentMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu) {
        return false;
    }
    auto* lineEdit = qobject_cast<QLineEdit*>(watched);
    if (!lineEdit) {
        // The user-name choice of the login window offers no menu of its own.
        return true;
    }
    Qt::ContextMenuPolicy policy = lineEdit->contextMenuPolicy();
    if (auto* comboBox = qobject_cast<QComboBox*>(lineEdit->parentWidget())) {
        policy = comboBox->contextMenuPolicy();
    }
    if (policy != Qt::DefaultContextMenu) {
        return false;
    }
    // The menu is a child of the line edit, which may go while the menu is open.
    QPointer<QMenu> menu = lineEdit->createStandardContextMenu();
    translateStandardActions(menu);
    makeTranslucent(menu);
    menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
    delete menu;
    return true;
}
