#include "FlowLayout.h"

#include <QApplication>
#include <QWidget>

FlowLayout::FlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpacing(hSpacing), m_vSpacing(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::FlowLayout(int margin, int hSpacing, int vSpacing)
    : m_hSpacing(hSpacing), m_vSpacing(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return m_items.size();
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return Qt::Orientations();
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return layoutItems(QRect(0, 0, width, 0), true);
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    layoutItems(rect, false);
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items) {
        size = size.expandedTo(item->minimumSize());
    }
    const int margin = commonMargin();
    size += QSize(2 * margin, 2 * margin);
    return size;
}

int FlowLayout::commonMargin() const
{
    const QMargins margins = contentsMargins();
    const bool equal = margins.left() == margins.top() && margins.left() == margins.right() &&
                       margins.left() == margins.bottom();
    return equal ? margins.left() : -1;
}

int FlowLayout::horizontalItemSpacing() const
{
    return m_hSpacing >= 0 ? m_hSpacing : spacingFromParent(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::verticalItemSpacing() const
{
    return m_vSpacing >= 0 ? m_vSpacing : spacingFromParent(QStyle::PM_LayoutVerticalSpacing);
}

int FlowLayout::spacingFromParent(QStyle::PixelMetric metric) const
{
    QObject* owner = parent();
    if (!owner) {
        return -1;
    }
    if (owner->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    return static_cast<QLayout*>(owner)->spacing();
}

QStyle* FlowLayout::styleFor(QLayoutItem* item) const
{
    if (QWidget* widget = item->widget()) {
        return widget->style();
    }
    if (QWidget* widget = parentWidget()) {
        return widget->style();
    }
    return QApplication::style();
}

int FlowLayout::layoutItems(const QRect& rect, bool measureOnly) const
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect effective = rect.adjusted(left, top, -right, -bottom);
    int x = effective.x();
    int y = effective.y();
    int lineHeight = 0;

    for (QLayoutItem* item : m_items) {
        int spaceX = horizontalItemSpacing();
        if (spaceX == -1) {
            spaceX = styleFor(item)->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                   Qt::Horizontal);
        }
        int spaceY = verticalItemSpacing();
        if (spaceY == -1) {
            spaceY = styleFor(item)->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                   Qt::Vertical);
        }
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + spaceX;
        if (x + hint.width() > effective.right() && lineHeight > 0) {
            x = effective.x();
            y = y + lineHeight + spaceY;
            nextX = x + hint.width() + spaceX;
            lineHeight = 0;
        }
        if (!measureOnly) {
            item->setGeometry(QRect(QPoint(x, y), hint));
        }
        x = nextX;
        lineHeight = qMax(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y() + bottom;
}
