#include "ZRSyncLegalCheck.h"

#include "ZRLogger.h"

namespace {

class RefusingLegalCheck : public ZRSyncLegalCheck
{
public:
    bool checkLegalDocuments() override
    {
        ZRLogger::instance()->error(
            QStringLiteral("No legal check is installed: the synchronisation does not start."));
        return false;
    }
};

ZRSyncLegalCheck* installed = nullptr;

} // namespace

ZRSyncLegalCheck::~ZRSyncLegalCheck() = default;

ZRSyncLegalCheck* ZRSyncLegalCheck::instance()
{
    static RefusingLegalCheck refusing;
    return installed ? installed : &refusing;
}

void ZRSyncLegalCheck::install(ZRSyncLegalCheck* check)
{
    installed = check;
}
