#include "ZRFilecardStatistics.h"

ZRFilecardStatistics::ZRFilecardStatistics(QObject* parent) : ZRBusinessLogicObject(parent) {}

ZRFilecardStatistics::ZRFilecardStatistics(int rightCount, int wrongCount,
                                           const QDateTime& lastModified, QObject* parent)
    : ZRBusinessLogicObject(parent), m_rightAnswerCount(rightCount), m_wrongAnswerCount(wrongCount)
{
    setLastModifiedDateTime(lastModified);
}

ZRFilecardStatistics::ZRFilecardStatistics(const ZRFilecardStatistics& other)
    : ZRBusinessLogicObject(other.parent())
{
    *this = other;
}

ZRFilecardStatistics& ZRFilecardStatistics::operator=(const ZRFilecardStatistics& other)
{
    copyBaseState(other);
    m_card_ref = other.m_card_ref;
    m_rightAnswerCount = other.m_rightAnswerCount;
    m_wrongAnswerCount = other.m_wrongAnswerCount;
    m_device = other.m_device;
    m_filecardKey = other.m_filecardKey;
    m_cloudID = other.m_cloudID;
    return *this;
}
