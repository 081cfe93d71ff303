// Paste, drop and media import of the card text editor.
#include "ZRTextEdit.h"

#include "ZREnumMapping.h"
#include "ZRErrorObj.h"
#include "ZRImageTextObject.h"
#include "ZRInputDialog.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaService.h"
#include "ZRTextTable.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

namespace {
constexpr qint64 kOkButton = 16234;
constexpr qint64 kUnsupportedTitle = 32418;
constexpr qint64 kUnsupportedText = 29198;
constexpr qint64 kNoticeTitle = 15132;
constexpr qint64 kEbookText = 19403;
constexpr qint64 kVideoText = 5209;
constexpr qint64 kErrorTitle = 18137;
constexpr qint64 kTooLargeText = 27926;
constexpr qint64 kImageFailedTitle = 687;
constexpr qint64 kImageFailedText = 27601;
constexpr qint64 kImageFormatTitle = 3145;
constexpr qint64 kImageFormatText = 20602;
constexpr qint64 kMediaMissing = 3959;

void refuse(QWidget* parent, qint64 title, const QString& text)
{
    ZRInputDialog::showError(parent, ZRTextTable::text(title), text, ZRTextTable::text(kOkButton),
                             ZRErrorObj());
}
} // namespace

QMimeData* ZRTextEdit::createMimeDataFromSelection() const
{
    return mimeDataWithoutPlayers(nullptr);
}

bool ZRTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasImage() || source->hasUrls() ||
           ZRPlaceHolderTextEdit::canInsertFromMimeData(source);
}

void ZRTextEdit::insertFromMimeData(const QMimeData* source)
{
    // Without a media container nothing can be stored: pictures, files and card text
    // with media arrive as nothing rather than as half an object.
    const bool vocabulary = showsVocabularyCard() || !m_pMediaContainer;
    const QString html = source->html();
    const bool namesPictures = html.contains(QLatin1String("zrimage_"));
    if (source->hasImage() && !namesPictures) {
        if (vocabulary)
            return;
        const QImage image = qvariant_cast<QImage>(source->imageData());
        QString name;
        if (source->hasUrls() && !source->urls().isEmpty())
            name = QFileInfo(source->urls().first().toLocalFile()).fileName();
        if (!image.isNull())
            insertImage(image, name, ZRMedia::JPG);
        emit textMustBeSaved();
        return;
    }
    if (source->hasUrls()) {
        if (vocabulary)
            return;
        for (const QUrl& url : source->urls()) {
            const QString path = url.toLocalFile();
            ZRLogger::instance()->info(QStringLiteral("Trying to insert from MimeData: ") + path);
            if (!path.isEmpty() && isSupportedImageFile(path, nullptr)) {
                importImageFile(path);
                continue;
            }
            ZRLogger::instance()->notice(QStringLiteral("Importing audio ") + path);
            if (!url.scheme().contains(QLatin1String("file")))
                continue;
            if (!importDroppedMediaFile(path))
                return;
        }
        emit textMustBeSaved();
        return;
    }
    if (!source->hasImage() && (namesPictures || html.contains(QLatin1String("zrformula_")))) {
        if (vocabulary)
            return;
        QMimeData copy;
        copy.setHtml(html);
        if (source->hasText())
            copy.setText(source->text());
        insertHtmlWithMedia(&copy);
        emit textMustBeSaved();
        return;
    }
    QTextCursor cursor = textCursor();
    const int start = cursor.position();
    cursor.beginEditBlock();
    if (source->hasImage()) {
        if (vocabulary) {
            cursor.endEditBlock();
            return;
        }
        ZRPlaceHolderTextEdit::insertFromMimeData(source);
    } else if (source->hasText() && html.isEmpty()) {
        insertPlainText(source->text());
    } else if (source->hasText()) {
        // Foreign rich text: its plain text goes in as text, never read as markup,
        // so "a < b" stays as it was written.
        insertPlainText(source->text());
    }
    const int end = textCursor().position();
    bindTextObjects(qMin(start, end), qMax(start, end));
    cursor.endEditBlock();
    emit textMustBeSaved();
}

