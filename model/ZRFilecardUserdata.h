#pragma once

#include "ZRBusinessLogicObject.h"

#include <QList>

class ZRFilecardUserdataNote;

// What the learner adds to a card: the favourite mark and the notes, which this
// object owns. Every card holds one by value.
class ZRFilecardUserdata : public ZRBusinessLogicObject
{
    Q_OBJECT
    Q_PROPERTY(qlonglong lastModified READ lastModified WRITE setLastModified)
    Q_PROPERTY(QString status READ status WRITE setStatus)
    Q_PROPERTY(qlonglong cloudID READ cloudID WRITE setCloudID)
    Q_PROPERTY(qlonglong card_ref READ card_ref WRITE setCard_ref)
    Q_PROPERTY(bool is_favourite READ is_favourite WRITE setIs_favourite)

public:
    explicit ZRFilecardUserdata(QObject* parent = nullptr);
    ZRFilecardUserdata(const ZRFilecardUserdata& other);
    ~ZRFilecardUserdata() override;
    // Takes over the fields and appends copies of the other's notes; the notes this
    // object already had stay.
    ZRFilecardUserdata& operator=(const ZRFilecardUserdata& other);

    qlonglong cloudID() const { return m_cloudID; }
    void setCloudID(qlonglong id) { m_cloudID = id; }
    bool is_favourite() const { return m_is_favourite; }
    void setIs_favourite(bool favourite) { m_is_favourite = favourite; }
    qlonglong filecardKey() const { return m_filecardKey; }
    void setFilecardKey(qlonglong key) { m_filecardKey = key; }
    qlonglong card_ref() const { return m_card_ref; }
    void setCard_ref(qlonglong ref) { m_card_ref = ref; }

    // A new note owned by this user data; not stored.
    ZRFilecardUserdataNote* addNote();
    // True when any note is not REMOVED.
    bool hasActiveNotes() const;
    QList<ZRFilecardUserdataNote*> notes() const { return m_notes; }
    // Replaces the note list; the user data owns the notes given. The notes held
    // before are not deleted: they belong to the caller again.
    void setNotes(const QList<ZRFilecardUserdataNote*>& notes) { m_notes = notes; }

    // Deletes the notes.
    void clear() override;

private:
    qlonglong m_cloudID = 0;
    bool m_is_favourite = false;
    qlonglong m_filecardKey = 0;
    qlonglong m_card_ref = 0;
    QList<ZRFilecardUserdataNote*> m_notes;
};
