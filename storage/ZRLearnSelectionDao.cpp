#include "ZRLearnSelectionDao.h"

#include "ZRDatabaseTexts.h"
#include "ZREnumMapping.h"
#include "ZRLearnSelection.h"
#include "ZRModelClock.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

using namespace ZRDatabaseTexts;

namespace {

qlonglong nowMs()
{
    return ZRModelClock::currentMSecsSinceEpoch();
}
} // namespace

ZRLearnSelectionDao::ZRLearnSelectionDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

bool ZRLearnSelectionDao::createEmptyLearnSelection(int& out_learnSelectionId, int categoryId,
                                                    int learningMethodId)
{
    int existingId = 0;
    if (!getLearnSelectionId(existingId, categoryId, learningMethodId)) {
        return false;
    }
    ZRLearnSelection learnSelection;
    learnSelection.setId(existingId);
    learnSelection.setCategoryKey(categoryId);
    learnSelection.setMethod_ref(learningMethodId);
    learnSelection.setLessonIds(QList<int>());
    learnSelection.setChanged(true);
    if (!storeLearnSelection(learnSelection)) {
        return false;
    }
    out_learnSelectionId = learnSelection.id();
    return true;
}

bool ZRLearnSelectionDao::storeLearnSelection(ZRLearnSelection& learnSelection)
{
    if (!isValid()) {
        return false;
    }
    ZRTransactionGuard guard(*this);
    if (!guard.isActive()) {
        return false;
    }
    rememberStored(learnSelection);
    const bool isNew = learnSelection.id() <= 0;
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(LearnSelections::StoreRow));
    if (!isNew) {
        query.bindValue(QStringLiteral(":id"), learnSelection.id());
    }
    query.bindValue(QStringLiteral(":fk_learning_method"), learnSelection.method_ref());
    query.bindValue(QStringLiteral(":fk_category"), learnSelection.categoryKey());
    query.bindValue(QStringLiteral(":object_changed_timestamp"),
                    learnSelection.lastModifiedDateTime().toMSecsSinceEpoch());
    query.bindValue(QStringLiteral(":changed"), learnSelection.isChanged() ? 1 : 0);
    query.bindValue(QStringLiteral(":deleted"), learnSelection.statusValue() == REMOVED ? 1 : 0);
    query.bindValue(QStringLiteral(":cloudID"), QVariant(QVariant::LongLong));
    if (!query.exec()) {
        return false;
    }
    if (isNew) {
        QSqlQuery idQuery(database());
        if (!idQuery.exec(ZRTextTable::systemText(LastInsertedRowId)) || !idQuery.next()) {
            return false;
        }
        learnSelection.setId(idQuery.value(0).toInt());
    } else if (!removeAllLessonsFromLearnSelection(learnSelection.id())) {
        return false;
    }
    return storeLessonsOfLearnSelection(learnSelection) && guard.commit();
}

bool ZRLearnSelectionDao::storeLearnSelection(ZRLearnSelection* learnSelection)
{
    if (!learnSelection) {
        return false;
    }
    return storeLearnSelection(*learnSelection);
}

bool ZRLearnSelectionDao::storeLearnSelection(QList<ZRLearnSelection*> learnSelection)
{
    bool allStored = true;
    for (ZRLearnSelection* element : learnSelection) {
        if (!storeLearnSelection(element)) {
            allStored = false;
        }
    }
    return allStored;
}

bool ZRLearnSelectionDao::storeLessonsOfLearnSelection(ZRLearnSelection& learnSelection)
{
    const QList<int> lessonIds = learnSelection.lessonIds();
    if (lessonIds.isEmpty()) {
        return true;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(LearnSelections::InsertLink)
                      .arg(ZRTextTable::systemText(LearnSelectionLessonTable)));
    QVariantList selectionIds;
    QVariantList lessons;
    for (int lessonId : lessonIds) {
        selectionIds << learnSelection.id();
        lessons << lessonId;
    }
    query.addBindValue(selectionIds);
    query.addBindValue(lessons);
    return query.execBatch();
}

bool ZRLearnSelectionDao::getLearnSelectionId(int& out_learnSelectionId, int categoryId,
                                              int learningMethodId)
{
    if (!isValid()) {
        return false;
    }
    int id = 0;
    if (!selectRows(ZRTextTable::systemText(LearnSelections::IdOfPair),
                    {categoryId, learningMethodId},
                    [&id](QSqlQuery& query) { id = query.value(0).toInt(); })) {
        return false;
    }
    out_learnSelectionId = id;
    return true;
}

bool ZRLearnSelectionDao::loadAllLessonsOfALearnSelection(QList<int>& out_lessonIds,
                                                          int in_learnSelectionId)
{
    if (!isValid()) {
        return false;
    }
    return selectRows(
        ZRTextTable::systemText(LearnSelections::LessonsOf), {in_learnSelectionId},
        [&out_lessonIds](QSqlQuery& query) { out_lessonIds.append(query.value(0).toInt()); });
}

