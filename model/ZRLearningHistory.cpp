#include "ZRLearningHistory.h"

#include "ZRModelClock.h"

ZRLearningHistory::ZRLearningHistory(QObject* parent)
    : ZRBusinessLogicObject(parent), m_timestamp(ZRModelClock::currentUtc())
{}

ZRLearningHistory::ZRLearningHistory(const ZRLearningHistory& other)
    : ZRBusinessLogicObject(other.parent())
{
    *this = other;
}

ZRLearningHistory& ZRLearningHistory::operator=(const ZRLearningHistory& other)
{
    copyBaseState(other);
    m_timestamp = other.m_timestamp;
    m_method_ref = other.m_method_ref;
    m_device_ref = other.m_device_ref;
    m_durationInSeconds = other.m_durationInSeconds;
    m_rightAnswerCount = other.m_rightAnswerCount;
    m_wrongAnswerCount = other.m_wrongAnswerCount;
    m_numberOfFilecardAnswered = other.m_numberOfFilecardAnswered;
    m_factorOfSuccess = other.m_factorOfSuccess;
    m_cardsInBox = other.m_cardsInBox;
    m_exam_ref = other.m_exam_ref;
    m_durationInMs = other.m_durationInMs;
    m_cloudID = other.m_cloudID;
    return *this;
}

void ZRLearningHistory::setTimestamp(qlonglong ms)
{
    m_timestamp = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

void ZRLearningHistory::setCardsInBox(int box, int count)
{
    if (box >= 1 && box <= 6) {
        m_cardsInBox.insert(box, count);
    }
}

void ZRLearningHistory::clear()
{
    m_rightAnswerCount = 0;
    m_wrongAnswerCount = 0;
    m_numberOfFilecardAnswered = 0;
    m_durationInSeconds = 0;
    m_durationInMs = 0;
    m_exam_ref = 0;
    m_method_ref = 0;
    m_timestamp = QDateTime(QDate(1970, 1, 1), QTime(0, 0, 0), Qt::LocalTime);
    m_device_ref.clear();
    for (int box = 1; box <= 6; ++box) {
        m_cardsInBox.insert(box, 0);
    }
}
