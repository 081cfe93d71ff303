#include "ZRDeviceEntity.h"

#include "ZREnumMapping.h"

ZRDeviceEntity::ZRDeviceEntity(QObject* parent)
    : QObject(parent)
    , m_lastUsed(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC))
    , m_lastDeactivated(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC))
{}

ZRDeviceEntity::ZRDeviceEntity(const ZRDeviceEntity& other) : QObject(other.parent())
{
    *this = other;
}

ZRDeviceEntity& ZRDeviceEntity::operator=(const ZRDeviceEntity& other)
{
    m_type = other.m_type;
    m_id = other.m_id;
    m_hardwareID = other.m_hardwareID;
    m_name = other.m_name;
    m_enabled = other.m_enabled;
    m_lastUsed = other.m_lastUsed;
    m_lastDeactivated = other.m_lastDeactivated;
    return *this;
}

QString ZRDeviceEntity::type() const
{
    return ZREnumMapping::instance().deviceTypeName(m_type);
}

void ZRDeviceEntity::setType(const QString& name)
{
    m_type = ZREnumMapping::instance().deviceTypeValue(name);
}

void ZRDeviceEntity::setLastUsed(qlonglong ms)
{
    m_lastUsed = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

void ZRDeviceEntity::setLastDeactivated(qlonglong ms)
{
    m_lastDeactivated = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}
