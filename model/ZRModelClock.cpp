#include "ZRModelClock.h"

namespace {
QDateTime& fixedInstant()
{
    static QDateTime instant;
    return instant;
}
} // namespace

QDateTime ZRModelClock::currentUtc()
{
    const QDateTime& fixed = fixedInstant();
    return fixed.isValid() ? fixed.toUTC() : QDateTime::currentDateTimeUtc();
}

qint64 ZRModelClock::currentMSecsSinceEpoch()
{
    return currentUtc().toMSecsSinceEpoch();
}

void ZRModelClock::setFixedUtc(const QDateTime& instant)
{
    fixedInstant() = instant;
}
