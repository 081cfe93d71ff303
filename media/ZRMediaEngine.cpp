#include "ZRMediaEngine.h"

#include "ZRQtMediaEngine.h"

namespace {

ZRMediaEngine::Factory& installedFactory()
{
    static ZRMediaEngine::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<ZRMediaEngine> ZRMediaEngine::create()
{
    if (installedFactory()) {
        return installedFactory()();
    }
    return std::make_unique<ZRQtMediaEngine>();
}

void ZRMediaEngine::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}
