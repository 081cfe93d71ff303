#include "ZRCardCommands.h"

#include "ZRContentChanges.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCard.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRFilecardUserdata.h"
#include "ZRFilecardUserdataNote.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRModelClock.h"
#include "ZRRowOrder.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

#include <QDateTime>
#include <QVector>

#include <memory>
#include <optional>
#include <utility>

namespace {

constexpr qint64 kBoxMoveFailedText = 30900;
constexpr qint64 kLessonMoveFailedText = 30901;
constexpr qint64 kPasteFailedText = 13627;
constexpr qint64 kCardNotAddedText = 30940;
constexpr qint64 kCardsNotDeletedText = 30941;
constexpr qint64 kOrderNotStoredText = 30942;
constexpr qint64 kFavouriteNotStoredText = 30943;
constexpr qint64 kCardNotStoredText = 17182;
constexpr qint64 kMediaNotDeletedText = 30945;
constexpr qint64 kNoteNotStoredText = 17174;

ZRCommandResult failed(qint64 textId, const QString& argument, const QString& cause)
{
    ZRLogger::instance()->error(cause);
    QString message = ZRTextTable::text(textId);
    if (message.contains(QLatin1String("%1"))) {
        message = message.arg(argument);
    }
    return ZRCommandResult::failed(message);
}

void collectLessonCardKeys(ZRDatabase& database, const ZRLesson& lesson, bool withSublessons,
                           QList<int>& keys, bool& read)
{
    read = read && database.getFilecardPrivateKeysForLesson(lesson.id(), keys);
    if (!withSublessons) {
        return;
    }
    for (const ZRLesson* sublesson : lesson.sublessons()) {
        if (read && sublesson) {
            collectLessonCardKeys(database, *sublesson, true, keys, read);
        }
    }
}

// A card's order and lesson as they were before a move, for putting them back.
struct CardPlace
{
    ZRFileCard* card;
    int orderId;
    int lessonKey;
    bool changed;
};

void restorePlaces(const QVector<CardPlace>& places)
{
    for (const CardPlace& place : places) {
        place.card->setOrderID(place.orderId);
        place.card->setLessonKey(place.lessonKey);
        place.card->setChanged(place.changed);
    }
}

// Gives the cards, in list order, the places of ZRRowOrder and stores those whose place
// had to change (the card row only), the `apart` card aside (the caller stores it whole).
// The `newCount` cards from `firstNew` on have no place yet, nor has a card never stored.
// False at the first store that fails; `places` then holds what each changed card had.
bool storeNewPlaces(ZRDatabase& database, const QList<ZRFileCard*>& order, int lessonId,
                    QVector<CardPlace>& places, const ZRFileCard* apart = nullptr, int firstNew = 0,
                    int newCount = 0)
{
    QVector<int> stored;
    stored.reserve(order.size());
    for (int i = 0; i < order.size(); ++i) {
        const ZRFileCard* card = order.at(i);
        const bool placeless = card->id() <= 0 || (i >= firstNew && i < firstNew + newCount);
        stored << (placeless ? ZRRowOrder::kNoPlace : card->orderID());
    }
    const QVector<int> renumbered = ZRRowOrder::renumbered(stored);
    for (int i = 0; i < order.size(); ++i) {
        ZRFileCard* card = order.at(i);
        if (card->orderID() == renumbered.at(i)) {
            continue;
        }
        places.append({card, card->orderID(), card->lessonKey(), card->isChanged()});
        card->setOrderID(renumbered.at(i));
        card->setChanged(true);
        if (card != apart && !database.storeFilecard(card, lessonId, true)) {
            return false;
        }
    }
    return true;
}

// Opens the command's guard; the failure that ends the command when there is no
// database or no transaction.
std::optional<ZRCommandResult> begin(ZRDatabase* database, const ZRTransactionGuard& guard,
                                     qint64 textId, const QString& what)
{
    if (database && guard.isActive()) {
        return std::nullopt;
    }
    return failed(textId, QString(),
                  QStringLiteral("%1 could not begin: %2").arg(what, guard.lastError().text()));
}

} // namespace

