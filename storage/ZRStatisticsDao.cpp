#include "ZRStatisticsDao.h"

#include "ZRDatabaseTexts.h"
#include "ZRFilecardLearningMethodDao.h"
#include "ZRLearningHistoryDao.h"
#include "ZRLearningMethod.h"
#include "ZRLocalDayOfStamp.h"
#include "ZRLogger.h"
#include "ZROptionDao.h"
#include "ZRStatistic.h"
#include "ZRTextTable.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace T = ZRDatabaseTexts;
namespace S = ZRDatabaseTexts::Statistics;

namespace {

QString historyTable()
{
    return ZRTextTable::systemText(T::LearningHistoryTable);
}

} // namespace

ZRStatisticsDao::ZRStatisticsDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

QVariant ZRStatisticsDao::neverLearnedBefore()
{
    return ZRFilecardLearningMethodDao::lastLearnedForBinding(
        QDateTime(QDate(1970, 1, 2), QTime(0, 0), Qt::LocalTime));
}

bool ZRStatisticsDao::countCardsInBoxes(QMap<int, int>& out_numberOfCardsPerBox,
                                        int in_learningMethodId, QList<int> in_lessonIds)
{
    if (in_lessonIds.isEmpty()) {
        out_numberOfCardsPerBox.clear();
        return true;
    }
    if (!isValid()) {
        return false;
    }
    return selectRows(ZRTextTable::systemText(S::CardsPerBox).arg(joinIds(in_lessonIds)),
                      {in_learningMethodId}, [&](const QSqlQuery& row) {
                          out_numberOfCardsPerBox[row.value(0).toInt()] += row.value(1).toInt();
                      });
}

bool ZRStatisticsDao::countCardsNeverSeen(int& out_numberOfCardsNeverSeen, int in_learningMethodId,
                                          QList<int> in_lessonIds)
{
    if (in_lessonIds.isEmpty()) {
        out_numberOfCardsNeverSeen = 0;
        return true;
    }
    if (!isValid()) {
        return false;
    }
    return selectFirstRow(ZRTextTable::systemText(S::CardsNeverSeen).arg(joinIds(in_lessonIds)),
                          {in_learningMethodId, neverLearnedBefore()},
                          [&out_numberOfCardsNeverSeen](QSqlQuery& row) {
                              out_numberOfCardsNeverSeen = row.value(0).toInt();
                          });
}

bool ZRStatisticsDao::getFactorOfSuccessBasedOnRightWrong(double& factorOfSuccess,
                                                          int learningMethodID, qlonglong sinceInMs,
                                                          qlonglong exam)
{
    if (!isValid()) {
        return false;
    }
    // An aggregate: the statement yields its one row whenever it runs.
    return selectFirstRow(
        ZRTextTable::systemText(S::FactorOfSuccess).arg(historyTable()),
        {learningMethodID, exam, sinceInMs},
        [&factorOfSuccess](const QSqlQuery& row) { factorOfSuccess = row.value(0).toDouble(); });
}

bool ZRStatisticsDao::getRightWrongAnswerCountSince(qlonglong sinceInMs, ZRStatistic& stat,
                                                    int learningMethodId)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (learningMethodId == -1) {
        query.prepare(ZRTextTable::systemText(S::AnswerCounts).arg(historyTable()));
    } else {
        query.prepare(ZRTextTable::systemText(S::AnswerCountsOfMethod)
                          .arg(historyTable(),
                               ZRTextTable::systemText(S::MethodCondition).arg(learningMethodId)));
    }
    query.bindValue(0, sinceInMs);
    if (!query.exec() || !query.next()) {
        return false;
    }
    // The rows come by time stamp: the counts of one day are added to the statistic at
    // once, which gives the same buckets as adding them row by row.
    ZRLocalDayOfStamp dayOf;
    QDate day;
    qlonglong right = 0;
    qlonglong wrong = 0;
    do {
        const QDate rowDay = dayOf(query.value(2).toLongLong());
        if (rowDay != day) {
            if (day.isValid()) {
                stat.addAnswerCounts(day, right, wrong);
            }
            day = rowDay;
            right = 0;
            wrong = 0;
        }
        right += query.value(0).toLongLong();
        wrong += query.value(1).toLongLong();
    } while (query.next());
    stat.addAnswerCounts(day, right, wrong);
    return true;
}

bool ZRStatisticsDao::getLearndurationPerDaySince(qlonglong sinceInMs,
                                                  QMap<qlonglong, qlonglong>& stat)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(ZRTextTable::systemText(S::DurationPerDay).arg(historyTable()));
    query.bindValue(0, sinceInMs);
    if (!query.exec() || !query.next()) {
        return false;
    }
    do {
        bool stampIsNumber = false;
        bool secondsAreNumber = false;
        const qlonglong stamp = query.value(0).toLongLong(&stampIsNumber);
        const qlonglong seconds = query.value(1).toLongLong(&secondsAreNumber);
        if (!stampIsNumber || !secondsAreNumber) {
            continue;
        }
        // The rows come by time stamp, so a new stamp mostly goes at the end of the map.
        if (stat.isEmpty() || stamp > stat.lastKey()) {
            stat.insert(stat.constEnd(), stamp, seconds);
        } else {
            stat[stamp] += seconds;
        }
    } while (query.next());
    return true;
}

QVector<int> ZRStatisticsDao::boxDays()
{
    QVector<int> days(7, 0);
    ZROptionDao options(connectionName(), nullptr);
    for (int box = 1; box <= 6; ++box) {
        QString text;
        if (!options.loadOption(QStringLiteral("box_%1_days").arg(box), text)) {
            break;
        }
        days[box] = text.toInt(nullptr, 10);
    }
    return days;
}

