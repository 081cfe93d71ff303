#include "ZRBusinessLogicObjectDao.h"

#include "ZRCategory.h"
#include "ZRCategoryDao.h"
#include "ZRDatabaseTexts.h"
#include "ZRFileCard.h"
#include "ZRFilecardDao.h"
#include "ZRFilecardUserdata.h"
#include "ZRFilecardUserdataDao.h"
#include "ZRLesson.h"
#include "ZRLessonDao.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaDao.h"
#include "ZRModelClock.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"
#include "ZRUser.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace {

namespace T = ZRDatabaseTexts;
namespace C = ZRDatabaseTexts::ChangeTracking;

QString text(qint64 id)
{
    return ZRTextTable::systemText(id);
}

// The tables whose rows keep a cloud id and a deleted flag.
const std::initializer_list<qint64> kCloudIdTables{
    T::CategoryTable,       T::LessonTable, T::CardTable,           T::UserdataTable,
    T::UserdataNoteTable,   T::MediaTable,  T::LearnSelectionTable, T::CardLearningMethodTable,
    T::LearningHistoryTable};

// The tables with a deleted flag.
const std::initializer_list<qint64> kDeletableTables{T::CategoryTable,
                                                     T::LessonTable,
                                                     T::CardTable,
                                                     T::UserdataTable,
                                                     T::UserdataNoteTable,
                                                     T::MediaTable,
                                                     T::LearnSelectionTable,
                                                     T::CardLearningMethodTable,
                                                     T::LearningHistoryTable,
                                                     T::CardStatisticsTable};

// The kinds the server knows by cloud id, in the order the download's maps are filled.
const qint64 kCloudIdMapTables[] = {T::CategoryTable, T::LessonTable,   T::CardTable,
                                    T::MediaTable,    T::UserdataTable, T::UserdataNoteTable};

// The order in which changed flags are cleared.
const qint64 kClearFlagTables[] = {
    T::CategoryTable,        T::LessonTable,         T::CardTable,
    T::MediaTable,           T::LearnSelectionTable, T::CardLearningMethodTable,
    T::LearningHistoryTable, T::CardStatisticsTable, T::OptionTable,
    T::UserdataTable,        T::UserdataNoteTable};

// The tables whose change times move forward when the account's quota is used up.
const qint64 kRaiseTimeTables[] = {T::CategoryTable, T::LessonTable, T::CardTable, T::MediaTable,
                                   T::UserdataTable};

// The kinds whose deletions the pre-sync reports, with their keys in the report.
struct DeletionKind
{
    qint64 table;
    const char* key;
};
const DeletionKind kDeletionKinds[] = {{T::CategoryTable, "categories"},
                                       {T::LessonTable, "lessons"},
                                       {T::CardTable, "filecards"},
                                       {T::MediaTable, "medias"}};

// The one child relation whose children follow a deleted parent.
const char kNoteParentColumn[] = "fk_filecardUserdata_note";

qlonglong nowMs()
{
    return ZRModelClock::currentMSecsSinceEpoch();
}

} // namespace

ZRBusinessLogicObjectDao::ZRBusinessLogicObjectDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

bool ZRBusinessLogicObjectDao::acceptTable(const char* operation, const QString& name,
                                           std::initializer_list<qint64> tables) const
{
    for (qint64 id : tables) {
        if (name == text(id)) {
            return true;
        }
    }
    ZRLogger::instance()->error(
        QStringLiteral("ZRBusinessLogicObjectDao::%1: refused the table name \"%2\"")
            .arg(QLatin1String(operation), name));
    return false;
}

bool ZRBusinessLogicObjectDao::changedObjectsCount(int& out)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(text(C::CountChangedObjects));
    QVariant count;
    if (!execFirstValue(query, count)) {
        return false;
    }
    out = count.toInt();
    return true;
}

bool ZRBusinessLogicObjectDao::updateCloudIDFor(const QString& tablename, int localID,
                                                qlonglong cloudID)
{
    if (!isValid() || !acceptTable("updateCloudIDFor", tablename, kCloudIdTables)) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(text(C::SetCloudId).arg(tablename));
    query.bindValue(0, cloudID);
    query.bindValue(1, static_cast<qlonglong>(localID));
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    return true;
}

bool ZRBusinessLogicObjectDao::updateCloudIDsFor(const QString& tablename,
                                                 const QMap<qlonglong, qlonglong>& localToCloudIDs)
{
    if (!isValid() || !acceptTable("updateCloudIDsFor", tablename, kCloudIdTables)) {
        return false;
    }
    ZRTransactionGuard guard(*this);
    if (!guard.isActive()) {
        ZRLogger::instance()->error(guard.lastError().text());
        return false;
    }
    QSqlQuery query(database());
    query.prepare(text(C::SetCloudId).arg(tablename));
    for (auto it = localToCloudIDs.constBegin(); it != localToCloudIDs.constEnd(); ++it) {
        query.bindValue(0, it.value());
        query.bindValue(1, it.key());
        if (!query.exec()) {
            logSqlError(query);
            return false;
        }
    }
    return guard.commit();
}

