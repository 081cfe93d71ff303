#include "ZRLearnEngineRandom.h"

#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRException.h"
#include "ZRLearnRandom.h"
#include "ZRLogger.h"
#include "ZRTextTable.h"

#include <QDebug>

#include <numeric>
#include <utility>

namespace {
// "The box probabilities add up to %1 instead of 100."
constexpr qint64 kProbabilitiesText = 5200;
// "There is no card to learn."
constexpr qint64 kNoCardText = 5201;
// "A random number between %1 and %2 was asked for."
constexpr qint64 kNegativeBoundText = 5202;
// How often box 1 is drawn from until an activated card turns up.
constexpr int kMaxActivationDraws = 999999999;

int countActivated(const QVector<ZRFilecardRepresentation>& cards, int limit)
{
    int count = 0;
    for (const ZRFilecardRepresentation& card : cards) {
        if (card.activated() && ++count >= limit) {
            break;
        }
    }
    return count;
}
} // namespace

ZRLearnEngineRandom::ZRLearnEngineRandom(const QVector<int>& boxProbabilities,
                                         int activationBufferSize)
    : ZRLearnEngineRandom(ZRLearningMethod::random(), boxProbabilities, activationBufferSize)
{}

ZRLearnEngineRandom::ZRLearnEngineRandom(const ZRLearningMethod& method,
                                         const QVector<int>& boxProbabilities,
                                         int activationBufferSize)
    : ZRLearnEngine(method)
    , m_boxProbabilities(boxProbabilities)
    , m_boxCount(boxProbabilities.size())
    , m_activationBufferSize(activationBufferSize)
{
    const int sum = std::accumulate(boxProbabilities.begin(), boxProbabilities.end(), 0);
    if (sum != 100) {
        throw ZRException(ZRTextTable::text(kProbabilitiesText).arg(sum),
                          ZRException::EngineSetupFailed);
    }
    ZRLearnRandom::seedFromClock();
}

ZRLearnEngineRandom::~ZRLearnEngineRandom() = default;

int ZRLearnEngineRandom::randomBetween(int low, int high)
{
    if (low < 0 || high < 0) {
        throw ZRException(ZRTextTable::text(kNegativeBoundText).arg(low).arg(high),
                          ZRException::EmptyRandomRange);
    }
    return low + ZRLearnRandom::next() % (high - low + 1);
}

int ZRLearnEngineRandom::boxForDraw(int r, const QVector<int>& probabilities)
{
    for (int box = 1; box <= probabilities.size(); ++box) {
        r -= probabilities.at(box - 1);
        if (r < 0) {
            return box;
        }
    }
    // Only reached when the probabilities add up to less than the draw.
    return probabilities.size();
}

int ZRLearnEngineRandom::chooseBox() const
{
    return boxForDraw(randomBetween(0, 99), m_boxProbabilities);
}

int ZRLearnEngineRandom::countActiveCardsInBox1() const
{
    return countActivated(m_boxes.value(1), 2);
}

void ZRLearnEngineRandom::topUpActivationBuffer()
{
    if (m_activationBufferSize < 1) {
        m_activationBufferSize = 1;
    }
    QVector<ZRFilecardRepresentation>& box1 = m_boxes[1];
    int need = m_activationBufferSize - countActivated(box1, m_activationBufferSize);
    if (need <= 0) {
        return;
    }
    // The first cards of a random order of box 1 that are not activated yet: an
    // incremental shuffle of the positions of those cards draws the same set.
    QVector<int> candidates;
    for (int i = 0; i < box1.size(); ++i) {
        if (!box1.at(i).activated()) {
            candidates.append(i);
        }
    }
    for (int taken = 0; need > 0 && taken < candidates.size(); ++taken, --need) {
        const int pick = randomBetween(taken, candidates.size() - 1);
        std::swap(candidates[taken], candidates[pick]);
        box1[candidates.at(taken)].setActivated(true);
    }
}

ZRFileCard* ZRLearnEngineRandom::getNextFileCard()
{
    for (int repeated = 0;; ++repeated) {
        int boxNumber = chooseBox();
        if (m_boxes.value(boxNumber).isEmpty()) {
            boxNumber = -1;
            for (int b = 1; b <= m_boxCount; ++b) {
                if (!m_boxes.value(b).isEmpty()) {
                    boxNumber = b;
                    break;
                }
            }
            if (boxNumber == -1) {
                throw ZRException(ZRTextTable::text(kNoCardText), ZRException::NextCardFailed);
            }
        }
        QVector<ZRFilecardRepresentation>& cards = m_boxes[boxNumber];
        int index = randomBetween(0, cards.size() - 1);
        if (boxNumber == 1) {
            topUpActivationBuffer();
            for (int draw = 0; !cards.at(index).activated() && draw < kMaxActivationDraws; ++draw) {
                index = randomBetween(0, cards.size() - 1);
            }
        }

        // The card handed out last comes again only when nothing else can be drawn.
        const bool sameAsLast = cards.at(index).fileCardID() == m_lastCardId;
        if (sameAsLast && numberOfFileCards() > 1 && repeated < kMaxRepeatedDraws) {
            const int active = boxNumber == 1 ? countActiveCardsInBox1() : -1;
            if (active != 1) {
                if (active == 0) {
                    ZRLogger::instance()->error(QStringLiteral(
                        "There is no active card in Box 1 but we have the boxNumber 1!!!"));
                }
                continue;
            }
        }

        if (!loadCurrentCard(cards.at(index).fileCardID())) {
            throw ZRException(ZRTextTable::text(kNoCardText), ZRException::NextCardFailed);
        }
        m_currentBox = boxNumber;
        m_currentIndex = index;
        m_lastCardId = currentCard().id();
        return &currentCard();
    }
}

