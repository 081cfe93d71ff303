#pragma once

#include <QMetaType>

// The keys of the account's quota figures.
enum class ZRQuotaStatistic
{
    // Storage granted, in bytes.
    Quota = 0,
    // Storage in use, in bytes.
    QuotaUsed = 1,
    // The card limit.
    Filecards = 2,
    // Cards stored.
    FilecardsUsed = 3
};

Q_DECLARE_METATYPE(ZRQuotaStatistic)
