#pragma once

#include "ZRCommandResult.h"

// The lessons and cards whose time ran out (a bought lesson past its end date) are
// switched off before the pages show them and before a sync uploads them.
class ZRExpiryCommands
{
public:
    // Disables the expired lessons and the expired cards under one guard: both or
    // neither. When something was disabled the change is announced through
    // ZRContentChanges, so the pages read their lists anew; a run that finds nothing
    // expired announces nothing. When a step fails nothing is disabled.
    static ZRCommandResult disableExpired();
};
