#include "ZRLearnEngineSequence.h"

#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRException.h"
#include "ZRLearnEngineRandom.h"
#include "ZRLearnRandom.h"
#include "ZRLearningOptions.h"
#include "ZRLogger.h"
#include "ZRTextTable.h"

#include <utility>

namespace {
// "There is no card to learn."
constexpr qint64 kNoCardText = 5201;
} // namespace

ZRLearnEngineSequence::ZRLearnEngineSequence() : ZRLearnEngine(ZRLearningMethod::sequence()) {}

ZRLearnEngineSequence::~ZRLearnEngineSequence() = default;

bool ZRLearnEngineSequence::loadFileCards(QList<int> lessonIds)
{
    reset();
    QString order;
    loadOptionValue(QStringLiteral("random_order_sequence"), order);
    const ZRSpecialFilecardFilter filter = ZRCurrentSelection::instance()->specialFilecardFilter();
    ZRDatabase* db = getDatabase();
    if (order == QLatin1String("1")) {
        const bool result = db->loadFilecardRepresentationsBySelection(
            lessonIds, m_cards, ZRLearningMethod::sequence(), filter);
        ZRLearnRandom::seedFromClock();
        for (int i = m_cards.size() - 1; i > 0; --i) {
            std::swap(m_cards[i], m_cards[ZRLearnEngineRandom::randomBetween(0, i)]);
        }
        return result;
    }
    bool anyLoaded = false;
    for (int lessonId : qAsConst(lessonIds)) {
        if (db->loadFilecardRepresentationsByLesson(lessonId, m_cards, ZRLearningMethod::sequence(),
                                                    filter)) {
            anyLoaded = true;
        }
    }
    return anyLoaded;
}

ZRFileCard* ZRLearnEngineSequence::getNextFileCard()
{
    if (m_position == -1) {
        m_position = 0;
        m_cards = m_wrongCards;
        m_wrongCards.clear();
    }
    while (m_position < m_cards.size()) {
        const int id = m_cards.at(m_position).fileCardID();
        ++m_position;
        if (loadCurrentCard(id)) {
            return &currentCard();
        }
        ZRLogger::instance()->error(
            QStringLiteral("ZRLearnEngineSequence::getNextFileCard: card %1 could not be "
                           "loaded; it is skipped.")
                .arg(id));
    }
    if (!m_wrongCards.isEmpty()) {
        m_position = -1;
    }
    throw ZRException(ZRTextTable::text(kNoCardText), ZRException::NextCardFailed);
}

void ZRLearnEngineSequence::forgetLastAnswer()
{
    m_lastAnswer = LastAnswer();
}

int ZRLearnEngineSequence::nextBox(int box, bool right, const ZRFileCard&) const
{
    if (right) {
        return box < 6 ? box + 1 : 6;
    }
    return box > 1 ? box - 1 : 1;
}

void ZRLearnEngineSequence::answerStored(ZRFileCard&, int newBox, bool right, bool)
{
    if (m_position <= 0 || m_position > m_cards.size()) {
        return;
    }
    ZRFilecardRepresentation& shown = m_cards[m_position - 1];
    m_lastAnswer = {shown.fileCardID(), m_position - 1, shown.currentBox(), !right};
    shown.setCurrentBox(newBox);
    if (!right) {
        m_wrongCards.append(shown);
    }
}

void ZRLearnEngineSequence::takeBackAnswer()
{
    const LastAnswer last = m_lastAnswer;
    m_lastAnswer = LastAnswer();
    if (last.cardId == 0 || last.position >= m_cards.size() ||
        m_cards.at(last.position).fileCardID() != last.cardId) {
        return;
    }
    m_cards[last.position].setCurrentBox(last.box);
    if (last.queued && !m_wrongCards.isEmpty() && m_wrongCards.last().fileCardID() == last.cardId) {
        m_wrongCards.removeLast();
    }
}

int ZRLearnEngineSequence::numberOfFileCards()
{
    return m_cards.size();
}

int ZRLearnEngineSequence::numberOfFileCardsToRepeat()
{
    return m_wrongCards.size();
}

QList<int> ZRLearnEngineSequence::fileCardsPerBox()
{
    QList<int> counts{0, 0, 0, 0, 0, 0};
    for (const ZRFilecardRepresentation& card : qAsConst(m_cards)) {
        if (card.currentBox() >= 1 && card.currentBox() <= 6) {
            ++counts[card.currentBox() - 1];
        }
    }
    return counts;
}

void ZRLearnEngineSequence::reset()
{
    m_position = 0;
    m_cards.clear();
    m_wrongCards.clear();
    m_lastAnswer = LastAnswer();
}
