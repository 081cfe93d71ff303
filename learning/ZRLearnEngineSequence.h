#pragma once

#include "ZRFilecardRepresentation.h"
#include "ZRLearnEngine.h"

#include <QVector>

// The sequence learning method: the cards of the lessons one after the other, each once
// per round, in lesson order (the lessons in the order given) or, with the option
// "random_order_sequence" "1", in one random order. The cards answered wrong form the
// next round; rounds repeat until one ends without a wrong answer. Boxes still move (up
// on a right answer, down on a wrong one) but do not change the order.
//
// States: showing a round; round over with cards to repeat (after the draw that threw
// ZRException code 38, the next draw starts the repeat round); finished (every further
// draw throws code 38). A card that cannot be loaded is skipped (logged), so the card
// handed out is always the one the position names.
class ZRLearnEngineSequence : public ZRLearnEngine
{
    Q_OBJECT
public:
    ZRLearnEngineSequence();
    ~ZRLearnEngineSequence() override;

    ZRFileCard* getNextFileCard() override;
    // Empties the session and takes the cards of the lessons; in lesson order true when
    // any lesson could be read (false for no lessons).
    bool loadFileCards(QList<int> lessonIds) override;
    // The cards of the current round, shown or not.
    int numberOfFileCards() override;
    // The wrong cards queued for the next round.
    int numberOfFileCardsToRepeat() override;
    // The current round's cards in boxes 1 to 6, as the answers moved them.
    QList<int> fileCardsPerBox() override;
    void reset() override;
    void takeBackAnswer() override;

    // The cards of the current round in showing order.
    const QVector<ZRFilecardRepresentation>& cards() const { return m_cards; }

protected:
    void forgetLastAnswer() override;
    int nextBox(int box, bool right, const ZRFileCard& card) const override;
    void answerStored(ZRFileCard& card, int newBox, bool right, bool stored) override;

private:
    QVector<ZRFilecardRepresentation> m_cards;
    QVector<ZRFilecardRepresentation> m_wrongCards;
    // Index of the next card to show; -1: the next draw starts the repeat round.
    int m_position = 0;
    // The card the last answer changed: its place in m_cards, its box before, and whether
    // the answer queued it for repetition; cardId 0 when there is none.
    struct LastAnswer
    {
        int cardId = 0;
        int position = -1;
        int box = -1;
        bool queued = false;
    };
    LastAnswer m_lastAnswer;
};
