#include "ZRFilecardUserdata.h"

#include "ZREnumMapping.h"
#include "ZRFilecardUserdataNote.h"

ZRFilecardUserdata::ZRFilecardUserdata(QObject* parent) : ZRBusinessLogicObject(parent) {}

ZRFilecardUserdata::ZRFilecardUserdata(const ZRFilecardUserdata& other)
    : ZRBusinessLogicObject(nullptr)
{
    *this = other;
}

ZRFilecardUserdata::~ZRFilecardUserdata()
{
    clear();
}

ZRFilecardUserdata& ZRFilecardUserdata::operator=(const ZRFilecardUserdata& other)
{
    if (&other == this) {
        return *this;
    }
    copyBaseState(other);
    m_cloudID = other.m_cloudID;
    m_is_favourite = other.m_is_favourite;
    m_filecardKey = other.m_filecardKey;
    m_card_ref = other.m_card_ref;
    for (const ZRFilecardUserdataNote* note : other.m_notes) {
        m_notes.append(new ZRFilecardUserdataNote(*note));
    }
    return *this;
}

ZRFilecardUserdataNote* ZRFilecardUserdata::addNote()
{
    auto* note = new ZRFilecardUserdataNote(this);
    note->setUserdataKey(id());
    m_notes.append(note);
    return note;
}

bool ZRFilecardUserdata::hasActiveNotes() const
{
    for (const ZRFilecardUserdataNote* note : m_notes) {
        if (note->statusValue() != REMOVED) {
            return true;
        }
    }
    return false;
}

void ZRFilecardUserdata::clear()
{
    while (!m_notes.isEmpty()) {
        delete m_notes.takeFirst();
    }
}
