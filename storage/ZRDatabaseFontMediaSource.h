#pragma once

#include "ZRFontMediaSource.h"

// The font service's source of font media: the storage facade of the signed-in
// user's database.
class ZRDatabaseFontMediaSource : public ZRFontMediaSource
{
public:
    bool loadAllFontMedia(QList<ZRFontMediaItem>& items) override;

    // Installs one process-wide instance on ZRFontService::instance(); start-up calls it.
    static void install();
};
