#include "ZRMediaDao.h"
#include "ZREnumMapping.h"

#include "ZRDatabaseTexts.h"
#include "ZRFileCard.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRModelClock.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

using namespace ZRDatabaseTexts;

namespace {

QString tableName()
{
    return ZRTextTable::systemText(MediaTable);
}
} // namespace

ZRMediaDao::ZRMediaDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

bool ZRMediaDao::storeOne(ZRMedia& media)
{
    if (!isValid()) {
        return false;
    }
    businessLogicObjectSecurityCheck(&media, media.cloudID(), QStringLiteral("Media"));

    QSqlQuery query(database());
    if (!query.prepare(ZRTextTable::systemText(media.id() == 0 ? Media::Insert : Media::Store)
                           .arg(tableName()))) {
        logSqlError(query);
        return false;
    }
    const bool isNew = media.id() == 0;
    if (!isNew) {
        query.bindValue(0, media.id());
    }
    query.bindValue(1, media.data());
    query.bindValue(2, media.typeValue());
    query.bindValue(3, media.cloudID());
    query.bindValue(4, media.lastModified());
    query.bindValue(5, media.statusValue() == REMOVED ? 1 : 0);
    query.bindValue(6, media.isChanged() ? 1 : 0);
    query.bindValue(7, media.mediaName());
    query.bindValue(8, media.fileCardKey());
    query.bindValue(9, media.originalName());
    query.bindValue(10, media.lessonKey());
    query.bindValue(11, media.contentState());
    query.bindValue(12, media.latexFormula());
    query.bindValue(13, media.isWebFormula() ? 1 : 0);

    rememberStored(media);
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    if (isNew && query.exec(ZRTextTable::systemText(LastInsertedRowId)) && query.next()) {
        media.setId(query.value(0).toInt());
    }
    media.setChanged(false);
    return true;
}

bool ZRMediaDao::storeMedia(ZRMedia& media)
{
    if (!isValid()) {
        return false;
    }
    ZRTransactionGuard guard(*this);
    if (!guard.isActive()) {
        ZRLogger::instance()->error(QStringLiteral(
            "ZRMediaDao::storeMedia - Transaction Error prepareDatabaseTransaction"));
        return false;
    }
    if (!storeOne(media)) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRMediaDao::storeMedia - Transaction Error Rollback Transaction"));
        return false;
    }
    // The guard's failed commit has rolled the share back and taken back the id.
    if (!guard.commit()) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRMediaDao::storeMedia - Transaction Error Transmit failed"));
        return false;
    }
    return true;
}

bool ZRMediaDao::storeMedia(ZRMedia* media)
{
    if (media == nullptr) {
        return false;
    }
    return storeMedia(*media);
}

bool ZRMediaDao::storeMedia(QList<ZRMedia*>& list)
{
    if (!isValid()) {
        return false;
    }
    ZRTransactionGuard guard(*this);
    if (!guard.isActive()) {
        return false;
    }
    for (ZRMedia* media : list) {
        if (media == nullptr || !storeOne(*media)) {
            return false;
        }
    }
    return guard.commit();
}

bool ZRMediaDao::storeMediaOfFilecardAsChanged(int filecardKey)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    prepareMarkMediaOfFilecard(query);
    return storeMediaOfFilecardAsChanged(query, filecardKey);
}

bool ZRMediaDao::prepareMarkMediaOfFilecard(QSqlQuery& query)
{
    return query.prepare(ZRTextTable::systemText(Media::MarkCardMediaChanged).arg(tableName()));
}

bool ZRMediaDao::storeMediaOfFilecardAsChanged(QSqlQuery& query, int filecardKey)
{
    const qlonglong now = ZRModelClock::currentMSecsSinceEpoch();
    query.bindValue(0, now);
    query.bindValue(1, filecardKey);
    if (!query.exec()) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRMediaDao::storeMediaOfFilecardAsChanged - Failed on FileCard ID %1")
                .arg(filecardKey));
        logSqlError(query);
        return false;
    }
    return true;
}

bool ZRMediaDao::loadMediaByID(ZRMedia& media, qlonglong mediaID, qlonglong filecardID)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(Media::ByIdAndCard).arg(tableName()));
    query.bindValue(0, mediaID);
    query.bindValue(1, filecardID);
    return loadOne(query, media, false);
}

bool ZRMediaDao::loadMediaByMediaName(ZRMedia& media, const QString& mediaName, bool deletedAlso)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(deletedAlso ? Media::ByNameDeletedAlso : Media::ByName)
                      .arg(tableName()));
    query.bindValue(0, mediaName);
    return loadOne(query, media, false);
}

bool ZRMediaDao::loadMediaByMediaNameAndFilecard(ZRMedia& media, const QString& mediaName,
                                                 int filecardID)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(Media::ByNameAndCard).arg(tableName()));
    query.bindValue(0, mediaName);
    query.bindValue(1, filecardID);
    return loadOne(query, media, true);
}

bool ZRMediaDao::loadOne(QSqlQuery& query, ZRMedia& media, bool logMissing)
{
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    if (!query.next()) {
        if (logMissing) {
            logSqlError(query);
        }
        return false;
    }
    fillMediaFromQuery(&media, query);
    return true;
}