bool ZRLearnSelectionDao::addLessonToLearnSelection(int learnSelectionId, int lessonId)
{
    if (!isValid()) {
        return false;
    }
    if (!execStatement(ZRTextTable::systemText(LearnSelections::InsertLink)
                           .arg(ZRTextTable::systemText(LearnSelectionLessonTable)),
                       {learnSelectionId, lessonId})) {
        return false;
    }
    return touchLearnSelection(learnSelectionId);
}

bool ZRLearnSelectionDao::touchLearnSelection(int learnSelectionId)
{
    return execStatement(ZRTextTable::systemText(LearnSelections::TouchOne),
                         {nowMs(), learnSelectionId});
}

bool ZRLearnSelectionDao::isLessonInLearnSelection(bool& out_lessonIsInLearnSelection,
                                                   int in_learnSelectionId, int in_lessonId)
{
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(LearnSelections::CountLinks));
    query.bindValue(QStringLiteral(":fk_learn_selection"), in_learnSelectionId);
    query.bindValue(QStringLiteral(":fk_lesson"), in_lessonId);
    if (!query.exec() || !query.next()) {
        return false;
    }
    out_lessonIsInLearnSelection = query.value(0).toInt() == 1;
    return true;
}

bool ZRLearnSelectionDao::removeLessonFromLearnSelection(int learnSelectionId, int lessonId)
{
    if (!isValid()) {
        return false;
    }
    if (!execStatement(ZRTextTable::systemText(LearnSelections::RemoveLink),
                       {learnSelectionId, lessonId})) {
        return false;
    }
    return touchLearnSelection(learnSelectionId);
}

bool ZRLearnSelectionDao::removeLessonFromAllLearnSelections(int lessonId)
{
    if (!isValid()) {
        return false;
    }
    return removeLessonFromAll(*this, lessonId);
}

bool ZRLearnSelectionDao::removeLessonFromAll(ZRGenericDao& dao, int lessonId)
{
    return dao.execStatement(ZRTextTable::systemText(LearnSelections::TouchLearnSelectionsOfLesson),
                             {nowMs(), lessonId}) &&
           dao.execStatement(ZRTextTable::systemText(LearnSelections::RemoveLessonFromAll),
                             {lessonId});
}

ZRLearnSelection* ZRLearnSelectionDao::loadLearnSelectionByCategory(int categoryLocalID,
                                                                    int learnMethodID)
{
    if (!isValid()) {
        return nullptr;
    }
    ZRLearnSelection* learnSelection = nullptr;
    selectFirstRow(ZRTextTable::systemText(LearnSelections::SelectionOfPair),
                   {categoryLocalID, learnMethodID}, [this, &learnSelection](QSqlQuery& query) {
                       learnSelection = new ZRLearnSelection();
                       fillLearnSelectionFromQuery(*learnSelection, query);
                   });
    return learnSelection;
}

bool ZRLearnSelectionDao::reactivateDeletedLearnselectionOfActiveCategory(int localCatId)
{
    return execStatement(ZRTextTable::systemText(LearnSelections::Reactivate),
                         {nowMs(), localCatId});
}

bool ZRLearnSelectionDao::deleteLearnSelection(int id)
{
    if (!isValid()) {
        return false;
    }
    ZRTransactionGuard guard(*this);
    if (!guard.isActive() || !removeAllLessonsFromLearnSelection(id)) {
        return false;
    }
    // The time comes first in the statement, the id after it.
    if (!execStatement(ZRTextTable::systemText(LearnSelections::MarkDeleted), {nowMs(), id})) {
        return false;
    }
    return guard.commit();
}

bool ZRLearnSelectionDao::removeAllLessonsFromLearnSelection(int id)
{
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(LearnSelections::RemoveAllLinks));
    query.bindValue(QStringLiteral(":fk_learn_selection"), id);
    return query.exec();
}

bool ZRLearnSelectionDao::loadLessonCloudIdsOfLearnSelection(QList<qlonglong>& out,
                                                             int learnSelectionId)
{
    QList<int> lessonIds;
    if (!loadAllLessonsOfALearnSelection(lessonIds, learnSelectionId)) {
        return false;
    }
    const QString lessonTable = ZRTextTable::systemText(LessonTable);
    for (int lessonId : lessonIds) {
        out.append(getCloudIDForLocalID(lessonId, lessonTable));
    }
    return true;
}

void ZRLearnSelectionDao::fillLearnSelectionFromQuery(ZRLearnSelection& learnSelection,
                                                      QSqlQuery& query)
{
    learnSelection.setId(query.value(0).toInt());
    learnSelection.setMethod_ref(query.value(1).toInt());
    const int categoryKey = query.value(2).toInt();
    learnSelection.setCategoryKey(categoryKey);
    learnSelection.setCategory_ref(
        getCloudIDForLocalID(categoryKey, ZRTextTable::systemText(CategoryTable)));
    // The flag first: setting it stamps the time, which the stored time then replaces.
    learnSelection.setChanged(query.value(4).toInt() == 1);
    learnSelection.setLastModifiedDateTime(
        QDateTime::fromMSecsSinceEpoch(query.value(3).toLongLong(), Qt::UTC));
    learnSelection.setStatusValue(query.value(5).toInt() != 0 ? REMOVED : ACTIVE);
}
