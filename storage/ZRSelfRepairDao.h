#pragma once

#include "ZRGenericDao.h"

#include <QString>
#include <functional>

class QSqlQuery;

// Makes contradicting rows agree again after objects were stored out of order,
// above all after a download: what hangs below a deleted parent is marked deleted,
// what an active object still needs comes back, and multiple-choice answers and
// learn selections are cleaned. Each repair is one statement that commits by itself.
class ZRSelfRepairDao : public ZRGenericDao
{
    Q_OBJECT
public:
    explicit ZRSelfRepairDao(const QString& connectionName, QObject* parent = nullptr);

    // Runs every repair in its fixed order; true only when all of them succeeded.
    bool repairDatabase();

    bool repairParentCategoryDeletedForLesson();
    bool repairParentLessonDeleted();
    bool repairFilecardActiveButParentLessonDeleted();
    bool repairParentFilecardDeletedForFCLM();
    bool repairParentFilecardDeletedForFCST();
    bool repairParentFilecardDeletedForUserData();
    bool repairParentFilecardDeletedForMedia();
    bool repairParentCategoryDeletedForLearnSelection();
    bool repairLearnSelectionDeleted();
    bool repairInvalidLessonInLearnSelection();
    bool repairMCAnswers();
    bool repairUserDataActiveButNoticeDeleted();
    bool repairFilecardActiveButFCLMDeleted();
    bool repairFilecardActiveButFCSTDeleted();
    bool repairFilecardActiveButUserDataDeleted();
    bool repairAccidentallyRemovedMedia();
    bool repairParentLessonOfMediaDeleted();
    bool repairParentLessonOfDeletedMediaActive();

    // Writes the result line of one executed repair statement.
    void logRepairResult(QSqlQuery& query, const QString& functionName);

    // The clock of the modification times the repairs write, in UTC milliseconds
    // since the epoch; the system clock unless a test sets another.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);

private:
    bool runRepair(qint64 statementId, const QString& functionName, bool bindTime);

    Clock m_clock;
};
