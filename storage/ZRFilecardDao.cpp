#include "ZRFilecardDao.h"
#include "ZREnumMapping.h"

#include "ZRAnswerInputItem.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabaseTexts.h"
#include "ZRFileCard.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRFilecardLearningMethodDao.h"
#include "ZRFilecardStatistics.h"
#include "ZRFilecardStatisticsDao.h"
#include "ZRFilecardUserdata.h"
#include "ZRFilecardUserdataDao.h"
#include "ZRFilecardUserdataNote.h"
#include "ZRLearningMethod.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRMediaDao.h"
#include "ZRModelClock.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRSystemInformation.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

#include <QScopeGuard>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <memory>

using namespace ZRDatabaseTexts;

namespace {

QString text(qint64 id)
{
    return ZRTextTable::systemText(id);
}

QString cardTable()
{
    return text(CardTable);
}

QString optionTable()
{
    return text(MultipleChoiceTable);
}

QString itemTable()
{
    return text(InputItemTable);
}

int currentLessonId()
{
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    if (selection->hasNoLesson()) {
        return -1;
    }
    return selection->getCurrentLesson()->id();
}
} // namespace

// The statements that store and remove the options and input items of cards, each
// prepared on its first use and then used for every card of one store call.
struct ZRFilecardDao::AnswerStatements
{
    explicit AnswerStatements(const QSqlDatabase& db)
        : insertOption(db), replaceOption(db), deleteOptions(db), insertItem(db), deleteItems(db)
    {}

    // The statement, prepared from the text when it was not before; nullptr when
    // preparing failed.
    static QSqlQuery* prepared(QSqlQuery& query, bool& done, const QString& statement)
    {
        if (!done) {
            done = query.prepare(statement);
        }
        return done ? &query : nullptr;
    }

    QSqlQuery insertOption;
    QSqlQuery replaceOption;
    QSqlQuery deleteOptions;
    QSqlQuery insertItem;
    QSqlQuery deleteItems;
    bool insertOptionPrepared = false;
    bool replaceOptionPrepared = false;
    bool deleteOptionsPrepared = false;
    bool insertItemPrepared = false;
    bool deleteItemsPrepared = false;
};

// One list store: what it does with each card, and its statements, prepared once for
// the whole list. Values left out for a card are bound as NULL, so nothing of the card
// before it stays bound.
struct ZRFilecardDao::ListStore
{
    explicit ListStore(const QSqlDatabase& db) : insert(db), replace(db), answers(db), markMedia(db)
    {}

    ListKind kind = ListKind::Edited;
    // The lesson every card goes to; a download keeps each card's own lesson key.
    int lessonKey = 0;
    // The cards' learning-method and statistics records and the mark on their media.
    bool withProgress = true;
    ZRHashMapID* cloudIdToLocalId = nullptr;
    ZRHashMapTimestamp* cloudIdToChangedTime = nullptr;
    // A plain insert for a new card, the replacing statement for a stored one.
    QSqlQuery insert;
    QSqlQuery replace;
    AnswerStatements answers;
    // The records' stores and the mark on the media of a stored card, made on first use.
    std::unique_ptr<ZRFilecardLearningMethodDao::ListStore> methods;
    std::unique_ptr<ZRFilecardStatisticsDao::ListStore> statistics;
    QSqlQuery markMedia;
    bool markMediaPrepared = false;
};

struct ZRFilecardDao::LessonLoad::Statements
{
    explicit Statements(const QSqlDatabase& db)
        : cards(db), cardsDeletedAlso(db), lessonRef(db), options(db), items(db), userdata(db)
    {
        cards.setForwardOnly(true);
        cardsDeletedAlso.setForwardOnly(true);
        options.setForwardOnly(true);
        items.setForwardOnly(true);
    }

    QSqlQuery cards;
    QSqlQuery cardsDeletedAlso;
    QSqlQuery lessonRef;
    QSqlQuery options;
    QSqlQuery items;
    bool cardsPrepared = false;
    bool cardsDeletedAlsoPrepared = false;
    bool lessonRefPrepared = false;
    bool optionsPrepared = false;
    bool itemsPrepared = false;
    ZRFilecardUserdataDao::LessonStatements userdata;
    QHash<int, qlonglong> lessonRefs;
    QString hardwareId;
};

ZRFilecardDao::LessonLoad::LessonLoad(ZRFilecardDao& dao)
    : m_pStatements(std::make_unique<Statements>(dao.database()))
{
    m_pStatements->hardwareId = ZRFileCard::thisHardwareId();
}

ZRFilecardDao::LessonLoad::~LessonLoad() = default;

ZRFilecardDao::ZRFilecardDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

// ---------------------------------------------------------------------------------------
// Storing

bool ZRFilecardDao::storeFilecard(ZRFileCard* filecard, int lessonKey, bool fileCardEntityOnly,
                                  bool isCalledFromXMLImporter)
{
    QList<ZRFileCard*> list;
    list.append(filecard);
    return storeFilecard(list, lessonKey, fileCardEntityOnly, isCalledFromXMLImporter);
}

bool ZRFilecardDao::storeFilecard(QList<ZRFileCard*> fileCardList, int lessonForeignKey,
                                  bool fileCardEntityOnly, bool isCalledFromXMLImporter)
{
    ListStore store(database());
    store.kind = isCalledFromXMLImporter ? ListKind::Imported : ListKind::Edited;
    store.lessonKey = lessonForeignKey;
    store.withProgress = !fileCardEntityOnly;
    return storeList(fileCardList, store);
}

bool ZRFilecardDao::storeFilecardList(QList<ZRFileCard*> fileCardList, int lessonForeignKey,
                                      bool fileCardEntityOnly, bool isCalledFromXMLImporter)
{
    if (!matchFilecardsByUserCardID(fileCardList)) {
        return false;
    }
    return storeFilecard(fileCardList, lessonForeignKey, fileCardEntityOnly,
                         isCalledFromXMLImporter);
}

bool ZRFilecardDao::storeFilecardSync(QList<ZRFileCard*>& fileCardList,
                                      ZRHashMapID& m_cloudIDToLocalID,
                                      ZRHashMapTimestamp& m_cloudIDToChangedTS)
{
    ListStore store(database());
    store.kind = ListKind::Downloaded;
    store.withProgress = false;
    store.cloudIdToLocalId = &m_cloudIDToLocalID;
    store.cloudIdToChangedTime = &m_cloudIDToChangedTS;
    return storeList(fileCardList, store);
}

