#pragma once

#include "ZRImportedMedia.h"

// A media of the XML exchange document: one that the reader imported from a card text
// or a media lesson, travelling beside the object tree with the card that owns it (see
// ZRImportedMedia), or the exchange copy of a stored media.
class ZRXML_Media : public ZRImportedMedia
{
    Q_OBJECT

public:
    // A new media with a fresh media name and no owner.
    explicit ZRXML_Media(QObject* parent = nullptr);
    // The media's properties (its media name included) and its bytes; no owner.
    ZRXML_Media(const ZRMedia& source, QObject* parent);
    ~ZRXML_Media() override;
};
