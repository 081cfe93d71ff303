#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

#include "ZRDatabase.h"
#include "ZRFileCard.h"

class ZRMedia;
class ZRMediaService;

// The media of the card being edited or shown, by media name. Card texts refer to
// their pictures, formulas, sounds and videos by these names; the editors look them
// up here and store the media they create through it.
//
// Contract:
// - The current card is a guarded pointer: a card object that is destroyed leaves
//   getCurrentFilecard() null and the container empty.
// - Media the container loads or stores without a QObject parent become its
//   children. clearMediaList() (also run by setCurrentFilecard with another card)
//   deletes them later, so the editors must drop objects showing them first (they
//   do: the owners clear their editors before they change the card).
// - Media names come from card texts: a medium of another card is copied for this
//   card only when ZRMediaCopyRules allows it (a plain file name, not a video).
// - The database is the facade (getDatabase()) unless setDatabase names another.
// GUI thread only.
class ZRMediaContainer : public QObject
{
    Q_OBJECT
public:
    explicit ZRMediaContainer(QObject* parent = nullptr);
    ~ZRMediaContainer() override;

    // The card whose media the container holds; null when there is none or when the
    // card object is gone.
    ZRFileCard* getCurrentFilecard() const { return m_pFileCard.data(); }
    // Makes the card current and loads all of its media; null empties the container.
    // Setting the card that is already current loads only media not yet held.
    void setCurrentFilecard(ZRFileCard* card);
    // Drops every media (deleting those the container owns, later); the card stays.
    void clearMediaList();
    // Where media are loaded from and stored; null returns to the facade.
    void setDatabase(ZRDatabase* database) { m_pDatabase = database; }

    // Forgets every entry of that name (the media object is not deleted); false when
    // there was none.
    bool removeMedia(const QString& name);
    // Registers a media under its media name (the caller keeps it).
    void addMedia(ZRMedia* media);
    // The current card's media of that name: from the container, else from the
    // database for this card, else a copy of another card's media of that name (when
    // the copy rules allow it), else the card's media whose numeric id the name is;
    // null when none is found or without a current card. A row marked deleted is
    // never handed out: it counts as no media of that name.
    ZRMedia* getMediaByName(const QString& name);
    // Attaches the media to the current card and stores it. Audio and video with a
    // source path are first copied into the media folder by mediaService(), waiting
    // up to copyTimeLimit() for the copy; a copied file whose row cannot be stored is
    // removed again. A stored media without a QObject parent becomes the container's.
    // False on any failure (no card, no database, copy or store failed).
    bool storeMedia(ZRMedia* media, const QString& sourcePath);
    // Moves the media registered under oldName to newName; false without a current
    // card, with an empty name, or when oldName is not registered.
    bool replaceMedia(const QString& oldName, const QString& newName);
    // The import service that copies audio and video; editors show its progress.
    ZRMediaService* mediaService() const { return m_pMediaService.get(); }

    // The vocabulary card's media: an image (getQuestionImageMedia,
    // getAnswerImageMedia) or audio medium (the audio finders) whose name starts with
    // "question_" or "answer_". False, with media null, when the card has none.
    bool getQuestionImageMedia(ZRMedia*& media) const;
    bool getQuestionAudioMedia(ZRMedia*& media) const;
    bool getAnswerImageMedia(ZRMedia*& media) const;
    bool getAnswerAudioMedia(ZRMedia*& media) const;

    // Every media held, by name.
    QList<ZRMedia*> mediaList() const;

    // The longest wait for a copy into the media folder (100000 ms); tests shorten it.
    void setCopyTimeLimit(int milliseconds) { m_copyTimeLimit = milliseconds; }
    int copyTimeLimit() const { return m_copyTimeLimit; }

private:
    ZRDatabase* database() const;
    bool findVocabularyMedia(const QString& prefix, int type, ZRMedia*& media) const;
    void hold(ZRMedia* media);
    void loadCardMedia();

    QPointer<ZRFileCard> m_pFileCard;
    QPointer<ZRDatabase> m_pDatabase;
    QMap<QString, QPointer<ZRMedia>> m_media;
    std::unique_ptr<ZRMediaService> m_pMediaService;
    int m_copyTimeLimit = 100000;
};
