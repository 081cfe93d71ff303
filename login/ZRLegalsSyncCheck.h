#pragma once

#include "ZRLegalsConfirmationCheck.h"
#include "ZRSyncLegalCheck.h"

// The sync layer's legal check (ZRSyncLegalCheck), made by the login folder's legals step
// and legals-changed dialog (ZRLegalsConfirmationCheck). installForSync() installs one
// process-wide instance; the program calls it once at start-up.
class ZRLegalsSyncCheck : public ZRSyncLegalCheck
{
public:
    bool checkLegalDocuments() override { return m_check.checkLegalDocuments(); }
    ZRLegalsConfirmationCheck& check() { return m_check; }

    static void installForSync();

private:
    ZRLegalsConfirmationCheck m_check;
};
