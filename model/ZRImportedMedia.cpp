#include "ZRImportedMedia.h"

#include "ZRFileCard.h"

ZRImportedMedia::ZRImportedMedia(QObject* parent) : ZRMedia(parent) {}

ZRImportedMedia::~ZRImportedMedia() = default;

ZRFileCard* ZRImportedMedia::owner() const
{
    return m_pOwner.data();
}

void ZRImportedMedia::setOwner(ZRFileCard* card)
{
    m_pOwner = card;
}
