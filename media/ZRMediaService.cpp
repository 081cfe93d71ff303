#include "ZRMediaService.h"
#include "ZRCategory.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRFileDialogHandler.h"
#include "ZRInputDialog.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaLessonTarget.h"
#include "ZRMediaObjectInserter.h"
#include "ZRTextTable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaContent>
#include <QMediaPlaylist>
#include <QUrl>

#include <taglib/fileref.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

#include <stdexcept>

namespace {

// Whether an MPEG audio file holds at least one frame of sound.
bool holdsMpegFrames(const QString& path)
{
    if (QFileInfo(path).size() <= 0) {
        return false;
    }
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    return file.isValid() && file.firstFrameOffset() >= 0;
}

} // namespace

ZRMediaService::ZRMediaService(int mode, QObject* parent) : ZRMediaTransfer(mode, parent) {}

ZRMediaService::~ZRMediaService() = default;

void ZRMediaService::checkMediaFile(const QString& path, bool& playable, QString& errorText,
                                    bool& tooLarge)
{
    QMediaPlaylist playlist;
    const QFileInfo info(path);
    if (info.exists() && info.isFile()) {
        playable = playlist.addMedia(QMediaContent(QUrl::fromLocalFile(info.absoluteFilePath())));
    } else {
        const QUrl url(path, QUrl::StrictMode);
        if (url.isValid()) {
            playable = playlist.addMedia(QMediaContent(url));
        }
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.size() > MaximumMediaFileSize) {
        tooLarge = true;
    }
    if (!playable) {
        errorText = playlist.errorString();
    }
}

void ZRMediaService::stripMp3Tags(QString& path, bool& stripped)
{
    const QByteArray encodedPath = QFile::encodeName(path);
    {
        TagLib::FileRef reference(encodedPath.constData(), true, TagLib::AudioProperties::Accurate);
        auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(reference.file());
        // Any tag counts, a picture or a comment alone too.
        if (mpeg == nullptr || !mpeg->isValid() ||
            !(mpeg->hasID3v2Tag() || mpeg->hasID3v1Tag() || mpeg->hasAPETag())) {
            stripped = false;
            return;
        }
    }
    if (mediaFolder().isEmpty()) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRTextEdit::insertFromMimeData: There is no media-directory to store "
                           "the media to. Aborting import!"));
        return;
    }
    const QString copyPath = mediaFolder() + QLatin1Char('/') + QFileInfo(path).fileName();
    if (!QFile::copy(path, copyPath)) {
        stripped = false;
        return;
    }
    bool saved = false;
    {
        TagLib::MPEG::File copy(QFile::encodeName(copyPath).constData(), false);
        if (copy.isValid()) {
            saved = copy.strip(TagLib::MPEG::File::AllTags, true) &&
                    copy.save(TagLib::MPEG::File::NoTags, TagLib::File::StripOthers);
        }
    }
    if (saved && !holdsMpegFrames(copyPath)) {
        // A tag that claims the whole file takes the sound with it: the file stays as it
        // came, tags and all.
        ZRLogger::instance()->warn(
            QStringLiteral("ZRMediaService::stripMp3Tags: without its tags nothing of %1 would "
                           "be left; it is imported as it is.")
                .arg(QFileInfo(path).fileName()));
        QFile::remove(copyPath);
        stripped = false;
        return;
    }
    if (!saved) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRMediaService::stripMp3Tags: the tags of %1 could not be removed.")
                .arg(QFileInfo(path).fileName()));
        QFile::remove(copyPath);
        stripped = false;
        return;
    }
    path = copyPath;
    stripped = true;
}

