#include "ZRSelfRepairDao.h"

#include "ZRDatabaseTexts.h"
#include "ZRLogger.h"
#include "ZRModelClock.h"
#include "ZRTextTable.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

using namespace ZRDatabaseTexts;

ZRSelfRepairDao::ZRSelfRepairDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
    , m_clock([] { return ZRModelClock::currentMSecsSinceEpoch(); })
{}

void ZRSelfRepairDao::setClock(Clock clock)
{
    m_clock =
        clock ? std::move(clock) : Clock([] { return ZRModelClock::currentMSecsSinceEpoch(); });
}

bool ZRSelfRepairDao::repairDatabase()
{
    ZRLogger::instance()->info(QStringLiteral("SELF-REPAIR: starting..."));
    struct Repair
    {
        const char* name;
        bool (ZRSelfRepairDao::*run)();
    };
    static const Repair repairs[] = {
        {"repairParentCategoryDeletedForLesson",
         &ZRSelfRepairDao::repairParentCategoryDeletedForLesson},
        {"repairParentLessonDeleted", &ZRSelfRepairDao::repairParentLessonDeleted},
        {"repairFilecardActiveButParentLessonDeleted",
         &ZRSelfRepairDao::repairFilecardActiveButParentLessonDeleted},
        {"repairParentFilecardDeletedForFCLM",
         &ZRSelfRepairDao::repairParentFilecardDeletedForFCLM},
        {"repairParentFilecardDeletedForFCST",
         &ZRSelfRepairDao::repairParentFilecardDeletedForFCST},
        {"repairParentFilecardDeletedForUserData",
         &ZRSelfRepairDao::repairParentFilecardDeletedForUserData},
        {"repairParentFilecardDeletedForMedia",
         &ZRSelfRepairDao::repairParentFilecardDeletedForMedia},
        {"repairParentCategoryDeletedForLearnSelection",
         &ZRSelfRepairDao::repairParentCategoryDeletedForLearnSelection},
        {"repairLearnSelectionDeleted", &ZRSelfRepairDao::repairLearnSelectionDeleted},
        {"repairInvalidLessonInLearnSelection",
         &ZRSelfRepairDao::repairInvalidLessonInLearnSelection},
        {"repairMCAnswers", &ZRSelfRepairDao::repairMCAnswers},
        {"repairUserDataActiveButNoticeDeleted",
         &ZRSelfRepairDao::repairUserDataActiveButNoticeDeleted},
        {"repairFilecardActiveButFCLMDeleted",
         &ZRSelfRepairDao::repairFilecardActiveButFCLMDeleted},
        {"repairFilecardActiveButFCSTDeleted",
         &ZRSelfRepairDao::repairFilecardActiveButFCSTDeleted},
        {"repairFilecardActiveButUserDataDeleted",
         &ZRSelfRepairDao::repairFilecardActiveButUserDataDeleted},
        {"repairAccidentallyRemovedMedia", &ZRSelfRepairDao::repairAccidentallyRemovedMedia},
        {"repairParentLessonOfMediaDeleted", &ZRSelfRepairDao::repairParentLessonOfMediaDeleted},
        {"repairParentLessonOfDeletedMediaActive",
         &ZRSelfRepairDao::repairParentLessonOfDeletedMediaActive},
    };
    bool allRepaired = true;
    for (const Repair& repair : repairs) {
        if (!(this->*repair.run)()) {
            ZRLogger::instance()->error(
                QStringLiteral("SELF-REPAIR FAIL: %1() == false").arg(QLatin1String(repair.name)));
            allRepaired = false;
        }
    }
    return allRepaired;
}

bool ZRSelfRepairDao::runRepair(qint64 statementId, const QString& functionName, bool bindTime)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(QSqlDatabase::database(connectionName()));
    query.prepare(ZRTextTable::systemText(statementId));
    if (bindTime) {
        query.bindValue(0, qlonglong(m_clock()));
    }
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    logRepairResult(query, functionName);
    return true;
}

void ZRSelfRepairDao::logRepairResult(QSqlQuery& query, const QString& functionName)
{
    ZRLogger::instance()->info(
        QStringLiteral(
            "Self-Repair-Result |||| Function: %1, affected Rows: %2, executed query: %3")
            .arg(functionName)
            .arg(query.numRowsAffected())
            .arg(query.lastQuery()));
}

