#include "ZRFilecardLearningMethod.h"

ZRFilecardLearningMethod::ZRFilecardLearningMethod(QObject* parent) : ZRBusinessLogicObject(parent)
{}

ZRFilecardLearningMethod::ZRFilecardLearningMethod(int box, const QDateTime& lastLearned,
                                                   ZRLearningMethod method, bool activated,
                                                   QObject* parent)
    : ZRBusinessLogicObject(parent)
    , m_currentBox(box)
    , m_lastLearned(lastLearned)
    , m_method(method)
    , m_activated(activated)
{}

ZRFilecardLearningMethod::ZRFilecardLearningMethod(const ZRFilecardLearningMethod& other)
    : ZRBusinessLogicObject(other.parent())
{
    *this = other;
}

ZRFilecardLearningMethod& ZRFilecardLearningMethod::operator=(const ZRFilecardLearningMethod& other)
{
    copyBaseState(other);
    m_currentBox = other.m_currentBox;
    m_lastLearned = other.m_lastLearned;
    m_method = other.m_method;
    m_card_ref = other.m_card_ref;
    m_activated = other.m_activated;
    m_filecardKey = other.m_filecardKey;
    m_cloudID = other.m_cloudID;
    return *this;
}

void ZRFilecardLearningMethod::setLastLearned(qlonglong ms)
{
    m_lastLearned = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}
