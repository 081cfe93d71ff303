#pragma once

#include "ZRBenchDatabase.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRGenericDao.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The learning progress the statistics benchmarks read, written in bulk into the open
// benchmark database.
namespace ZRBenchProgress {

// A learning-method row of each of the three methods for every card from id 1,000,000 on:
// a fifth never learned (the epoch as Berlin writes it), the others learned on one of the
// last 120 days.
inline bool addLearningMethods()
{
    bool ok = true;
    for (int method = 0; method < 3 && ok; ++method) {
        ok = ZRBenchDatabase::exec(
            QStringLiteral(
                "INSERT INTO ZRFilecardLearningMethod (fk_filecard, currentBox, lastLearned, "
                "fk_learning_method_id, activated) SELECT id, 1 + (id + %1) % 6, CASE WHEN "
                "id % 5 = 0 THEN '1970-01-01T01:00:00.000' ELSE strftime('%Y-%m-%dT%H:%M:"
                "%f', 'now', '-' || (id % 120) || ' days', '-' || (id % 86400) || ' "
                "seconds') END, %1, 1 FROM ZRFileCard WHERE id >= 1000000")
                .arg(method));
    }
    return ok;
}

// The days of boxes 1 to 6: 1, 3, 10, 30, 50 and 80.
inline bool storeBoxDays()
{
    const int days[] = {1, 3, 10, 30, 50, 80};
    bool ok = true;
    for (int box = 1; box <= 6 && ok; ++box) {
        ok = getDatabase()->storeOption(QStringLiteral("box_%1_days").arg(box),
                                        QString::number(days[box - 1]),
                                        QDateTime::currentDateTimeUtc(), false);
    }
    return ok;
}

// The FROM and WHERE of a bare query over the learning-method rows of the cards of the
// lessons.
inline QString cardRowsOfLessons(const QList<int>& lessonIds)
{
    return QStringLiteral("FROM ZRFilecardLearningMethod AS m JOIN ZRFileCard AS f ON "
                          "(m.fk_filecard = f.id) WHERE f.deleted = 0 AND f.fk_lesson_filecard "
                          "IN (%1)")
        .arg(ZRGenericDao::joinIds(lessonIds));
}

} // namespace ZRBenchProgress
