#include "ZRLocalDayOfStamp.h"

#include "ZRLearningHistoryDao.h"

#include <time.h>

namespace {

constexpr qint64 kSecondsPerDay = 86400;

// The local date of an epoch second and the seconds since its local midnight, as the C
// library gives them with the time-zone data it read last.
bool localDateOf(qint64 second, QDate& date, int& secondOfDay)
{
    const time_t t = time_t(second);
    tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        return false;
    }
    date = QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    secondOfDay = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return date.isValid();
}

// Whether the epoch second is the first one of the local date.
bool isFirstSecondOf(qint64 second, const QDate& date)
{
    QDate at;
    QDate before;
    int secondOfDay = -1;
    int ignored = 0;
    return localDateOf(second, at, secondOfDay) && at == date && secondOfDay == 0 &&
           localDateOf(second - 1, before, ignored) && before == date.addDays(-1);
}

} // namespace

ZRLocalDayOfStamp::ZRLocalDayOfStamp()
{
    // The time-zone data for every stamp of this query.
    tzset();
}

QDate ZRLocalDayOfStamp::operator()(qint64 msecsSinceEpoch)
{
    if (m_day.isValid() && msecsSinceEpoch >= m_start && msecsSinceEpoch < m_end) {
        return m_day;
    }
    if (!findDay(msecsSinceEpoch)) {
        m_day = ZRLearningHistoryDao::dayOfTimestamp(msecsSinceEpoch);
        m_start = ZRLearningHistoryDao::startOfDay(m_day);
        m_end = ZRLearningHistoryDao::endOfDay(m_day);
    }
    return m_day;
}

bool ZRLocalDayOfStamp::findDay(qint64 msecsSinceEpoch)
{
    // Before 1970 local time has no daylight saving time in Qt's reckoning.
    if (msecsSinceEpoch < 0) {
        return false;
    }
    const qint64 second = msecsSinceEpoch / 1000;
    QDate day;
    int secondOfDay = 0;
    if (!localDateOf(second, day, secondOfDay)) {
        return false;
    }
    // The midnights around it, were the day 24 hours long, confirmed.
    const qint64 start = second - secondOfDay;
    const qint64 end = start + kSecondsPerDay;
    if (!isFirstSecondOf(start, day) || !isFirstSecondOf(end, day.addDays(1))) {
        return false;
    }
    m_day = day;
    m_start = start * 1000;
    m_end = end * 1000;
    return true;
}
