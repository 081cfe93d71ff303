#include "ZRAnswerStatisticsDao.h"

#include "ZRAnswerStatistics.h"
#include "ZRDatabaseTexts.h"
#include "ZRTextTable.h"

#include <QSqlQuery>

namespace T = ZRDatabaseTexts;
namespace A = ZRDatabaseTexts::AnswerStatistics;

namespace {

qlonglong msOrZero(const QDateTime& time)
{
    return time.isValid() ? time.toMSecsSinceEpoch() : 0;
}

QString insertStatement()
{
    return ZRTextTable::systemText(A::InsertRow)
        .arg(ZRTextTable::systemText(T::AnswerStatisticsTable),
             ZRTextTable::systemText(A::Columns));
}

} // namespace

ZRAnswerStatisticsDao::ZRAnswerStatisticsDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

bool ZRAnswerStatisticsDao::prepareInsert(QSqlQuery& query)
{
    return query.prepare(insertStatement());
}

bool ZRAnswerStatisticsDao::storeOne(QSqlQuery& query, ZRAnswerStatistics& fcs, int fileCardKey)
{
    query.bindValue(0, fcs.uuid().toString(QUuid::WithBraces));
    query.bindValue(1, fcs.card_ref());
    query.bindValue(2, fileCardKey);
    query.bindValue(3, fcs.rightAnswer() ? 1 : 0);
    query.bindValue(4, fcs.method_ref());
    query.bindValue(5, fcs.currentBox());
    query.bindValue(6, fcs.device().hardwareID());
    query.bindValue(7, msOrZero(fcs.startDateTime()));
    query.bindValue(8, msOrZero(fcs.answerDateTime()));
    return execStatement(query);
}

bool ZRAnswerStatisticsDao::storeRecords(const QList<ZRAnswerStatistics*>& records, int fileCardKey)
{
    if (!isValid()) {
        return false;
    }
    return execForEachRow(insertStatement(), [&](QSqlQuery& query) {
        for (ZRAnswerStatistics* fcs : records) {
            if (!storeOne(query, *fcs, fileCardKey)) {
                return false;
            }
        }
        return true;
    });
}

bool ZRAnswerStatisticsDao::storeAnswerStatistics(ZRAnswerStatistics& fcs, int fileCardKey)
{
    return storeRecords({&fcs}, fileCardKey);
}

bool ZRAnswerStatisticsDao::storeAnswerStatistics(ZRAnswerStatistics* fcs, int fileCardKey)
{
    if (fcs == nullptr) {
        return false;
    }
    return storeAnswerStatistics(*fcs, fileCardKey);
}

bool ZRAnswerStatisticsDao::storeAnswerStatistics(QList<ZRAnswerStatistics>& list, int fileCardKey)
{
    QList<ZRAnswerStatistics*> records;
    records.reserve(list.size());
    for (ZRAnswerStatistics& fcs : list) {
        records.append(&fcs);
    }
    return storeRecords(records, fileCardKey);
}

void ZRAnswerStatisticsDao::fillFromRow(ZRAnswerStatistics& record, const QSqlQuery& query)
{
    record.setUuID(query.value(0).toString());
    record.setCard_ref(query.value(1).toLongLong());
    record.setFilecardKey(query.value(2).toInt());
    record.setRightAnswer(query.value(3).toInt() == 1);
    record.setMethod_ref(query.value(4).toInt());
    record.setCurrentBox(query.value(5).toInt());
    ZRDeviceEntity device;
    device.setHardwareID(query.value(6).toString());
    record.setDevice(device);
    record.setStartTimeMs(query.value(7).toLongLong());
    record.setAnswerTimeMs(query.value(8).toLongLong());
}

bool ZRAnswerStatisticsDao::loadRows(qint64 statement, const QVariant& bound,
                                     const std::function<void(const QSqlQuery&)>& takeRow)
{
    if (!isValid()) {
        return false;
    }
    return selectRows(ZRTextTable::systemText(statement), {bound}, takeRow);
}

bool ZRAnswerStatisticsDao::loadAnswerStatisticsListForFileCard(int filecard_id,
                                                                QList<ZRAnswerStatistics>& result)
{
    return loadRows(A::RowsOfCard, filecard_id, [&result](const QSqlQuery& query) {
        ZRAnswerStatistics record;
        fillFromRow(record, query);
        result.append(record);
    });
}

bool ZRAnswerStatisticsDao::loadAnswerStatisticsListForAllFileCards(
    QList<ZRAnswerStatistics*>& result)
{
    return loadRows(A::RowsToUpload, 0, [&result](const QSqlQuery& query) {
        auto* record = new ZRAnswerStatistics(nullptr);
        fillFromRow(*record, query);
        result.append(record);
    });
}

bool ZRAnswerStatisticsDao::runMaintenance(qint64 statement, bool bindZero)
{
    if (!isValid()) {
        return false;
    }
    return execStatement(ZRTextTable::systemText(statement),
                         bindZero ? QVariantList{0} : QVariantList{});
}

bool ZRAnswerStatisticsDao::updateAnswerStatisticsFilecardCloudIDs()
{
    return runMaintenance(A::TakeCardCloudIds, false);
}

bool ZRAnswerStatisticsDao::deleteAllAnswerStatisticsWithCloudId()
{
    return runMaintenance(A::DeleteUploaded, true);
}

bool ZRAnswerStatisticsDao::deleteAnswerStatisticsWithUuids(const QList<QUuid>& uuids)
{
    if (uuids.isEmpty()) {
        return true;
    }
    if (!isValid()) {
        return false;
    }
    return execForEachRow(ZRTextTable::systemText(A::DeleteByUuid), [&](QSqlQuery& query) {
        for (const QUuid& uuid : uuids) {
            query.bindValue(0, uuid.toString(QUuid::WithBraces));
            if (!execStatement(query)) {
                return false;
            }
        }
        return true;
    });
}
