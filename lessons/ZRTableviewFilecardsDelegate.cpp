#include "ZRTableviewFilecardsDelegate.h"

#include "ZRCurrentSelection.h"
#include "ZRFileCard.h"
#include "ZRFileCardsTableModel.h"
#include "ZRFilecardUserdata.h"
#include "ZRTableViewItem.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QScreen>
#include <QStyle>

namespace {
qreal primaryScreenRatio()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

// Draws the pixmap (of device pixel ratio r) centred in the cell.
void drawCentred(QPainter* painter, const QRect& cell, QPixmap pixmap, qreal ratio)
{
    pixmap.setDevicePixelRatio(ratio);
    const int x = cell.x() + int((cell.width() - pixmap.width() / ratio) / 2);
    const int y = cell.y() + int((cell.height() - pixmap.height() / ratio) / 2);
    painter->drawPixmap(x, y, pixmap);
}
} // namespace

ZRTableviewFilecardsDelegate::ZRTableviewFilecardsDelegate(ZRFileCardsTableModel* model,
                                                           QObject* parent)
    : QStyledItemDelegate(parent)
    , m_pModel(model)
    , m_favouriteEnabledPixmap(QStringLiteral(":/images/favourite_enabled_small"))
    , m_favouriteDisabledPixmap(QStringLiteral(":/images/favourite_disabled_small"))
    , m_openFileCardPixmap(QIcon(QStringLiteral(":/images/open_filecard.png"))
                               .pixmap(QSize(22, 18), QIcon::Normal, QIcon::Off))
    , m_openFileCardWhitePixmap(QIcon(QStringLiteral(":/images/open_filecard_white.png"))
                                    .pixmap(QSize(22, 18), QIcon::Normal, QIcon::Off))
{}

QSize ZRTableviewFilecardsDelegate::starSize(qreal ratio)
{
    return QSize(int(20 + 4 * ratio), int(17 + 4 * ratio));
}

void ZRTableviewFilecardsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    const ZRTableViewItem* item = m_pModel->itemForIndex(index);
    ZRFileCard* card = item ? item->fileCard() : nullptr;
    const qreal ratio = primaryScreenRatio();
    switch (index.column()) {
    case ZRFileCardsTableModel::ColumnFavourite: {
        QStyledItemDelegate::paint(painter, option, index);
        if (card) {
            const QPixmap& star = card->userdata().is_favourite() ? m_favouriteEnabledPixmap
                                                                  : m_favouriteDisabledPixmap;
            drawCentred(painter, option.rect,
                        star.scaled(starSize(ratio), Qt::IgnoreAspectRatio, Qt::FastTransformation),
                        ratio);
        }
        break;
    }
    case ZRFileCardsTableModel::ColumnOpenCard:
        QStyledItemDelegate::paint(painter, option, index);
        if (card) {
            const bool current = ZRCurrentSelection::instance()->getCurrentFileCard() == card;
            drawCentred(painter, option.rect,
                        current ? m_openFileCardWhitePixmap : m_openFileCardPixmap, ratio);
        }
        break;
    case ZRFileCardsTableModel::ColumnType: {
        QStyleOptionViewItem narrowed(option);
        initStyleOption(&narrowed, index);
        const QStyle* style = narrowed.widget ? narrowed.widget->style() : QApplication::style();
        const int margin =
            style->pixelMetric(QStyle::PM_FocusFrameHMargin, &narrowed, narrowed.widget) + 1;
        const QRect cell = option.rect.adjusted(margin, 0, -margin, 0);
        const QSize size(narrowed.decorationSize.width() + 5, narrowed.decorationSize.height());
        QStyleOptionViewItem shifted(option);
        shifted.rect = QStyle::alignedRect(option.direction, Qt::AlignCenter, size, cell);
        QStyledItemDelegate::paint(painter, shifted, index);
        break;
    }
    default:
        QStyledItemDelegate::paint(painter, option, index);
        break;
    }
}
