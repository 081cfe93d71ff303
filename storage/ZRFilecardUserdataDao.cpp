#include "ZRFilecardUserdataDao.h"
#include "ZREnumMapping.h"

#include "ZRDatabaseTexts.h"
#include "ZRFileCard.h"
#include "ZRFilecardUserdata.h"
#include "ZRFilecardUserdataNote.h"
#include "ZRFilecardUserdataNoteDao.h"
#include "ZRRecordStore.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include <memory>

using namespace ZRDatabaseTexts;

namespace {

QString tableName()
{
    return ZRTextTable::systemText(UserdataTable);
}
} // namespace

ZRFilecardUserdataDao::ZRFilecardUserdataDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

bool ZRFilecardUserdataDao::storeFilecardUserdata(ZRFilecardUserdata& data,
                                                  qlonglong pi_filecardKey)
{
    if (!isValid()) {
        return false;
    }
    ZRRecordStore store = recordStore();
    return storeOne(data, pi_filecardKey, store);
}

ZRRecordStore ZRFilecardUserdataDao::recordStore()
{
    return ZRRecordStore(*this, Userdata::Insert, Userdata::Store, UserdataTable);
}

bool ZRFilecardUserdataDao::storeOne(ZRFilecardUserdata& data, qlonglong filecardKey,
                                     ZRRecordStore& store)
{
    data.setFilecardKey(filecardKey);
    QSqlQuery* query = store.statementForRecord(data.id());
    if (query == nullptr) {
        return false;
    }
    query->bindValue(1, data.cloudID());
    query->bindValue(2, data.lastModified());
    query->bindValue(3, data.statusValue() == REMOVED ? 1 : 0);
    query->bindValue(4, data.isChanged() ? 1 : 0);
    query->bindValue(5, data.is_favourite() ? 1 : 0);
    query->bindValue(6, data.filecardKey());
    if (!store.store(*query, data)) {
        return false;
    }
    data.setChanged(false);
    return true;
}

bool ZRFilecardUserdataDao::storeFilecardUserdata(QList<ZRFilecardUserdata*>& data)
{
    if (!isValid()) {
        return false;
    }
    ZRRecordStore store = recordStore();
    return store.inTransaction([&]() {
        for (ZRFilecardUserdata* element : data) {
            if (element == nullptr || !storeOne(*element, element->filecardKey(), store)) {
                return false;
            }
        }
        return true;
    });
}

bool ZRFilecardUserdataDao::loadFilecardUserdata(qlonglong pi_filecardKey,
                                                 ZRFilecardUserdata& pio_result)
{
    if (!isValid()) {
        return false;
    }
    bool found = false;
    const bool read = selectRows(ZRTextTable::systemText(Userdata::OfCard).arg(tableName()),
                                 {pi_filecardKey}, [&](QSqlQuery& query) {
                                     if (found) {
                                         return;
                                     }
                                     found = true;
                                     pio_result.setFilecardKey(pi_filecardKey);
                                     fillFilecardUserdataFromQuery(&pio_result, query);
                                 });
    if (!read) {
        return false;
    }
    if (!found) {
        pio_result.setFilecardKey(pi_filecardKey);
        storeFilecardUserdata(pio_result, pi_filecardKey);
    }
    if (m_pNoteDao != nullptr) {
        QList<ZRFilecardUserdataNote*> notes;
        if (m_pNoteDao->loadNotesOfFilecardUserdata(pio_result, notes, false)) {
            // The loaded notes replace the held ones, which the user data owns.
            const QList<ZRFilecardUserdataNote*> old = pio_result.notes();
            pio_result.setNotes(notes);
            qDeleteAll(old);
        } else {
            qDeleteAll(notes);
        }
    }
    return true;
}

