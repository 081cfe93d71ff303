#pragma once

#include "ZRGenericDao.h"

#include <QList>
#include <QMap>

class QSqlQuery;
class ZRFileCard;
class ZRMedia;

// The media rows of a user's database: pictures, formulas, sounds, videos, fonts,
// e-books and attachments of cards and lessons.
class ZRMediaDao : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRMediaDao(const QString& connectionName, QObject* parent);

    // Stores and deletions run under a transaction guard of their own (joining an open
    // transaction); a list is rolled back whole at the first media that fails.
    bool storeMedia(ZRMedia& media);
    bool storeMedia(ZRMedia* media);
    bool storeMedia(QList<ZRMedia*>& list);
    bool storeMediaOfFilecardAsChanged(int filecardKey);
    // The statement of storeMediaOfFilecardAsChanged prepared on query, for a caller that
    // marks the media of many cards (false when it cannot be prepared), and the marking of
    // one card's media with it, as storeMediaOfFilecardAsChanged does.
    bool prepareMarkMediaOfFilecard(QSqlQuery& query);
    bool storeMediaOfFilecardAsChanged(QSqlQuery& prepared, int filecardKey);

    bool loadMediaByID(ZRMedia& media, qlonglong mediaID, qlonglong filecardID);
    bool loadMediaByMediaName(ZRMedia& media, const QString& mediaName, bool deletedAlso);
    bool loadMediaByMediaNameAndFilecard(ZRMedia& media, const QString& mediaName, int filecardID);
    bool loadMediaByPrefixAndFilecard(QList<ZRMedia*>& mediaList, const QString& prefix, int id);
    bool loadAllFontMedia(QList<ZRMedia*>& fontMediaList);
    bool loadAllMediaForFilecard(QMap<int, ZRMedia*>& medialist, ZRFileCard& filecard);
    bool loadAllMediaForFilecard(QMap<QString, ZRMedia*>& medialist, ZRFileCard& filecard);
    bool loadAllMediaForCategory(int categoryID, QList<ZRMedia*>& list);
    bool isLessonEpub(qlonglong lessonCloudID);

    bool deleteMedia(int id);
    bool deleteMediaFromFilecard(int id);
    bool deleteFormulasFromFilecard(int id);

    void fillMediaFromQuery(ZRMedia* media, QSqlQuery& query);

private:
    // Stores the media inside the guard the caller holds.
    bool storeOne(ZRMedia& media);
    bool runDeletion(qint64 statementId, bool bindTime, int key);
    bool loadList(QSqlQuery& query, QList<ZRMedia*>& list);
    // Runs the bound query for one media; logMissing also logs when no row came.
    bool loadOne(QSqlQuery& query, ZRMedia& media, bool logMissing);
    bool loadMediaOfFilecard(const ZRFileCard& filecard, QList<ZRMedia*>& list);
};
