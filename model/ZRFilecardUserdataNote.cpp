#include "ZRFilecardUserdataNote.h"

ZRFilecardUserdataNote::ZRFilecardUserdataNote(QObject* parent) : ZRBusinessLogicObject(parent) {}

ZRFilecardUserdataNote::ZRFilecardUserdataNote(const ZRFilecardUserdataNote& other)
    : ZRBusinessLogicObject(nullptr)
{
    *this = other;
}

ZRFilecardUserdataNote& ZRFilecardUserdataNote::operator=(const ZRFilecardUserdataNote& other)
{
    setId(other.id());
    m_cloudID = other.m_cloudID;
    setChanged(other.isChanged());
    m_text = other.m_text;
    m_userdataKey = other.m_userdataKey;
    setLastModifiedDateTime(other.lastModifiedDateTime());
    m_userdata_ref = other.m_userdata_ref;
    setStatusValue(other.statusValue());
    m_orderID = other.m_orderID;
    return *this;
}