namespace {
using NotesOfRows = QHash<int, QList<ZRFilecardUserdataNote*>>;

void deleteNotes(NotesOfRows& notes)
{
    for (const QList<ZRFilecardUserdataNote*>& list : qAsConst(notes)) {
        qDeleteAll(list);
    }
    notes.clear();
}

// The fields of a user data copied into another as its assignment copies them; the
// notes stay the caller's business.
void copyFields(ZRFilecardUserdata& target, const ZRFilecardUserdata& source)
{
    target.setId(source.id());
    target.setChanged(source.isChanged());
    target.setLastModifiedDateTime(source.lastModifiedDateTime());
    target.setStatusValue(source.statusValue());
    target.setCloudID(source.cloudID());
    target.setIs_favourite(source.is_favourite());
    target.setFilecardKey(source.filecardKey());
    target.setCard_ref(source.card_ref());
}
} // namespace

void ZRFilecardUserdataDao::readRowsIntoFilecards(QSqlQuery& query, bool withNotes,
                                                  const QHash<int, ZRFileCard*>& firstOfKey,
                                                  QSet<int>& found, NotesOfRows& notes)
{
    // The first row of a card by id is its user data, as for a single card; only its
    // notes count. The card's own user data takes the row.
    int lastKey = 0;
    ZRFilecardUserdata* data = nullptr;
    while (query.next()) {
        const int cardKey = static_cast<int>(query.value(6).toLongLong());
        if (data == nullptr || cardKey != lastKey) {
            lastKey = cardKey;
            ZRFileCard* card = firstOfKey.value(cardKey, nullptr);
            data = card != nullptr ? &card->userdata() : nullptr;
            if (data == nullptr) {
                continue;
            }
            if (!found.contains(cardKey)) {
                found.insert(cardKey);
                fillUserdataColumns(data, query);
                data->setCard_ref(query.value(7).toLongLong());
            }
        }
        if (withNotes && !query.value(8).isNull() &&
            data->id() == static_cast<int>(query.value(0).toLongLong())) {
            ZRFilecardUserdataNote* note = new ZRFilecardUserdataNote(nullptr);
            ZRFilecardUserdataNoteDao::fillNoteColumns(query, note, 8);
            note->setUserdata_ref(query.value(16).toLongLong());
            notes[data->id()].append(note);
        }
    }
}

bool ZRFilecardUserdataDao::loadFilecardUserdataOfFilecards(const QList<ZRFileCard*>& cards)
{
    if (!isValid()) {
        return false;
    }
    // The card ids go into the statement text; batches keep it far below the length
    // limit.
    const int batchSize = 10000;
    for (int start = 0; start < cards.size(); start += batchSize) {
        const QList<ZRFileCard*> batch = cards.mid(start, batchSize);
        QList<int> keys;
        keys.reserve(batch.size());
        for (const ZRFileCard* card : batch) {
            keys.append(card->id());
        }
        const QString cardKeys = joinIds(keys);
        QSqlQuery query(database());
        query.setForwardOnly(true);
        const RowSelect select = [&](bool withNotes, QSqlQuery*& executed) {
            const QString statement =
                withNotes ? ZRTextTable::systemText(Userdata::OfCardsWithNotes)
                                .arg(tableName(), ZRTextTable::systemText(CardTable), cardKeys,
                                     ZRTextTable::systemText(UserdataNoteTable))
                          : ZRTextTable::systemText(Userdata::OfCards)
                                .arg(tableName(), ZRTextTable::systemText(CardTable), cardKeys);
            executed = &query;
            if (!query.exec(statement)) {
                if (!withNotes) {
                    logSqlError(query);
                }
                return false;
            }
            return true;
        };
        if (!loadUserdataOfBatch(batch, select)) {
            return false;
        }
    }
    return true;
}

ZRFilecardUserdataDao::LessonStatements::LessonStatements(const QSqlDatabase& db)
    : m_rows(db), m_rowsWithNotes(db)
{
    m_rows.setForwardOnly(true);
    m_rowsWithNotes.setForwardOnly(true);
}

