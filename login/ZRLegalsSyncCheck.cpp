#include "ZRLegalsSyncCheck.h"

void ZRLegalsSyncCheck::installForSync()
{
    static ZRLegalsSyncCheck check;
    ZRSyncLegalCheck::install(&check);
}