bool ZRSelfRepairDao::repairParentCategoryDeletedForLesson()
{
    return runRepair(SelfRepair::ParentCategoryDeletedForLesson,
                     QStringLiteral("repairParentCategoryDeletedForLesson"), true);
}

bool ZRSelfRepairDao::repairParentLessonDeleted()
{
    return runRepair(SelfRepair::ParentLessonDeleted, QStringLiteral("repairParentLessonDeleted"),
                     true);
}

bool ZRSelfRepairDao::repairFilecardActiveButParentLessonDeleted()
{
    return runRepair(SelfRepair::FilecardActiveButParentLessonDeleted,
                     QStringLiteral("repairFilecardActiveButParentLessonDeleted"), true);
}

bool ZRSelfRepairDao::repairParentFilecardDeletedForFCLM()
{
    return runRepair(SelfRepair::ParentFilecardDeletedForFCLM,
                     QStringLiteral("repairParentFilecardDeletedForFCLM"), true);
}

bool ZRSelfRepairDao::repairParentFilecardDeletedForFCST()
{
    return runRepair(SelfRepair::ParentFilecardDeletedForFCST,
                     QStringLiteral("repairParentFilecardDeletedForFCST"), true);
}

bool ZRSelfRepairDao::repairParentFilecardDeletedForUserData()
{
    return runRepair(SelfRepair::ParentFilecardDeletedForUserData,
                     QStringLiteral("repairParentFilecardDeletedForUserData"), true);
}

bool ZRSelfRepairDao::repairParentFilecardDeletedForMedia()
{
    return runRepair(SelfRepair::ParentFilecardDeletedForMedia,
                     QStringLiteral("repairParentFilecardDeletedForMedia"), true);
}

bool ZRSelfRepairDao::repairParentCategoryDeletedForLearnSelection()
{
    return runRepair(SelfRepair::ParentCategoryDeletedForLearnSelection,
                     QStringLiteral("repairParentCategoryDeletedForLearnSelection"), true);
}

bool ZRSelfRepairDao::repairLearnSelectionDeleted()
{
    return runRepair(SelfRepair::LearnSelectionDeleted,
                     QStringLiteral("repairLearnSelectionDeleted"), false);
}

bool ZRSelfRepairDao::repairInvalidLessonInLearnSelection()
{
    return runRepair(SelfRepair::InvalidLessonInLearnSelection,
                     QStringLiteral("repairInvalidLessonInLearnSelection"), false);
}

bool ZRSelfRepairDao::repairMCAnswers()
{
    if (!runRepair(SelfRepair::MCAnswersFirst, QStringLiteral("repairMCAnswers #1"), true)) {
        return false;
    }
    return runRepair(SelfRepair::MCAnswersSecond, QStringLiteral("repairMCAnswers #2"), false);
}

bool ZRSelfRepairDao::repairUserDataActiveButNoticeDeleted()
{
    return runRepair(SelfRepair::UserDataActiveButNoticeDeleted,
                     QStringLiteral("repairUserDataActiveButNoticeDeleted"), true);
}

bool ZRSelfRepairDao::repairFilecardActiveButFCLMDeleted()
{
    return runRepair(SelfRepair::FilecardActiveButFCLMDeleted,
                     QStringLiteral("repairFilecardActiveButFCLMDeleted"), true);
}

bool ZRSelfRepairDao::repairFilecardActiveButFCSTDeleted()
{
    return runRepair(SelfRepair::FilecardActiveButFCSTDeleted,
                     QStringLiteral("repairFilecardActiveButFCSTDeleted"), true);
}

bool ZRSelfRepairDao::repairFilecardActiveButUserDataDeleted()
{
    return runRepair(SelfRepair::FilecardActiveButUserDataDeleted,
                     QStringLiteral("repairFilecardActiveButUserDataDeleted"), true);
}

bool ZRSelfRepairDao::repairAccidentallyRemovedMedia()
{
    return runRepair(SelfRepair::AccidentallyRemovedMedia,
                     QStringLiteral("repairAccidentallyRemovedMedia"), true);
}

bool ZRSelfRepairDao::repairParentLessonOfMediaDeleted()
{
    return runRepair(SelfRepair::ParentLessonOfMediaDeleted,
                     QStringLiteral("repairParentLessonOfMediaDeleted"), true);
}

bool ZRSelfRepairDao::repairParentLessonOfDeletedMediaActive()
{
    return runRepair(SelfRepair::ParentLessonOfDeletedMediaActive,
                     QStringLiteral("repairParentLessonOfDeletedMediaActive"), true);
}
