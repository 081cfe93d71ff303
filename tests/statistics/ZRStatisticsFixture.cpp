#include "ZRStatisticsFixture.h"

#include "ZRCategory.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRLearningHistory.h"
#include "ZRLearningMethod.h"
#include "ZRLesson.h"
#include "ZRTestDatabase.h"

namespace ZRStatisticsFixture {

int addCategory(const QString& title, int userId)
{
    ZRCategory category;
    category.setTitle(title);
    return getDatabase()->storeCategory(&category, userId) ? category.id() : 0;
}

int addLesson(int categoryId, const QString& title, int parentLessonId)
{
    ZRLesson lesson;
    lesson.setTitle(title);
    lesson.setParentKey(parentLessonId);
    return getDatabase()->storeLesson(&lesson, categoryId, parentLessonId) ? lesson.id() : 0;
}

bool addMethodRow(int cardId, int method, int box, const QDateTime& lastLearned)
{
    const QDateTime learned =
        lastLearned.isValid() ? lastLearned : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    ZRFilecardLearningMethod record(box, learned, ZRLearningMethod(method), true);
    return getDatabase()->storeFilecardLearningMethod(record, cardId);
}

bool addCard(int cardId, int lessonId, int box, const QDateTime& lastLearned, int method)
{
    return ZRTestDatabase::addCard(cardId, lessonId, 0) &&
           addMethodRow(cardId, method, box, lastLearned);
}

bool addHistory(const QDateTime& stamp, int method, int seconds, int right, int wrong)
{
    ZRLearningHistory history;
    history.setTimestampDateTime(stamp);
    history.setMethod_ref(method);
    history.setDurationInSeconds(seconds);
    history.setDurationInMs(qlonglong(seconds) * 1000);
    history.setRightAnswerCount(right);
    history.setWrongAnswerCount(wrong);
    return getDatabase()->storeLearningHistory(&history, 1, QStringLiteral("HW-1"));
}

} // namespace ZRStatisticsFixture
