#include "ZRMediaContainer.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaCopyRules.h"
#include "ZRMediaService.h"

#include <QFile>

#include <stdexcept>

ZRMediaContainer::ZRMediaContainer(QObject* parent)
    : QObject(parent), m_pMediaService(std::make_unique<ZRMediaService>(ZRMediaService::ImportMode))
{}

ZRMediaContainer::~ZRMediaContainer() = default;

ZRDatabase* ZRMediaContainer::database() const
{
    return m_pDatabase ? m_pDatabase.data() : getDatabase();
}

void ZRMediaContainer::setCurrentFilecard(ZRFileCard* card)
{
    if (card != m_pFileCard) {
        if (m_pFileCard)
            disconnect(m_pFileCard, &QObject::destroyed, this, nullptr);
        clearMediaList();
        m_pFileCard = card;
        if (card)
            connect(card, &QObject::destroyed, this, &ZRMediaContainer::clearMediaList);
    }
    loadCardMedia();
}

void ZRMediaContainer::loadCardMedia()
{
    ZRDatabase* db = database();
    if (!m_pFileCard || !db || m_pFileCard->id() <= 0)
        return;
    QMap<QString, ZRMedia*> loaded;
    // False also for a card without media: what it found counts.
    static_cast<void>(db->loadAllMediaForFilecard(loaded, *m_pFileCard));
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it) {
        ZRMedia* media = it.value();
        if (m_media.value(it.key())) {
            delete media;
            continue;
        }
        media->setParent(this);
        m_media.insert(it.key(), media);
    }
}

void ZRMediaContainer::clearMediaList()
{
    const auto held = m_media.values();
    m_media.clear();
    for (const QPointer<ZRMedia>& media : held) {
        if (media && media->parent() == this)
            media->deleteLater();
    }
}

bool ZRMediaContainer::removeMedia(const QString& name)
{
    return m_media.remove(name) > 0;
}

void ZRMediaContainer::addMedia(ZRMedia* media)
{
    if (media && !media->mediaName().isEmpty())
        m_media.insert(media->mediaName(), media);
}

void ZRMediaContainer::hold(ZRMedia* media)
{
    if (!media->parent())
        media->setParent(this);
    m_media.insert(media->mediaName(), media);
}

QList<ZRMedia*> ZRMediaContainer::mediaList() const
{
    QList<ZRMedia*> list;
    for (const QPointer<ZRMedia>& media : m_media) {
        if (media)
            list.append(media);
    }
    return list;
}

ZRMedia* ZRMediaContainer::getMediaByName(const QString& name)
{
    if (!m_pFileCard || name.isEmpty())
        return nullptr;
    if (ZRMedia* media = m_media.value(name))
        return media;
    ZRDatabase* db = database();
    if (!db)
        return nullptr;
    const int cardId = m_pFileCard->id();
    auto loaded = std::make_unique<ZRMedia>();
    // A row marked deleted is a medium the card gave up (or a synchronisation
    // removed): it is never shown again, whichever way the name leads to it.
    if (cardId > 0 && db->loadMediaByMediaNameAndFilecard(*loaded, name, cardId) &&
        loaded->statusValue() != REMOVED) {
        ZRMedia* media = loaded.release();
        hold(media);
        return media;
    }
    // Names come from card text: only a plain file name of a medium that may be
    // copied brings another card's medium along.
    loaded = std::make_unique<ZRMedia>();
    if (ZRMediaCopyRules::isPlainFileName(name) && db->loadMediaByMediaName(*loaded, name) &&
        !ZRMediaCopyRules::isNonCopyableMediaType(loaded->typeValue())) {
        auto copy = new ZRMedia();
        copy->copyFrom(loaded.get());
        copy->setMediaName(name);
        copy->setFilecardKey(cardId);
        copy->setCard_ref(m_pFileCard->cloudID());
        hold(copy);
        return copy;
    }
    bool isNumber = false;
    const qlonglong mediaId = name.toLongLong(&isNumber);
    loaded = std::make_unique<ZRMedia>();
    if (isNumber && cardId > 0 && db->loadMediaByID(*loaded, mediaId, cardId) &&
        loaded->statusValue() != REMOVED) {
        ZRMedia* media = loaded.release();
        m_media.insert(name, media);
        media->setParent(this);
        return media;
    }
    return nullptr;
}

bool ZRMediaContainer::storeMedia(ZRMedia* media, const QString& sourcePath)
{
    ZRDatabase* db = database();
    if (!media || !m_pFileCard || !db)
        return false;
    media->setFilecardKey(m_pFileCard->id());
    media->setCard_ref(m_pFileCard->cloudID());
    media->setChanged(true);
    const int type = media->typeValue();
    const bool copyFile =
        !sourcePath.isEmpty() && (type == AUDIO || type == VIDEO || type == STREAMINGVIDEO);
    if (copyFile) {
        try {
            m_pMediaService->openSourceAndTarget(sourcePath, media->mediaName(), false);
        } catch (const std::runtime_error&) {
            return false; // logged by the service
        }
        m_pMediaService->startCopyInBackground();
        if (!m_pMediaService->waitForCopyToEnd(m_copyTimeLimit)) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRMediaContainer::storeMedia: the copy of %1 failed")
                    .arg(media->mediaName()));
            return false;
        }
    }
    if (!db->storeMedia(*media)) {
        if (copyFile)
            QFile::remove(m_pMediaService->targetPath());
        return false;
    }
    hold(media);
    return true;
}

bool ZRMediaContainer::replaceMedia(const QString& oldName, const QString& newName)
{
    if (!m_pFileCard || oldName.isEmpty() || newName.isEmpty() || !m_media.contains(oldName))
        return false;
    const QPointer<ZRMedia> media = m_media.take(oldName);
    if (!media)
        return false;
    m_media.insert(newName, media);
    return true;
}

bool ZRMediaContainer::findVocabularyMedia(const QString& prefix, int type, ZRMedia*& media) const
{
    media = nullptr;
    if (!m_pFileCard)
        return false;
    for (auto it = m_media.cbegin(); it != m_media.cend(); ++it) {
        ZRMedia* candidate = it.value();
        if (candidate && candidate->typeValue() == type &&
            candidate->mediaName().startsWith(prefix) &&
            candidate->mediaName().size() > prefix.size()) {
            media = candidate;
            return true;
        }
    }
    return false;
}

bool ZRMediaContainer::getQuestionImageMedia(ZRMedia*& media) const
{
    return findVocabularyMedia(QStringLiteral("question_"), IMAGE, media);
}

bool ZRMediaContainer::getQuestionAudioMedia(ZRMedia*& media) const
{
    return findVocabularyMedia(QStringLiteral("question_"), AUDIO, media);
}

bool ZRMediaContainer::getAnswerImageMedia(ZRMedia*& media) const
{
    return findVocabularyMedia(QStringLiteral("answer_"), IMAGE, media);
}

bool ZRMediaContainer::getAnswerAudioMedia(ZRMedia*& media) const
{
    return findVocabularyMedia(QStringLiteral("answer_"), AUDIO, media);
}