bool ZRFilecardUserdataDao::loadFilecardUserdataOfLessonCards(int lessonKey,
                                                              const QList<ZRFileCard*>& cards,
                                                              LessonStatements& statements)
{
    if (!isValid()) {
        return false;
    }
    if (cards.isEmpty()) {
        return true;
    }
    const RowSelect select = [&](bool withNotes, QSqlQuery*& executed) {
        QSqlQuery& query = withNotes ? statements.m_rowsWithNotes : statements.m_rows;
        bool& prepared = withNotes ? statements.m_rowsWithNotesPrepared : statements.m_rowsPrepared;
        executed = &query;
        if (!prepared) {
            prepared = query.prepare(
                withNotes ? ZRTextTable::systemText(Userdata::OfLessonCardsWithNotes)
                                .arg(tableName(), ZRTextTable::systemText(CardTable),
                                     ZRTextTable::systemText(UserdataNoteTable))
                          : ZRTextTable::systemText(Userdata::OfLessonCards)
                                .arg(tableName(), ZRTextTable::systemText(CardTable)));
        }
        if (prepared) {
            query.bindValue(0, lessonKey);
        }
        if (!prepared || !query.exec()) {
            if (!withNotes) {
                logSqlError(query);
            }
            return false;
        }
        return true;
    };
    return loadUserdataOfBatch(cards, select);
}

bool ZRFilecardUserdataDao::loadUserdataOfBatch(const QList<ZRFileCard*>& batch,
                                                const RowSelect& select)
{
    // A lesson loaded twice holds each card twice: the first of a key reads the row,
    // the others copy it.
    QHash<int, ZRFileCard*> firstOfKey;
    firstOfKey.reserve(batch.size());
    for (ZRFileCard* card : batch) {
        if (!firstOfKey.contains(card->id())) {
            firstOfKey.insert(card->id(), card);
        }
    }
    // The rows and their notes in one statement; when that fails (a damaged note
    // table, say), the rows alone and the notes apart, so the rows load as they
    // would for each card alone. A statement that fails reads no row.
    QSet<int> found;
    NotesOfRows notes;
    QSqlQuery* query = nullptr;
    bool notesRead = m_pNoteDao != nullptr && select(true, query);
    if (notesRead) {
        readRowsIntoFilecards(*query, true, firstOfKey, found, notes);
        query->finish();
    } else {
        if (!select(false, query)) {
            return false;
        }
        readRowsIntoFilecards(*query, false, firstOfKey, found, notes);
        query->finish();
    }

    // A card seen for the first time gets its row now, in card order, all under
    // one guard, which keeps those writes from syncing the file once per card.
    QHash<int, std::shared_ptr<ZRFilecardUserdata>> created;
    QList<int> createdKeys;
    std::unique_ptr<ZRRecordStore> store;
    std::unique_ptr<ZRTransactionGuard> guard;
    for (const ZRFileCard* card : batch) {
        if (found.contains(card->id()) || created.contains(card->id())) {
            continue;
        }
        if (store == nullptr) {
            guard = std::make_unique<ZRTransactionGuard>(*this);
            store = std::make_unique<ZRRecordStore>(recordStore());
        }
        auto data = std::make_shared<ZRFilecardUserdata>(nullptr);
        data->setFilecardKey(card->id());
        storeOne(*data, card->id(), *store);
        created.insert(card->id(), data);
        createdKeys.append(data->id());
    }
    if (guard != nullptr) {
        guard->commit();
    }

    if (m_pNoteDao != nullptr) {
        QList<int> unread;
        if (!notesRead) {
            for (int key : qAsConst(found)) {
                unread.append(firstOfKey.value(key)->userdata().id());
            }
            for (const std::shared_ptr<ZRFilecardUserdata>& data : qAsConst(created)) {
                unread.append(data->id());
            }
        } else {
            unread = createdKeys;
        }
        // The notes read apart replace nothing when their statement fails: those
        // rows keep no notes, as a failed note load of one card leaves its list.
        NotesOfRows apart;
        if (!unread.isEmpty() && m_pNoteDao->loadNotesOfFilecardUserdataRows(unread, apart)) {
            for (auto it = apart.begin(); it != apart.end(); ++it) {
                notes[it.key()] += it.value();
            }
            apart.clear();
        }
        deleteNotes(apart);
        for (const std::shared_ptr<ZRFilecardUserdata>& data : qAsConst(created)) {
            // The new user data owns its notes from here on.
            data->setNotes(notes.take(data->id()));
        }
    }
    // The notes of a row go to the first card of its key, which owns them from here
    // on, after the notes it held; every further card of the key gets copies.
    QHash<int, QList<ZRFilecardUserdataNote*>> handedOver;
    for (ZRFileCard* card : batch) {
        const int key = card->id();
        const auto createdData = created.constFind(key);
        if (createdData != created.constEnd()) {
            card->setUserdata(**createdData);
            continue;
        }
        ZRFilecardUserdata& data = card->userdata();
        ZRFileCard* first = firstOfKey.value(key);
        if (first == card) {
            const QList<ZRFilecardUserdataNote*> loaded = notes.take(data.id());
            if (!loaded.isEmpty()) {
                data.setNotes(data.notes() + loaded);
                handedOver.insert(key, loaded);
            }
            continue;
        }
        copyFields(data, first->userdata());
        QList<ZRFilecardUserdataNote*> held = data.notes();
        for (const ZRFilecardUserdataNote* note : handedOver.value(key)) {
            held.append(new ZRFilecardUserdataNote(*note));
        }
        data.setNotes(held);
    }
    deleteNotes(notes);
    return true;
}

