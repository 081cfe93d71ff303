#include "ZRSelfRepairDao.h"

#include "ZRLogger.h"
#include "ZRTextTable.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The repair statements (system texts), in the order they run.
constexpr qint64 kParentCategoryDeletedForLesson = 31200;
constexpr qint64 kParentLessonDeleted = 31201;
constexpr qint64 kFilecardActiveButParentLessonDeleted = 31202;
constexpr qint64 kParentFilecardDeletedForFCLM = 31203;
constexpr qint64 kParentFilecardDeletedForFCST = 31204;
constexpr qint64 kParentFilecardDeletedForUserData = 31205;
constexpr qint64 kParentFilecardDeletedForMedia = 31206;
constexpr qint64 kParentCategoryDeletedForLearnSelection = 31207;
constexpr qint64 kLearnSelectionDeleted = 31208;
constexpr qint64 kInvalidLessonInLearnSelection = 31209;
constexpr qint64 kMCAnswersFirst = 31210;
constexpr qint64 kMCAnswersSecond = 31211;
constexpr qint64 kUserDataActiveButNoticeDeleted = 31212;
constexpr qint64 kFilecardActiveButFCLMDeleted = 31213;
constexpr qint64 kFilecardActiveButFCSTDeleted = 31214;
constexpr qint64 kFilecardActiveButUserDataDeleted = 31215;
constexpr qint64 kAccidentallyRemovedMedia = 31216;
constexpr qint64 kParentLessonOfMediaDeleted = 31217;
constexpr qint64 kParentLessonOfDeletedMediaActive = 31218;

} // namespace

ZRSelfRepairDao::ZRSelfRepairDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{}

void ZRSelfRepairDao::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); });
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
    return runRepair(kParentCategoryDeletedForLesson,
                     QStringLiteral("repairParentCategoryDeletedForLesson"), true);
}

bool ZRSelfRepairDao::repairParentLessonDeleted()
{
    return runRepair(kParentLessonDeleted, QStringLiteral("repairParentLessonDeleted"), true);
}

bool ZRSelfRepairDao::repairFilecardActiveButParentLessonDeleted()
{
    return runRepair(kFilecardActiveButParentLessonDeleted,
                     QStringLiteral("repairFilecardActiveButParentLessonDeleted"), true);
}

bool ZRSelfRepairDao::repairParentFilecardDeletedForFCLM()
{
    return runRepair(kParentFilecardDeletedForFCLM,
                     QStringLiteral("repairParentFilecardDeletedForFCLM"), true);
}

bool ZRSelfRepairDao::repairParentFilecardDeletedForFCST()
{
    return runRepair(kParentFilecardDeletedForFCST,
                     QStringLiteral("repairParentFilecardDeletedForFCST"), true);
}

bool ZRSelfRepairDao::repairParentFilecardDeletedForUserData()
{
    return runRepair(kParentFilecardDeletedForUserData,
                     QStringLiteral("repairParentFilecardDeletedForUserData"), true);
}

bool ZRSelfRepairDao::repairParentFilecardDeletedForMedia()
{
    return runRepair(kParentFilecardDeletedForMedia,
                     QStringLiteral("repairParentFilecardDeletedForMedia"), true);
}

bool ZRSelfRepairDao::repairParentCategoryDeletedForLearnSelection()
{
    return runRepair(kParentCategoryDeletedForLearnSelection,
                     QStringLiteral("repairParentCategoryDeletedForLearnSelection"), true);
}

bool ZRSelfRepairDao::repairLearnSelectionDeleted()
{
    return runRepair(kLearnSelectionDeleted, QStringLiteral("repairLearnSelectionDeleted"), false);
}

bool ZRSelfRepairDao::repairInvalidLessonInLearnSelection()
{
    return runRepair(kInvalidLessonInLearnSelection,
                     QStringLiteral("repairInvalidLessonInLearnSelection"), false);
}

bool ZRSelfRepairDao::repairMCAnswers()
{
    if (!runRepair(kMCAnswersFirst, QStringLiteral("repairMCAnswers #1"), true)) {
        return false;
    }
    return runRepair(kMCAnswersSecond, QStringLiteral("repairMCAnswers #2"), false);
}

bool ZRSelfRepairDao::repairUserDataActiveButNoticeDeleted()
{
    return runRepair(kUserDataActiveButNoticeDeleted,
                     QStringLiteral("repairUserDataActiveButNoticeDeleted"), true);
}

bool ZRSelfRepairDao::repairFilecardActiveButFCLMDeleted()
{
    return runRepair(kFilecardActiveButFCLMDeleted,
                     QStringLiteral("repairFilecardActiveButFCLMDeleted"), true);
}

bool ZRSelfRepairDao::repairFilecardActiveButFCSTDeleted()
{
    return runRepair(kFilecardActiveButFCSTDeleted,
                     QStringLiteral("repairFilecardActiveButFCSTDeleted"), true);
}

bool ZRSelfRepairDao::repairFilecardActiveButUserDataDeleted()
{
    return runRepair(kFilecardActiveButUserDataDeleted,
                     QStringLiteral("repairFilecardActiveButUserDataDeleted"), true);
}

bool ZRSelfRepairDao::repairAccidentallyRemovedMedia()
{
    return runRepair(kAccidentallyRemovedMedia, QStringLiteral("repairAccidentallyRemovedMedia"),
                     true);
}

bool ZRSelfRepairDao::repairParentLessonOfMediaDeleted()
{
    return runRepair(kParentLessonOfMediaDeleted,
                     QStringLiteral("repairParentLessonOfMediaDeleted"), true);
}

bool ZRSelfRepairDao::repairParentLessonOfDeletedMediaActive()
{
    return runRepair(kParentLessonOfDeletedMediaActive,
                     QStringLiteral("repairParentLessonOfDeletedMediaActive"), true);
}
