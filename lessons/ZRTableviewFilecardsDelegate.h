#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

class ZRFileCardsTableModel;

// Paints the card table's open-card column (0), favourite star (2) and type icon (8)
// over the default painting; the table installs one instance per column.
class ZRTableviewFilecardsDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ZRTableviewFilecardsDelegate(ZRFileCardsTableModel* model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The size of the star for a device pixel ratio: (20 + 4r) x (17 + 4r), truncated.
    static QSize starSize(qreal ratio);

private:
    ZRFileCardsTableModel* m_pModel;
    QPixmap m_favouriteEnabledPixmap;
    QPixmap m_favouriteDisabledPixmap;
    QPixmap m_openFileCardPixmap;
    QPixmap m_openFileCardWhitePixmap;
};
