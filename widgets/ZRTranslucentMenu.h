#pragma once

#include <QObject>
#include <QRegion>

class QMenu;

// Gives every pop-up menu of the program its look and the standard text-line
// menu the program's texts. There is one instance for the whole run.
//
// - makeTranslucent(menu): frameless, translucent background, and before every
//   showing a mask from the menu's current size hint that rounds its bottom-right
//   corner (radius 6); the application style sheet paints the panel. Calling it
//   again on the same menu changes nothing.
// - installOnChildren(root): every QMenu below root is made translucent, every
//   QLineEdit below root gets the program's context menu, and the combo box
//   "comboBoxUserName" below root gets no context menu of its own at all. Widgets
//   created below root later are not covered.
// - The context menu of a watched line edit (default policy, or the default policy
//   of the combo box it belongs to) is Qt's standard menu with its entries renamed
//   by what each entry does (translateStandardActions), so a read-only field's
//   shorter menu is named correctly too. Any other policy is left to the widget.
class ZRTranslucentMenu : public QObject
{
    Q_OBJECT
public:
    static ZRTranslucentMenu* instance();

    static void makeTranslucent(QMenu* menu);
    static void installOnChildren(QObject* root);

    // Renames the standard entries (undo, redo, cut, copy, paste, delete, select
    // all) of a menu that Qt built for a text line or text field with the texts
    // of the program language; other entries and separators stay as they are.
    // An entry is known by Qt's own label for it or by its standard shortcut.
    static void translateStandardActions(QMenu* menu);

    // The rectangle (0, 0, size) with the chosen corners rounded by quarter
    // ellipses of radius r; the other corners stay square.
    static QRegion roundedRegion(const QSize& size, int radius, bool topLeft, bool topRight,
                                 bool bottomLeft, bool bottomRight);

    static constexpr int kCornerRadius = 6;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void slotAboutToShow();

private:
    ZRTranslucentMenu() = default;
};
