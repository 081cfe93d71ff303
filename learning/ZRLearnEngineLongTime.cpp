#include "ZRLearnEngineLongTime.h"

#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRException.h"
#include "ZRLearningOptions.h"
#include "ZRModelClock.h"
#include "ZRTextTable.h"

namespace {
// "There is no card to learn."
constexpr qint64 kNoCardText = 5201;

[[noreturn]] void throwNoCard()
{
    throw ZRException(ZRTextTable::text(kNoCardText), ZRException::NextCardFailed);
}
} // namespace

ZRLearnEngineLongTime::ZRLearnEngineLongTime(const QVector<int>& boxProbabilities,
                                             const QVector<int>& boxDays)
    : ZRLearnEngineRandom(ZRLearningMethod::longTime(), boxProbabilities, 1)
    , m_boxDays(boxDays)
    , m_sessionStart(ZRModelClock::currentUtc())
{
    m_answeredCardsLeave = true;
}

ZRLearnEngineLongTime::~ZRLearnEngineLongTime() = default;

QDate ZRLearnEngineLongTime::sessionDay() const
{
    return m_sessionStart.toLocalTime().date();
}

bool ZRLearnEngineLongTime::loadFileCards(QList<int> lessonIds)
{
    reset();
    QVector<ZRFilecardRepresentation> loaded;
    if (!getDatabase()->loadFilecardRepresentationsBySelection(
            lessonIds, loaded, ZRLearningMethod::longTime(),
            ZRCurrentSelection::instance()->specialFilecardFilter())) {
        return false;
    }
    QString quotaText;
    loadOptionValue(QStringLiteral("filecards_per_day_longterm"), quotaText);
    int quota = quotaText.toInt(nullptr, 10);
    if (quota < 0) {
        quota = loaded.size();
    }

    const QDate day = sessionDay();
    for (ZRFilecardRepresentation card : qAsConst(loaded)) {
        const int box = clampedBox(card.currentBox(), card.fileCardID());
        const QDate due =
            card.lastLearned().toLocalTime().date().addDays(m_boxDays.value(box - 1, 0));
        if (day.daysTo(due) >= 1) {
            continue;
        }
        if (quota < 1) {
            break;
        }
        card.setCurrentBox(box);
        m_boxes[box].append(card);
        --quota;
    }
    return true;
}

ZRFileCard* ZRLearnEngineLongTime::getNextFileCard()
{
    if (numberOfFileCards() == 0) {
        throwNoCard();
    }
    const int chosen = chooseBox();
    int boxNumber = chosen;
    while (m_boxes.value(boxNumber).isEmpty()) {
        boxNumber = boxNumber % m_boxCount + 1;
        if (boxNumber == chosen) {
            throwNoCard();
        }
    }
    const QVector<ZRFilecardRepresentation>& cards = m_boxes[boxNumber];
    const int index = randomBetween(0, cards.size() - 1);
    if (!loadCurrentCard(cards.at(index).fileCardID())) {
        throwNoCard();
    }
    m_currentBox = boxNumber;
    m_currentIndex = index;
    return &currentCard();
}

bool ZRLearnEngineLongTime::answer(ZRFileCard* card, bool right)
{
    return ZRLearnEngine::answer(card, right);
}

int ZRLearnEngineLongTime::nextBox(int box, bool right, const ZRFileCard&) const
{
    if (right) {
        return box < 6 ? box + 1 : 6;
    }
    return box > 1 ? box - 1 : 1;
}

bool ZRLearnEngineLongTime::takeAnswer(ZRFileCard& card, int, int newBox, bool)
{
    if (m_currentBox < 1 || m_currentIndex < 0) {
        return false;
    }
    QVector<ZRFilecardRepresentation>& from = m_boxes[m_currentBox];
    if (m_currentIndex >= from.size() || from.at(m_currentIndex).fileCardID() != card.id()) {
        return false;
    }
    ZRFilecardRepresentation answered = from.takeAt(m_currentIndex);
    m_lastMove = {card.id(), m_currentBox, m_currentIndex, answered.currentBox()};
    m_newBox = newBox;
    answered.setCurrentBox(newBox);
    m_answered[newBox].append(answered);
    return true;
}

void ZRLearnEngineLongTime::recordMissing(const ZRFileCard&, bool, bool) {}
