#pragma once

#include "ZRContextMenuOwner.h"
#include "ZREnumMapping.h"

#include <QMenu>
#include <QPointer>
#include <QTreeView>

#include <memory>

class ZRTreeItemDelegate;
class ZRTreeviewHeaderView;

// The learn-selection tree of the lessons page: rows painted by ZRTreeItemDelegate
// without counts, a header with the title text 9290 and the favourite switch, the
// Delete key as a request to remove the current item, and a context menu handed in
// by the page. The favourite filter lives in ZRCurrentSelection
// (learnSelectionFilterMode), where the learning page reads it. The tree has no
// keyboard navigation of its own.
class ZRTreeViewLearnSelection : public QTreeView, public ZRContextMenuOwner
{
    Q_OBJECT
public:
    explicit ZRTreeViewLearnSelection(QWidget* parent = nullptr);
    ~ZRTreeViewLearnSelection() override;

    // Sets the header's title and the favourite button's tooltip anew.
    void retranslate();
    // The menu shown on a context-menu event (not owned); until one is set, an empty
    // menu of the view's own.
    void setContextMenu(QMenu* menu) override;
    QMenu* contextMenu() const;
    ZRTreeviewHeaderView* headerView() const { return m_pHeaderView; }

signals:
    void signalDeleteItemFromLearnSelection();

public slots:
    // Switching to favourites only first shows the one-time notice of event 27.
    void slotFavouriteModeSwitched(ZRSpecialFilecardFilter mode);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::unique_ptr<ZRTreeItemDelegate> m_pDelegate;
    std::unique_ptr<QMenu> m_pOwnMenu;
    QPointer<QMenu> m_pContextMenu;
    ZRTreeviewHeaderView* m_pHeaderView;
};
