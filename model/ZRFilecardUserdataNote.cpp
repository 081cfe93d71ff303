#include "ZRFilecardUserdataNote.h"

ZRFilecardUserdataNote::ZRFilecardUserdataNote(QObject* parent) : ZRBusinessLogicObject(parent) {}

ZRFilecardUserdataNote::ZRFilecardUserdataNote(const ZRFilecardUserdataNote& other)
    : ZRBusinessLogicObject(nullptr)
{
    *this = other;
}

ZRFilecardUserdataNote& ZRFilecardUserdataNote::operator=(const ZRFilecardUserdataNote& other)
{
    copyBaseState(other);
    m_cloudID = other.m_cloudID;
    m_text = other.m_text;
    m_userdataKey = other.m_userdataKey;
    m_userdata_ref = other.m_userdata_ref;
    m_orderID = other.m_orderID;
    return *this;
}