bool ZRTextEdit::importDroppedMediaFile(const QString& path)
{
    bool found = false;
    int mediaType = INVALID;
    m_pMediaService->getMediaTypeOfSuffix(found, mediaType, QFileInfo(path).suffix());
    if (!found) {
        refuse(this, kUnsupportedTitle, ZRTextTable::text(kUnsupportedText));
        return false;
    }
    if (mediaType == EPUB) {
        refuse(this, kNoticeTitle, ZRTextTable::text(kEbookText));
        return false;
    }
    if (mediaType == VIDEO) {
        refuse(this, kNoticeTitle, ZRTextTable::text(kVideoText));
        return false;
    }
    bool playable = false;
    bool tooLarge = false;
    QString errorText;
    m_pMediaService->checkMediaFile(path, playable, errorText, tooLarge);
    if (tooLarge) {
        refuse(nullptr, kErrorTitle, ZRTextTable::text(kTooLargeText));
        return true;
    }
    QString importPath = path;
    bool stripped = false;
    m_pMediaService->stripMp3Tags(importPath, stripped);
    int imageError = 0;
    ZRMedia* media =
        mediaType == AUDIO ? mediaForSource(importPath, &imageError, mediaType) : nullptr;
    if (media) {
        ZRTextObject* object = createTextObject(media, media->imageSize());
        if (object) {
            connectPlayerSignals(object);
            if (isPlaceHolderActive())
                setPlaceHolderActive(false);
            registerTextObject(object);
        }
    } else {
        ZRLogger::instance()->error(
            ZRTextTable::text(kMediaMissing).arg(QStringLiteral("Mindorra")) + importPath);
    }
    if (stripped && !QFile::remove(importPath))
        ZRLogger::instance()->error(QStringLiteral(
            "ZRTextEdit::insertFromMimeData: Could not delete Temporary MP3-Media-File!"));
    return true;
}

void ZRTextEdit::importAudioFile(const QString& path)
{
    importDroppedMediaFile(path);
}

bool ZRTextEdit::importImageFile(const QString& path)
{
    ZRLogger::instance()->notice(QStringLiteral("Importing image ") + path);
    int imageError = QImageReader::UnknownError;
    if (ZRMedia* media = mediaForSource(path, &imageError, IMAGE)) {
        insertMediaObject(media, QSize());
        return true;
    }
    if (imageError == QImageReader::UnsupportedFormatError) {
        ZRLogger::instance()->error(
            QStringLiteral("The file given to QImageReader is not supported by Qt. Aborting "
                           "image-import-process."));
        refuse(nullptr, kImageFormatTitle, ZRTextTable::text(kImageFormatText).arg(path));
    } else {
        ZRLogger::instance()->error(
            QStringLiteral("The file given to QImageReader couldn't be imported by Qt | Unknown "
                           "Error. Aborting image-import-process."));
        refuse(nullptr, kImageFailedTitle, ZRTextTable::text(kImageFailedText).arg(path));
    }
    return false;
}

void ZRTextEdit::insertImage(const QImage& image, const QString& originalName, int imageFormat)
{
    ZRMedia* media = createImageMediaFromImage(imageFormat, image, originalName, QString());
    if (!media)
        return;
    ZRTextObject* object = createTextObject(media, image.size());
    if (!object)
        return;
    fitImageObject(static_cast<ZRImageTextObject*>(object));
    connectPlayerSignals(object);
    registerTextObject(object);
    emit textMustBeSaved();
}

void ZRTextEdit::insertHtmlWithMedia(QMimeData* source)
{
    QString html = source->html();
    duplicateMediaOfHtml(QStringLiteral("zrimage_"), html);
    duplicateMediaOfHtml(QStringLiteral("zrformula_"), html);
    source->setHtml(html);
    QTextCursor cursor = textCursor();
    int start = cursor.position();
    cursor.beginEditBlock();
    ZRPlaceHolderTextEdit::insertFromMimeData(source);
    const int end = textCursor().position();
    if (source->hasText())
        start = qMax(0, end - source->text().length());
    bindTextObjects(start, end);
    cursor.endEditBlock();
}
