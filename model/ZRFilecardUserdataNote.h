#pragma once

#include "ZRBusinessLogicObject.h"

// One note of the learner on a card, owned by the card's user data.
class ZRFilecardUserdataNote : public ZRBusinessLogicObject
{
    Q_OBJECT
    Q_PROPERTY(qlonglong lastModified READ lastModified WRITE setLastModified)
    Q_PROPERTY(QString status READ status WRITE setStatus)
    Q_PROPERTY(qlonglong cloudID READ cloudID WRITE setCloudID)
    Q_PROPERTY(qlonglong userdata_ref READ userdata_ref WRITE setUserdata_ref)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(int orderID READ orderID WRITE setOrderID)

public:
    explicit ZRFilecardUserdataNote(QObject* parent = nullptr);
    // A parentless copy of every field.
    ZRFilecardUserdataNote(const ZRFilecardUserdataNote& other);
    ZRFilecardUserdataNote& operator=(const ZRFilecardUserdataNote& other);

    qlonglong cloudID() const { return m_cloudID; }
    void setCloudID(qlonglong id) { m_cloudID = id; }
    qlonglong userdataKey() const { return m_userdataKey; }
    void setUserdataKey(int key) { m_userdataKey = key; }
    qlonglong userdata_ref() const { return m_userdata_ref; }
    void setUserdata_ref(qlonglong ref) { m_userdata_ref = ref; }
    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    int orderID() const { return m_orderID; }
    void setOrderID(int orderID) { m_orderID = orderID; }

    void clear() override {}

private:
    qlonglong m_cloudID = 0;
    qlonglong m_userdataKey = 0;
    qlonglong m_userdata_ref = 0;
    QString m_text;
    int m_orderID = 0;
};
