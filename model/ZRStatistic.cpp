#include "ZRStatistic.h"

#include "ZRModelClock.h"

ZRStatistic::ZRStatistic(int mode, QObject* parent) : QObject(parent), m_mode(mode)
{
    const QDateTime now = ZRModelClock::currentUtc();
    switch (mode) {
    case LAST_7_DAYS:
        m_startTime = now.addDays(-7);
        break;
    case LAST_4_WEEKS:
        m_startTime = now.addMonths(-1);
        break;
    case LAST_4_MONTHS:
        m_startTime = now.addMonths(-4);
        break;
    default:
        m_startTime = now.addMonths(-12);
        break;
    }

    // Today's local date stepped back by calendar days or months: the same dates as the
    // local time stepped back, with one conversion to local time instead of one a step.
    QDate cursor = now.toLocalTime().date();
    if (mode == LAST_7_DAYS) {
        for (int i = 0; i < 7; ++i) {
            m_dateKeys.prepend(cursor);
            m_dateCounts.insert(cursor, QList<qlonglong>());
            cursor = cursor.addDays(-1);
        }
    } else if (mode == LAST_4_WEEKS) {
        for (int i = 0; i < 4; ++i) {
            int year = 0;
            const int week = cursor.weekNumber(&year);
            m_periodKeys.prepend(week);
            m_periodCounts.insert(week, QList<qlonglong>());
            m_yearOfPeriod.insert(week, year);
            cursor = cursor.addDays(-7);
        }
    } else {
        const int rounds = mode == LAST_4_MONTHS ? 4 : 12;
        for (int i = 0; i < rounds; ++i) {
            const int month = cursor.month();
            m_periodKeys.prepend(month);
            m_periodCounts.insert(month, QList<qlonglong>());
            m_yearOfPeriod.insert(month, cursor.year());
            cursor = cursor.addMonths(-1);
        }
    }
}

void ZRStatistic::addTo(QList<qlonglong>& entry, qlonglong right, qlonglong wrong)
{
    const qlonglong oldRight = entry.value(0, 0);
    const qlonglong oldWrong = entry.value(1, 0);
    entry = {oldRight + right, oldWrong + wrong};
}

int ZRStatistic::periodKeyOf(const QDate& date, int& year) const
{
    if (m_mode == LAST_4_WEEKS) {
        return date.weekNumber(&year);
    }
    year = date.year();
    return date.month();
}

bool ZRStatistic::inPeriodBucket(const QDate& date, int& key) const
{
    int year = 0;
    key = periodKeyOf(date, year);
    const auto bucket = m_yearOfPeriod.constFind(key);
    return bucket != m_yearOfPeriod.constEnd() && bucket.value() == year;
}

void ZRStatistic::addAnswerCounts(const QDate& date, qlonglong right, qlonglong wrong)
{
    if (m_mode == LAST_7_DAYS) {
        if (m_dateKeys.contains(date)) {
            addTo(m_dateCounts[date], right, wrong);
        }
        return;
    }
    int key = 0;
    if (inPeriodBucket(date, key)) {
        addTo(m_periodCounts[key], right, wrong);
    }
}

void ZRStatistic::addDuration(const QDate& date, double duration)
{
    if (m_mode == LAST_7_DAYS) {
        if (m_dateKeys.contains(date)) {
            m_dateDurations[date] += duration;
        }
        return;
    }
    int key = 0;
    if (inPeriodBucket(date, key)) {
        m_periodDurations[key] += duration;
    }
}
