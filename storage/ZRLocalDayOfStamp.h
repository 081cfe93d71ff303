#pragma once

#include <QDate>
#include <QtGlobal>

// The local day of time stamps (milliseconds since the epoch), as
// ZRLearningHistoryDao::dayOfTimestamp gives it, for the many stamps of a statistics
// query. Converting a stamp to local time the usual way reads the time-zone data again
// each time; this reads it once, when the object is made, and keeps the day found last
// with its bounds, so a stamp within that day costs nothing and each further day one
// conversion and the check of its two midnights. A day whose midnights the check cannot
// confirm (a change of daylight saving time within it, a stamp before 1970) takes the
// usual way. Fastest for stamps in ascending order, correct in any order. Make one for
// each query: a change of the time zone shows in the next one.
class ZRLocalDayOfStamp
{
public:
    ZRLocalDayOfStamp();

    QDate operator()(qint64 msecsSinceEpoch);

private:
    // Finds the day of the stamp with its bounds; false when they cannot be confirmed.
    bool findDay(qint64 msecsSinceEpoch);

    QDate m_day;
    qint64 m_start = 0;
    qint64 m_end = 0;
};
