#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One font media item of the user's database, as the font service needs it.
struct ZRFontMediaItem
{
    int lessonKey = 0;    // local key of the lesson that carries the font
    QString originalName; // the font's family name
    QByteArray data;      // the font file's bytes
};

// Where the font service finds the font media of the signed-in user. The storage
// layer installs its implementation at start-up (ZRDatabaseFontMediaSource);
// tests install their own.
class ZRFontMediaSource
{
public:
    virtual ~ZRFontMediaSource() = default;
    // Appends every font media item of the user; false when they could not be read.
    virtual bool loadAllFontMedia(QList<ZRFontMediaItem>& items) = 0;
};
