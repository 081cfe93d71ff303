#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class ZRDatabase;
class ZRFileCard;
class ZRMedia;

// The media of the card being edited, by media name. Card texts refer to their
// pictures, formulas, sounds and videos by these names; the editors look them up
// here. Media the container loads itself are its QObject children.
class ZRMediaContainer : public QObject
{
    Q_OBJECT
public:
    explicit ZRMediaContainer(QObject* parent = nullptr);

    // The card whose media the container holds; null when there is none.
    ZRFileCard* getCurrentFilecard() const { return m_pFileCard; }
    void setCurrentFilecard(ZRFileCard* card);
    // Where media missing from the container are looked up; may stay unset.
    void setDatabase(ZRDatabase* database) { m_pDatabase = database; }

    // Registers a media under its media name (not owned).
    void addMedia(ZRMedia* media);
    // The current card's media of that name: from the container, else from the
    // database for this card, else a media of that name of another card; null when
    // not found or without a current card.
    ZRMedia* getMediaByName(const QString& name);

private:
    ZRFileCard* m_pFileCard = nullptr;
    ZRDatabase* m_pDatabase = nullptr;
    QMap<QString, QPointer<ZRMedia>> m_media;
};