bool ZRFilecardUserdataDao::isFilecardFavourite(int filecardKey)
{
    if (!isValid()) {
        return false;
    }
    bool favourite = false;
    selectFirstRow(ZRTextTable::systemText(Userdata::OfCard).arg(tableName()),
                   {static_cast<qlonglong>(filecardKey)},
                   [&favourite](QSqlQuery& query) { favourite = query.value(5).toInt() != 0; });
    return favourite;
}

bool ZRFilecardUserdataDao::loadFilecardUserdataByFilecardIDs(
    QMap<qlonglong, qlonglong>& fkKeyToChangedTS, QMap<qlonglong, qlonglong>& fkKeyToLocalDataID)
{
    if (!isValid()) {
        return false;
    }
    return selectRows(ZRTextTable::systemText(Userdata::Listing).arg(tableName()), {},
                      [&](const QSqlQuery& row) {
                          const qlonglong cardKey = row.value(2).toLongLong();
                          fkKeyToChangedTS.insert(cardKey, row.value(1).toLongLong());
                          fkKeyToLocalDataID.insert(cardKey, row.value(0).toLongLong());
                      });
}

void ZRFilecardUserdataDao::fillFilecardUserdataFromQuery(ZRFilecardUserdata* data,
                                                          QSqlQuery& query, ZRCloudIdLookup* cards)
{
    fillUserdataColumns(data, query);
    const int card = static_cast<int>(data->filecardKey());
    data->setCard_ref(cards != nullptr
                          ? cards->cloudIdOf(card)
                          : getCloudIDForLocalID(card, ZRTextTable::systemText(CardTable)));
}

void ZRFilecardUserdataDao::fillUserdataColumns(ZRFilecardUserdata* data, QSqlQuery& query)
{
    data->setId(static_cast<int>(query.value(0).toLongLong()));
    data->setCloudID(query.value(1).toLongLong());
    data->setChanged(query.value(4).toInt() == 1);
    data->setLastModified(query.value(2).toLongLong());
    data->setStatusValue(query.value(3).toInt() == 1 ? REMOVED : ACTIVE);
    data->setIs_favourite(query.value(5).toInt() != 0);
    const qlonglong cardKey = query.value(6).toLongLong();
    data->setFilecardKey(cardKey);
}