namespace {
constexpr qint64 kImportErrorTitle = 18137;
constexpr qint64 kUnsupportedTitle = 32418;
constexpr qint64 kUnsupportedText = 29198;
constexpr qint64 kButtonOk = 16234;
constexpr qint64 kCannotOpen = 11778;
constexpr qint64 kVideoRefused = 27926;
constexpr qint64 kAttachmentTooLarge = 25279;
constexpr qint64 kAttachmentEmpty = 14560;
constexpr qint64 kAttachmentWrongType = 10511;
constexpr qint64 kChooserCaption = 22344;
constexpr qint64 kVideoKind = 2564;
constexpr qint64 kAudioKind = 2704;
constexpr int kMediaFolderKey = 1;
constexpr int kAttachmentLimitMiB = 10;
// The longest wait for the copy of a video lesson (a file of any size).
constexpr int kLessonCopyTimeLimit = 3600000;

void showImportError(qint64 title, const QString& text)
{
    ZRInputDialog::showError(nullptr, ZRTextTable::text(title), text, ZRTextTable::text(kButtonOk));
}

QString chooseFile(const QString& filter)
{
    return ZRFileDialogHandler::getOpenFileName(kMediaFolderKey, ZRTextTable::text(kChooserCaption),
                                                QString(), filter, QApplication::activeWindow());
}

QString chooserFilter(qint64 kind, const QStringList& suffixes)
{
    QString filter = QStringLiteral("%1 ( ").arg(ZRTextTable::text(kind));
    for (const QString& suffix : suffixes) {
        filter += QStringLiteral("*.%1 ").arg(suffix);
    }
    return filter + QLatin1Char(')');
}

bool hasSuffixIn(const QStringList& list, const QString& suffix)
{
    return list.contains(suffix, Qt::CaseInsensitive);
}
} // namespace

QString ZRMediaService::selectVideoFile() const
{
    return chooseFile(chooserFilter(kVideoKind, videoSuffixes()));
}

QString ZRMediaService::selectAudioFile() const
{
    return chooseFile(chooserFilter(kAudioKind, audioSuffixes()));
}

QString ZRMediaService::selectEpubFile() const
{
    return chooseFile(QStringLiteral("Epub (*.epub) "));
}

bool ZRMediaService::copyIntoNewMedia(const QFileInfo& info, ZRMedia& media) const
{
    media.appendExtension(info.suffix());
    if (copyIntoMediaFolder(info.filePath(), media.mediaName())) {
        return true;
    }
    showImportError(kImportErrorTitle, ZRTextTable::text(kCannotOpen).arg(info.fileName()));
    return false;
}

bool ZRMediaService::importVideoIntoFilecard(ZRFileCard* card, ZRMediaObjectInserter* edit)
{
    if (!card || !edit) {
        return false;
    }
    const QString path = selectVideoFile();
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    if (!hasSuffixIn(videoSuffixes(), info.suffix()) || info.size() < 1 ||
        info.size() >= MaximumMediaFileSize) {
        showImportError(kImportErrorTitle, ZRTextTable::text(kVideoRefused));
        return false;
    }
    ZRMedia media;
    if (!copyIntoNewMedia(info, media)) {
        return false;
    }
    media.setFilecardKey(card->id());
    media.setOriginalName(info.fileName());
    media.setTypeValue(STREAMINGVIDEO);
    media.setChanged(true);
    ZRDatabase* database = getDatabase();
    if (!database || !database->storeMedia(media)) {
        QFile::remove(QStringLiteral("%1/%2").arg(mediaFolder(), media.mediaName()));
        return false;
    }
    edit->insertMediaObject(&media, QSize());
    return true;
}

bool ZRMediaService::mayImportLesson(ZRMediaLessonTarget* tree) const
{
    if (!tree) {
        return false;
    }
    const QString refusal = tree->mediaLessonRefusal();
    if (refusal.isEmpty()) {
        return true;
    }
    showImportError(kImportErrorTitle, refusal);
    return false;
}

bool ZRMediaService::encipherIntoNewMedia(const QFileInfo& info, ZRMedia& media) const
{
    media.appendExtension(info.suffix());
    // Enciphered like every other medium of the media folder; the players decipher it.
    ZRMediaService copy(ImportMode);
    QString failure;
    try {
        copy.openSourceAndTarget(info.filePath(), media.mediaName(), false);
        copy.startCopyInBackground();
        if (!copy.waitForCopyToEnd(kLessonCopyTimeLimit)) {
            failure = copy.lastError();
        }
    } catch (const std::runtime_error& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure.isEmpty()) {
        return true;
    }
    showImportError(kImportErrorTitle, failure);
    return false;
}

bool ZRMediaService::importVideoIntoLesson(ZRMediaLessonTarget* tree)
{
    if (!mayImportLesson(tree)) {
        return false;
    }
    const QString path = selectVideoFile();
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    if (!hasSuffixIn(videoSuffixes(), info.suffix())) {
        showImportError(kUnsupportedTitle, ZRTextTable::text(kUnsupportedText));
        return false;
    }
    if (info.size() < 1) {
        return false;
    }
    ZRMedia media;
    if (!encipherIntoNewMedia(info, media)) {
        return false;
    }
    return finishLessonImport(tree, media, info, STREAMINGVIDEO, true);
}

