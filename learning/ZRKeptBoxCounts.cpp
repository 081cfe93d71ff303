#include "ZRKeptBoxCounts.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRLearningHistoryDao.h"
#include "ZRModelClock.h"

ZRKeptBoxCounts::ZRKeptBoxCounts(int methodId) : m_method(methodId) {}

void ZRKeptBoxCounts::followDay()
{
    const qint64 now = ZRModelClock::currentMSecsSinceEpoch();
    if (m_day.isValid() && now >= m_dayStart && now < m_dayEnd) {
        return;
    }
    const QDate today = ZRLearningHistoryDao::today();
    if (today != m_day) {
        forget();
        m_pReader.reset();
        m_day = today;
    }
    m_dayStart = ZRLearningHistoryDao::startOfDay(m_day);
    m_dayEnd = ZRLearningHistoryDao::endOfDay(m_day);
}

void ZRKeptBoxCounts::forget()
{
    m_counted.clear();
    m_cardId = 0;
    m_before.clear();
    m_hasLastMove = false;
}

bool ZRKeptBoxCounts::counts(qlonglong exam, QMap<int, int>& inBoxes, int& learnedToday)
{
    followDay();
    // The full count takes every exam up to 0 as no exam at all.
    const qlonglong set = qMax<qlonglong>(exam, 0);
    auto counted = m_counted.constFind(set);
    if (counted == m_counted.constEnd()) {
        Counted fresh;
        QMap<int, int> learned;
        if (!getDatabase()->countFilecardsInBoxesAndLearnedOnDay(fresh.inBoxes, learned, m_method,
                                                                 m_day, set)) {
            return false;
        }
        for (int count : qAsConst(learned)) {
            fresh.learnedToday += count;
        }
        counted = m_counted.insert(set, fresh);
    }
    inBoxes = counted->inBoxes;
    learnedToday = counted->learnedToday;
    return true;
}

bool ZRKeptBoxCounts::readPlaces(int cardId, Places& places)
{
    ZRFilecardDao* dao = getDatabase()->filecardDao();
    if (dao == nullptr) {
        return false;
    }
    if (!m_pReader) {
        m_pReader = std::make_unique<ZRFilecardDao::BoxPlaceReader>(*dao, m_method, m_day);
    }
    if (!m_pReader->read(cardId, places)) {
        // A connection opened since gets a statement of its own.
        m_pReader.reset();
        return false;
    }
    return true;
}

void ZRKeptBoxCounts::cardWillChange(int cardId)
{
    followDay();
    m_hasLastMove = false;
    m_cardId = 0;
    QMap<int, int> inBoxes;
    int learnedToday = 0;
    counts(0, inBoxes, learnedToday);
    if (!readPlaces(cardId, m_before)) {
        // The move cannot be followed: the sets are counted again after it.
        forget();
        return;
    }
    m_cardId = cardId;
}

void ZRKeptBoxCounts::cardChanged()
{
    // A new day since cardWillChange() forgot the card with the counts.
    followDay();
    const int cardId = m_cardId;
    m_cardId = 0;
    m_hasLastMove = false;
    if (cardId == 0) {
        return;
    }
    Places after;
    if (!readPlaces(cardId, after)) {
        forget();
        return;
    }
    move(m_before, after);
    m_lastFrom = m_before;
    m_lastTo = after;
    m_hasLastMove = true;
}

void ZRKeptBoxCounts::takeBackLastChange()
{
    if (!m_hasLastMove) {
        // Whatever was counted since may have seen the writes that are gone now.
        forget();
        return;
    }
    m_hasLastMove = false;
    followDay();
    move(m_lastTo, m_lastFrom);
}

void ZRKeptBoxCounts::move(const Places& from, const Places& to)
{
    for (auto set = m_counted.begin(); set != m_counted.end(); ++set) {
        const qlonglong exam = set.key();
        Counted& counted = set.value();
        const auto apply = [&](const Places& places, int step) {
            for (const ZRFilecardDao::BoxPlace& place : places) {
                if (exam != 0 && place.exam != exam) {
                    continue;
                }
                counted.inBoxes[place.box] += step;
                if (place.learnedOnDay) {
                    counted.learnedToday += step;
                }
            }
        };
        apply(from, -1);
        apply(to, 1);
    }
}
