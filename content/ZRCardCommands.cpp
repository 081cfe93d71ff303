#include "ZRCardCommands.h"

#include "ZRContentChanges.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCard.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRModelClock.h"
#include "ZRRowOrder.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

#include <QDateTime>
#include <QVector>

#include <memory>
#include <utility>

namespace {

constexpr qint64 kBoxMoveFailedText = 30900;
constexpr qint64 kLessonMoveFailedText = 30901;
constexpr qint64 kPasteFailedText = 13627;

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
    QVector<int> stored;
    stored.reserve(order.size() + int(copies.size()));
    for (const ZRFileCard* card : qAsConst(order)) {
        stored << (card->id() > 0 ? card->orderID() : ZRRowOrder::kNoPlace);
    }
    for (size_t i = 0; i < copies.size(); ++i) {
        order.insert(position + int(i), copies.at(i).get());
        stored.insert(position + int(i), ZRRowOrder::kNoPlace);
    }
    const QVector<int> renumbered = ZRRowOrder::renumbered(stored);
    QVector<CardPlace> places;
    for (int i = 0; i < order.size(); ++i) {
        ZRFileCard* card = order.at(i);
        if (card->orderID() == renumbered.at(i)) {
            continue;
        }
        places.append({card, card->orderID(), card->lessonKey(), card->isChanged()});
        card->setOrderID(renumbered.at(i));
        card->setChanged(true);
        if (!database->storeFilecard(card, lesson.id(), true)) {
            guard.rollback();
            restorePlaces(places);
            return failed(kPasteFailedText, QString(),
                          QStringLiteral("The order of lesson %1 could not be stored after "
                                         "the paste; no card is pasted")
                              .arg(lesson.id()));
        }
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
