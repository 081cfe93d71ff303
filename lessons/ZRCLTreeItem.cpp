#include "ZRCLTreeItem.h"

#include "ZRLesson.h"

#include <QRegularExpression>

ZRCLTreeItem::ZRCLTreeItem(QObject* object, ZRCLTreeItem* parentItem)
    : QObject(parentItem), m_parentItem(parentItem), m_object(object)
{}

ZRCLTreeItem::~ZRCLTreeItem() = default;

QString ZRCLTreeItem::title() const
{
    return QString();
}

QObject* ZRCLTreeItem::object() const
{
    return m_object;
}

ZRLesson* ZRCLTreeItem::lesson() const
{
    return qobject_cast<ZRLesson*>(m_object);
}

void ZRCLTreeItem::appendChild(ZRCLTreeItem* item)
{
    m_childItems.append(item);
}

void ZRCLTreeItem::insertChild(ZRCLTreeItem* item, int position)
{
    if (position >= 0 && position <= m_childItems.size() - 1) {
        m_childItems.insert(position, item);
    } else {
        m_childItems.append(item);
    }
}

bool ZRCLTreeItem::removeChild(ZRCLTreeItem* item)
{
    return m_childItems.removeOne(item);
}

void ZRCLTreeItem::removeAllChildren(ZRCLTreeItem* item)
{
    if (!item) {
        return;
    }
    while (!item->m_childItems.isEmpty()) {
        ZRCLTreeItem* first = item->m_childItems.first();
        removeAllChildren(first);
        item->m_childItems.removeFirst();
    }
}

ZRCLTreeItem* ZRCLTreeItem::child(int row) const
{
    return m_childItems.value(row, nullptr);
}

int ZRCLTreeItem::row() const
{
    if (!m_parentItem) {
        return 0;
    }
    return m_parentItem->m_childItems.indexOf(const_cast<ZRCLTreeItem*>(this));
}

QString ZRCLTreeItem::withoutLineBreaks(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("[\\n|\\r\\n]"));
    return QString(text).remove(breaks);
}
