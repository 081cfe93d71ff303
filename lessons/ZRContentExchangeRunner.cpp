#include "ZRContentExchangeRunner.h"

namespace {

ZRContentExchangeRunner*& installedRunner()
{
    static ZRContentExchangeRunner* s_runner = nullptr;
    return s_runner;
}

} // namespace

ZRContentExchangeRunner::~ZRContentExchangeRunner() = default;

void ZRContentExchangeRunner::install(ZRContentExchangeRunner* runner)
{
    installedRunner() = runner;
}

ZRContentExchangeRunner* ZRContentExchangeRunner::installed()
{
    return installedRunner();
}
