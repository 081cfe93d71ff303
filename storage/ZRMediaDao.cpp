#include "ZRMediaDao.h"
#include "ZREnumMapping.h"

#include "ZRFileCard.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

#include <optional>

namespace {
const qint64 kTableName = 29946;
const qint64 kCardTableName = 28840;
const qint64 kLessonTableName = 10135;
const qint64 kStore = 30845;
// A new row (id 0) is inserted plainly: a replacing insert costs a statement journal
// per row.
const qint64 kInsert = 30877;
const qint64 kMarkCardMediaChanged = 30846;
const qint64 kByIdAndCard = 30847;
const qint64 kByNameDeletedAlso = 30848;
const qint64 kByName = 30849;
const qint64 kByNameAndCard = 30850;
const qint64 kByPrefixAndCard = 30851;
const qint64 kAllOfType = 30852;
const qint64 kOfCard = 30853;
const qint64 kOfCategory = 30854;
const qint64 kEpubOfLesson = 30855;
const qint64 kDeleteOne = 30856;
const qint64 kDeleteOfCard = 30857;
const qint64 kDeleteFormulasOfCard = 30858;
const qint64 kNewRowId = 14884;
const int kFontType = 5;

QString tableName()
{
    return ZRTextTable::systemText(kTableName);
}
} // namespace

ZRMediaDao::ZRMediaDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

bool ZRMediaDao::storeOne(ZRMedia& media, bool useTransaction)
{
    if (!isValid()) {
        return false;
    }
    businessLogicObjectSecurityCheck(&media, media.cloudID(), QStringLiteral("Media"));

    QSqlQuery query(database());
    if (!query.prepare(
            ZRTextTable::systemText(media.id() == 0 ? kInsert : kStore).arg(tableName()))) {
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

    std::optional<ZRTransactionGuard> guard;
    if (useTransaction) {
        guard.emplace(*this);
        if (!guard->isActive()) {
            ZRLogger::instance()->error(QStringLiteral(
                "ZRMediaDao::storeMedia - Transaction Error prepareDatabaseTransaction"));
            return false;
        }
    }
    rememberStored(media);
    if (!query.exec()) {
        logSqlError(query);
        if (guard) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRMediaDao::storeMedia - Transaction Error Rollback Transaction"));
            guard->rollback();
        }
        return false;
    }
    if (isNew && query.exec(ZRTextTable::systemText(kNewRowId)) && query.next()) {
        media.setId(query.value(0).toInt());
    }
    media.setChanged(false);
    // The guard's failed commit has rolled the share back and taken back the id.
    if (guard && !guard->commit()) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRMediaDao::storeMedia - Transaction Error Transmit failed"));
        return false;
    }
    return true;
}

bool ZRMediaDao::storeMedia(ZRMedia& media, bool useTransaction)
{
    return storeOne(media, useTransaction);
}

bool ZRMediaDao::storeMedia(ZRMedia* media)
{
    if (media == nullptr) {
        return false;
    }
    return storeOne(*media, true);
}

bool ZRMediaDao::storeMedia(QList<ZRMedia*>& list, bool useTransaction)
{
    if (!isValid()) {
        return false;
    }
    std::optional<ZRTransactionGuard> guard;
    if (useTransaction) {
        guard.emplace(*this);
        if (!guard->isActive()) {
            return false;
        }
    }
    for (ZRMedia* media : list) {
        if (media == nullptr || !storeOne(*media, false)) {
            return false;
        }
    }
    return !guard || guard->commit();
}

bool ZRMediaDao::storeMediaOfFilecardAsChanged(int filecardKey)
{
    if (!isValid()) {
        return false;
    }
    const qlonglong now = QDateTime::currentMSecsSinceEpoch();
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(kMarkCardMediaChanged).arg(tableName()));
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
    query.prepare(ZRTextTable::systemText(kByIdAndCard).arg(tableName()));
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
    query.prepare(
        ZRTextTable::systemText(deletedAlso ? kByNameDeletedAlso : kByName).arg(tableName()));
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
    query.prepare(ZRTextTable::systemText(kByNameAndCard).arg(tableName()));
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
    query.prepare(ZRTextTable::systemText(kByPrefixAndCard).arg(tableName()));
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
    query.prepare(ZRTextTable::systemText(kAllOfType).arg(tableName()).arg(kFontType));
    return loadList(query, fontMediaList);
}

bool ZRMediaDao::loadMediaOfFilecard(const ZRFileCard& filecard, QList<ZRMedia*>& list)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(kOfCard).arg(tableName()));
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
    query.prepare(ZRTextTable::systemText(kOfCategory)
                      .arg(tableName(), ZRTextTable::systemText(kLessonTableName),
                           ZRTextTable::systemText(kCardTableName)));
    query.bindValue(0, categoryID);
    return loadList(query, list);
}

bool ZRMediaDao::isLessonEpub(qlonglong lessonCloudID)
{
    if (!isValid()) {
        return false;
    }
    const int lessonKey =
        getLocalIDForCloudID(lessonCloudID, ZRTextTable::systemText(kLessonTableName));
    QSqlQuery query(database());
    if (!query.prepare(ZRTextTable::systemText(kEpubOfLesson).arg(tableName()))) {
        return false;
    }
    query.bindValue(0, static_cast<qlonglong>(lessonKey));
    return query.exec() && query.next();
}

bool ZRMediaDao::runDeletion(qint64 statementId, bool bindTime, int key, bool useTransaction)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(statementId).arg(tableName()));
    if (bindTime) {
        query.bindValue(0, QDateTime::currentMSecsSinceEpoch());
        query.bindValue(1, key);
    } else {
        query.bindValue(0, key);
    }
    return execInTransaction(query, useTransaction);
}

bool ZRMediaDao::deleteMedia(int id, bool useTransaction)
{
    return runDeletion(kDeleteOne, true, id, useTransaction);
}

bool ZRMediaDao::deleteMediaFromFilecard(int id, bool useTransaction)
{
    return runDeletion(kDeleteOfCard, true, id, useTransaction);
}

bool ZRMediaDao::deleteFormulasFromFilecard(int id, bool useTransaction)
{
    return runDeletion(kDeleteFormulasOfCard, false, id, useTransaction);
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
    media->setCard_ref(getCloudIDForLocalID(cardKey, ZRTextTable::systemText(kCardTableName)));
    media->setOriginalName(query.value(10).toString());
    const int lessonKey = query.value(11).toInt();
    media->setLessonKey(lessonKey);
    media->setSyncState(query.value(12).toInt());
    media->setLatexFormula(query.value(13).toString());
    media->setIsWebFormula(query.value(14).toInt() != 0);
    if (lessonKey >= 1) {
        media->setLesson_ref(
            getCloudIDForLocalID(lessonKey, ZRTextTable::systemText(kLessonTableName)));
    }
}
