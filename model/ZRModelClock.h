#pragma once

#include <QDateTime>

// The clock the entities stamp their times with. Tests fix it to an instant so
// that times are exact; an invalid instant returns to the system clock.
class ZRModelClock
{
public:
    static QDateTime currentUtc();
    // currentUtc() in milliseconds since 1970-01-01 00:00 UTC.
    static qint64 currentMSecsSinceEpoch();
    static void setFixedUtc(const QDateTime& instant);
};