bool ZRFilecardDao::storeList(QList<ZRFileCard*>& fileCardList, ListStore& store)
{
    // An empty list stores nothing and answers false; that is no failure to log.
    if (!isValid() || fileCardList.isEmpty()) {
        return false;
    }
    const QString columns = text(Cards::StoreCardColumns);
    QString failure;
    if (!store.insert.prepare(text(Cards::InsertCardTemplate).arg(cardTable(), columns))) {
        logSqlError(store.insert);
        failure = QStringLiteral("the card statements could not be prepared");
    } else if (!store.replace.prepare(text(Cards::StoreCardTemplate).arg(cardTable(), columns))) {
        logSqlError(store.replace);
        failure = QStringLiteral("the card statements could not be prepared");
    }
    ZRTransactionGuard guard(*this);
    if (failure.isEmpty() && !guard.isActive()) {
        failure =
            QStringLiteral("the transaction could not begin: %1").arg(guard.lastError().text());
    }
    for (int i = 0; failure.isEmpty() && i < fileCardList.size(); ++i) {
        failure = storeListedCard(fileCardList.at(i), i, store);
    }
    if (!failure.isEmpty()) {
        // The guard rolls the list back and gives its cards their ids back.
        ZRLogger::instance()->error(
            QStringLiteral("ZRFilecardDao::storeList: %1; nothing of the list is stored")
                .arg(failure));
        return false;
    }
    return guard.commit();
}

QString ZRFilecardDao::storeListedCard(ZRFileCard* card, int index, ListStore& store)
{
    if (card == nullptr) {
        return QStringLiteral("the list holds no card at position %1").arg(index);
    }
    rememberStored(*card);
    const bool downloaded = store.kind == ListKind::Downloaded;
    if (!downloaded && m_mediaReplacement && m_pMediaDao != nullptr &&
        !m_pMediaDao->deleteMediaFromFilecard(card->id())) {
        return QStringLiteral("the media of card %1 could not be removed").arg(card->id());
    }
    // An imported card that matched a stored row keeps the learner's progress there.
    const bool updatesImportedCard =
        store.kind == ListKind::Imported && !card->userCardID().isEmpty() && card->id() != 0;
    // A row inserted now has no options, items or media yet, so the steps that clear or
    // mark them have nothing to do for it.
    const bool isNewRow = card->id() == 0;

    businessLogicObjectSecurityCheck(card, card->cloudID(), QStringLiteral("Filecard"));
    if (!storeCardRow(*card, store)) {
        return QStringLiteral("the row of card %1 could not be stored").arg(card->id());
    }
    if (!storeCardAnswers(*card, isNewRow, store.answers)) {
        return QStringLiteral("the options or input items of card %1 could not be stored")
            .arg(card->id());
    }
    if (downloaded) {
        store.cloudIdToLocalId->insert(card->cloudID(), card->id());
        store.cloudIdToChangedTime->insert(card->cloudID(), card->lastModified());
    } else if (store.withProgress &&
               !storeCardProgress(*card, updatesImportedCard, isNewRow, store)) {
        return QStringLiteral("the learning records or media of card %1 could not be stored")
            .arg(card->id());
    }
    // The row keeps the changed value that was bound, so the next synchronisation
    // still uploads the card.
    card->setChanged(false);
    return QString();
}

bool ZRFilecardDao::storeCardRow(ZRFileCard& card, ListStore& store)
{
    const bool downloaded = store.kind == ListKind::Downloaded;
    const bool isNew = card.id() == 0;
    QSqlQuery& query = isNew ? store.insert : store.replace;
    // Card texts reach pages that run scripts: the database keeps nothing of them that runs.
    card.makeTextsInert();
    query.bindValue(QStringLiteral(":id"), isNew ? QVariant(QVariant::Int) : QVariant(card.id()));
    query.bindValue(QStringLiteral(":orderID"), card.orderID());
    query.bindValue(QStringLiteral(":spec"), card.typeValue());
    query.bindValue(QStringLiteral(":title"), card.title());
    query.bindValue(QStringLiteral(":question"), card.questionHtml());
    query.bindValue(QStringLiteral(":answer"), card.answerHtml());
    query.bindValue(QStringLiteral(":crib"), card.cribHtml());
    query.bindValue(QStringLiteral(":fk_lesson_filecard"),
                    downloaded ? card.lessonKey() : store.lessonKey);
    query.bindValue(QStringLiteral(":timestamp"), card.timestamp());
    query.bindValue(QStringLiteral(":plain_question"), card.plainQuestion());
    query.bindValue(QStringLiteral(":plain_answer"), card.plainAnswer());
    query.bindValue(QStringLiteral(":plain_crib"), card.plainCrib());
    query.bindValue(QStringLiteral(":cloudID"), downloaded || card.cloudID() > 0
                                                    ? QVariant(card.cloudID())
                                                    : QVariant(QVariant::LongLong));
    query.bindValue(QStringLiteral(":object_changed_timestamp"), card.lastModified());
    query.bindValue(QStringLiteral(":deleted"), card.statusValue() == REMOVED ? 1 : 0);
    query.bindValue(QStringLiteral(":changed"), card.isChanged() ? 1 : 0);
    query.bindValue(QStringLiteral(":shared"), card.shared() ? 1 : 0);
    query.bindValue(QStringLiteral(":isShareable"), card.shareable() ? 1 : 0);
    query.bindValue(QStringLiteral(":expirationDate"), card.expirationDate());
    query.bindValue(QStringLiteral(":userCardID"), card.userCardID());
    query.bindValue(QStringLiteral(":maxAllowedMCAnswer"), card.maxAllowedMCAnswer());
    query.bindValue(QStringLiteral(":displayType"), card.displayTypeValue());
    query.bindValue(QStringLiteral(":pretendPossibleAnswers"),
                    card.pretendPossibleAnswers() ? 1 : 0);
    query.bindValue(QStringLiteral(":casesensitive"), card.casesensitive() ? 1 : 0);
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    // Without a new-row id the card keeps id 0 and the store goes on.
    int newId = 0;
    if (isNew && newRowIdOf(query, newId, false)) {
        card.setId(newId);
    }
    return true;
}

bool ZRFilecardDao::newRowIdOf(QSqlQuery& query, int& id, bool logFailure)
{
    const QVariant lastInsertId = query.lastInsertId();
    if (lastInsertId.isValid()) {
        id = lastInsertId.toInt();
        return true;
    }
    QSqlQuery fallback(database());
    if (newRowId(fallback, id)) {
        return true;
    }
    if (logFailure) {
        logSqlError(fallback);
    }
    return false;
}

bool ZRFilecardDao::storeCardAnswers(ZRFileCard& card, bool isNewRow, AnswerStatements& statements)
{
    switch (card.typeValue()) {
    case FILECARD_MULTIPLECHOICE:
        if (!isNewRow) {
            return storeOptionsOfCard(card.multipleChoiceOptions(), card.id(), statements);
        }
        for (ZRMultipleChoiceOption* option : card.multipleChoiceOptions()) {
            if (!storeOption(option, card.id(), statements)) {
                return false;
            }
        }
        return true;
    case FILECARD_CLOZE:
        if (!isNewRow) {
            return storeItemsOfCard(card.answerInputItems(), card.id(), statements);
        }
        for (ZRAnswerInputItem* item : card.answerInputItems()) {
            if (!storeItem(item, card.id(), statements)) {
                return false;
            }
        }
        return true;
    default:
        return true;
    }
}