bool ZRMediaDao::loadList(QSqlQuery& query, QList<ZRMedia*>& list)
{
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    while (query.next()) {
        ZRMedia* media = new ZRMedia(nullptr);
        fillMediaFromQuery(media, query);
        list.append(media);
    }
    return true;
}

bool ZRMediaDao::loadMediaByPrefixAndFilecard(QList<ZRMedia*>& mediaList, const QString& prefix,
                                              int id)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(Media::ByPrefixAndCard).arg(tableName()));
    query.bindValue(0, QStringLiteral("%1%").arg(prefix));
    query.bindValue(1, id);
    return loadList(query, mediaList);
}

bool ZRMediaDao::loadAllFontMedia(QList<ZRMedia*>& fontMediaList)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(
        ZRTextTable::systemText(Media::AllOfType).arg(tableName()).arg(static_cast<int>(FONT)));
    return loadList(query, fontMediaList);
}

bool ZRMediaDao::loadMediaOfFilecard(const ZRFileCard& filecard, QList<ZRMedia*>& list)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(Media::OfCard).arg(tableName()));
    query.bindValue(0, filecard.id());
    return loadList(query, list);
}

bool ZRMediaDao::loadAllMediaForFilecard(QMap<int, ZRMedia*>& medialist, ZRFileCard& filecard)
{
    QList<ZRMedia*> loaded;
    if (!loadMediaOfFilecard(filecard, loaded)) {
        return false;
    }
    for (ZRMedia* media : qAsConst(loaded)) {
        medialist.insert(media->id(), media);
    }
    return !loaded.isEmpty();
}

bool ZRMediaDao::loadAllMediaForFilecard(QMap<QString, ZRMedia*>& medialist, ZRFileCard& filecard)
{
    QList<ZRMedia*> loaded;
    if (!loadMediaOfFilecard(filecard, loaded)) {
        return false;
    }
    QList<ZRMedia*> createdHere;
    for (ZRMedia* media : qAsConst(loaded)) {
        // A later row of the same name takes the entry; a media this call made and
        // then displaced is reachable by nobody, so it goes.
        ZRMedia* displaced = medialist.value(media->mediaName(), nullptr);
        if (displaced != nullptr && createdHere.contains(displaced)) {
            createdHere.removeOne(displaced);
            delete displaced;
        }
        createdHere.append(media);
        medialist.insert(media->mediaName(), media);
    }
    return !loaded.isEmpty();
}

bool ZRMediaDao::loadAllMediaForCategory(int categoryID, QList<ZRMedia*>& list)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(Media::OfCategory)
                      .arg(tableName(), ZRTextTable::systemText(LessonTable),
                           ZRTextTable::systemText(CardTable)));
    query.bindValue(0, categoryID);
    return loadList(query, list);
}

bool ZRMediaDao::isLessonEpub(qlonglong lessonCloudID)
{
    if (!isValid()) {
        return false;
    }
    const int lessonKey = getLocalIDForCloudID(lessonCloudID, ZRTextTable::systemText(LessonTable));
    QSqlQuery query(database());
    if (!query.prepare(ZRTextTable::systemText(Media::EpubOfLesson).arg(tableName()))) {
        return false;
    }
    query.bindValue(0, static_cast<qlonglong>(lessonKey));
    return query.exec() && query.next();
}

bool ZRMediaDao::runDeletion(qint64 statementId, bool bindTime, int key)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(statementId).arg(tableName()));
    if (bindTime) {
        query.bindValue(0, ZRModelClock::currentMSecsSinceEpoch());
        query.bindValue(1, key);
    } else {
        query.bindValue(0, key);
    }
    return execInTransaction(query);
}

bool ZRMediaDao::deleteMedia(int id)
{
    return runDeletion(Media::DeleteOne, true, id);
}

bool ZRMediaDao::deleteMediaFromFilecard(int id)
{
    return runDeletion(Media::DeleteOfCard, true, id);
}

bool ZRMediaDao::deleteFormulasFromFilecard(int id)
{
    return runDeletion(Media::DeleteFormulasOfCard, false, id);
}

void ZRMediaDao::fillMediaFromQuery(ZRMedia* media, QSqlQuery& query)
{
    media->setId(query.value(0).toInt());
    media->setTypeValue(query.value(2).toInt());
    media->setData(query.value(1).toByteArray());
    media->setCloudID(query.value(3).toLongLong());
    media->setStatusValue(query.value(6).toInt() == 1 ? REMOVED : ACTIVE);
    media->setChanged(query.value(7).toInt() == 1);
    media->setLastModified(query.value(5).toLongLong());
    media->setMediaName(query.value(8).toString());
    const int cardKey = query.value(9).toInt();
    media->setFilecardKey(cardKey);
    media->setCard_ref(getCloudIDForLocalID(cardKey, ZRTextTable::systemText(CardTable)));
    media->setOriginalName(query.value(10).toString());
    const int lessonKey = query.value(11).toInt();
    media->setLessonKey(lessonKey);
    media->setSyncState(query.value(12).toInt());
    media->setLatexFormula(query.value(13).toString());
    media->setIsWebFormula(query.value(14).toInt() != 0);
    if (lessonKey >= 1) {
        media->setLesson_ref(getCloudIDForLocalID(lessonKey, ZRTextTable::systemText(LessonTable)));
    }
}
