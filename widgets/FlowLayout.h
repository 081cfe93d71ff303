#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// Places its items in reading order, left to right at their size hints, and starts
// a new line when the next item would reach the right edge of the rectangle (an
// item ending exactly on its last column moves down too; an item wider than any
// line stands alone). Nothing is stretched, shrunk or aligned. Its height depends
// on its width (heightForWidth), so the parent's height follows the width it gets.
//
// Spacings of 0 or more are used as given; a negative one asks the parent: the
// parent widget's style (PM_LayoutHorizontalSpacing, PM_LayoutVerticalSpacing), or
// the parent layout's spacing. When that is -1 too, each item's widget style gives
// the spacing between two push buttons (an item without a widget asks the parent
// widget's style, else the application's). The layout owns its items; deleting it
// deletes the items, never their widgets.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget* parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    explicit FlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    int horizontalItemSpacing() const;
    int verticalItemSpacing() const;

private:
    // Places the items in the rectangle (or only measures); answers the height
    // used, margins included.
    int layoutItems(const QRect& rect, bool measureOnly) const;
    int spacingFromParent(QStyle::PixelMetric metric) const;
    // The common margin when all four contents margins are equal, else -1.
    int commonMargin() const;
    QStyle* styleFor(QLayoutItem* item) const;

    QList<QLayoutItem*> m_items;
    int m_hSpacing;
    int m_vSpacing;
};
