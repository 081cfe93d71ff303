#include "ZRSystemRegistryDAO.h"

#include "ZRLogger.h"
#include "ZRNativeSettings.h"

namespace {

QString statusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::NoError:
        break;
    case QSettings::AccessError:
        return QStringLiteral("the file cannot be written");
    case QSettings::FormatError:
        return QStringLiteral("the file is not a well-formed settings file");
    }
    return QString();
}

} // namespace

ZRSystemRegistryDAO::ZRSystemRegistryDAO(QObject* parent)
    : QObject(parent), m_pSettings(std::make_unique<QSettings>())
{
    ZRNativeSettings::restrictFile(*m_pSettings);
}

ZRSystemRegistryDAO::~ZRSystemRegistryDAO()
{
    m_pSettings->sync();
}

bool ZRSystemRegistryDAO::setValue(const QString& key, const QVariant& value)
{
    m_pSettings->setValue(key, value);
    return flush("setValue", key);
}

bool ZRSystemRegistryDAO::setValues(const QVariantMap& values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        m_pSettings->setValue(it.key(), it.value());
    }
    return flush("setValues", values.keys().join(QStringLiteral(", ")));
}

QVariant ZRSystemRegistryDAO::value(const QString& key, const QVariant& defaultValue) const
{
    return m_pSettings->value(key, defaultValue);
}

QStringList ZRSystemRegistryDAO::childGroups(const QString& group)
{
    m_pSettings->beginGroup(group);
    const QStringList groups = m_pSettings->childGroups();
    m_pSettings->endGroup();
    return groups;
}

bool ZRSystemRegistryDAO::remove(const QString& key)
{
    m_pSettings->remove(key);
    return flush("remove", key);
}

bool ZRSystemRegistryDAO::sync()
{
    return flush("sync", QString());
}

bool ZRSystemRegistryDAO::flush(const char* operation, const QString& key)
{
    if (m_pSettings->status() != QSettings::NoError) {
        // A settings object keeps the first error it met for good. A fresh one on the same
        // file shares the pending changes (Qt keeps them per file), and its status tells
        // whether this write reaches the file. The old object goes only after the new one
        // holds the file's changes.
        m_pSettings = std::make_unique<QSettings>();
    }
    ZRNativeSettings::restrictFile(*m_pSettings);
    m_pSettings->sync();
    ZRNativeSettings::restrictFile(*m_pSettings);
    const QSettings::Status status = m_pSettings->status();
    if (status == QSettings::NoError) {
        return true;
    }
    ZRLogger::instance()->error(
        QStringLiteral("ZRSystemRegistryDAO::%1: the settings file %2 did not take the change%3: "
                       "%4.")
            .arg(QLatin1String(operation), m_pSettings->fileName(),
                 key.isEmpty() ? QString() : QStringLiteral(" of ") + key, statusText(status)));
    return false;
}
