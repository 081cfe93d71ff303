#include "ZRMediaImportIndicator.h"

#include <atomic>

namespace {
// Read on the copies' worker threads.
std::atomic<ZRMediaImportIndicator*> g_installed{nullptr};
} // namespace

ZRMediaImportIndicator::~ZRMediaImportIndicator()
{
    ZRMediaImportIndicator* self = this;
    g_installed.compare_exchange_strong(self, nullptr);
}

ZRMediaImportIndicator* ZRMediaImportIndicator::installed()
{
    return g_installed.load();
}

void ZRMediaImportIndicator::install(ZRMediaImportIndicator* indicator)
{
    g_installed.store(indicator);
}
