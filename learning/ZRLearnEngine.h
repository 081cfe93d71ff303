#pragma once

#include "ZRDeviceEntity.h"
#include "ZRFileCard.h"
#include "ZRLearningMethod.h"

#include <QList>
#include <QObject>

// A learning method: which card the learner sees next and what an answer does to the
// card's box. An engine keeps the cards of the chosen lessons as small records
// (ZRFilecardRepresentation), loads a card completely only when it is drawn, and books
// every answer into the card's learning-method and statistics records through the
// storage facade. The learn controller is the only user of engines.
//
// Contracts every engine keeps:
// - getNextFileCard() loads the drawn card into the engine's own current card and
//   answers that object; it is the same object at every draw and lives as long as the
//   engine, so callers only borrow it. It carries exactly the drawn card's own
//   multiple-choice options and input items: those of the card before are deleted
//   first. When no card can be drawn it throws ZRException code 38 (NextCardFailed).
// - answerRight() and answerWrong() book an answer for the card drawn last (see
//   bookAnswer()); false when nothing or not everything was stored. takeBackAnswer()
//   undoes what such an answer did to the card sets.
// - A box read from a damaged row outside 1 to 6 is taken as the nearest of them for
//   the box rules (and the long-time intervals), with an error in the log.
// - Everything runs on the GUI thread; times come from the model clock.
class ZRLearnEngine : public QObject
{
    Q_OBJECT
public:
    // An engine of the learning method. Throws ZRException code 23 when the hardware id of
    // this computer cannot be read.
    explicit ZRLearnEngine(const ZRLearningMethod& method);
    ~ZRLearnEngine() override;

    virtual ZRFileCard* getNextFileCard() = 0;
    // Loads one card completely through the facade; its result.
    virtual bool loadFileCard(int fileCardId, ZRFileCard& card);
    // Fills the engine's card sets from the lessons.
    virtual bool loadFileCards(QList<int> lessonIds) = 0;
    // answer() of the card, wrong or right.
    bool answerWrong(ZRFileCard* card) { return answer(card, false); }
    bool answerRight(ZRFileCard* card) { return answer(card, true); }
    // The cards the session offers (each engine says which).
    virtual int numberOfFileCards();
    // The cards queued for another round (only the sequence method has rounds).
    virtual int numberOfFileCardsToRepeat();
    // Card counts of boxes 1 to 6, box 1 first.
    virtual QList<int> fileCardsPerBox() = 0;
    ZRLearningMethod learningMethod() const { return m_method; }
    // Forgets every card set and the position of the session.
    virtual void reset() = 0;
    // Takes back what the last answer did to the engine's own card sets (the card's move
    // to its new box, a repetition it queued) when the database did not keep the answer:
    // its store failed or its transaction did not commit. The session then goes on with
    // the boxes the database holds. Nothing happens when the last answer changed no card
    // set or was taken back already.
    virtual void takeBackAnswer() = 0;

    // This computer: its statistics record of a card is the one counted.
    const ZRDeviceEntity& device() const { return m_device; }

    // The nearest box of 1 to 6; a box outside them (other than -1, a card without a
    // record) is logged as damaged.
    static int clampedBox(int box, int fileCardId);

protected:
    // Books an answer for the card, the same in every learning method M:
    //  1. the card's record of M gets the current time as last-learned time;
    //  2. the card's statistics record of this computer counts the answer and is
    //     marked changed; without one the answer is false and nothing is stored;
    //  3. the new box is nextBox() of the record's box (clamped);
    //  4. takeAnswer() does the engine's own bookkeeping; false ends the answer;
    //  5. the record of M gets the new box and is marked changed; without one the
    //     answer is false and nothing is stored;
    //  6. the record is stored and, only when that succeeded, the statistics record,
    //     each in its own transaction; the answer is the result of the last store;
    //  7. answerStored() learns that the stores were reached and their result.
    bool bookAnswer(ZRFileCard* card, bool right);
    // An answer for the card drawn last: forgetLastAnswer(), then bookAnswer(); false,
    // with nothing stored, for no card.
    virtual bool answer(ZRFileCard* card, bool right);
    // Forgets what the answer before did to the engine's card sets, so that
    // takeBackAnswer() only ever undoes the last one.
    virtual void forgetLastAnswer();

    // The box rule: the box after a right or wrong answer in the given box (1 to 6).
    virtual int nextBox(int box, bool right, const ZRFileCard& card) const = 0;
    virtual bool takeAnswer(ZRFileCard& card, int oldBox, int newBox, bool right);
    virtual void answerStored(ZRFileCard& card, int newBox, bool right, bool stored);
    // The statistics record (statistics true) or the learning-method record is missing.
    virtual void recordMissing(const ZRFileCard& card, bool statistics, bool right);

    // Empties the current card, deleting its options and input items, and loads the
    // card of that id into it with loadFileCard().
    bool loadCurrentCard(int fileCardId);
    ZRFileCard& currentCard() { return m_currentCard; }

private:
    ZRLearningMethod m_method;
    ZRDeviceEntity m_device;
    ZRFileCard m_currentCard;
};
