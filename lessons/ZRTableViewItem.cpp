#include "ZRTableViewItem.h"

#include "ZRFileCard.h"

ZRTableViewItem::ZRTableViewItem(ZRFileCard* card, QObject* parent)
    : QObject(parent), m_pFileCard(card)
{}

ZRFileCard* ZRTableViewItem::fileCard() const
{
    return m_pFileCard.data();
}

void ZRTableViewItem::setFileCard(ZRFileCard* card)
{
    m_pFileCard = card;
}