bool ZRFilecardDao::storeCardProgress(ZRFileCard& card, bool updatesImportedCard, bool isNewRow,
                                      ListStore& store)
{
    if (!updatesImportedCard) {
        if (store.methods == nullptr) {
            store.methods =
                std::make_unique<ZRFilecardLearningMethodDao::ListStore>(*m_pLearningMethodDao);
            store.statistics =
                std::make_unique<ZRFilecardStatisticsDao::ListStore>(*m_pStatisticsDao);
        }
        if (!store.methods->store(card.learningMethods(), card.id()) ||
            !store.statistics->store(card.statistics(), card.id())) {
            return false;
        }
    }
    if (isNewRow) {
        return true;
    }
    if (!store.markMediaPrepared) {
        store.markMediaPrepared = m_pMediaDao->prepareMarkMediaOfFilecard(store.markMedia);
    }
    return m_pMediaDao->storeMediaOfFilecardAsChanged(store.markMedia, card.id());
}

bool ZRFilecardDao::matchFilecardsByUserCardID(QList<ZRFileCard*> fileCardList)
{
    if (!isValid()) {
        return false;
    }
    for (ZRFileCard* card : fileCardList) {
        if (card == nullptr || card->userCardID().isEmpty()) {
            continue;
        }
        // A second row with the id ends the match (logged); rows after it are passed over.
        int rows = 0;
        const bool matched =
            selectRows(text(Cards::CardsByUserCardID).arg(cardTable()), {card->userCardID()},
                       [card, &rows](QSqlQuery& query) {
                           if (++rows > 2) {
                               return;
                           }
                           card->setId(query.value(0).toInt());
                           card->setLessonKey(query.value(1).toInt());
                           card->setCloudID(query.value(2).toString().toLongLong());
                           card->setShared(query.value(3).toInt() != 0);
                           card->setShareable(query.value(4).toInt() != 0);
                           card->setExpirationDate(query.value(5).toLongLong());
                           if (rows == 2) {
                               ZRLogger::instance()->error(
                                   text(Cards::UserCardIDNotUnique).arg(card->userCardID()));
                           }
                       });
        if (!matched || rows > 1) {
            return false;
        }
    }
    return true;
}

bool ZRFilecardDao::storeMCOptionsOfFilecard(QList<ZRMultipleChoiceOption*>& options,
                                             int filecardKey)
{
    AnswerStatements statements(database());
    return storeOptionsOfCard(options, filecardKey, statements);
}

bool ZRFilecardDao::storeOptionsOfCard(QList<ZRMultipleChoiceOption*>& options, int filecardKey,
                                       AnswerStatements& statements)
{
    if (!deleteRowsOfCard(statements.deleteOptions, statements.deleteOptionsPrepared,
                          text(Cards::DeleteOptionsOfCard).arg(optionTable()), filecardKey)) {
        return false;
    }
    for (ZRMultipleChoiceOption* option : options) {
        if (!storeOption(option, filecardKey, statements)) {
            return false;
        }
    }
    return true;
}

bool ZRFilecardDao::storeMCOption(ZRMultipleChoiceOption* option, int filecardKey)
{
    if (!isValid()) {
        return false;
    }
    AnswerStatements statements(database());
    return storeOption(option, filecardKey, statements);
}

bool ZRFilecardDao::storeOption(ZRMultipleChoiceOption* option, int filecardKey,
                                AnswerStatements& statements)
{
    if (option == nullptr) {
        return false;
    }
    const bool isNew = option->id() == 0;
    QSqlQuery* prepared = AnswerStatements::prepared(
        isNew ? statements.insertOption : statements.replaceOption,
        isNew ? statements.insertOptionPrepared : statements.replaceOptionPrepared,
        text(isNew ? Cards::InsertOptionTemplate : Cards::StoreOptionTemplate)
            .arg(optionTable(), text(Cards::StoreOptionColumns)));
    if (prepared == nullptr) {
        return false;
    }
    QSqlQuery& query = *prepared;
    option->makeTextsInert();
    // A new option leaves its id unbound (NULL), so the row gets a new one.
    query.bindValue(0, isNew ? QVariant(QVariant::Int) : QVariant(option->id()));
    query.bindValue(1, filecardKey);
    query.bindValue(2, option->state() ? 1 : 0);
    query.bindValue(3, option->answerHtml());
    query.bindValue(4, option->hasExplanation() ? QVariant(option->explanationHtml())
                                                : QVariant(QVariant::String));
    query.bindValue(5, option->plainAnswer());
    query.bindValue(6, option->plainExplanation());
    rememberStored(*option);
    if (!query.exec()) {
        ZRLogger::instance()->error(QStringLiteral("Error in storeMCOption: ") +
                                    query.lastError().text());
        return false;
    }
    if (isNew) {
        int newId = 0;
        if (!newRowIdOf(query, newId, true)) {
            return false;
        }
        option->setId(newId);
    }
    option->setChanged(false);
    return true;
}

bool ZRFilecardDao::deleteMCOptionsOfFilecard(int filecardKey)
{
    return deleteRowsOfCard(text(Cards::DeleteOptionsOfCard).arg(optionTable()), filecardKey);
}

bool ZRFilecardDao::deleteRowsOfCard(const QString& statement, int filecardKey)
{
    return execStatement(statement, {filecardKey});
}

bool ZRFilecardDao::deleteRowsOfCard(QSqlQuery& query, bool& prepared, const QString& statement,
                                     int filecardKey)
{
    if (AnswerStatements::prepared(query, prepared, statement) == nullptr) {
        return false;
    }
    query.bindValue(0, filecardKey);
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    return true;
}

bool ZRFilecardDao::storeInputItemsOfFilecard(QList<ZRAnswerInputItem*>& items, int filecardKey)
{
    AnswerStatements statements(database());
    return storeItemsOfCard(items, filecardKey, statements);
}

bool ZRFilecardDao::storeItemsOfCard(QList<ZRAnswerInputItem*>& items, int filecardKey,
                                     AnswerStatements& statements)
{
    if (!deleteRowsOfCard(statements.deleteItems, statements.deleteItemsPrepared,
                          text(Cards::DeleteItemsOfCard).arg(itemTable()), filecardKey)) {
        return false;
    }
    for (ZRAnswerInputItem* item : items) {
        if (!storeItem(item, filecardKey, statements)) {
            return false;
        }
    }
    return true;
}

bool ZRFilecardDao::storeInputItem(ZRAnswerInputItem* item, int filecardKey)
{
    if (!isValid()) {
        return false;
    }
    AnswerStatements statements(database());
    return storeItem(item, filecardKey, statements);
}