bool ZRMediaService::importEpubIntoLesson(ZRMediaLessonTarget* tree)
{
    if (!mayImportLesson(tree)) {
        return false;
    }
    const QString path = selectEpubFile();
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    if (!hasSuffixIn(epubSuffixes(), info.suffix())) {
        showImportError(kUnsupportedTitle, ZRTextTable::text(kUnsupportedText));
        return false;
    }
    QFile book(info.filePath());
    if (!book.open(QIODevice::ReadOnly)) {
        showImportError(kImportErrorTitle, ZRTextTable::text(kCannotOpen).arg(info.fileName()));
        return false;
    }
    ZRMedia media;
    media.appendExtension(info.suffix());
    media.setData(book.readAll());
    return finishLessonImport(tree, media, info, EPUB, false);
}

bool ZRMediaService::selectAndImportAttachment(ZRMediaLessonTarget* tree)
{
    if (!mayImportLesson(tree)) {
        return false;
    }
    const QString path = chooseFile(QString());
    return importAttachmentIntoLesson(tree, path);
}

bool ZRMediaService::importAttachmentIntoLesson(ZRMediaLessonTarget* tree, const QString& path)
{
    if (path.isEmpty() || !mayImportLesson(tree)) {
        return false;
    }
    const QFileInfo info(path);
    const QString limit = QString::number(kAttachmentLimitMiB);
    if (!hasSuffixIn(documentSuffixes(), info.suffix())) {
        QStringList dotted;
        for (const QString& suffix : documentSuffixes()) {
            dotted << QLatin1Char('.') + suffix;
        }
        showImportError(
            kImportErrorTitle,
            ZRTextTable::text(kAttachmentWrongType).arg(dotted.join(QStringLiteral(", "))));
        return false;
    }
    if (info.size() > MaximumAttachmentSize) {
        showImportError(kImportErrorTitle, ZRTextTable::text(kAttachmentTooLarge).arg(limit));
        return false;
    }
    if (info.size() < 1) {
        showImportError(kImportErrorTitle, ZRTextTable::text(kAttachmentEmpty).arg(limit));
        return false;
    }
    ZRMedia media;
    if (!copyIntoNewMedia(info, media)) {
        return false;
    }
    return finishLessonImport(tree, media, info, ATTACHMENT, true);
}

bool ZRMediaService::finishLessonImport(ZRMediaLessonTarget* tree, ZRMedia& media,
                                        const QFileInfo& info, int lessonType, bool copied)
{
    const QString copiedFile = QStringLiteral("%1/%2").arg(mediaFolder(), media.mediaName());
    ZRLesson* lesson = tree->addMediaLesson(info.fileName());
    if (!lesson) {
        if (copied) {
            QFile::remove(copiedFile);
        }
        const QString refusal = tree->mediaLessonRefusal();
        showImportError(kImportErrorTitle, refusal.isEmpty()
                                               ? ZRTextTable::text(kCannotOpen).arg(info.fileName())
                                               : refusal);
        return false;
    }
    lesson->setLessonType(lessonType);
    media.setLessonKey(lesson->id());
    media.setOriginalName(info.fileName());
    media.setTypeValue(lessonType);
    media.setChanged(true);
    ZRDatabase* database = getDatabase();
    if (!database || !database->storeMedia(media)) {
        if (lessonType == ATTACHMENT) {
            ZRLogger::instance()->error(QStringLiteral("StoreMedia failed"));
        }
        if (copied) {
            QFile::remove(copiedFile);
        }
        return false;
    }
    // The lesson keeps the title the tree made unique from the file name.
    lesson->setMediaType(true);
    lesson->setMediaName(media.mediaName());
    lesson->setOriginalMediaName(media.originalName());
    lesson->setChanged(true);
    const ZRCategory* category = ZRCurrentSelection::instance()->getCurrentCategory();
    if (category) {
        lesson->setCategoryKey(category->id());
    }
    if (!database->storeLesson(lesson, lesson->categoryKey(), lesson->parentKey())) {
        ZRLogger::instance()->error(QStringLiteral("The media lesson could not be stored"));
    }
    tree->reselectCurrentLesson();
    return true;
}
