#include "ZRHousekeepingProgress.h"

ZRHousekeepingProgress::~ZRHousekeepingProgress() = default;
