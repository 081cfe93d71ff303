#include "ZRTreeItemDelegate.h"

#include "ZRCLTreeItem.h"
#include "ZREnumMapping.h"
#include "ZRLesson.h"
#include "ZRTreeModel.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

namespace {
const QColor kSelectedBackground(104, 146, 192);
const QColor kHoverBackground(192, 192, 192, 255);
constexpr int kIconSize = 16;

// The lesson behind a row of a tree model; null for other models and other items.
const ZRLesson* lessonOf(const QModelIndex& index)
{
    if (!qobject_cast<const ZRTreeModel*>(index.model()) || !index.internalPointer()) {
        return nullptr;
    }
    const auto* item = static_cast<const ZRCLTreeItem*>(index.internalPointer());
    return qobject_cast<const ZRLesson*>(item->object());
}
} // namespace

ZRTreeItemDelegate::ZRTreeItemDelegate(bool showCount, QObject* parent)
    : QStyledItemDelegate(parent), m_showCount(showCount)
{}

QString ZRTreeItemDelegate::mediaIconPath(int lessonType)
{
    switch (lessonType) {
    case VIDEO:
    case STREAMINGVIDEO:
        return QStringLiteral(":/AV/VideoIcon");
    case EPUB:
        return QStringLiteral(":/AV/EpubIcon");
    case ATTACHMENT:
        return QStringLiteral(":/images/recources/img/assets/icons/ordner_24x24.png");
    default:
        return QStringLiteral(":/AV/AudioIcon");
    }
}

void ZRTreeItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    const QVariant display = index.data(Qt::DisplayRole);
    if (!display.canConvert<QString>()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QString text = ZRCLTreeItem::withoutLineBreaks(display.toString()) + QLatin1Char(' ');
    const int count = index.data(Qt::UserRole).toInt();

    painter->save();
    const int textWidth = painter->fontMetrics().horizontalAdvance(text);
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        painter->fillRect(option.rect, kSelectedBackground);
    } else if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(option.rect, kHoverBackground);
    }
    painter->setPen(Qt::black);

    int offset = 2;
    const ZRLesson* lesson = lessonOf(index);
    if (lesson && lesson->mediaType()) {
        const int type = lesson->lessonType();
        const QPoint position(option.rect.x() + offset - (type == EPUB ? 5 : 6),
                              option.rect.y() + (type == EPUB ? 6 : 4));
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
        const int side = int(kIconSize * ratio);
        QImage icon = QImage(mediaIconPath(type))
                          .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        icon.setDevicePixelRatio(ratio);
        painter->drawImage(position, icon);
        offset += kIconSize;
    }

    QRect textRect = option.rect;
    textRect.setLeft(option.rect.x() + offset);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);

    if (m_showCount && count > 0) {
        painter->setPen(selected ? Qt::white : Qt::gray);
        QRect countRect = textRect;
        countRect.setLeft(textRect.left() + textWidth);
        painter->drawText(countRect, Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("(%1)").arg(count));
    }
    painter->restore();
}

QSize ZRTreeItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(50, 22);
}