namespace {

// The digits of text from position to position + count as a number; -1 when one is no
// digit.
int digits(const QString& text, int position, int count)
{
    int number = 0;
    for (int i = position; i < position + count; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return -1;
        }
        number = number * 10 + (c.unicode() - '0');
    }
    return number;
}

// The day a last-learned text was learned on: the date written in a local text
// ("yyyy-MM-ddTHH:mm:ss", with or without ".zzz", as the card learning-method store
// writes it), read without a full parse; any other form parsed and taken in local time.
QDate learnedDay(const QString& text)
{
    const int size = text.size();
    if ((size == 19 || size == 23) && text.at(4) == QLatin1Char('-') &&
        text.at(7) == QLatin1Char('-') && text.at(10) == QLatin1Char('T') &&
        text.at(13) == QLatin1Char(':') && text.at(16) == QLatin1Char(':') &&
        (size == 19 || (text.at(19) == QLatin1Char('.') && digits(text, 20, 3) >= 0))) {
        const int hour = digits(text, 11, 2);
        const int minute = digits(text, 14, 2);
        const int second = digits(text, 17, 2);
        const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
        if (date.isValid() && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 &&
            second < 60) {
            return date;
        }
    }
    return ZRFilecardLearningMethodDao::lastLearnedFromText(text).date();
}

} // namespace

namespace {

// The day a card in box 1 to 6 falls due: the day it was last learned plus the box's
// interval when that lies after today; today plus the interval when it was never learned
// and the box is above 1; else today.
QDate dueDay(const QString& lastLearned, int box, const QVector<int>& days, const QDate& today,
             const QString& neverBefore)
{
    const int interval = days.at(box);
    if (lastLearned.isEmpty() || lastLearned < neverBefore) {
        return box > 1 ? today.addDays(interval) : today;
    }
    const QDate learned = learnedDay(lastLearned);
    if (learned.isValid() && learned.addDays(interval) > today) {
        return learned.addDays(interval);
    }
    return today;
}

void logSkippedBoxes(qlonglong skipped, const char* caller)
{
    if (skipped > 0) {
        ZRLogger::instance()->notice(
            QStringLiteral("%1: %2 learning-method rows in a box outside 1 to 6 are not counted.")
                .arg(QLatin1String(caller))
                .arg(skipped));
    }
}

} // namespace

bool ZRStatisticsDao::countDueCards(const QString& statement, const QVariantList& values,
                                    QMap<QDate, int>& out, const char* caller)
{
    const QVector<int> days = boxDays();
    const QDate today = ZRLearningHistoryDao::today();
    const QString neverBefore = neverLearnedBefore().toString();
    qlonglong skipped = 0;
    const bool read = selectRows(statement, values, [&](QSqlQuery& query) {
        const int box = query.value(1).toInt();
        if (box < 1 || box > 6) {
            ++skipped;
            return;
        }
        const QDate due = dueDay(query.value(0).toString(), box, days, today, neverBefore);
        const auto entry = out.find(due);
        if (entry != out.end()) {
            ++*entry;
        }
    });
    if (!read) {
        return false;
    }
    logSkippedBoxes(skipped, caller);
    return true;
}

bool ZRStatisticsDao::countCardsLearnedPerDay(QMap<QDate, int>& out)
{
    if (!isValid()) {
        return false;
    }
    // The long-time method's rows read one by one and each card's due day worked out here,
    // as the outlook does: faster than a statement that works the days out itself.
    const QDate today = ZRLearningHistoryDao::today();
    QMap<QDate, int> week;
    for (int day = 0; day < kHomePageDays; ++day) {
        week.insert(today.addDays(day), 0);
    }
    if (!countDueCards(ZRTextTable::systemText(S::HomePageDueDays),
                       {ZRLearningMethod::longTime().id()}, week,
                       "ZRStatisticsDao::countCardsLearnedPerDay")) {
        return false;
    }
    for (auto day = week.constBegin(); day != week.constEnd(); ++day) {
        if (day.value() > 0) {
            out[day.key()] += day.value();
        }
    }
    return true;
}

bool ZRStatisticsDao::countCardsLearnedPerDayAndBox(QMap<QDate, int>& out, QList<int> lessonIds,
                                                    int learningMethodId)
{
    if (!isValid()) {
        return false;
    }
    const bool lessonFilter = !lessonIds.isEmpty() && lessonIds.first() != -1;
    QString statement;
    QVariantList values;
    if (!lessonFilter && learningMethodId == -1) {
        statement = ZRTextTable::systemText(S::DueCardsAll);
    } else if (lessonFilter || learningMethodId < -1) {
        // Numbers only: the lesson ids and the methods (-1: all of them).
        QStringList ids;
        for (int id : lessonIds) {
            ids.append(QString::number(id));
        }
        const QString methods = learningMethodId == -1
                                    ? joinIds(ZRLearningMethod::allLearningMethodIds())
                                    : QString::number(learningMethodId);
        statement = ZRTextTable::systemText(S::DueCardsOfLessons)
                        .arg(ZRTextTable::systemText(T::CardLearningMethodTable),
                             ZRTextTable::systemText(T::CardTable),
                             QStringLiteral("(%1)").arg(ids.join(QLatin1Char(','))), methods);
    } else {
        statement = ZRTextTable::systemText(S::DueCardsOneMethod);
        values = {learningMethodId};
    }
    return countDueCards(statement, values, out, "ZRStatisticsDao::countCardsLearnedPerDayAndBox");
}
