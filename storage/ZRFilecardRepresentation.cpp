#include "ZRFilecardRepresentation.h"

ZRFilecardRepresentation::ZRFilecardRepresentation(int fileCardID, int currentBox, int thirdValue,
                                                   const QDateTime& lastLearned, bool activated)
    : m_fileCardID(fileCardID)
    , m_currentBox(currentBox)
    , m_thirdValue(thirdValue)
    , m_lastLearned(lastLearned)
    , m_activated(activated)
{}

bool ZRFilecardRepresentation::operator==(const ZRFilecardRepresentation& other) const
{
    return m_fileCardID == other.m_fileCardID && m_currentBox == other.m_currentBox &&
           m_thirdValue == other.m_thirdValue && m_lastLearned == other.m_lastLearned &&
           m_activated == other.m_activated;
}
