#include "ZRLocalUserInformation.h"

ZRLocalUserInformation::ZRLocalUserInformation(QObject* parent) : ZRBusinessLogicObject(parent) {}

ZRLocalUserInformation::ZRLocalUserInformation(const QString& eventName, int eventKind,
                                               const QDateTime& eventTime, bool processed,
                                               QObject* parent)
    : ZRBusinessLogicObject(parent)
    , m_eventName(eventName)
    , m_eventKind(eventKind)
    , m_eventTime(eventTime)
    , m_processed(processed)
{}

ZRLocalUserInformation::ZRLocalUserInformation(const ZRLocalUserInformation& other)
    : ZRBusinessLogicObject(nullptr)
{
    *this = other;
}

ZRLocalUserInformation& ZRLocalUserInformation::operator=(const ZRLocalUserInformation& other)
{
    setId(other.id());
    m_eventName = other.m_eventName;
    m_eventKind = other.m_eventKind;
    m_eventTime = other.m_eventTime;
    m_processed = other.m_processed;
    return *this;
}
