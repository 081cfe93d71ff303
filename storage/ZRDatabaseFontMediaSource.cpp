#include "ZRDatabaseFontMediaSource.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFontService.h"
#include "ZRMedia.h"

bool ZRDatabaseFontMediaSource::loadAllFontMedia(QList<ZRFontMediaItem>& items)
{
    QList<ZRMedia*> media;
    const bool loaded = getDatabase()->loadAllFontMedia(media);
    for (ZRMedia* font : qAsConst(media)) {
        items.append({font->lessonKey(), font->originalName(), font->data()});
        delete font;
    }
    return loaded;
}

void ZRDatabaseFontMediaSource::install()
{
    static ZRDatabaseFontMediaSource source;
    ZRFontService::instance()->setFontMediaSource(&source);
}
