#include "ZRDatabaseHousekeepingService.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"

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
    const Cleaning cleaning = [](ZRHousekeepingProgress* progress) {
        return getDatabase()->runHousekeeping(progress);
    };
    if (!installedRunner()) {
        return cleaning(nullptr);
    }
    return installedRunner()(cleaning);
}

void ZRDatabaseHousekeepingService::setRunner(Runner runner)
{
    installedRunner() = std::move(runner);
}

const ZRDatabaseHousekeepingService::Runner& ZRDatabaseHousekeepingService::runner()
{
    return installedRunner();
}
