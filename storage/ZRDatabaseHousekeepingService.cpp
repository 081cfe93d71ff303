#include "ZRDatabaseHousekeepingService.h"

#include "ZRLogger.h"

namespace {

ZRDatabaseHousekeepingService::Runner& installedRunner()
{
    static ZRDatabaseHousekeepingService::Runner runner;
    return runner;
}

} // namespace

ZRDatabaseHousekeepingService::ZRDatabaseHousekeepingService(QObject* parent) : QObject(parent) {}

ZRDatabaseHousekeepingService::~ZRDatabaseHousekeepingService() = default;

bool ZRDatabaseHousekeepingService::runHousekeeping()
{
    if (!installedRunner()) {
        ZRLogger::instance()->notice(QStringLiteral(
            "ZRDatabaseHousekeepingService::runHousekeeping: the cleaning of stored card HTML "
            "is not part of this build; nothing was changed."));
        return true;
    }
    return installedRunner()(nullptr);
}

void ZRDatabaseHousekeepingService::setRunner(Runner runner)
{
    installedRunner() = std::move(runner);
}
