#include "ZRBusinessLogicObject.h"

#include "ZREnumMapping.h"
#include "ZRModelClock.h"

#include <QDebug>
#include <QMetaProperty>
#include <QUuid>

ZRBusinessLogicObject::ZRBusinessLogicObject(QObject* parent)
    : QObject(parent), m_lastModified(ZRModelClock::currentUtc())
{}

int ZRBusinessLogicObject::id() const
{
    return m_id;
}

void ZRBusinessLogicObject::setId(int id)
{
    m_id = id;
}

QDateTime ZRBusinessLogicObject::lastModifiedDateTime() const
{
    return m_lastModified;
}

void ZRBusinessLogicObject::setLastModifiedDateTime(const QDateTime& time)
{
    m_lastModified = time;
}

qlonglong ZRBusinessLogicObject::lastModified() const
{
    return m_lastModified.toMSecsSinceEpoch();
}

void ZRBusinessLogicObject::setLastModified(qlonglong ms)
{
    m_lastModified = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

bool ZRBusinessLogicObject::isChanged() const
{
    return m_changed;
}

void ZRBusinessLogicObject::setChanged(bool changed)
{
    m_changed = changed;
    if (changed) {
        m_lastModified = ZRModelClock::currentUtc();
    }
}

QString ZRBusinessLogicObject::status() const
{
    return ZREnumMapping::instance().statusName(m_status);
}

void ZRBusinessLogicObject::setStatus(const QString& name)
{
    m_status = ZREnumMapping::instance().statusValue(name);
}

int ZRBusinessLogicObject::statusValue() const
{
    return m_status;
}

void ZRBusinessLogicObject::setStatusValue(int value)
{
    m_status = value;
}

bool ZRBusinessLogicObject::isSecretProperty(const char* name)
{
    // Passwords and their digests, and the identifiers the key material grows from.
    static const QByteArrayList kSecret = {"password", "registrationID", "hardwareID",
                                           "device_ref"};
    return kSecret.contains(QByteArray(name));
}

void ZRBusinessLogicObject::copyProperties(const QObject& source)
{
    const QMetaObject* meta = source.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const char* name = meta->property(i).name();
        const QVariant value = source.property(name);
        const int index = metaObject()->indexOfProperty(name);
        const bool written =
            index >= 0 && metaObject()->property(index).isWritable() && setProperty(name, value);
        if (!written) {
            qDebug() << "Can't copy " << meta->className() << " <" << name << "/"
                     << (isSecretProperty(name) ? QStringLiteral("(hidden)") : value.toString())
                     << ">";
        }
    }
}

QString ZRBusinessLogicObject::newUniqueName()
{
    QString name = QUuid::createUuid().toString();
    static const QString unfit = QStringLiteral("\\/:*?\"<>|{}");
    for (const QChar c : unfit) {
        name.remove(c);
    }
    return name;
}

void ZRBusinessLogicObject::copyBaseState(const ZRBusinessLogicObject& other)
{
    m_id = other.m_id;
    m_changed = other.m_changed;
    m_lastModified = other.m_lastModified;
    m_status = other.m_status;
}