ZRCommandResult ZRCardCommands::moveCardsToBox(const QList<ZRFileCard*>& cards,
                                               ZRLearningMethod method, int box)
{
    const QString boxText = QString::number(box);
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (!database || !guard.isActive()) {
        return failed(
            kBoxMoveFailedText, boxText,
            QStringLiteral("The box move could not begin: %1").arg(guard.lastError().text()));
    }
    // Each changed record with its state before the move, for a move that fails.
    std::vector<std::pair<ZRFilecardLearningMethod*, std::unique_ptr<ZRFilecardLearningMethod>>>
        before;
    auto putBack = [&before]() {
        for (auto& [record, saved] : before) {
            *record = *saved;
        }
    };
    const int epochYear = QDateTime::fromMSecsSinceEpoch(0).toLocalTime().date().year();
    for (ZRFileCard* card : cards) {
        ZRFilecardLearningMethod* record = nullptr;
        if (!card || !card->findLearningMethodRecord(method, record) || !record) {
            continue;
        }
        before.emplace_back(record, std::make_unique<ZRFilecardLearningMethod>(*record));
        card->setCurrentBoxForLearningMethod(box, method);
        if (method == ZRLearningMethod::random() && box == 1) {
            card->setLearningMethodActivated(false, method);
        }
        QDateTime last;
        card->lastLearned(method, last);
        if (!last.isValid() || last.toLocalTime().date().year() == epochYear) {
            card->setLastLearnedNow(method);
        }
        if (!database->storeFilecardLearningMethod(record, card->id())) {
            guard.rollback();
            putBack();
            return failed(kBoxMoveFailedText, boxText,
                          QStringLiteral("The box of card %1 could not be stored; no card "
                                         "of the move changes its box")
                              .arg(card->id()));
        }
    }
    if (!guard.commit()) {
        putBack();
        return failed(kBoxMoveFailedText, boxText,
                      QStringLiteral("The box move could not be committed: %1")
                          .arg(guard.lastError().text()));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRCardCommands::moveLessonCardsToBox(const ZRLesson& lesson, bool withSublessons,
                                                     ZRLearningMethod method, int box)
{
    const QString boxText = QString::number(box);
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (!database || !guard.isActive()) {
        return failed(kBoxMoveFailedText, boxText,
                      QStringLiteral("The box move of lesson %1 could not begin: %2")
                          .arg(lesson.id())
                          .arg(guard.lastError().text()));
    }
    QList<int> keys;
    bool read = true;
    collectLessonCardKeys(*database, lesson, withSublessons, keys, read);
    if (!read) {
        return failed(kBoxMoveFailedText, boxText,
                      QStringLiteral("The cards of lesson %1 could not be read for the box "
                                     "move")
                          .arg(lesson.id()));
    }
    if (!database->moveFilecardsToBox(keys, method.id(), box)) {
        return failed(kBoxMoveFailedText, boxText,
                      QStringLiteral("The cards of lesson %1 could not be moved to box %2")
                          .arg(lesson.id())
                          .arg(box));
    }
    // Without this step the cards moved to the first box would stay on in the random
    // method, so the move is undone with it.
    if (!database->deactivateFilecardsFirstBox(keys, method.id(), box)) {
        return failed(kBoxMoveFailedText, boxText,
                      QStringLiteral("The cards of lesson %1 moved to box %2 could not be "
                                     "switched off; the move is undone")
                          .arg(lesson.id())
                          .arg(box));
    }
    if (!guard.commit()) {
        return failed(kBoxMoveFailedText, boxText,
                      QStringLiteral("The box move of lesson %1 could not be committed: %2")
                          .arg(lesson.id())
                          .arg(guard.lastError().text()));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRCardCommands::moveCardsToLesson(const QList<ZRFileCard*>& cards, ZRLesson& source,
                                                  ZRLesson& target)
{
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (!database || !guard.isActive()) {
        return failed(kLessonMoveFailedText, target.title(),
                      QStringLiteral("The move to lesson %1 could not begin: %2")
                          .arg(target.id())
                          .arg(guard.lastError().text()));
    }
    QVector<CardPlace> places;
    const int n = cards.size();
    const int count = database->getFilecardCountForLesson(target.id());
    for (int i = 1; i <= n; ++i) {
        ZRFileCard* card = cards.at(i - 1);
        places.append({card, card->orderID(), card->lessonKey(), card->isChanged()});
        card->setOrderID(n + count - i);
        card->setLessonKey(target.id());
        card->setChanged(true);
        if (!database->storeFilecard(card, target.id())) {
            guard.rollback();
            restorePlaces(places);
            return failed(kLessonMoveFailedText, target.title(),
                          QStringLiteral("Card %1 could not be stored in lesson %2; no card "
                                         "of the move leaves lesson %3")
                              .arg(card->id())
                              .arg(target.id())
                              .arg(source.id()));
        }
    }
    // The cards left behind keep their places: a gap in the order moves no card, and a
    // card stamped without an edit of its own would win over an edit made elsewhere.
    if (!guard.commit()) {
        restorePlaces(places);
        return failed(kLessonMoveFailedText, target.title(),
                      QStringLiteral("The move to lesson %1 could not be committed: %2")
                          .arg(target.id())
                          .arg(guard.lastError().text()));
    }
    for (ZRFileCard* card : cards) {
        source.removeFileCardAt(source.filecards().indexOf(card));
    }
    target.setFilecardsModified(true);
    target.setFilecardCount(target.filecardCount() + n);
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRCardCommands::pasteCards(const QList<ZRFileCard*>& sources, ZRLesson& lesson,
                                           int position, QList<ZRFileCard*>& pasted)
{
    pasted.clear();
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (!database || !guard.isActive()) {
        return failed(kPasteFailedText, QString(),
                      QStringLiteral("The paste into lesson %1 could not begin: %2")
                          .arg(lesson.id())
                          .arg(guard.lastError().text()));
    }
    QList<ZRFileCard*> order = lesson.filecards();
    position = std::max(0, std::min(position, int(order.size())));
    std::vector<std::unique_ptr<ZRFileCard>> copies;
    for (ZRFileCard* source : sources) {
        auto card = std::make_unique<ZRFileCard>();
        card->setLessonKey(lesson.id());
        card->setOrderID(position + int(copies.size()));
        if (!source || !card->copyFrom(source, lesson.id())) {
            guard.rollback();
            return failed(kPasteFailedText, QString(),
                          QStringLiteral("A copy of card %1 could not be stored in lesson %2; "
                                         "no card is pasted")
                              .arg(source ? source->id() : 0)
                              .arg(lesson.id()));
        }
        copies.push_back(std::move(card));
    }
    // The copies take places between their neighbours; a card already in the lesson is
    // stored, and stamped changed, only when its own place had to change.
    for (size_t i = 0; i < copies.size(); ++i) {
        order.insert(position + int(i), copies.at(i).get());
    }
    QVector<CardPlace> places;
    if (!storeNewPlaces(*database, order, lesson.id(), places, nullptr, position,
                        int(copies.size()))) {
        guard.rollback();
        restorePlaces(places);
        return failed(kPasteFailedText, QString(),
                      QStringLiteral("The order of lesson %1 could not be stored after "
                                     "the paste; no card is pasted")
                          .arg(lesson.id()));
    }
    if (!guard.commit()) {
        restorePlaces(places);
        return failed(kPasteFailedText, QString(),
                      QStringLiteral("The paste into lesson %1 could not be committed: %2")
                          .arg(lesson.id())
                          .arg(guard.lastError().text()));
    }
    for (size_t i = 0; i < copies.size(); ++i) {
        ZRFileCard* card = copies.at(i).release();
        card->setParent(&lesson);
        lesson.insertFileCard(position + int(i), card);
        pasted << card;
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRCardCommands::addCard(ZRFileCard& card, const QList<ZRFileCard*>& order,
                                        int lessonId)
{
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (auto failure =
            begin(database, guard, kCardNotAddedText, QStringLiteral("The new card's store"))) {
        return *failure;
    }
    QVector<CardPlace> places;
    card.setLessonKey(lessonId);
    card.userdata().setChanged(true);
    if (!storeNewPlaces(*database, order, lessonId, places, &card) ||
        !database->storeFilecard(&card, lessonId) ||
        !database->storeFilecardUserdata(card.userdata(), card.id()) || !guard.commit()) {
        guard.rollback();
        restorePlaces(places);
        return failed(kCardNotAddedText, QString(),
                      QStringLiteral("The new card could not be stored in lesson %1; no card "
                                     "of the lesson changes its place")
                          .arg(lessonId));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRCardCommands::deleteCards(const QList<ZRFileCard*>& cards)
{
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (auto failure =
            begin(database, guard, kCardsNotDeletedText, QStringLiteral("The card deletion"))) {
        return *failure;
    }
    for (ZRFileCard* card : cards) {
        if (card && !database->deleteFilecard(card)) {
            return failed(kCardsNotDeletedText, QString(),
                          QStringLiteral("Card %1 could not be deleted; no card of the "
                                         "deletion goes")
                              .arg(card->id()));
        }
    }
    if (!guard.commit()) {
        return failed(kCardsNotDeletedText, QString(),
                      QStringLiteral("The card deletion could not be committed: %1")
                          .arg(guard.lastError().text()));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRCardCommands::storeCardOrder(const QList<ZRFileCard*>& order, int lessonId)
{
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (auto failure =
            begin(database, guard, kOrderNotStoredText, QStringLiteral("The card order's store"))) {
        return *failure;
    }
    QVector<CardPlace> places;
    if (!storeNewPlaces(*database, order, lessonId, places) || !guard.commit()) {
        guard.rollback();
        restorePlaces(places);
        return failed(kOrderNotStoredText, QString(),
                      QStringLiteral("The order of the cards of lesson %1 could not be stored; "
                                     "they keep their places")
                          .arg(lessonId));
    }
    if (!places.isEmpty()) {
        ZRContentChanges::instance()->announce();
    }
    return ZRCommandResult::done();
}

ZRCommandResult ZRCardCommands::setFavourite(ZRFileCard& card, bool favourite)
{
    // A mark the card already has is neither stored nor stamped changed.
    if (card.userdata().is_favourite() == favourite) {
        return ZRCommandResult::done();
    }
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (auto failure = begin(database, guard, kFavouriteNotStoredText,
                             QStringLiteral("The favourite mark's store"))) {
        return *failure;
    }
    ZRFilecardUserdata& userdata = card.userdata();
    const bool before = userdata.is_favourite();
    const bool wasChanged = userdata.isChanged();
    userdata.setIs_favourite(favourite);
    userdata.setChanged(true);
    if (!database->storeFilecardUserdata(userdata, card.id()) || !guard.commit()) {
        guard.rollback();
        userdata.setIs_favourite(before);
        userdata.setChanged(wasChanged);
        return failed(
            kFavouriteNotStoredText, QString(),
            QStringLiteral("The favourite mark of card %1 could not be stored").arg(card.id()));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRCardCommands::storeEditedCard(ZRFileCard& card)
{
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (auto failure =
            begin(database, guard, kCardNotStoredText, QStringLiteral("The card's store"))) {
        return *failure;
    }
    card.setChanged(true);
    if (!database->storeFilecard(&card, card.lessonKey()) || !guard.commit()) {
        guard.rollback();
        return failed(kCardNotStoredText, QString(),
                      QStringLiteral("Card %1 could not be stored; the editor keeps its edits")
                          .arg(card.id()));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRCardCommands::deleteMedia(int mediaId)
{
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (auto failure =
            begin(database, guard, kMediaNotDeletedText, QStringLiteral("The media deletion"))) {
        return *failure;
    }
    if (!database->deleteMedia(mediaId) || !guard.commit()) {
        guard.rollback();
        return failed(kMediaNotDeletedText, QString(),
                      QStringLiteral("Media %1 could not be deleted").arg(mediaId));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRCardCommands::addNote(ZRFileCard& card, ZRFilecardUserdataNote*& note)
{
    note = nullptr;
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (auto failure =
            begin(database, guard, kNoteNotStoredText, QStringLiteral("The new note's store"))) {
        return *failure;
    }
    ZRFilecardUserdata& userdata = card.userdata();
    if (userdata.id() == 0) {
        userdata.setChanged(true);
        if (!database->storeFilecardUserdata(userdata, card.id())) {
            guard.rollback();
            return failed(kNoteNotStoredText, QString(),
                          QStringLiteral("The user data of card %1 could not be stored for its "
                                         "new note")
                              .arg(card.id()));
        }
    }
    std::unique_ptr<ZRFilecardUserdataNote> added(userdata.addNote());
    added->setUserdataKey(userdata.id());
    added->setStatusValue(ACTIVE);
    added->setChanged(true);
    if (!database->storeFilecardUserdataNote(added.get()) || !guard.commit()) {
        guard.rollback();
        QList<ZRFilecardUserdataNote*> notes = userdata.notes();
        notes.removeAll(added.get());
        userdata.setNotes(notes);
        return failed(kNoteNotStoredText, QString(),
                      QStringLiteral("A new note of card %1 could not be stored").arg(card.id()));
    }
    note = added.release();
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}

ZRCommandResult ZRCardCommands::storeNoteText(ZRFilecardUserdataNote& note, const QString& text)
{
    ZRDatabase* database = getDatabase();
    ZRTransactionGuard guard;
    if (auto failure =
            begin(database, guard, kNoteNotStoredText, QStringLiteral("The note's store"))) {
        return *failure;
    }
    const QString before = note.text();
    const bool wasChanged = note.isChanged();
    note.setText(text);
    note.setChanged(true);
    if (!database->storeFilecardUserdataNote(&note) || !guard.commit()) {
        guard.rollback();
        note.setText(before);
        note.setChanged(wasChanged);
        return failed(kNoteNotStoredText, QString(),
                      QStringLiteral("Note %1 could not be stored").arg(note.id()));
    }
    ZRContentChanges::instance()->announce();
    return ZRCommandResult::done();
}
