#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

// One device of the account: not a business object (no local key, change flag or
// status of its own). Card statistics and answer records carry the device they
// were made on.
class ZRDeviceEntity : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString type READ type WRITE setType)
    Q_PROPERTY(int id READ id WRITE setId)
    Q_PROPERTY(QString hardwareID READ hardwareID WRITE setHardwareID)
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(qlonglong lastUsed READ lastUsed WRITE setLastUsed)
    Q_PROPERTY(qlonglong lastDeactivated READ lastDeactivated WRITE setLastDeactivated)

public:
    explicit ZRDeviceEntity(QObject* parent = nullptr);
    // The copy takes the other device's parent and all seven values.
    ZRDeviceEntity(const ZRDeviceEntity& other);
    ZRDeviceEntity& operator=(const ZRDeviceEntity& other);

    // The device type name ("UNKNOWN", "DESKTOP_WIN", "DESKTOP_OSX", "MOBILE").
    QString type() const;
    void setType(const QString& name);
    int typeValue() const { return m_type; }
    void setTypeValue(int type) { m_type = type; }
    int id() const { return m_id; }
    void setId(int id) { m_id = id; }
    QString hardwareID() const { return m_hardwareID; }
    void setHardwareID(const QString& id) { m_hardwareID = id; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    qlonglong lastUsed() const { return m_lastUsed.toMSecsSinceEpoch(); }
    void setLastUsed(qlonglong ms);
    QDateTime lastUsedDateTime() const { return m_lastUsed; }
    void setLastUsedDateTime(const QDateTime& time) { m_lastUsed = time; }
    qlonglong lastDeactivated() const { return m_lastDeactivated.toMSecsSinceEpoch(); }
    void setLastDeactivated(qlonglong ms);
    QDateTime lastDeactivatedDateTime() const { return m_lastDeactivated; }
    void setLastDeactivatedDateTime(const QDateTime& time) { m_lastDeactivated = time; }

private:
    int m_type = 0;
    int m_id = 0;
    QString m_hardwareID;
    QString m_name;
    bool m_enabled = false;
    QDateTime m_lastUsed;
    QDateTime m_lastDeactivated;
};
