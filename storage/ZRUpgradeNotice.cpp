#include "ZRUpgradeNotice.h"

#include "ZRLogger.h"

namespace {

class ZRLoggedUpgradeNotice : public ZRUpgradeNotice
{
public:
    void show(const QString& text) override
    {
        ZRLogger::instance()->notice(QStringLiteral("ZRUpgradeNotice: ") + text);
    }
    void close() override {}
};

ZRUpgradeNotice* g_installed = nullptr;

} // namespace

ZRUpgradeNotice::~ZRUpgradeNotice() = default;

ZRUpgradeNotice* ZRUpgradeNotice::instance()
{
    static ZRLoggedUpgradeNotice logged;
    return g_installed ? g_installed : &logged;
}

void ZRUpgradeNotice::install(ZRUpgradeNotice* notice)
{
    g_installed = notice;
}
