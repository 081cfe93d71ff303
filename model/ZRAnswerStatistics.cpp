#include "ZRAnswerStatistics.h"

ZRAnswerStatistics::ZRAnswerStatistics(QObject* parent)
    : ZRBusinessLogicObject(parent), m_uuid(QUuid::createUuid())
{}

ZRAnswerStatistics::ZRAnswerStatistics(const ZRAnswerStatistics& other)
    : ZRBusinessLogicObject(other.parent())
{
    *this = other;
}

ZRAnswerStatistics& ZRAnswerStatistics::operator=(const ZRAnswerStatistics& other)
{
    m_uuid = other.m_uuid;
    m_filecardKey = other.m_filecardKey;
    m_rightAnswer = other.m_rightAnswer;
    m_device = other.m_device;
    m_card_ref = other.m_card_ref;
    m_method_ref = other.m_method_ref;
    m_currentBox = other.m_currentBox;
    m_startTime = other.m_startTime;
    m_answerTime = other.m_answerTime;
    m_cloudID = other.m_cloudID;
    return *this;
}

QString ZRAnswerStatistics::uuID() const
{
    const QString text = m_uuid.toString();
    return text.mid(1, text.size() - 2);
}

void ZRAnswerStatistics::setUuID(const QString& text)
{
    m_uuid = QUuid(text);
}

void ZRAnswerStatistics::setStartTimeMs(qlonglong ms)
{
    m_startTime = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

void ZRAnswerStatistics::setAnswerTimeMs(qlonglong ms)
{
    m_answerTime = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}