void ZRBusinessLogicObjectDao::loadCloudIdMaps(ZRHashMapID& ids, ZRHashMapTimestamp& times)
{
    if (!isValid()) {
        return;
    }
    for (qint64 table : kCloudIdMapTables) {
        QSqlQuery query(database());
        query.setForwardOnly(true);
        query.prepare(text(C::CloudIdMapRows).arg(text(table)));
        if (!query.exec()) {
            continue;
        }
        while (query.next()) {
            const qlonglong cloudId = query.value(1).toLongLong();
            ids.insert(cloudId, query.value(0).toInt());
            times.insert(cloudId, query.value(2).toLongLong());
        }
    }
}

ZRBusinessLogicObject* ZRBusinessLogicObjectDao::loadObjectByCloudID(qlonglong cloudID,
                                                                     const QString& tableName)
{
    if (!isValid() || !acceptTable("loadObjectByCloudID", tableName,
                                   {T::UserTable, T::CategoryTable, T::LessonTable, T::CardTable,
                                    T::UserdataTable, T::MediaTable})) {
        return nullptr;
    }
    QSqlQuery query(database());
    query.prepare(text(C::RowByCloudId).arg(tableName));
    query.bindValue(0, cloudID);
    if (!query.exec()) {
        logSqlError(query);
        return nullptr;
    }
    if (!query.next()) {
        return nullptr;
    }
    if (tableName == text(T::UserTable)) {
        auto user = std::make_unique<ZRUser>();
        user->setId(query.value(0).toInt());
        user->setUsername(query.value(2).toString());
        user->setPassword(query.value(3).toString());
        user->setUserid(query.value(4).toString());
        user->setLastModifiedDateTime(
            QDateTime::fromMSecsSinceEpoch(query.value(5).toLongLong()).toUTC());
        return user.release();
    }
    if (tableName == text(T::CategoryTable) && m_pCategoryDao) {
        auto category = std::make_unique<ZRCategory>();
        m_pCategoryDao->fillCategoryFromQuery(category.get(), query, nullptr);
        return category.release();
    }
    if (tableName == text(T::LessonTable) && m_pLessonDao) {
        auto lesson = std::make_unique<ZRLesson>();
        m_pLessonDao->fillLessonFromQuery(lesson.get(), query, true);
        return lesson.release();
    }
    if (tableName == text(T::CardTable) && m_pFilecardDao) {
        auto card = std::make_unique<ZRFileCard>();
        m_pFilecardDao->fillFilecardFromQuery(card.get(), query);
        return card.release();
    }
    if (tableName == text(T::UserdataTable) && m_pFilecardUserdataDao) {
        auto userdata = std::make_unique<ZRFilecardUserdata>();
        m_pFilecardUserdataDao->fillFilecardUserdataFromQuery(userdata.get(), query);
        return userdata.release();
    }
    if (tableName == text(T::MediaTable) && m_pMediaDao) {
        auto media = std::make_unique<ZRMedia>();
        m_pMediaDao->fillMediaFromQuery(media.get(), query);
        return media.release();
    }
    return nullptr;
}

bool ZRBusinessLogicObjectDao::isObjectActive(int localID, const QString& tablename,
                                              bool& pio_isActive)
{
    if (!isValid() || !acceptTable("isObjectActive", tablename, kDeletableTables)) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(text(C::DeletedFlagOfRow).arg(tablename));
    query.bindValue(0, localID);
    QVariant deleted;
    if (!execFirstValue(query, deleted)) {
        return false;
    }
    pio_isActive = !deleted.toBool();
    return true;
}

bool ZRBusinessLogicObjectDao::disableChangedFlag(ParameterizedMultiMap toDisable)
{
    if (!isValid()) {
        return false;
    }
    for (qint64 tableId : kClearFlagTables) {
        const QString table = text(tableId);
        const QVector<ZRChangedRow> rows = toDisable.rows(table);
        if (rows.isEmpty()) {
            continue;
        }
        // One share per table: its rows are cleared together or not at all.
        ZRTransactionGuard guard(*this);
        if (!guard.isActive()) {
            ZRLogger::instance()->error(guard.lastError().text());
            return false;
        }
        int cleared = 0;
        if (!clearChangedFlags(table, rows, cleared) || !guard.commit()) {
            return false;
        }
        if (cleared < rows.size()) {
            ZRLogger::instance()->info(
                QStringLiteral("ZRBusinessLogicObjectDao::disableChangedFlag: %1 of %2 rows of %3 "
                               "keep their changed flag (changed since they were read, or not "
                               "flagged)")
                    .arg(rows.size() - cleared)
                    .arg(rows.size())
                    .arg(table));
        }
    }
    return true;
}

