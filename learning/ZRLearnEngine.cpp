#include "ZRLearnEngine.h"

#include "ZRAnswerInputItem.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRFilecardStatistics.h"
#include "ZRLogger.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRSystemInformation.h"

#include <algorithm>

ZRLearnEngine::ZRLearnEngine(const ZRLearningMethod& method) : QObject(nullptr), m_method(method)
{
    m_device.setHardwareID(ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString());
}

ZRLearnEngine::~ZRLearnEngine() = default;

bool ZRLearnEngine::loadFileCard(int fileCardId, ZRFileCard& card)
{
    return getDatabase()->loadFilecard(fileCardId, card);
}

int ZRLearnEngine::numberOfFileCards()
{
    return 0;
}

int ZRLearnEngine::numberOfFileCardsToRepeat()
{
    return 0;
}

int ZRLearnEngine::clampedBox(int box, int fileCardId)
{
    if (box == -1 || (box >= 1 && box <= 6)) {
        return box;
    }
    const int clamped = std::clamp(box, 1, 6);
    ZRLogger::instance()->error(
        QStringLiteral("ZRLearnEngine::clampedBox: card %1 is stored in box %2, which does not "
                       "exist; it is taken as box %3.")
            .arg(fileCardId)
            .arg(box)
            .arg(clamped));
    return clamped;
}

bool ZRLearnEngine::answer(ZRFileCard* card, bool right)
{
    forgetLastAnswer();
    return card != nullptr && bookAnswer(card, right);
}

void ZRLearnEngine::forgetLastAnswer() {}

bool ZRLearnEngine::bookAnswer(ZRFileCard* card, bool right)
{
    const ZRLearningMethod method = learningMethod();
    card->setLastLearnedNow(method);

    ZRFilecardStatistics* statistics = nullptr;
    if (!card->findStatisticsForDevice(m_device, statistics)) {
        recordMissing(*card, true, right);
        return false;
    }
    if (right) {
        statistics->setRightAnswerCount(statistics->rightAnswerCount() + 1);
    } else {
        statistics->setWrongAnswerCount(statistics->wrongAnswerCount() + 1);
    }
    statistics->setChanged(true);

    const int oldBox = clampedBox(card->currentBoxForLearningMethod(method), card->id());
    const int newBox = nextBox(oldBox, right, *card);
    if (!takeAnswer(*card, oldBox, newBox, right)) {
        return false;
    }

    ZRFilecardLearningMethod* record = nullptr;
    if (!card->findLearningMethodRecord(method, record)) {
        recordMissing(*card, false, right);
        return false;
    }
    record->setCurrentBox(newBox);
    record->setChanged(true);

    ZRDatabase* db = getDatabase();
    bool stored = db->storeFilecardLearningMethod(record, card->id());
    if (stored) {
        stored = db->storeFilecardStatistics(statistics, card->id());
    }
    answerStored(*card, newBox, right, stored);
    return stored;
}

bool ZRLearnEngine::takeAnswer(ZRFileCard&, int, int, bool)
{
    return true;
}

void ZRLearnEngine::answerStored(ZRFileCard&, int, bool, bool) {}

void ZRLearnEngine::recordMissing(const ZRFileCard&, bool, bool) {}

bool ZRLearnEngine::loadCurrentCard(int fileCardId)
{
    qDeleteAll(m_currentCard.multipleChoiceOptions());
    m_currentCard.multipleChoiceOptions().clear();
    qDeleteAll(m_currentCard.answerInputItems());
    m_currentCard.answerInputItems().clear();
    m_currentCard.clear();
    return loadFileCard(fileCardId, m_currentCard);
}
