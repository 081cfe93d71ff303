#pragma once

#include <QDateTime>
#include <QString>

// The rows the statistics tests build on, in the open test database (ZRTestDatabase):
// categories and lessons stored through the facade, cards with their learning-method
// rows, and learning-history rows.
namespace ZRStatisticsFixture {

// Stores a category of the user; its local id (0 when storing failed).
int addCategory(const QString& title, int userId = 1);
// Stores a lesson of the category, below the parent lesson when one is given; its id.
int addLesson(int categoryId, const QString& title, int parentLessonId = 0);
// A card of the lesson with its row of the learning method in the box, last learned at
// the time (an invalid time: never learned, stored as the epoch).
bool addCard(int cardId, int lessonId, int box, const QDateTime& lastLearned = QDateTime(),
             int method = 1);
bool addMethodRow(int cardId, int method, int box, const QDateTime& lastLearned = QDateTime());
// A learning-history row of the method at the time.
bool addHistory(const QDateTime& stamp, int method, int seconds, int right = 0, int wrong = 0);

} // namespace ZRStatisticsFixture
