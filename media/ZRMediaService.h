#pragma once

#include "ZRMediaTransfer.h"

#include <QString>

class QFileInfo;
class ZRFileCard;
class ZRMedia;
class ZRMediaLessonTarget;
class ZRMediaObjectInserter;

// The media transfer of the pages (storage/ZRMediaTransfer holds the copies and their
// guarantees): beside the copies it tests whether a file can be played, strips the tags
// of MP3 files before they are imported, and imports the files the learner chooses as
// media lessons or into cards.
//
// GUI thread for everything but the copy.
class ZRMediaService : public ZRMediaTransfer
{
    Q_OBJECT
public:
    // The largest file the editors import (500 MiB); checkMediaFile flags larger ones.
    static constexpr qint64 MaximumMediaFileSize = 524288000;
    static constexpr qint64 MaximumAttachmentSize = 10485760;

    explicit ZRMediaService(int mode, QObject* parent = nullptr);
    ~ZRMediaService() override;

    // playable: whether a media playlist accepts the file (or, when no such file exists,
    // path read as a URL; otherwise left as given); tooLarge set (never cleared) for a file
    // above MaximumMediaFileSize; errorText the playlist's error when not playable.
    void checkMediaFile(const QString& path, bool& playable, QString& errorText, bool& tooLarge);
    // For an MPEG audio file that carries a tag: copies it into the media folder under its
    // file name, strips every tag from the copy, points path to the copy and sets stripped.
    // The copy is a plain, temporary file that the caller imports and then deletes. Any
    // other file, a failure, a file of that name already in the media folder, or a file
    // whose tags claim all of it (nothing of the sound would be left): stripped false and
    // path unchanged; without a media folder stripped stays as given.
    void stripMp3Tags(QString& path, bool& stripped);

    // Imports of a chosen file as a media lesson or as a video in a card. They run on
    // the GUI thread and block it while a file is copied or read. A lesson import asks
    // the tree for a new multimedia lesson only after the file is checked and in place;
    // when the tree adds none, nothing is imported (a copied file is removed) and the
    // current lesson stays as it was. A copy that fails is reported (text 18137) and
    // stores no media row. Media names are a new unique name + "." + the file's suffix
    // as written. Results: true when media and lesson (card) were stored.
    //
    // Before a file is chosen, an import that the tree could not give a lesson (no
    // category, a read-only one, a media lesson chosen) is refused with the tree's message.
    //
    // Video lesson (type 6): a video-list file of at least 1 byte (an empty one is
    // dropped silently), copied enciphered into the media folder like every other medium
    // (the video streamer deciphers it to play); a copy that fails shows its message.
    bool importVideoIntoLesson(ZRMediaLessonTarget* tree);
    // EPUB lesson (type 7): the book's bytes go into the media row itself.
    bool importEpubIntoLesson(ZRMediaLessonTarget* tree);
    // Chooses a document and imports it with importAttachmentIntoLesson.
    bool selectAndImportAttachment(ZRMediaLessonTarget* tree);
    // Attachment lesson (type 8): a document-list file of 1 to 10,485,760 bytes, copied
    // unchanged into the media folder.
    bool importAttachmentIntoLesson(ZRMediaLessonTarget* tree, const QString& path);
    // Video into a card (type 6, card key = the card's id): a video-list file of 1 to
    // 524,287,999 bytes, copied into the media folder and embedded by the editor.
    bool importVideoIntoFilecard(ZRFileCard* card, ZRMediaObjectInserter* edit);
    // The file choosers (folder key 1, caption text 22344); empty when cancelled.
    QString selectVideoFile() const;
    QString selectAudioFile() const;
    QString selectEpubFile() const;

private:
    // Gives media the file's suffix and copies the checked file into the media folder
    // under the media name; shows the import error and returns false when it cannot.
    bool copyIntoNewMedia(const QFileInfo& info, ZRMedia& media) const;
    // The same, enciphered through an import copy.
    bool encipherIntoNewMedia(const QFileInfo& info, ZRMedia& media) const;
    // Whether the tree can take a media lesson; shows why not when it cannot.
    bool mayImportLesson(ZRMediaLessonTarget* tree) const;
    // Steps of a lesson import once its file is checked: the tree's new lesson, the
    // media row, the lesson's media fields; a copied file is removed on failure.
    bool finishLessonImport(ZRMediaLessonTarget* tree, ZRMedia& media, const QFileInfo& info,
                            int lessonType, bool copied);
};
