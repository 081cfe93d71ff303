#include "ZRModelTestDoubles.h"

#include "ZRFileCard.h"
#include "ZRLesson.h"
#include "ZRMedia.h"

#include <QRegularExpression>

void ZRMarkingConverter::prepareHtmlForStorage(QString& html, bool vocabularyCard,
                                               bool convertFontSizes)
{
    calls << QStringLiteral("storage %1 %2").arg(vocabularyCard).arg(convertFontSizes);
    html = QStringLiteral("S(%1)").arg(html);
}

void ZRMarkingConverter::prepareHtmlForEditor(QString& html, bool vocabularyCard,
                                              bool convertFontSizes)
{
    calls << QStringLiteral("editor %1 %2").arg(vocabularyCard).arg(convertFontSizes);
    html = QStringLiteral("E(%1)").arg(html);
}

void ZRMarkingConverter::replaceBodyWithDiv(QString& html)
{
    calls << QStringLiteral("body");
    Q_UNUSED(html)
}

void ZRMarkingConverter::replaceInputId(QString& html, const QString& oldId, const QString& newId)
{
    calls << QStringLiteral("inputid");
    html.replace(oldId, newId);
}

void ZRMarkingConverter::removeVideoPlaceholders(QString& html)
{
    calls << QStringLiteral("video");
    html.remove(QRegularExpression(QStringLiteral("<img src=\"zrvideo_[^\"]*\">")));
}

ZRRecordingStore::~ZRRecordingStore()
{
    install(nullptr);
}

bool ZRRecordingStore::storeLesson(ZRLesson* lesson, int categoryKey, int parentLessonPrivateKey)
{
    calls << QStringLiteral("storeLesson %1 %2 %3 %4")
                 .arg(lesson->title())
                 .arg(lesson->orderID())
                 .arg(categoryKey)
                 .arg(parentLessonPrivateKey);
    return true;
}

bool ZRRecordingStore::storeFilecard(ZRFileCard* filecard, int lessonKey, bool fileCardEntityOnly)
{
    if (filecard->id() == 0) {
        filecard->setId(nextCardId);
    }
    calls << QStringLiteral("storeFilecard %1 %2").arg(lessonKey).arg(fileCardEntityOnly);
    return true;
}

bool ZRRecordingStore::deleteFilecard(ZRFileCard* filecard)
{
    calls << QStringLiteral("deleteFilecard %1").arg(filecard->id());
    return true;
}

bool ZRRecordingStore::storeFilecardUserdata(ZRFilecardUserdata& data, qlonglong pi_filecardKey)
{
    calls << QStringLiteral("storeFilecardUserdata %1 %2")
                 .arg(data.is_favourite())
                 .arg(pi_filecardKey);
    return true;
}

bool ZRRecordingStore::storeMedia(ZRMedia* media)
{
    calls << QStringLiteral("storeMedia");
    storedMediaNames << media->mediaName();
    return true;
}

bool ZRRecordingStore::loadAllMediaForFilecard(QMap<QString, ZRMedia*>& medialist, ZRFileCard&)
{
    for (const auto& source : qAsConst(sourceMedia)) {
        auto* media = new ZRMedia();
        media->setMediaName(source.first);
        media->setTypeValue(source.second);
        medialist.insert(source.first, media);
    }
    return true;
}
