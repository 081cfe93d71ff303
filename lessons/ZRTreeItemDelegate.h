#pragma once

#include <QStyledItemDelegate>

// Paints a row of a category and lesson tree (ZRTreeModel): the selection or hover
// background, an icon for a media lesson (video, e-book, attachment, else audio),
// the title on one line (line breaks and vertical bars left out, clipped, not
// elided) and, when asked, the row's count (Qt::UserRole) as "(n)" behind it when it
// is above 0. Every row is 50 x 22. Rows of other models get the inherited painting.
class ZRTreeItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ZRTreeItemDelegate(bool showCount, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The icon of a media lesson of that lesson type.
    static QString mediaIconPath(int lessonType);

private:
    bool m_showCount;
};
