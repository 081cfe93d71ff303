#pragma once

#include <QSize>

class ZRMedia;

// What the video import into a card needs of the card's text editor (a higher folder
// implements it): embed the stored media as an object at the cursor, with the given
// size (an empty size lets the editor choose). The media stays the caller's.
class ZRMediaObjectInserter
{
public:
    virtual ~ZRMediaObjectInserter();
    virtual void insertMediaObject(ZRMedia* media, const QSize& size) = 0;
};
