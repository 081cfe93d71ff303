#pragma once

#include "ZRBenchDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>

// The lesson tree the lessons benchmarks load: top-level lessons with their sub-lessons
// one level below, ids counted from 1 in tree order, each sub-lesson right after its
// parent and its siblings. Written on the benchmark database's connection, inside the
// caller's transaction.
namespace ZRBenchLessonTree {

// Inserts the tree into the category and calls `added` with each lesson's id right after
// its row is written; false as soon as a row or `added` fails.
inline bool insert(int categoryId, int topLessons, int sublessonsPerTop,
                   const std::function<bool(int lessonId)>& added = {})
{
    QSqlQuery lesson(ZRBenchDatabase::connection());
    lesson.prepare(QStringLiteral("INSERT INTO ZRLesson (id, orderID, title, fk_category, "
                                  "fk_parent_lesson) VALUES (?, ?, ?, ?, ?)"));
    int id = 0;
    for (int top = 0; top < topLessons; ++top) {
        const int topId = ++id;
        for (int level = 0; level <= sublessonsPerTop; ++level) {
            const int lessonId = level == 0 ? topId : ++id;
            lesson.addBindValue(lessonId);
            lesson.addBindValue(level == 0 ? top : level - 1);
            lesson.addBindValue(QStringLiteral("Lesson %1").arg(lessonId));
            lesson.addBindValue(categoryId);
            lesson.addBindValue(level == 0 ? QVariant(QVariant::Int) : QVariant(topId));
            if (!ZRBenchDatabase::exec(lesson) || (added && !added(lessonId))) {
                return false;
            }
        }
    }
    return true;
}

} // namespace ZRBenchLessonTree
