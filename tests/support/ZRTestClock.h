#pragma once

#include "ZRModelClock.h"

#include <QDateTime>

// Fixes the clock the entities and the storage take their times from, for the life of
// the object; back to the system clock after it.
class ZRTestClock
{
public:
    explicit ZRTestClock(const QDateTime& instant) { ZRModelClock::setFixedUtc(instant); }
    ~ZRTestClock() { ZRModelClock::setFixedUtc(QDateTime()); }
    ZRTestClock(const ZRTestClock&) = delete;
    ZRTestClock& operator=(const ZRTestClock&) = delete;

    void set(const QDateTime& instant) { ZRModelClock::setFixedUtc(instant); }
    qint64 msecs() const { return ZRModelClock::currentMSecsSinceEpoch(); }
};
