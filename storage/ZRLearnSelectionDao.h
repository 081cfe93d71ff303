#pragma once

#include "ZRGenericDao.h"

#include <QList>

class QSqlQuery;
class ZRLearnSelection;

// The learner's choice of lessons per category and learning method: one row per
// learn selection with its synchronisation state, and one link row per lesson.
class ZRLearnSelectionDao : public ZRGenericDao
{
    Q_OBJECT

public:
    ZRLearnSelectionDao(const QString& connectionName, QObject* parent);

    // Makes sure the learn selection of the pair exists and holds no lessons.
    bool createEmptyLearnSelection(int& out_learnSelectionId, int categoryId, int learningMethodId);
    // Stores the row and replaces its lesson links, in one transaction.
    bool storeLearnSelection(ZRLearnSelection& learnSelection);
    bool storeLearnSelection(ZRLearnSelection* learnSelection);
    // Tries every element; true only when all were stored.
    bool storeLearnSelection(QList<ZRLearnSelection*> learnSelection);
    // 0 when the pair has no learn selection.
    bool getLearnSelectionId(int& out_learnSelectionId, int categoryId, int learningMethodId);
    bool loadAllLessonsOfALearnSelection(QList<int>& out_lessonIds, int in_learnSelectionId);
    bool addLessonToLearnSelection(int learnSelectionId, int lessonId);
    bool isLessonInLearnSelection(bool& out_lessonIsInLearnSelection, int in_learnSelectionId,
                                  int in_lessonId);
    bool removeLessonFromLearnSelection(int learnSelectionId, int lessonId);
    bool removeLessonFromAllLearnSelections(int lessonId);
    // The statements of removeLessonFromAllLearnSelections on dao (a DAO of the same
    // connection), without its check: the lesson deletion runs them in its own
    // transaction. A failed statement is logged and gives false.
    static bool removeLessonFromAll(ZRGenericDao& dao, int lessonId);
    // A new record owned by the caller, or null; its lesson list is not loaded.
    ZRLearnSelection* loadLearnSelectionByCategory(int categoryLocalID, int learnMethodID);
    bool reactivateDeletedLearnselectionOfActiveCategory(int localCatId);
    // Removes the links and marks the learn selection deleted, in one transaction.
    bool deleteLearnSelection(int id);
    bool removeAllLessonsFromLearnSelection(int id);
    bool storeLessonsOfLearnSelection(ZRLearnSelection& learnSelection);
    bool loadLessonCloudIdsOfLearnSelection(QList<qlonglong>& out, int learnSelectionId);
    void fillLearnSelectionFromQuery(ZRLearnSelection& learnSelection, QSqlQuery& query);

private:
    // Marks the learn selection changed with the current time.
    bool touchLearnSelection(int learnSelectionId);
};
