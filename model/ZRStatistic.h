#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>

// Answer counts and learning durations of a period for the statistics page,
// bucketed by day (mode 0: the last 7 days), week (mode 1: the last 4 weeks) or
// month (mode 2: the last 4 months; mode 3: the last 12 months). The buckets are
// laid out from the model clock's current time in local time. A week or month bucket
// stands for that week or month of one year (the ISO week year for weeks): values of
// the same week or month number in another year belong to no bucket.
class ZRStatistic : public QObject
{
    Q_OBJECT

public:
    enum Mode
    {
        LAST_7_DAYS = 0,
        LAST_4_WEEKS = 1,
        LAST_4_MONTHS = 2,
        LAST_12_MONTHS = 3
    };

    explicit ZRStatistic(int mode, QObject* parent = nullptr);

    int mode() const { return m_mode; }
    QDateTime startTime() const { return m_startTime; }
    // Mode 0: the dates, oldest first.
    QList<QDate> dateKeys() const { return m_dateKeys; }
    // Modes 1 to 3: the week or month numbers, oldest first.
    QList<int> periodKeys() const { return m_periodKeys; }
    // Right and wrong counts (a list of two values) and durations per bucket.
    QMap<QDate, QList<qlonglong>> dateCounts() const { return m_dateCounts; }
    QMap<QDate, double> dateDurations() const { return m_dateDurations; }
    QMap<int, QList<qlonglong>> periodCounts() const { return m_periodCounts; }
    QMap<int, double> periodDurations() const { return m_periodDurations; }

    // Adds to the bucket of the date; dates outside the buckets are ignored, so are
    // dates of a week or month number a bucket has in another year.
    void addAnswerCounts(const QDate& date, qlonglong right, qlonglong wrong);
    void addDuration(const QDate& date, double duration);

    // The names the statistics queries and the statistics page use.
    int kind() const { return m_mode; }
    QDateTime since() const { return m_startTime; }
    QList<QDate> days() const { return m_dateKeys; }
    QList<int> periods() const { return m_periodKeys; }
    void addAnswers(const QDate& date, qlonglong right, qlonglong wrong)
    {
        addAnswerCounts(date, right, wrong);
    }
    // Right and wrong counts of a bucket; empty when there is no such bucket or
    // nothing was counted in it.
    QList<qlonglong> answersOfDay(const QDate& date) const { return m_dateCounts.value(date); }
    QList<qlonglong> answersOfPeriod(int period) const { return m_periodCounts.value(period); }
    double durationOfDay(const QDate& date) const { return m_dateDurations.value(date, 0.0); }
    double durationOfPeriod(int period) const { return m_periodDurations.value(period, 0.0); }

private:
    static void addTo(QList<qlonglong>& entry, qlonglong right, qlonglong wrong);
    // The week or month number of the date, and the year it lies in (the ISO week
    // year for weeks).
    int periodKeyOf(const QDate& date, int& year) const;
    // Whether the date lies in one of the week or month buckets; key becomes its number.
    bool inPeriodBucket(const QDate& date, int& key) const;

    int m_mode;
    QDateTime m_startTime;
    QList<QDate> m_dateKeys;
    QMap<QDate, QList<qlonglong>> m_dateCounts;
    QMap<QDate, double> m_dateDurations;
    QList<int> m_periodKeys;
    QMap<int, QList<qlonglong>> m_periodCounts;
    QMap<int, double> m_periodDurations;
    // The year each week or month bucket stands for.
    QMap<int, int> m_yearOfPeriod;
};