bool ZRBusinessLogicObjectDao::clearChangedFlags(const QString& table,
                                                 const QVector<ZRChangedRow>& rows, int& cleared)
{
    // Each statement adds as many rows as SQLite takes bound values (999) for.
    const int rowsPerStatement = 499;
    QSqlQuery query(database());
    bool ok = query.exec(text(C::DropSentRows)) && query.exec(text(C::CreateSentRows));
    QSqlQuery add(database());
    int prepared = 0;
    for (int first = 0; ok && first < rows.size(); first += rowsPerStatement) {
        const int count = qMin(rowsPerStatement, rows.size() - first);
        if (count != prepared) {
            QStringList values;
            for (int i = 0; i < count; ++i) {
                values.append(text(C::SentRowValues));
            }
            ok = add.prepare(text(C::AddSentRows).arg(values.join(QStringLiteral(", "))));
            prepared = count;
        }
        for (int i = 0; ok && i < count; ++i) {
            add.bindValue(2 * i, rows.at(first + i).localId);
            add.bindValue(2 * i + 1, rows.at(first + i).changeTime);
        }
        ok = ok && add.exec();
    }
    if (!ok) {
        logSqlError(add.lastError().isValid() ? add : query);
        return false;
    }
    if (!query.exec(text(C::ClearChangedFlag).arg(table))) {
        logSqlError(query);
        return false;
    }
    cleared = query.numRowsAffected();
    if (!query.exec(text(C::DropSentRows))) {
        logSqlError(query);
        return false;
    }
    return true;
}

void ZRBusinessLogicObjectDao::incrementModifiedDateOfChangedObjects()
{
    if (!isValid()) {
        return;
    }
    const QString now = QString::number(nowMs());
    for (qint64 tableId : kRaiseTimeTables) {
        const QString table = text(tableId);
        QSqlQuery query(database());
        if (!query.exec(text(C::RaiseChangeTimes).arg(table, now))) {
            ZRLogger::instance()->error(
                QStringLiteral(
                    "ZRDatabase::incrementModifiedDateOfChangedObjects: Error occured in "
                    "executing this statement for table: ") +
                table);
            logSqlError(query);
        }
    }
}

bool ZRBusinessLogicObjectDao::loadChangedAndDeletedObjects(ZRDeletedSyncObjectsMap& map,
                                                            ParameterizedMultiMap& clientMap,
                                                            bool& doDeletion)
{
    if (!isValid()) {
        return false;
    }
    for (const DeletionKind& kind : kDeletionKinds) {
        const QString table = text(kind.table);
        QSqlQuery query(database());
        query.setForwardOnly(true);
        if (!query.exec(text(C::ChangedAndDeletedRows).arg(table))) {
            logSqlError(query);
            return false;
        }
        QList<QList<qlonglong>> entries;
        while (query.next()) {
            doDeletion = true;
            const qlonglong cloudId = query.value(0).toLongLong();
            const qlonglong changeTime = query.value(1).toLongLong();
            if (cloudId == 0) {
                continue;
            }
            entries.append(QList<qlonglong>{cloudId, changeTime});
            clientMap.insert(table, query.value(2).toInt(), changeTime);
        }
        map.insert(QString::fromLatin1(kind.key), entries);
    }
    return true;
}

bool ZRBusinessLogicObjectDao::revokeDeletion(const QString& tablename, qlonglong cloudID)
{
    if (!isValid() || !acceptTable("revokeDeletion", tablename, kCloudIdTables)) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(text(C::RevokeDeletion).arg(tablename));
    query.bindValue(0, nowMs());
    query.bindValue(1, cloudID);
    return query.exec();
}

bool ZRBusinessLogicObjectDao::setActiveChildsOfDeletedParentAlsoDeleted(
    const QString& foreignKeyColumn, const QString& childTable, const QString& parentTable)
{
    if (!isValid()) {
        return false;
    }
    const bool known = foreignKeyColumn == QLatin1String(kNoteParentColumn) &&
                       childTable == text(T::UserdataNoteTable) &&
                       parentTable == text(T::UserdataTable);
    QSqlQuery query(database());
    if (known) {
        query.prepare(
            text(C::DeleteChildrenOfDeletedParents).arg(childTable, foreignKeyColumn, parentTable));
        query.bindValue(0, nowMs());
        if (query.exec()) {
            return true;
        }
        logSqlError(query);
    } else {
        ZRLogger::instance()->error(
            QStringLiteral("ZRBusinessLogicObjectDao::setActiveChildsOfDeletedParentAlsoDeleted: "
                           "refused the relation %1.%2 -> %3")
                .arg(childTable, foreignKeyColumn, parentTable));
    }
    ZRLogger::instance()->error(
        QStringLiteral("setActiveChildsOfDeletedParentAlsoDeleted failed."));
    return false;
}
