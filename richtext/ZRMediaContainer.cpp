#include "ZRMediaContainer.h"

#include "ZRDatabase.h"
#include "ZRFileCard.h"
#include "ZRMedia.h"

ZRMediaContainer::ZRMediaContainer(QObject* parent) : QObject(parent) {}

void ZRMediaContainer::setCurrentFilecard(ZRFileCard* card)
{
    if (card != m_pFileCard)
        m_media.clear();
    m_pFileCard = card;
}

void ZRMediaContainer::addMedia(ZRMedia* media)
{
    if (media && !media->mediaName().isEmpty())
        m_media.insert(media->mediaName(), media);
}

ZRMedia* ZRMediaContainer::getMediaByName(const QString& name)
{
    if (!m_pFileCard || name.isEmpty())
        return nullptr;
    if (ZRMedia* media = m_media.value(name))
        return media;
    if (!m_pDatabase)
        return nullptr;
    auto loaded = new ZRMedia(this);
    bool found = m_pDatabase->loadMediaByMediaNameAndFilecard(*loaded, name, m_pFileCard->id());
    if (!found && m_pDatabase->loadMediaByMediaName(*loaded, name)) {
        // Another card's media: this card gets its own copy under the same name.
        auto copy = new ZRMedia(this);
        copy->copyFrom(loaded);
        copy->setMediaName(name);
        copy->setCard_ref(m_pFileCard->id());
        delete loaded;
        loaded = copy;
        found = true;
    }
    if (!found) {
        delete loaded;
        return nullptr;
    }
    m_media.insert(name, loaded);
    return loaded;
}
