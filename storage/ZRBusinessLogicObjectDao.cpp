#include "ZRBusinessLogicObjectDao.h"

#include "ZRCategory.h"
#include "ZRCategoryDao.h"
#include "ZRCloudIdLookup.h"
#include "ZRConfig.h"
#include "ZRDatabaseTexts.h"
#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRFilecardDao.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRFilecardLearningMethodDao.h"
#include "ZRFilecardStatistics.h"
#include "ZRFilecardStatisticsDao.h"
#include "ZRFilecardUserdata.h"
#include "ZRFilecardUserdataDao.h"
#include "ZRFilecardUserdataNote.h"
#include "ZRFilecardUserdataNoteDao.h"
#include "ZRImportedMedia.h"
#include "ZRLearnSelection.h"
#include "ZRLearnSelectionDao.h"
#include "ZRLearningHistory.h"
#include "ZRLearningHistoryDao.h"
#include "ZRLesson.h"
#include "ZRLessonDao.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaDao.h"
#include "ZRModelClock.h"
#include "ZROptionDao.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"
#include "ZRUser.h"

#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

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

// How a row of a synchronised table becomes its object: the DAO that reads the table's
// rows, and the object that DAO fills from the query's current row (the records that
// name their cards look the cards' cloud ids up in `cards` when one is given).
struct RowFill
{
    qint64 table;
    std::function<const QObject*(const ZRBusinessLogicObjectDao&)> dao;
    std::function<std::unique_ptr<ZRBusinessLogicObject>(const ZRBusinessLogicObjectDao&,
                                                         QSqlQuery&, ZRCloudIdLookup*)>
        fill;
};

// The row of a table whose objects are of type Object, read by the DAO that the accessor
// answers and filled by fill(dao, object, query, cards).
template <typename Object, typename Dao, typename Fill>
RowFill rowFill(qint64 table, Dao* (ZRBusinessLogicObjectDao::*accessor)() const, Fill fill)
{
    return {table,
            [accessor](const ZRBusinessLogicObjectDao& owner) -> const QObject* {
                return (owner.*accessor)();
            },
            [accessor, fill](const ZRBusinessLogicObjectDao& owner, QSqlQuery& query,
                             ZRCloudIdLookup* cards) -> std::unique_ptr<ZRBusinessLogicObject> {
                auto object = std::make_unique<Object>();
                fill(*(owner.*accessor)(), *object, query, cards);
                return object;
            }};
}

// Every synchronised table but the user's, with its fill function; null for another name.
const RowFill* rowFillOf(const QString& tableName)
{
    using D = ZRBusinessLogicObjectDao;
    using Q = QSqlQuery;
    static const std::vector<RowFill> fills{
        rowFill<ZRCategory>(T::CategoryTable, &D::categoryDao,
                            [](ZRCategoryDao& dao, ZRCategory& object, Q& query, ZRCloudIdLookup*) {
                                dao.fillCategoryFromQuery(&object, query, nullptr);
                            }),
        rowFill<ZRLesson>(T::LessonTable, &D::lessonDao,
                          [](ZRLessonDao& dao, ZRLesson& object, Q& query, ZRCloudIdLookup*) {
                              dao.fillLessonFromQuery(&object, query, true);
                          }),
        rowFill<ZRFileCard>(T::CardTable, &D::filecardDao,
                            [](ZRFilecardDao& dao, ZRFileCard& object, Q& query, ZRCloudIdLookup*) {
                                dao.fillFilecardFromQuery(&object, query);
                            }),
        rowFill<ZRFilecardUserdata>(T::UserdataTable, &D::filecardUserdataDao,
                                    [](ZRFilecardUserdataDao& dao, ZRFilecardUserdata& object,
                                       Q& query, ZRCloudIdLookup* cards) {
                                        dao.fillFilecardUserdataFromQuery(&object, query, cards);
                                    }),
        rowFill<ZRFilecardUserdataNote>(
            T::UserdataNoteTable, &D::filecardUserdataNoteDao,
            [](ZRFilecardUserdataNoteDao& dao, ZRFilecardUserdataNote& object, Q& query,
               ZRCloudIdLookup*) { dao.fillFilecardUserdataNoteFromQuery(query, &object); }),
        rowFill<ZRMedia>(T::MediaTable, &D::mediaDao,
                         [](ZRMediaDao& dao, ZRMedia& object, Q& query, ZRCloudIdLookup*) {
                             dao.fillMediaFromQuery(&object, query);
                         }),
        rowFill<ZRLearnSelection>(
            T::LearnSelectionTable, &D::learnSelectionDao,
            [](ZRLearnSelectionDao& dao, ZRLearnSelection& object, Q& query, ZRCloudIdLookup*) {
                dao.fillLearnSelectionFromQuery(object, query);
            }),
        rowFill<ZRFilecardLearningMethod>(
            T::CardLearningMethodTable, &D::filecardLearningMethodDao,
            [](ZRFilecardLearningMethodDao& dao, ZRFilecardLearningMethod& object, Q& query,
               ZRCloudIdLookup* cards) {
                dao.fillFilecardLearningMethodFromQuery(object, query, cards);
            }),
        rowFill<ZRLearningHistory>(
            T::LearningHistoryTable, &D::learningHistoryDao,
            [](ZRLearningHistoryDao& dao, ZRLearningHistory& object, Q& query, ZRCloudIdLookup*) {
                dao.fillLearningHistoryFromQuery(&object, query);
            }),
        rowFill<ZRFilecardStatistics>(T::CardStatisticsTable, &D::filecardStatisticsDao,
                                      [](ZRFilecardStatisticsDao& dao, ZRFilecardStatistics& object,
                                         Q& query, ZRCloudIdLookup* cards) {
                                          dao.fillFilecardStatisticsFromQuery(object, query, cards);
                                      }),
        rowFill<ZRConfig>(T::OptionTable, &D::optionDao,
                          [](ZROptionDao& dao, ZRConfig& object, Q& query, ZRCloudIdLookup*) {
                              dao.fillConfigFromQuery(object, query);
                          }),
    };
    for (const RowFill& fill : fills) {
        if (tableName == text(fill.table)) {
            return &fill;
        }
    }
    return nullptr;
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
    return selectFirstRow(text(C::CountChangedObjects), {},
                          [&out](QSqlQuery& query) { out = query.value(0).toInt(); });
}

