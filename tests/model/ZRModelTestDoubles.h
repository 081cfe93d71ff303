#pragma once

#include "ZRCardHtmlConverter.h"
#include "ZREntityStore.h"

#include <QMap>
#include <QStringList>

class ZRMedia;

// A converter that marks each conversion so that tests see which one ran:
// storage form gets "S(...)", editor form "E(...)". Every call is recorded.
class ZRMarkingConverter : public ZRCardHtmlConverter
{
public:
    ZRMarkingConverter() { install(this); }
    ~ZRMarkingConverter() override { install(nullptr); }

    void prepareHtmlForStorage(QString& html, bool vocabularyCard, bool convertFontSizes) override;
    void prepareHtmlForEditor(QString& html, bool vocabularyCard, bool convertFontSizes) override;
    void replaceBodyWithDiv(QString& html) override;
    void replaceInputId(QString& html, const QString& oldId, const QString& newId) override;
    void removeVideoPlaceholders(QString& html) override;

    QStringList calls;
};

// A store that records the calls the entities make and hands out the media given
// to it as a card's media.
class ZRRecordingStore : public ZREntityStore
{
public:
    ZRRecordingStore() { install(this); }
    ~ZRRecordingStore() override;

    bool storeLesson(ZRLesson* lesson, int categoryKey, int parentLessonPrivateKey) override;
    bool storeFilecard(ZRFileCard* filecard, int lessonKey, bool fileCardEntityOnly) override;
    bool deleteFilecard(ZRFileCard* filecard) override;
    bool storeFilecardUserdata(ZRFilecardUserdata& data, qlonglong pi_filecardKey) override;
    bool storeMedia(ZRMedia* media) override;
    bool loadAllMediaForFilecard(QMap<QString, ZRMedia*>& medialist, ZRFileCard& filecard) override;

    QStringList calls;
    QStringList storedMediaNames;
    // Media handed out by loadAllMediaForFilecard as copies: name, type.
    QList<QPair<QString, int>> sourceMedia;
    int nextCardId = 77;
};
