#pragma once

#include "ZRCategory.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRMedia.h"
#include "ZRMediaService.h"
#include "ZRUser.h"
#include "ZRXMLWriter.h"
#include "ZRXML_Media.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdio>

// The media of the categories the XML exchange benchmarks export and import, and the
// export as the export dialog's local way runs it.
namespace ZRBenchExchange {

// Medium number n of 100 (70 images, 20 sounds, 10 videos) for the card, and the
// placeholder with which the card's text shows it. A sound or video has no file yet
// (copyIntoMediaFolder).
inline ZRXML_Media* newMedium(int n, ZRFileCard* owner, QString& reference)
{
    auto* medium = new ZRXML_Media();
    const int type = n < 70 ? int(IMAGE) : n < 90 ? int(AUDIO) : int(VIDEO);
    medium->setTypeValue(type);
    medium->setOwner(owner);
    if (type == IMAGE) {
        medium->appendImageFormatExtension(ZRMedia::PNG);
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(n * 3, 200, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        medium->setData(bytes);
        medium->setOriginalName(QStringLiteral("bild%1.png").arg(n));
        reference = QStringLiteral("<img src=\"zrimage_%1\">").arg(medium->mediaName());
        return medium;
    }
    medium->setOriginalName(
        QStringLiteral("%1%2.%3")
            .arg(type == AUDIO ? QStringLiteral("ton") : QStringLiteral("film"))
            .arg(n)
            .arg(type == AUDIO ? QStringLiteral("mp3") : QStringLiteral("mp4")));
    reference = QStringLiteral("<img src=\"%1%2\" width=\"24\" height=\"24\">")
                    .arg(type == AUDIO ? QStringLiteral("zraudio_") : QStringLiteral("zrvideo_"),
                         medium->mediaName());
    return medium;
}

// Gives every sound and video of the list its file in the media folder: 65,536 bytes,
// enciphered, copied from a plain file written into the folder given. False (printed)
// when a copy failed.
inline bool copyIntoMediaFolder(const QList<ZRXML_Media*>& media, const QString& folder)
{
    const QString source = QDir(folder).filePath(QStringLiteral("source.bin"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(65536, 'm')) != 65536) {
        std::fprintf(stderr, "the media source could not be written\n");
        return false;
    }
    file.close();
    for (ZRXML_Media* medium : media) {
        if (medium->typeValue() == IMAGE) {
            continue;
        }
        ZRMediaService service(ZRMediaService::ImportMode);
        service.openSourceAndTarget(source, medium->mediaName(), false);
        service.startCopyInBackground();
        if (!service.waitForCopyToEnd(60000)) {
            std::fprintf(stderr, "the media copy failed\n");
            return false;
        }
    }
    return true;
}

// Loads the user's category with its media and writes it as the document "export.xml"
// into the folder (made anew), its media files beside it; the file names of the media
// by media name into fileNames when given. False (the first failure printed) when
// anything failed.
inline bool exportCategory(int userKey, int categoryId, const QString& folder,
                           QString& documentPath, QMap<QString, QString>* fileNames = nullptr)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    ZRUser user;
    user.setId(userKey);
    ZRCategory category;
    QList<ZRMedia*> media;
    if (!getDatabase()->loadCategoryRecursive(user, categoryId, category) ||
        !getDatabase()->loadAllMediaForCategory(categoryId, media)) {
        return false;
    }
    category.setParent(nullptr);
    documentPath = QDir(folder).filePath(QStringLiteral("export.xml"));
    QFile file(documentPath);
    if (!file.open(QIODevice::WriteOnly)) {
        qDeleteAll(media);
        return false;
    }
    bool whole = true;
    {
        ZRXMLWriter writer(&file);
        writer.setMediaFolder(folder);
        writer.setMediaList(media);
        writer.writeStart();
        if (fileNames) {
            *fileNames = writer.fileNames();
        }
        writer.writeObject(&category);
        writer.writeEnd();
        if (!writer.failures().isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(writer.failures().first()));
            whole = false;
        }
    }
    qDeleteAll(media);
    return file.flush() && whole;
}

} // namespace ZRBenchExchange