bool ZRBusinessLogicObjectDao::updateCloudIDFor(const QString& tablename, int localID,
                                                qlonglong cloudID)
{
    if (!isValid() || !acceptTable("updateCloudIDFor", tablename, kCloudIdTables)) {
        return false;
    }
    return execStatement(text(C::SetCloudId).arg(tablename),
                         {cloudID, static_cast<qlonglong>(localID)});
}

bool ZRBusinessLogicObjectDao::updateCloudIDsFor(const QString& tablename,
                                                 const QMap<qlonglong, qlonglong>& localToCloudIDs)
{
    if (!isValid() || !acceptTable("updateCloudIDsFor", tablename, kCloudIdTables)) {
        return false;
    }
    return execForEachRow(text(C::SetCloudId).arg(tablename), [&](QSqlQuery& query) {
        for (auto it = localToCloudIDs.constBegin(); it != localToCloudIDs.constEnd(); ++it) {
            query.bindValue(0, it.value());
            query.bindValue(1, it.key());
            if (!execStatement(query)) {
                return false;
            }
        }
        return true;
    });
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
    std::unique_ptr<ZRBusinessLogicObject> object;
    selectFirstRow(text(C::RowByCloudId).arg(tableName), {cloudID}, [&](QSqlQuery& query) {
        if (tableName == text(T::UserTable)) {
            auto user = std::make_unique<ZRUser>();
            user->setId(query.value(0).toInt());
            user->setUsername(query.value(2).toString());
            user->setPassword(query.value(3).toString());
            user->setUserid(query.value(4).toString());
            user->setLastModifiedDateTime(
                QDateTime::fromMSecsSinceEpoch(query.value(5).toLongLong()).toUTC());
            object = std::move(user);
            return;
        }
        const RowFill* fill = rowFillOf(tableName);
        if (fill != nullptr && fill->dao(*this) != nullptr) {
            object = fill->fill(*this, query, nullptr);
        }
    });
    return object.release();
}