bool ZRFilecardDao::storeItem(ZRAnswerInputItem* item, int filecardKey,
                              AnswerStatements& statements)
{
    if (item == nullptr) {
        return false;
    }
    QSqlQuery* prepared = AnswerStatements::prepared(
        statements.insertItem, statements.insertItemPrepared,
        text(Cards::StoreItemTemplate).arg(itemTable(), text(Cards::StoreItemColumns)));
    if (prepared == nullptr) {
        return false;
    }
    QSqlQuery& query = *prepared;
    query.bindValue(0, item->answer());
    query.bindValue(1, item->belongsTo());
    query.bindValue(2, item->uuid());
    query.bindValue(3, item->orderID());
    query.bindValue(4, filecardKey);
    if (query.exec()) {
        return true;
    }
    ZRLogger::instance()->error(QStringLiteral("Error in storeInputItem: ") +
                                query.lastError().text());
    return false;
}

bool ZRFilecardDao::deleteInputItemsOfFilecard(int filecardKey)
{
    return deleteRowsOfCard(text(Cards::DeleteItemsOfCard).arg(itemTable()), filecardKey);
}

// ---------------------------------------------------------------------------------------
// Loading and search

bool ZRFilecardDao::loadUserdataInto(ZRFileCard* filecard)
{
    if (m_pUserdataDao == nullptr) {
        return false;
    }
    ZRFilecardUserdata userdata(nullptr);
    if (!m_pUserdataDao->loadFilecardUserdata(filecard->id(), userdata)) {
        return false;
    }
    filecard->setUserdata(userdata);
    return true;
}

bool ZRFilecardDao::loadFilecard(int filecardId, ZRFileCard& filecard)
{
    filecard.clear();
    if (!isValid()) {
        return false;
    }
    if (filecardId < 1) {
        ZRLogger::instance()->error(
            QStringLiteral(
                "ZRFilecardDao::loadFilecard was called with filecardId %1. This is invalid - "
                "aborting.")
                .arg(filecardId));
        return false;
    }
    // The card loads only when its row is found and its options or input items load.
    bool result = false;
    selectFirstRow(text(Cards::CardById).arg(cardTable()), {filecardId}, [&](QSqlQuery& query) {
        const int type = query.value(2).toInt();
        filecard.setTypeValue(type);
        if (type == FILECARD_MULTIPLECHOICE && !loadMCOptionsOfFilecard(filecardId, filecard)) {
            return;
        }
        if (type == FILECARD_CLOZE && !loadInputItemsOfFilecard(filecardId, filecard)) {
            return;
        }
        fillFilecardFromQuery(&filecard, query);
        result = true;
    });

    QList<ZRFilecardLearningMethod> methods;
    if (result) {
        result = m_pLearningMethodDao->loadFilecardLearningMethodsForFilecard(filecardId, methods);
    }
    filecard.learningMethods() = methods;

    QList<ZRFilecardStatistics> statistics;
    if (result) {
        result = m_pStatisticsDao->loadFilecardStatisticsForFilecard(filecardId, statistics);
    }
    filecard.statistics() = statistics;

    if (result) {
        loadUserdataInto(&filecard);
    }
    return result;
}

bool ZRFilecardDao::loadFilecard(ZRLesson* parentLesson, int id, ZRFileCard& filecard)
{
    if (!loadFilecard(id, filecard)) {
        return false;
    }
    filecard.setParent(parentLesson);
    return true;
}

bool ZRFilecardDao::loadAllFilecardsForLesson(ZRLesson* parentLesson, bool loadRelatedObjects,
                                              bool deletedAlso)
{
    if (!isValid() || parentLesson == nullptr) {
        return false;
    }
    LessonLoad load(*this);
    return loadAllFilecardsForLesson(parentLesson, loadRelatedObjects, deletedAlso, load);
}

bool ZRFilecardDao::loadAllFilecardsForLesson(ZRLesson* parentLesson, bool loadRelatedObjects,
                                              bool deletedAlso, LessonLoad& load)
{
    if (!isValid() || parentLesson == nullptr) {
        return false;
    }
    LessonLoad::Statements& statements = *load.m_pStatements;
    QSqlQuery& query = deletedAlso ? statements.cardsDeletedAlso : statements.cards;
    bool& prepared = deletedAlso ? statements.cardsDeletedAlsoPrepared : statements.cardsPrepared;
    if (!prepared) {
        prepared =
            query.prepare(text(deletedAlso ? Cards::CardsOfLessonAll : Cards::CardsOfLessonActive)
                              .arg(cardTable()));
    }
    query.bindValue(0, parentLesson->id());
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    QMap<int, ZRFileCard*> optionCards;
    QMap<int, ZRFileCard*> itemCards;
    QList<ZRFileCard*> loaded;
    // Every card of the lesson refers to the lesson's cloud id, read once, and gets a
    // statistics record for this computer, whose hardware ID is looked up once.
    bool result = true;
    while (query.next()) {
        const int type = query.value(2).toInt();
        if (type < FILECARD_TEXT || type > FILECARD_VOCABULARY) {
            ZRLogger::instance()->error(
                QStringLiteral("Database Failure: Filecard type unknown (%1)").arg(type));
            result = false;
            break;
        }
        ZRFileCard* card = new ZRFileCard(parentLesson, statements.hardwareId);
        fillFilecardOfLoad(card, query, statements);
        card->setTypeValue(type);
        if (type == FILECARD_MULTIPLECHOICE) {
            optionCards.insert(card->id(), card);
        } else if (type == FILECARD_CLOZE) {
            itemCards.insert(card->id(), card);
        }
        parentLesson->appendFileCard(card);
        loaded.append(card);
    }
    query.finish();
    // The user data of all cards in a few statements; the cards read before a broken
    // row keep theirs, as they did when each card read its own.
    if (m_pUserdataDao != nullptr) {
        m_pUserdataDao->loadFilecardUserdataOfLessonCards(parentLesson->id(), loaded,
                                                          statements.userdata);
    }
    if (!result) {
        return false;
    }
    // A lesson without cards is read whole, as an empty category list is.
    if (loaded.isEmpty()) {
        return true;
    }
    if (!optionCards.isEmpty()) {
        loadOptionsOfLesson(parentLesson->id(), optionCards, statements);
    }
    if (!itemCards.isEmpty()) {
        loadItemsOfLesson(parentLesson->id(), itemCards, statements);
    }
    if (loadRelatedObjects) {
        result = loadLearningDataOfFilecards(parentLesson->filecards());
    }
    return result;
}

qlonglong ZRFilecardDao::lessonRef(int lessonKey, LessonLoad::Statements& load)
{
    const auto known = load.lessonRefs.constFind(lessonKey);
    if (known != load.lessonRefs.constEnd()) {
        return *known;
    }
    // As getCloudIDForLocalID on the lesson table, with the statement prepared once.
    qlonglong ref = 0;
    if (isValid()) {
        if (!load.lessonRefPrepared) {
            load.lessonRefPrepared =
                load.lessonRef.prepare(text(CloudIdByLocalId).arg(text(LessonTable)));
        }
        load.lessonRef.bindValue(0, lessonKey);
        QVariant value;
        ref = execFirstValue(load.lessonRef, value) ? value.toLongLong() : -1;
        load.lessonRef.finish();
    }
    load.lessonRefs.insert(lessonKey, ref);
    return ref;
}

