#pragma once

#include "ZRFilecardRepresentation.h"
#include "ZRLearnEngine.h"

#include <QMap>
#include <QVector>

// The random learning method: the cards sit in six boxes; a draw picks a box at random,
// weighted by the box probabilities, and then a random card of it. Of the new and badly
// known cards in box 1 only an "activation buffer" of them may be drawn, refilled at
// random from the others as activated cards leave the box. A right answer moves a card
// up (a card known at its first answer skips box 2), a wrong one down (from box 6 to
// box 3). Cards never leave the session.
//
// Drawing:
// - when the chosen box is empty the lowest non-empty box is taken; with every box
//   empty the draw throws ZRException code 38;
// - the card handed out last is not handed out again while another card can be drawn:
//   the draw is repeated (at most kMaxRepeatedDraws times, after which the card is
//   taken, so a session whose reachable boxes hold only that card still draws it);
//   in box 1 it is taken at once when it is the only activated card there;
// - cards stored in a box outside 1 to 6 are kept but never drawn or counted.
class ZRLearnEngineRandom : public ZRLearnEngine
{
    Q_OBJECT
public:
    // How often one draw is repeated because it hit the card handed out last.
    static constexpr int kMaxRepeatedDraws = 1000;

    // Throws ZRException code 37 (EngineSetupFailed) when the probabilities (percent,
    // box 1 first) do not add up to exactly 100. Seeds the random numbers.
    ZRLearnEngineRandom(const QVector<int>& boxProbabilities, int activationBufferSize);
    ~ZRLearnEngineRandom() override;

    ZRFileCard* getNextFileCard() override;
    // Appends the cards of the lessons in the random method to their boxes (the boxes
    // are not emptied first); the loader's result.
    bool loadFileCards(QList<int> lessonIds) override;
    // The cards in boxes 1 to 6.
    int numberOfFileCards() override;
    // The sizes of boxes 1 to the box count, with the cards answered into each.
    QList<int> fileCardsPerBox() override;
    // Empties the boxes and the answered cards and forgets the card drawn last's position.
    void reset() override;
    void takeBackAnswer() override;

    int activationBufferSize() const { return m_activationBufferSize; }
    const QVector<int>& boxProbabilities() const { return m_boxProbabilities; }
    // The cards of a box (an empty box when it has none).
    QVector<ZRFilecardRepresentation> box(int number) const { return m_boxes.value(number); }

    // low + a random number modulo (high - low + 1); throws ZRException code 39
    // (EmptyRandomRange) when a bound is negative. Callers pass low <= high.
    static int randomBetween(int low, int high);
    // The box a draw r of 0 to 99 chooses: the probabilities are subtracted from r, box 1
    // first, until r becomes negative. A box with probability 0 is never chosen.
    static int boxForDraw(int r, const QVector<int>& probabilities);

protected:
    // The random method's engine for another method built on it.
    ZRLearnEngineRandom(const ZRLearningMethod& method, const QVector<int>& boxProbabilities,
                        int activationBufferSize);

    // A random box by the probabilities.
    int chooseBox() const;
    // 0, 1 or 2 (for two or more) activated cards in box 1.
    int countActiveCardsInBox1() const;
    // Activates random non-activated cards of box 1 until it offers the buffer size of
    // activated cards, or it has no other.
    void topUpActivationBuffer();

    int nextBox(int box, bool right, const ZRFileCard& card) const override;
    bool takeAnswer(ZRFileCard& card, int oldBox, int newBox, bool right) override;
    void recordMissing(const ZRFileCard& card, bool statistics, bool right) override;

    // A card the last answer took out of m_boxes[fromBox] at `index` (its box then
    // `box`); cardId 0 when the last answer moved none.
    struct Move
    {
        int cardId = 0;
        int fromBox = -1;
        int index = -1;
        int box = -1;
    };
    // Puts the moved card back from the end of `to` (where the move appended it) into its
    // place in m_boxes, and forgets the move.
    void undoMove(QMap<int, QVector<ZRFilecardRepresentation>>& to, int toBox);
    Move m_lastMove;

    QMap<int, QVector<ZRFilecardRepresentation>> m_boxes;
    // For a method whose answered cards leave the boxes (m_answeredCardsLeave, the
    // long-time method): the cards answered, by their new box. Empty otherwise.
    QMap<int, QVector<ZRFilecardRepresentation>> m_answered;
    bool m_answeredCardsLeave = false;
    int m_currentBox = -1;
    int m_newBox = -1;
    int m_currentIndex = -1;
    QVector<int> m_boxProbabilities;
    int m_boxCount = 0;

    // Also finds the card's place in the boxes when it was not drawn by this engine.
    bool answer(ZRFileCard* card, bool right) override;
    void forgetLastAnswer() override;

private:
    int m_activationBufferSize = 1;
    int m_lastCardId = 0;
};
