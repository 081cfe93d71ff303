#include "ZRTreeViewLearnSelection.h"

#include "ZRCurrentSelection.h"
#include "ZRInternalEventService.h"
#include "ZRTextTable.h"
#include "ZRTreeItemDelegate.h"
#include "ZRTreeviewHeaderView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

namespace {
constexpr qint64 kHeaderTitle = 9290;
constexpr qint64 kFavouriteToolTip = 18954;
constexpr qint64 kFavouriteNotice = 30673;
} // namespace

ZRTreeViewLearnSelection::ZRTreeViewLearnSelection(QWidget* parent)
    : QTreeView(parent)
    , m_pDelegate(std::make_unique<ZRTreeItemDelegate>(false))
    , m_pOwnMenu(std::make_unique<QMenu>())
    , m_pContextMenu(m_pOwnMenu.get())
    , m_pHeaderView(new ZRTreeviewHeaderView(ZRTextTable::text(kHeaderTitle), this))
{
    setItemDelegate(m_pDelegate.get());
    m_pHeaderView->setSectionsMovable(false);
    m_pHeaderView->setButtonToolTip(ZRTextTable::text(kFavouriteToolTip));
    setRootIsDecorated(true);
    setHeader(m_pHeaderView);
    connect(m_pHeaderView, &ZRTreeviewHeaderView::signalFavouriteFilterSwitched, this,
            &ZRTreeViewLearnSelection::slotFavouriteModeSwitched);
}

ZRTreeViewLearnSelection::~ZRTreeViewLearnSelection()
{
    // The view paints with the delegate until it is gone.
    setItemDelegate(nullptr);
}

void ZRTreeViewLearnSelection::retranslate()
{
    m_pHeaderView->setTitle(ZRTextTable::text(kHeaderTitle));
    m_pHeaderView->setButtonToolTip(ZRTextTable::text(kFavouriteToolTip));
}

void ZRTreeViewLearnSelection::setContextMenu(QMenu* menu)
{
    m_pContextMenu = menu;
}

QMenu* ZRTreeViewLearnSelection::contextMenu() const
{
    return m_pContextMenu;
}

void ZRTreeViewLearnSelection::slotFavouriteModeSwitched(ZRSpecialFilecardFilter mode)
{
    if (mode == FAVOURITE_FILECARDS) {
        ZRInternalEventService::instance()->showEventNotice(
            UserRemindedAboutSpecialFilecardFilterLearnselection,
            ZRTextTable::text(kFavouriteNotice));
    }
    ZRCurrentSelection::instance()->setLearnSelectionFilterMode(mode);
}

void ZRTreeViewLearnSelection::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        emit signalDeleteItemFromLearnSelection();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ZRTreeViewLearnSelection::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_pContextMenu) {
        m_pContextMenu->exec(event->globalPos());
    }
}
