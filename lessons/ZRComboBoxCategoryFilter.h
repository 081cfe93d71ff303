#pragma once

#include "ZRCategoryLessonModel.h"
#include "ZRContextMenuOwner.h"

#include <QComboBox>
#include <QPointer>

class QMenu;
class ZRBusinessLogicObject;
class ZRCategory;
class ZRLesson;
template <typename T>
class ZRBusinessLogicObjectList;

// The category chooser of the lessons page: one item per category of the signed-in
// user, in the user's order, showing display titles. Choosing an item makes its
// category current (ZRCurrentSelection), loads the category's lessons when it has none
// loaded or is marked for a reload, and arranges them as a tree. It adds, renames and
// removes categories.
//
// Categories are always found by their id, never by the shown title (titles may
// repeat, and bought and exam categories all show one title). The page fills the
// model (categoryLessonModel()->setCategories) and sets it as the combo box's model.
// GUI thread only.
class ZRComboBoxCategoryFilter : public QComboBox, public ZRContextMenuOwner
{
    Q_OBJECT
public:
    explicit ZRComboBoxCategoryFilter(QWidget* parent = nullptr);
    ~ZRComboBoxCategoryFilter() override;

    ZRCategoryLessonModel* categoryLessonModel() { return &m_categoryLessonModel; }
    void setContextMenu(QMenu* menu) override;
    QMenu* contextMenu() const { return m_pContextMenu; }
    // The first item whose text equals the title (case-sensitive) becomes current; the
    // first item when none does.
    void setCurrentCategoryByTitle(const QString& title);
    // The item of the category with that id becomes current; false when there is none.
    bool setCurrentCategoryById(int categoryId);
    // The category of an item (by its id); null for no valid item.
    ZRCategory* categoryAt(int index) const;
    void clearView();
    // Asks for a new title of the current category (text 30663, 24115); empty without one.
    QString askCategoryTitle(bool* ok);
    // Hangs every loaded lesson below its parent (searched from the end of the loaded
    // list) or, for a top-level one, into the category's list; empties the loaded list
    // without deleting. A lesson whose parent is not loaded is attached nowhere (and
    // deleted with the list).
    static void buildLessonTree(ZRBusinessLogicObjectList<ZRLesson>& lessons,
                                ZRBusinessLogicObjectList<ZRLesson>& loaded, ZRCategory* category);

signals:
    void signalDataChanged(bool changed);
    void signalCurrentCategoryChanged(ZRCategory* category);
    void signalSetPushButtonLessonEnabled(bool enabled);
    void signalLessonWillBeDeleted(ZRLesson* lesson);

public slots:
    void slotSetCurrentCategory(int index);
    void slotMenuActionAddCategory();
    void slotAddCategory(const QString& text);
    void slotMenuActionRenameCategory();
    void slotMenuActionRemoveCategory();
    void refreshCombobox();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ZRCategoryLessonModel m_categoryLessonModel;
    QPointer<QMenu> m_pContextMenu;
};
