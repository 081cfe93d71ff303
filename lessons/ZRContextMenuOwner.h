#pragma once

class QMenu;

// The widgets of the lessons page that show a context menu built by the main window
// and handed over by the page: the category chooser, the category and lesson tree,
// the card table and the learn-selection tree. Each keeps the menu in a field of its
// own, without owning it, and shows it from its contextMenuEvent.
class ZRContextMenuOwner
{
public:
    virtual ~ZRContextMenuOwner();
    virtual void setContextMenu(QMenu* menu) = 0;
};