bool ZRBusinessLogicObjectDao::isObjectActive(int localID, const QString& tablename,
                                              bool& pio_isActive)
{
    if (!isValid() || !acceptTable("isObjectActive", tablename, kDeletableTables)) {
        return false;
    }
    return selectFirstRow(
        text(C::DeletedFlagOfRow).arg(tablename), {localID},
        [&pio_isActive](QSqlQuery& query) { pio_isActive = !query.value(0).toBool(); });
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
        QList<QList<qlonglong>> entries;
        const bool read =
            selectRows(text(C::ChangedAndDeletedRows).arg(table), {}, [&](const QSqlQuery& row) {
                doDeletion = true;
                const qlonglong cloudId = row.value(0).toLongLong();
                const qlonglong changeTime = row.value(1).toLongLong();
                if (cloudId == 0) {
                    return;
                }
                entries.append(QList<qlonglong>{cloudId, changeTime});
                clientMap.insert(table, row.value(2).toInt(), changeTime);
            });
        if (!read) {
            return false;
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
    if (known) {
        if (execStatement(text(C::DeleteChildrenOfDeletedParents)
                              .arg(childTable, foreignKeyColumn, parentTable),
                          {nowMs()})) {
            return true;
        }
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

// ---- Changed objects for the upload, and imported object trees ----------------------

namespace {

// The cards whose options or input items one statement reads.
const int kCardsPerBatch = 5000;

// Runs a batched loader of the card DAO over the cards, kCardsPerBatch at a time.
bool loadInBatches(const QMap<int, ZRFileCard*>& cards,
                   bool (ZRFilecardDao::*loader)(QMap<int, ZRFileCard*>&, const QString&),
                   ZRFilecardDao& dao)
{
    QMap<int, ZRFileCard*> batch;
    QList<int> ids;
    for (auto it = cards.constBegin(); it != cards.constEnd(); ++it) {
        batch.insert(it.key(), it.value());
        ids.append(it.key());
        if (ids.size() == kCardsPerBatch || std::next(it) == cards.constEnd()) {
            if (!(dao.*loader)(batch, ZRGenericDao::joinIds(ids))) {
                return false;
            }
            batch.clear();
            ids.clear();
        }
    }
    return true;
}

} // namespace

bool ZRBusinessLogicObjectDao::siblingsSet(const char* operation,
                                           std::initializer_list<const QObject*> daos) const
{
    for (const QObject* dao : daos) {
        if (dao == nullptr) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRBusinessLogicObjectDao::%1: the facade has not set the DAOs")
                    .arg(QLatin1String(operation)));
            return false;
        }
    }
    return true;
}

bool ZRBusinessLogicObjectDao::loadChangedObjectsOfType(const QString& tableName,
                                                        QList<ZRBusinessLogicObject*>& objectList)
{
    const char* operation = "loadChangedObjectsOfType";
    // The upload loads the changed rows of every table with a deleted flag, and the options.
    if (!isValid() || (tableName != text(T::OptionTable) &&
                       !acceptTable(operation, tableName, kDeletableTables))) {
        return false;
    }
    // The changed rows are those with the flag (bound at 0) set.
    const QString statement = text(C::ChangedRows).arg(tableName);
    if (tableName == text(T::CardTable)) {
        return siblingsSet(operation, {m_pFilecardDao}) && readChangedCards(statement, objectList);
    }
    if (tableName == text(T::LearnSelectionTable)) {
        return siblingsSet(operation, {m_pLearnSelectionDao}) &&
               readChangedLearnSelections(statement, objectList);
    }
    const RowFill* fill = rowFillOf(tableName);
    if (!siblingsSet(operation, {fill->dao(*this)})) {
        return false;
    }
    // The records that name their cards look each card's cloud id up once.
    ZRCloudIdLookup cards(*this, text(T::CardTable));
    return selectRows(statement, {1}, [&](QSqlQuery& row) {
        objectList.append(fill->fill(*this, row, &cards).release());
    });
}

bool ZRBusinessLogicObjectDao::readChangedCards(const QString& statement,
                                                QList<ZRBusinessLogicObject*>& objectList)
{
    // The cards of one lesson look its cloud id up once; options and input items come in
    // batches, in the order the loaders of a single card read them, once the rows are read.
    QHash<int, qlonglong> lessonRefs;
    QMap<int, ZRFileCard*> optionCards;
    QMap<int, ZRFileCard*> itemCards;
    const bool read = selectRows(statement, {1}, [&](QSqlQuery& row) {
        auto card = std::make_unique<ZRFileCard>();
        m_pFilecardDao->fillFilecardFromQuery(card.get(), row, &lessonRefs);
        if (card->typeValue() == FILECARD_MULTIPLECHOICE) {
            optionCards.insert(card->id(), card.get());
        } else if (card->typeValue() == FILECARD_CLOZE) {
            itemCards.insert(card->id(), card.get());
        }
        objectList.append(card.release());
    });
    return read &&
           loadInBatches(optionCards, &ZRFilecardDao::loadMCOptionsOfFilecards, *m_pFilecardDao) &&
           loadInBatches(itemCards, &ZRFilecardDao::loadInputItemsOfFilecards, *m_pFilecardDao);
}

bool ZRBusinessLogicObjectDao::readChangedLearnSelections(const QString& statement,
                                                          QList<ZRBusinessLogicObject*>& objectList)
{
    QList<ZRLearnSelection*> selections;
    const bool read = selectRows(statement, {1}, [&](QSqlQuery& row) {
        auto selection = std::make_unique<ZRLearnSelection>();
        m_pLearnSelectionDao->fillLearnSelectionFromQuery(*selection, row);
        selections.append(selection.get());
        objectList.append(selection.release());
    });
    if (!read) {
        return false;
    }
    for (ZRLearnSelection* selection : qAsConst(selections)) {
        QList<qlonglong> lessonCloudIds;
        if (!m_pLearnSelectionDao->loadLessonCloudIdsOfLearnSelection(lessonCloudIds,
                                                                      selection->id())) {
            return false;
        }
        selection->setSelectedLessonCloudIds(lessonCloudIds);
    }
    return true;
}

bool ZRBusinessLogicObjectDao::storeBusinessLogicListRecursive(QList<ZRBusinessLogicObject*>& list,
                                                               int userID, int categoryID,
                                                               int lessonID)
{
    if (!isValid() || !siblingsSet("storeBusinessLogicListRecursive",
                                   {m_pCategoryDao, m_pLessonDao, m_pFilecardDao, m_pMediaDao})) {
        return false;
    }
    ZRTransactionGuard guard(*this);
    if (!guard.isActive()) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRBusinessLogicObjectDao::storeBusinessLogicListRecursive: %1")
                .arg(guard.lastError().text()));
        return false;
    }
    // Every store below joins the guard; an early return rolls the whole list back.
    if (!storeImportedList(list, userID, categoryID, lessonID)) {
        return false;
    }
    return guard.commit();
}

