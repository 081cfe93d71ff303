#include "ZRSystemRegistryDAO.h"

#include "ZRNativeSettings.h"

ZRSystemRegistryDAO::ZRSystemRegistryDAO(QObject* parent) : QObject(parent)
{
    ZRNativeSettings::restrictFile(m_settings);
}

ZRSystemRegistryDAO::~ZRSystemRegistryDAO()
{
    sync();
}

void ZRSystemRegistryDAO::setValue(const QString& key, const QVariant& value)
{
    m_settings.setValue(key, value);
    sync();
}

QVariant ZRSystemRegistryDAO::value(const QString& key, const QVariant& defaultValue) const
{
    return m_settings.value(key, defaultValue);
}

QStringList ZRSystemRegistryDAO::childGroups(const QString& group)
{
    m_settings.beginGroup(group);
    const QStringList groups = m_settings.childGroups();
    m_settings.endGroup();
    return groups;
}

void ZRSystemRegistryDAO::remove(const QString& key)
{
    m_settings.remove(key);
}

void ZRSystemRegistryDAO::sync()
{
    ZRNativeSettings::restrictFile(m_settings);
    m_settings.sync();
    ZRNativeSettings::restrictFile(m_settings);
}
