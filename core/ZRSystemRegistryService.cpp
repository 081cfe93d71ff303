#include "ZRSystemRegistryService.h"

#include "ZRAutostartEntry.h"
#include "ZRLogger.h"

#include <QCoreApplication>

ZRSystemRegistryService* ZRSystemRegistryService::instance()
{
    static ZRSystemRegistryService s_instance;
    return &s_instance;
}

ZRSystemRegistryService::ZRSystemRegistryService(QObject* parent) : QObject(parent) {}

bool ZRSystemRegistryService::setAutostartEnabled(bool enabled)
{
    const bool done = enabled ? ZRAutostartEntry::write(QCoreApplication::applicationFilePath())
                              : ZRAutostartEntry::remove();
    if (!done) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRSystemRegistryService::setAutostartEnabled: Could not %1 %2")
                .arg(enabled ? QStringLiteral("write") : QStringLiteral("remove"),
                     ZRAutostartEntry::filePath()));
    }
    return done;
}

bool ZRSystemRegistryService::isAutostartEnabled()
{
    return ZRAutostartEntry::exists();
}