bool ZRBusinessLogicObjectDao::storeImportedList(QList<ZRBusinessLogicObject*>& list, int userID,
                                                 int categoryID, int lessonID)
{
    QList<ZRCategory*> categories;
    QList<ZRLesson*> lessons;
    QList<ZRFileCard*> cards;
    QList<ZRMedia*> media;
    for (ZRBusinessLogicObject* object : qAsConst(list)) {
        if (auto* category = qobject_cast<ZRCategory*>(object)) {
            categories.append(category);
        } else if (auto* lesson = qobject_cast<ZRLesson*>(object)) {
            lessons.append(lesson);
        } else if (auto* card = qobject_cast<ZRFileCard*>(object)) {
            cards.append(card);
        } else if (auto* medium = qobject_cast<ZRMedia*>(object)) {
            media.append(medium);
        }
    }

    int cardLessonId = lessonID;
    if (lessonID == 0 && !cards.isEmpty()) {
        ZRLesson looseCards;
        QString title = ZRTextTable::text(C::LooseCardsLessonTitle);
        m_pLessonDao->makeUniqueLessonTitle(title, categoryID, 0, 0);
        looseCards.setTitle(title);
        if (!m_pLessonDao->storeLesson(&looseCards, categoryID, 0)) {
            return false;
        }
        cardLessonId = looseCards.id();
    }

    QList<ZRLesson*> mediaLessons;
    if (!m_pCategoryDao->storeCategoryListRecursive(categories, userID, mediaLessons) ||
        !m_pLessonDao->storeLessonListRecursive(lessons, categoryID, mediaLessons, lessonID)) {
        return false;
    }
    if (!cards.isEmpty() && !m_pFilecardDao->storeFilecardList(cards, cardLessonId, false, true)) {
        return false;
    }
    for (ZRMedia* medium : qAsConst(media)) {
        const auto* imported = qobject_cast<ZRImportedMedia*>(medium);
        if (imported != nullptr && imported->owner() != nullptr) {
            medium->setFilecardKey(imported->owner()->id());
        } else {
            qDebug() << "card of media is null";
        }
    }
    if (!m_pMediaDao->storeMedia(media)) {
        return false;
    }
    QSqlQuery query(database());
    m_pLessonDao->attachMediaToFirstFilecard(mediaLessons, query);
    return true;
}