bool ZRFilecardDao::loadOptionsOfLesson(int lessonKey, QMap<int, ZRFileCard*>& cards,
                                        LessonLoad::Statements& load)
{
    if (!load.optionsPrepared) {
        load.optionsPrepared =
            load.options.prepare(text(Cards::OptionsOfLesson).arg(optionTable(), cardTable()));
    }
    load.options.bindValue(0, lessonKey);
    if (!load.options.exec()) {
        logSqlError(load.options);
        return false;
    }
    while (load.options.next()) {
        ZRFileCard* card = cards.value(load.options.value(1).toInt(), nullptr);
        if (card == nullptr) {
            continue;
        }
        ZRMultipleChoiceOption* option = new ZRMultipleChoiceOption(card);
        fillOptionFromQuery(option, load.options);
        card->addMultipleChoiceOption(option);
    }
    load.options.finish();
    return true;
}

bool ZRFilecardDao::loadItemsOfLesson(int lessonKey, QMap<int, ZRFileCard*>& cards,
                                      LessonLoad::Statements& load)
{
    if (!load.itemsPrepared) {
        load.itemsPrepared =
            load.items.prepare(text(Cards::ItemsOfLesson).arg(itemTable(), cardTable()));
    }
    load.items.bindValue(0, lessonKey);
    if (!load.items.exec()) {
        logSqlError(load.items);
        return false;
    }
    while (load.items.next()) {
        ZRFileCard* card = cards.value(load.items.value(4).toInt(), nullptr);
        if (card == nullptr) {
            continue;
        }
        ZRAnswerInputItem* item = new ZRAnswerInputItem(card);
        fillInputItemFromQuery(item, load.items);
        card->addAnswerInputItem(item);
    }
    load.items.finish();
    return true;
}

void ZRFilecardDao::fillOptionFromQuery(ZRMultipleChoiceOption* option, QSqlQuery& query)
{
    option->setId(query.value(0).toInt());
    option->setState(query.value(2).toInt() != 0);
    option->setAnswerHtml(query.value(3).toString());
    const QString explanation = query.value(4).toString();
    if (explanation.isEmpty()) {
        option->setHasExplanation(false);
        option->setExplanationHtml(QString());
    } else {
        option->setHasExplanation(true);
        option->setExplanationHtml(explanation);
    }
    option->setChanged(false);
}

void ZRFilecardDao::fillInputItemFromQuery(ZRAnswerInputItem* item, QSqlQuery& query)
{
    item->setAnswer(query.value(0).toString());
    item->setBelongsTo(query.value(1).toString());
    item->setUuid(query.value(2).toString());
    item->setOrderID(query.value(3).toLongLong());
    item->setChanged(false);
}

bool ZRFilecardDao::loadMCOptionsOfFilecard(int filecardKey, ZRFileCard& filecard)
{
    // A multiple-choice card may have been stored without options; it still loads.
    return selectRows(text(Cards::OptionsOfCard).arg(optionTable()), {filecardKey},
                      [this, &filecard](QSqlQuery& query) {
                          ZRMultipleChoiceOption* option = new ZRMultipleChoiceOption(&filecard);
                          fillOptionFromQuery(option, query);
                          filecard.addMultipleChoiceOption(option);
                      });
}

bool ZRFilecardDao::loadInputItemsOfFilecard(int filecardKey, ZRFileCard& filecard)
{
    return selectRows(text(Cards::ItemsOfCard).arg(itemTable()), {filecardKey},
                      [this, &filecard](QSqlQuery& query) {
                          ZRAnswerInputItem* item = new ZRAnswerInputItem(&filecard);
                          fillInputItemFromQuery(item, query);
                          filecard.addAnswerInputItem(item);
                      });
}

bool ZRFilecardDao::loadMCOptionsOfFilecards(QMap<int, ZRFileCard*>& cards, const QString& ids)
{
    const QString statement =
        text(Cards::SelectAllWhere).arg(optionTable(), text(Cards::OptionsOfCardsIn).arg(ids));
    return selectRows(statement, {}, [this, &cards](QSqlQuery& query) {
        ZRFileCard* card = cards.value(query.value(1).toInt(), nullptr);
        if (card == nullptr) {
            return;
        }
        ZRMultipleChoiceOption* option = new ZRMultipleChoiceOption(card);
        fillOptionFromQuery(option, query);
        card->addMultipleChoiceOption(option);
    });
}

bool ZRFilecardDao::loadInputItemsOfFilecards(QMap<int, ZRFileCard*>& cards, const QString& ids)
{
    const QString statement =
        text(Cards::SelectAllWhere).arg(itemTable(), text(Cards::ItemsOfCardsIn).arg(ids));
    return selectRows(statement, {}, [this, &cards](QSqlQuery& query) {
        ZRFileCard* card = cards.value(query.value(4).toInt(), nullptr);
        if (card == nullptr) {
            return;
        }
        ZRAnswerInputItem* item = new ZRAnswerInputItem(card);
        fillInputItemFromQuery(item, query);
        card->addAnswerInputItem(item);
    });
}

bool ZRFilecardDao::loadLearningDataOfFilecards(const QList<ZRFileCard*>& cards)
{
    // The records of many cards are read in batches into the records the cards hold,
    // which gives each card the same records as loading it alone; the id lists stay far
    // below the statement limit.
    const int batchSize = 5000;
    for (int start = 0; start < cards.size(); start += batchSize) {
        const QList<ZRFileCard*> batch = cards.mid(start, batchSize);
        if (!m_pLearningMethodDao->loadFilecardLearningMethodsIntoFilecards(batch) ||
            !m_pStatisticsDao->loadFilecardStatisticsIntoFilecards(batch)) {
            return false;
        }
    }
    return true;
}

void ZRFilecardDao::fillFilecardFromQuery(ZRFileCard* filecard, QSqlQuery& query)
{
    fillFilecardFromQuery(filecard, query, nullptr);
}

void ZRFilecardDao::fillFilecardFromQuery(ZRFileCard* filecard, QSqlQuery& query,
                                          QHash<int, qlonglong>* lessonRefs)
{
    fillCardColumns(filecard, query);
    const int lessonKey = filecard->lessonKey();
    if (lessonRefs == nullptr) {
        filecard->setLesson_ref(getCloudIDForLocalID(lessonKey, text(LessonTable)));
        return;
    }
    auto known = lessonRefs->constFind(lessonKey);
    if (known == lessonRefs->constEnd()) {
        known = lessonRefs->insert(lessonKey, getCloudIDForLocalID(lessonKey, text(LessonTable)));
    }
    filecard->setLesson_ref(*known);
}