bool ZRLearnEngineRandom::loadFileCards(QList<int> lessonIds)
{
    QVector<ZRFilecardRepresentation> loaded;
    const bool result = getDatabase()->loadFilecardRepresentationsBySelection(
        lessonIds, loaded, ZRLearningMethod::random(),
        ZRCurrentSelection::instance()->specialFilecardFilter());
    for (const ZRFilecardRepresentation& card : qAsConst(loaded)) {
        m_boxes[card.currentBox()].append(card);
    }
    return result;
}

void ZRLearnEngineRandom::forgetLastAnswer()
{
    m_lastMove = Move();
}

bool ZRLearnEngineRandom::answer(ZRFileCard* card, bool right)
{
    forgetLastAnswer();
    if (card == nullptr) {
        return false;
    }
    if (m_currentIndex == -1) {
        for (int b = 1; b <= 6; ++b) {
            const QVector<ZRFilecardRepresentation> cards = m_boxes.value(b);
            for (int i = 0; i < cards.size(); ++i) {
                if (cards.at(i).fileCardID() == card->id()) {
                    m_currentBox = b;
                    m_currentIndex = i;
                }
            }
        }
        if (m_currentIndex == -1) {
            qDebug().noquote() << (right ? "call getNextFileCard() before anserwing right!"
                                         : "call getNextFileCard() before anserwing wrong!");
            return false;
        }
    }
    return bookAnswer(card, right);
}

int ZRLearnEngineRandom::nextBox(int box, bool right, const ZRFileCard& card) const
{
    if (right) {
        if (box == 6) {
            return 6;
        }
        if (box == 1) {
            // A card known at its first answer skips box 2.
            return card.isLearningMethodActivated(ZRLearningMethod::random()) ? 2 : 3;
        }
        return box + 1;
    }
    if (box == 6) {
        return 3;
    }
    if (box >= 2 && box <= 5) {
        return box - 1;
    }
    return box;
}

bool ZRLearnEngineRandom::takeAnswer(ZRFileCard& card, int oldBox, int newBox, bool)
{
    m_newBox = newBox;
    m_lastMove = Move();
    QVector<ZRFilecardRepresentation>& from = m_boxes[m_currentBox];
    if (newBox != oldBox && newBox >= 1 && newBox <= 6 && m_currentIndex >= 0 &&
        m_currentIndex < from.size() && from.at(m_currentIndex).fileCardID() == card.id()) {
        ZRFilecardRepresentation moved = from.takeAt(m_currentIndex);
        m_lastMove = {card.id(), m_currentBox, m_currentIndex, moved.currentBox()};
        moved.setCurrentBox(newBox);
        m_boxes[newBox].append(moved);
    }
    m_currentIndex = -1;
    // Every answered card is stored activated.
    card.setLearningMethodActivated(true, ZRLearningMethod::random());
    return true;
}

void ZRLearnEngineRandom::recordMissing(const ZRFileCard& card, bool statistics, bool right)
{
    if (!right) {
        return;
    }
    ZRLogger::instance()->error(
        (statistics
             ? QStringLiteral("Could not load ZRFilecardStatistics object for filecard %1")
             : QStringLiteral("Could not load ZRFilecardLearningMethod object for filecard %1"))
            .arg(card.cloudID()));
}

int ZRLearnEngineRandom::numberOfFileCards()
{
    int count = 0;
    for (int b = 1; b <= 6; ++b) {
        count += m_boxes.value(b).size();
    }
    return count;
}

QList<int> ZRLearnEngineRandom::fileCardsPerBox()
{
    QList<int> counts;
    for (int b = 1; b <= m_boxCount; ++b) {
        counts.append(m_boxes.value(b).size() + m_answered.value(b).size());
    }
    return counts;
}

void ZRLearnEngineRandom::reset()
{
    m_currentBox = -1;
    m_newBox = -1;
    m_currentIndex = -1;
    m_boxes.clear();
    m_answered.clear();
    m_lastMove = Move();
}

void ZRLearnEngineRandom::takeBackAnswer()
{
    undoMove(m_answeredCardsLeave ? m_answered : m_boxes, m_newBox);
}

void ZRLearnEngineRandom::undoMove(QMap<int, QVector<ZRFilecardRepresentation>>& to, int toBox)
{
    const Move move = m_lastMove;
    m_lastMove = Move();
    if (move.cardId == 0 || !to.contains(toBox)) {
        return;
    }
    QVector<ZRFilecardRepresentation>& cards = to[toBox];
    for (int i = cards.size() - 1; i >= 0; --i) {
        if (cards.at(i).fileCardID() == move.cardId) {
            ZRFilecardRepresentation card = cards.takeAt(i);
            card.setCurrentBox(move.box);
            QVector<ZRFilecardRepresentation>& from = m_boxes[move.fromBox];
            from.insert(qBound(0, move.index, from.size()), card);
            return;
        }
    }
}
