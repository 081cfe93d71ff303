#pragma once

#include <QMap>
#include <QString>

class ZRFileCard;
class ZRFilecardUserdata;
class ZRLesson;
class ZRMedia;

// The storage operations the entities themselves call: a category or lesson stores
// the lessons it reorders or takes in, a card stores what a paste gives it and
// drops the formula media of a downloaded text. The storage facade (ZRDatabase) of
// the storage layer implements it with its slots of the same names and signatures
// and installs itself when it is created; the model layer sits below storage and
// only knows this interface. Every operation answers whether it succeeded; until a
// store is installed every one answers false and stores nothing.
class ZREntityStore
{
public:
    virtual ~ZREntityStore();

    virtual bool storeLesson(ZRLesson* lesson, int categoryKey, int parentLessonPrivateKey = 0);
    virtual bool storeFilecard(ZRFileCard* filecard, int lessonKey,
                               bool fileCardEntityOnly = false);
    virtual bool deleteFilecard(ZRFileCard* filecard);
    virtual bool storeFilecardUserdata(ZRFilecardUserdata& data, qlonglong pi_filecardKey);
    virtual bool storeMedia(ZRMedia* media);
    // The media of a card by media name; the caller owns and deletes the values.
    virtual bool loadAllMediaForFilecard(QMap<QString, ZRMedia*>& medialist, ZRFileCard& filecard);
    virtual bool deleteFormulasFromFilecard(int id);

    // The installed store, or the one that answers false when none is installed.
    static ZREntityStore* instance();
    // Installs a store (not owned); nullptr returns to the refusing one.
    static void install(ZREntityStore* store);
};