void ZRFilecardDao::fillFilecardOfLoad(ZRFileCard* filecard, QSqlQuery& query,
                                       LessonLoad::Statements& load)
{
    fillCardColumns(filecard, query);
    filecard->setLesson_ref(lessonRef(filecard->lessonKey(), load));
}

void ZRFilecardDao::fillCardColumns(ZRFileCard* filecard, QSqlQuery& query)
{
    filecard->setId(query.value(0).toInt());
    filecard->setOrderID(query.value(1).toInt());
    filecard->setTypeValue(query.value(2).toInt());
    filecard->setTitleHtml(query.value(3).toString());
    filecard->setQuestionHtml(query.value(4).toString());
    filecard->setAnswerHtml(query.value(5).toString());
    filecard->setCribHtml(query.value(6).toString());
    filecard->setLessonKey(query.value(7).toInt());
    filecard->setTimestamp(query.value(8).toDateTime());
    filecard->setCloudID(query.value(12).toLongLong());
    filecard->setStatusValue(query.value(14).toInt() != 0 ? REMOVED : ACTIVE);
    filecard->setChanged(query.value(15).toInt() == 1);
    filecard->setLastModified(query.value(13).toLongLong());
    filecard->setShared(query.value(16).toBool());
    filecard->setShareable(query.value(17).toBool());
    filecard->setExpirationDate(query.value(18).toLongLong());
    filecard->setUserCardID(query.value(19).toString());
    filecard->setMaxAllowedMCAnswer(query.value(20).toInt());
    filecard->setDisplayType(query.value(21).toInt());
    filecard->setPretendPossibleAnswers(query.value(22).toInt() != 0);
    filecard->setCasesensitive(query.value(23).toInt() != 0);
}

