#pragma once

// Where a login step stands (ZRLoginBaseController::state).
enum ZRLoginStepState
{
    // No operation under way.
    IDLE = 0,
    // An operation is under way.
    RUNNING = 1,
    // An error of the step's own requests was handled, a wait timed out or the
    // maintenance query failed.
    FAILED = 2,
    // The server said it is in maintenance.
    MAINTENANCE = 3
};
