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

    const qint64 statement = media.id() == 0 ? Media::Insert : Media::Store;
    rememberStored(media);
    if (!storeRecordRow(ZRTextTable::systemText(statement).arg(tableName()), media,
                        {media.data(), media.typeValue(), media.cloudID(), media.lastModified(),
                         media.statusValue() == REMOVED ? 1 : 0, media.isChanged() ? 1 : 0,
                         media.mediaName(), media.fileCardKey(), media.originalName(),
                         media.lessonKey(), media.contentState(), media.latexFormula(),
                         media.isWebFormula() ? 1 : 0})) {
        return false;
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

bool ZRMediaDao::loadList(const QString& statement, const QVariantList& values,
                          QList<ZRMedia*>& list)
{
    return selectRows(statement, values, [&](QSqlQuery& row) {
        ZRMedia* media = new ZRMedia(nullptr);
        fillMediaFromQuery(media, row);
        list.append(media);
    });
}

bool ZRMediaDao::loadMediaByPrefixAndFilecard(QList<ZRMedia*>& mediaList, const QString& prefix,
                                              int id)
{
    if (!isValid()) {
        return false;
    }
    return loadList(ZRTextTable::systemText(Media::ByPrefixAndCard).arg(tableName()),
                    {QStringLiteral("%1%").arg(prefix), id}, mediaList);
}

bool ZRMediaDao::loadAllFontMedia(QList<ZRMedia*>& fontMediaList)
{
    if (!isValid()) {
        return false;
    }
    return loadList(
        ZRTextTable::systemText(Media::AllOfType).arg(tableName()).arg(static_cast<int>(FONT)), {},
        fontMediaList);
}

bool ZRMediaDao::loadMediaOfFilecard(const ZRFileCard& filecard, QList<ZRMedia*>& list)
{
    if (!isValid()) {
        return false;
    }
    return loadList(ZRTextTable::systemText(Media::OfCard).arg(tableName()), {filecard.id()}, list);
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
    return loadList(ZRTextTable::systemText(Media::OfCategory)
                        .arg(tableName(), ZRTextTable::systemText(LessonTable),
                             ZRTextTable::systemText(CardTable)),
                    {categoryID}, list);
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