QString ZRFilecardDao::searchPattern(const QString& searchFor)
{
    QString escaped = searchFor;
    // The escape character first, so the escapes added below stay single.
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("!%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

bool ZRFilecardDao::cardFromSearchRow(QSqlQuery& query, ZRFileCard*& card, LessonLoad& load)
{
    card = nullptr;
    const int type = query.value(2).toInt();
    if (type < FILECARD_TEXT || type > FILECARD_VOCABULARY) {
        return false;
    }
    const int id = query.value(0).toInt();
    ZRFileCard* result = new ZRFileCard(nullptr, load.m_pStatements->hardwareId);
    result->setTypeValue(type);
    if ((type == FILECARD_MULTIPLECHOICE && !loadMCOptionsOfFilecard(id, *result)) ||
        (type == FILECARD_CLOZE && !loadInputItemsOfFilecard(id, *result))) {
        delete result;
        return false;
    }
    fillFilecardOfLoad(result, query, *load.m_pStatements);
    card = result;
    return true;
}

bool ZRFilecardDao::loadFilecardsBySearch(const QString& pi_searchFor,
                                          QList<ZRFileCard*>* po_fileCards,
                                          SearchFilters pi_searchFilter)
{
    const QString pattern = searchPattern(pi_searchFor);
    if (!isValid() || po_fileCards == nullptr) {
        return false;
    }
    const bool question = (pi_searchFilter & SearchQuestion) != 0;
    const bool answer = (pi_searchFilter & SearchAnswer) != 0;
    const bool crib = (pi_searchFilter & SearchCrib) != 0;
    if (!question && !answer && !crib) {
        return false;
    }
    const bool allLessons = (pi_searchFilter & SearchAllLessons) != 0;
    const int lessonId = allLessons ? -1 : currentLessonId();

    QString statement = text(Cards::SearchCardsStart).arg(cardTable());
    if (!allLessons) {
        statement += QLatin1Char(' ') + text(Cards::SearchCardsLesson).arg(lessonId);
    }
    QStringList conditions;
    if (question) {
        conditions << text(Cards::SearchQuestion);
    }
    if (answer) {
        conditions << text(Cards::SearchAnswer);
    }
    if (crib) {
        conditions << text(Cards::SearchCrib);
    }
    statement += QStringLiteral(" (") + conditions.join(QStringLiteral(" OR ")) +
                 text(Cards::SearchCardsEnd);

    QSqlQuery query(database());
    if (!query.prepare(statement)) {
        return false;
    }
    for (int i = 0; i < conditions.size(); ++i) {
        query.bindValue(i, pattern);
    }
    if (!query.exec()) {
        return false;
    }
    bool result = false;
    // The found cards share the look-ups of their lessons' cloud ids and of the hardware
    // ID.
    LessonLoad load(*this);
    // The found cards get their user data together, in the order they were found, also
    // when a later row ends the search.
    QList<ZRFileCard*> appended;
    struct UserdataOfFound
    {
        ZRFilecardUserdataDao* dao;
        QList<ZRFileCard*>& cards;
        ~UserdataOfFound()
        {
            if (dao != nullptr && !cards.isEmpty()) {
                dao->loadFilecardUserdataOfFilecards(cards);
            }
        }
    } userdataOfFound{m_pUserdataDao, appended};
    QSet<int> found;
    for (const ZRFileCard* card : qAsConst(*po_fileCards)) {
        found.insert(card->id());
    }
    while (query.next()) {
        ZRFileCard* card = nullptr;
        if (!cardFromSearchRow(query, card, load)) {
            return false;
        }
        po_fileCards->append(card);
        appended.append(card);
        found.insert(card->id());
        result = true;
    }

    if (answer) {
        QString optionStatement = text(Cards::SearchOptionsStart).arg(cardTable(), optionTable());
        if (!allLessons) {
            optionStatement +=
                QLatin1Char(' ') +
                text(Cards::SearchOptionsLesson).arg(cardTable()).arg(lessonId).arg(optionTable());
        }
        optionStatement += QLatin1Char(' ') + text(Cards::SearchOptionsTexts).arg(optionTable()) +
                           QLatin1Char(' ') + text(Cards::SearchOptionsEnd);
        QSqlQuery optionQuery(database());
        if (!optionQuery.prepare(optionStatement)) {
            return false;
        }
        optionQuery.bindValue(0, pattern);
        optionQuery.bindValue(1, pattern);
        if (!optionQuery.exec()) {
            return false;
        }
        while (optionQuery.next()) {
            if (found.contains(optionQuery.value(0).toInt())) {
                continue;
            }
            ZRFileCard* card = nullptr;
            if (!cardFromSearchRow(optionQuery, card, load)) {
                return false;
            }
            po_fileCards->append(card);
            appended.append(card);
            found.insert(card->id());
        }
        result = true;
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// Representations, boxes and deletion

bool ZRFilecardDao::loadRepresentations(QSqlQuery& query,
                                        QVector<ZRFilecardRepresentation>& po_result,
                                        int currentMode)
{
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    bool appended = false;
    // Reading a local time is the dearest step of a row; a run of rows with the same text
    // (cards never learned, cards learned together) reads it once.
    QString lastText;
    QDateTime lastTime;
    bool hasLast = false;
    while (query.next()) {
        const int cardId = query.value(0).toInt();
        if (currentMode == 1 &&
            (m_pUserdataDao == nullptr || !m_pUserdataDao->isFilecardFavourite(cardId))) {
            continue;
        }
        QDateTime lastLearned;
        const QVariant stored = query.value(3);
        if (stored.isNull()) {
            lastLearned.setTime_t(0);
        } else {
            const QString text = stored.toString();
            if (!hasLast || text != lastText) {
                lastTime = ZRFilecardLearningMethodDao::lastLearnedFromText(text);
                lastText = text;
                hasLast = true;
            }
            lastLearned = lastTime;
        }
        po_result.append(ZRFilecardRepresentation(cardId, query.value(1).toInt(),
                                                  query.value(2).toInt(), lastLearned,
                                                  query.value(4).toBool()));
        appended = true;
    }
    return appended;
}

bool ZRFilecardDao::loadFilecardRepresentationsBySelection(
    QList<int> pi_lectionIds, QVector<ZRFilecardRepresentation>& po_result, int learningMethodType,
    int currentMode)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(text(Cards::RepresentationsOfLessons)
                      .arg(cardTable(), text(CardLearningMethodTable), joinIds(pi_lectionIds)));
    query.bindValue(0, learningMethodType);
    return loadRepresentations(query, po_result, currentMode);
}

bool ZRFilecardDao::loadFilecardRepresentationsByLesson(
    int lectionId, QVector<ZRFilecardRepresentation>& po_result, int learningMethodType,
    int currentMode)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(text(Cards::RepresentationsOfLesson)
                      .arg(cardTable(), text(CardLearningMethodTable), QString::number(lectionId)));
    query.bindValue(0, learningMethodType);
    return loadRepresentations(query, po_result, currentMode);
}

bool ZRFilecardDao::retrieveNumberOfFilecardsInBoxes(QMap<int, int>& mapWithBoxesAndFilecards,
                                                     int fclmId, const QDateTime& learnedOnDayUTC,
                                                     const qlonglong& exam)
{
    QString dayCondition;
    if (learnedOnDayUTC.isValid()) {
        const QPair<QString, QString> bounds = dayBounds(learnedOnDayUTC.toLocalTime().date());
        dayCondition = text(Cards::BoxCountDay).arg(bounds.first, bounds.second);
    }
    QString examCondition;
    if (exam > 0) {
        examCondition = text(Cards::BoxCountExam).arg(exam);
    }
    const QString statement =
        text(Cards::BoxCount)
            .arg(text(LessonTable), cardTable(), text(CardLearningMethodTable),
                 QString::number(fclmId), examCondition, dayCondition);
    QSqlQuery query(database());
    if (!query.prepare(statement)) {
        return false;
    }
    if (!query.exec()) {
        ZRLogger::instance()->error(
            QStringLiteral("Could not determine the number of filecards in boxes."));
        logSqlError(query);
        return false;
    }
    if (!query.isSelect()) {
        ZRLogger::instance()->error(QStringLiteral(
            "Could not determine the number of filecards in boxes: isSelect() returned false."));
        return false;
    }
    mapWithBoxesAndFilecards.clear();
    for (int box = 1; box <= 6; ++box) {
        mapWithBoxesAndFilecards.insert(box, 0);
    }
    while (query.next()) {
        mapWithBoxesAndFilecards.insert(query.value(0).toInt(), query.value(1).toInt());
    }
    return true;
}

QPair<QString, QString> ZRFilecardDao::dayBounds(const QDate& day)
{
    // The column holds local ISO text; a day is the half-open local window
    // [day 00:00:00, next day 00:00:00), so stored milliseconds never fall outside.
    const QDateTime from(day, QTime(0, 0, 0), Qt::LocalTime);
    const QDateTime to(day.addDays(1), QTime(0, 0, 0), Qt::LocalTime);
    return {from.toString(Qt::ISODate), to.toString(Qt::ISODate)};
}

bool ZRFilecardDao::countFilecardsInBoxesAndLearnedOnDay(QMap<int, int>& inBoxes,
                                                         QMap<int, int>& learnedOnDay, int fclmId,
                                                         const QDate& day, qlonglong exam)
{
    const QPair<QString, QString> bounds = dayBounds(day);
    const QString examCondition = exam > 0 ? text(Cards::BoxCountExam).arg(exam) : QString();
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.prepare(text(Cards::BoxCountWithDay)
                           .arg(text(LessonTable), cardTable(), text(CardLearningMethodTable),
                                QString::number(fclmId), bounds.first, bounds.second,
                                examCondition)) ||
        !query.exec()) {
        ZRLogger::instance()->error(
            QStringLiteral("Could not determine the number of filecards in boxes."));
        logSqlError(query);
        return false;
    }
    QMap<int, int> boxes;
    QMap<int, int> learned;
    for (int box = 1; box <= 6; ++box) {
        boxes.insert(box, 0);
        learned.insert(box, 0);
    }
    while (query.next()) {
        const int box = query.value(0).toInt();
        boxes.insert(box, query.value(1).toInt());
        learned.insert(box, query.value(2).toInt());
    }
    inBoxes = boxes;
    learnedOnDay = learned;
    return true;
}

ZRFilecardDao::BoxPlaceReader::BoxPlaceReader(ZRFilecardDao& dao, int fclmId, const QDate& day)
    : m_dao(dao), m_pQuery(std::make_unique<QSqlQuery>(dao.database()))
{
    const QPair<QString, QString> bounds = dayBounds(day);
    m_pQuery->setForwardOnly(true);
    m_prepared =
        m_pQuery->prepare(text(Cards::BoxPlacesOfCard)
                              .arg(text(LessonTable), cardTable(), text(CardLearningMethodTable),
                                   QString::number(fclmId), bounds.first, bounds.second));
    if (!m_prepared) {
        m_dao.logSqlError(*m_pQuery);
    }
}

ZRFilecardDao::BoxPlaceReader::~BoxPlaceReader() = default;

bool ZRFilecardDao::BoxPlaceReader::read(int filecardId, QVector<BoxPlace>& places)
{
    if (!m_prepared) {
        return false;
    }
    m_pQuery->bindValue(0, filecardId);
    if (!m_pQuery->exec()) {
        m_dao.logSqlError(*m_pQuery);
        return false;
    }
    places.clear();
    while (m_pQuery->next()) {
        BoxPlace place;
        place.box = m_pQuery->value(0).toInt();
        place.exam = m_pQuery->value(1).toLongLong();
        place.learnedOnDay = m_pQuery->value(2).toInt() != 0;
        places.append(place);
    }
    m_pQuery->finish();
    return true;
}

QString ZRFilecardDao::keyListText(const QList<int>& keys)
{
    QString list = QStringLiteral("(");
    for (int key : keys) {
        list += QStringLiteral("%1,").arg(key);
    }
    list.chop(1);
    return list + QLatin1Char(')');
}

bool ZRFilecardDao::moveFilecardsToBox(QList<int> filecardKeys, int learningMethodID, int boxNumber)
{
    const QString keys = keyListText(filecardKeys);
    // The move and the last-learned stamp take one instant.
    const QDateTime now = ZRModelClock::currentUtc();
    return execStatement(text(Cards::MoveToBox).arg(text(CardLearningMethodTable), keys),
                         {boxNumber, now.toMSecsSinceEpoch(), learningMethodID}) &&
           execStatement(
               text(Cards::StampLastLearned).arg(text(CardLearningMethodTable), keys),
               {ZRFilecardLearningMethodDao::lastLearnedForBinding(now), learningMethodID});
}

bool ZRFilecardDao::deactivateFilecardsFirstBox(QList<int> filecardKeys, int learningMethodID,
                                                int boxNumber)
{
    if (boxNumber != 1 || learningMethodID != 0) {
        return true;
    }
    return execStatement(
        text(Cards::Deactivate).arg(text(CardLearningMethodTable), keyListText(filecardKeys)),
        {learningMethodID});
}

bool ZRFilecardDao::getFilecardPrivateKeysForLesson(int lessonPrivateKey, QList<int>& pio_fkKeys)
{
    QSqlQuery query(database());
    query.prepare(text(Cards::CardKeysOfLesson).arg(cardTable()));
    query.bindValue(0, lessonPrivateKey);
    if (!query.exec()) {
        return false;
    }
    while (query.next()) {
        pio_fkKeys.append(query.value(0).toInt());
    }
    return true;
}

bool ZRFilecardDao::changedFilecardsGreaterThan(int maximum)
{
    bool greater = false;
    selectFirstRow(text(Cards::CountChangedCards).arg(cardTable()), {},
                   [&](QSqlQuery& query) { greater = query.value(0).toInt() > maximum; });
    return greater;
}

bool ZRFilecardDao::disableExpiredFilecards(bool& disabled)
{
    disabled = false;
    const qlonglong now = ZRModelClock::currentMSecsSinceEpoch();
    if (!isValid()) {
        return false;
    }
    int rows = 0;
    if (!execStatement(text(Cards::DisableExpired).arg(cardTable()), {now}, &rows)) {
        return false;
    }
    disabled = rows > 0;
    return true;
}

bool ZRFilecardDao::deleteCardRows(const ZRFileCard& filecard)
{
    ZRTransactionGuard guard(*this);
    if (!guard.isActive() || m_pMediaDao == nullptr ||
        !m_pMediaDao->deleteMediaFromFilecard(filecard.id())) {
        return false;
    }
    const qlonglong now = ZRModelClock::currentMSecsSinceEpoch();
    for (const qint64 statement : {Cards::DeleteCardLearningMethods, Cards::DeleteCardStatistics}) {
        const qint64 table = statement == Cards::DeleteCardLearningMethods ? CardLearningMethodTable
                                                                           : CardStatisticsTable;
        if (!execStatement(text(statement).arg(text(table)), {now, filecard.id()})) {
            return false;
        }
    }
    switch (filecard.typeValue()) {
    case FILECARD_MULTIPLECHOICE:
        return deleteMCOptionsOfFilecard(filecard.id()) && guard.commit();
    case FILECARD_CLOZE:
        return deleteInputItemsOfFilecard(filecard.id()) && guard.commit();
    default:
        return guard.commit();
    }
}

bool ZRFilecardDao::deleteFilecard(ZRFileCard* filecard)
{
    if (!isValid() || filecard == nullptr) {
        return false;
    }
    if (!deleteCardRows(*filecard)) {
        return false;
    }
    ZRFilecardUserdata& userdata = filecard->userdata();
    for (ZRFilecardUserdataNote* note : userdata.notes()) {
        markAsDeleted(text(UserdataNoteTable), note->id());
    }
    if (userdata.id() != 0) {
        markAsDeleted(text(UserdataTable), userdata.id());
    }
    if (!markAsDeleted(cardTable(), filecard->id())) {
        return false;
    }
    // True only when the card row now carries the deletion mark.
    bool deleted = false;
    selectFirstRow(text(Cards::CardDeletedFlag).arg(cardTable()), {filecard->id()},
                   [&deleted](QSqlQuery& check) { deleted = check.value(0).toInt() == 1; });
    return deleted;
}

bool ZRFilecardDao::deleteFilecard(QList<ZRFileCard*> filecards)
{
    for (ZRFileCard* card : filecards) {
        if (!deleteFilecard(card)) {
            return false;
        }
    }
    return true;
}

bool ZRFilecardDao::prooveFCLMandStatistics(QList<int> filecardIds)
{
    // The live cards' keys and cloud ids are read from the card table once into a
    // temporary table: a card row holds its texts before these columns, so every pass
    // over the card table reads the whole table. Both checks then work on that table.
    QSqlQuery keys(database());
    const auto run = [this, &keys](const QString& statement, const char* failure) {
        if (keys.exec(statement)) {
            return true;
        }
        ZRLogger::instance()->error(QLatin1String(failure));
        logSqlError(keys);
        return false;
    };
    const char* statisticsFailed =
        "ZRDatabase::prooveFCLMandStatistics: checkFCST-statement failed!";
    if (!run(text(Cards::DropLiveCardKeys), statisticsFailed) ||
        !run(text(Cards::LiveCardKeysTable), statisticsFailed) ||
        !run(text(Cards::FillLiveCardKeys).arg(cardTable()), statisticsFailed)) {
        return false;
    }
    auto drop = qScopeGuard([&]() { keys.exec(text(Cards::DropLiveCardKeys)); });

    // The ids go into the statement text; batches keep a large download below the
    // statement length limit of the database.
    const int batchSize = 10000;
    const QString hardwareId = ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString();
    for (int start = 0; start == 0 || start < filecardIds.size(); start += batchSize) {
        QSqlQuery statistics(database());
        statistics.prepare(
            text(Cards::StatisticsCheckOfLiveCards)
                .arg(text(CardStatisticsTable), joinIds(filecardIds.mid(start, batchSize))));
        statistics.bindValue(0, hardwareId);
        if (!statistics.exec()) {
            ZRLogger::instance()->error(QLatin1String(statisticsFailed));
            logSqlError(statistics);
            return false;
        }
    }

    QSqlQuery methods(database());
    methods.prepare(text(Cards::LearningMethodCheckOfLiveCards));
    for (int method : {0, 1, 2}) {
        methods.bindValue(0, method);
        methods.bindValue(1, method);
        if (!methods.exec()) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRDatabase::prooveFCLMandStatistics: checkFCLM-statement failed!"));
            logSqlError(methods);
            return false;
        }
    }
    return true;
}
