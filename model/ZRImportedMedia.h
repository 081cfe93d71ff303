#pragma once

#include "ZRMedia.h"

#include <QPointer>

class ZRFileCard;

// A media read from an exchange file together with the card whose text refers to it.
// The importer keeps it beside the object tree it read; storing the tree gives the
// media the local id that card received as its card key.
//
// The owner is a non-owning pointer: the card belongs to the tree, and the pointer
// reads null once the card is deleted. It is no Qt property, so a walk over the media's
// properties meets exactly those of ZRMedia.
class ZRImportedMedia : public ZRMedia
{
    Q_OBJECT

public:
    // A new media (with a fresh media name) without owner.
    explicit ZRImportedMedia(QObject* parent = nullptr);
    ~ZRImportedMedia() override;

    ZRFileCard* owner() const;
    void setOwner(ZRFileCard* card);

private:
    QPointer<ZRFileCard> m_pOwner;
};
