#include "ZRLearningHistoryDao.h"

#include "ZRDatabaseTexts.h"
#include "ZREnumMapping.h"
#include "ZRLearningHistory.h"
#include "ZRLearningMethod.h"
#include "ZRModelClock.h"
#include "ZRRecordStore.h"
#include "ZRTextTable.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

namespace T = ZRDatabaseTexts;
namespace H = ZRDatabaseTexts::LearningHistory;

ZRLearningHistoryDao::ZRLearningHistoryDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

QDate ZRLearningHistoryDao::today()
{
    return ZRModelClock::currentUtc().toLocalTime().date();
}

QDate ZRLearningHistoryDao::dayOfTimestamp(qint64 msecsSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::LocalTime).date();
}

qint64 ZRLearningHistoryDao::startOfDay(const QDate& day)
{
    // startOfDay() finds the first valid time where a zone skips midnight.
    return day.startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
}

qint64 ZRLearningHistoryDao::endOfDay(const QDate& day)
{
    return startOfDay(day.addDays(1));
}

bool ZRLearningHistoryDao::storeOne(ZRLearningHistory& lh, int userKey, const QString& hardwareID,
                                    ZRRecordStore& store)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery* prepared = store.statementFor(lh.id() == 0);
    if (prepared == nullptr) {
        return false;
    }
    QSqlQuery& query = *prepared;
    // A new record leaves :id NULL, so the database gives the row its id.
    query.bindValue(QStringLiteral(":id"), lh.id() == 0 ? QVariant(QVariant::Int) : lh.id());
    query.bindValue(QStringLiteral(":userKey"), userKey);
    query.bindValue(QStringLiteral(":durationSecs"), lh.durationInSeconds());
    query.bindValue(QStringLiteral(":rightAnswers"), lh.rightAnswerCount());
    query.bindValue(QStringLiteral(":wrongAnswers"), lh.wrongAnswerCount());
    query.bindValue(QStringLiteral(":numberOfCardsViewed"), lh.numberOfFilecardAnswered());
    query.bindValue(QStringLiteral(":dateTimestamp"), lh.timestamp());
    for (int box = 1; box <= 6; ++box) {
        query.bindValue(QStringLiteral(":cardsInBox%1").arg(box), lh.cardsInBox(box));
    }
    query.bindValue(QStringLiteral(":factorOfSuccess"), lh.factorOfSuccess());
    query.bindValue(QStringLiteral(":fk_learningmethod"), lh.method_ref());
    query.bindValue(QStringLiteral(":cloudID"), lh.cloudID());
    query.bindValue(QStringLiteral(":changeTimestamp"), lh.lastModified());
    query.bindValue(QStringLiteral(":activationState"), lh.statusValue() == REMOVED ? 1 : 0);
    query.bindValue(QStringLiteral(":changeFlag"), lh.isChanged() ? 1 : 0);
    query.bindValue(QStringLiteral(":deviceID"), hardwareID);
    query.bindValue(QStringLiteral(":exam"), lh.exam_ref());
    query.bindValue(QStringLiteral(":durationInMs"), lh.durationInMs());
    return store.store(query, lh);
}

namespace {

ZRRecordStore historyStore(ZRGenericDao& dao)
{
    return ZRRecordStore(dao, H::StoreRow, H::StoreRow, T::LearningHistoryTable, H::Columns);
}

} // namespace

bool ZRLearningHistoryDao::storeLearningHistory(ZRLearningHistory* lh, int userKey,
                                                QString hardwareID)
{
    if (lh == nullptr || !isValid()) {
        return false;
    }
    ZRRecordStore store = historyStore(*this);
    return store.inTransaction([&]() { return storeOne(*lh, userKey, hardwareID, store); });
}

bool ZRLearningHistoryDao::storeLearningHistory(QList<ZRLearningHistory*>& list, int userKey,
                                                QString hardwareID)
{
    if (!isValid()) {
        return false;
    }
    ZRRecordStore store = historyStore(*this);
    return store.inTransaction([&]() {
        for (ZRLearningHistory* lh : list) {
            if (lh == nullptr || !storeOne(*lh, userKey, hardwareID, store)) {
                return false;
            }
        }
        return true;
    });
}

bool ZRLearningHistoryDao::storeLearningHistory(QList<ZRLearningHistory*>& list, int userKey)
{
    if (!isValid()) {
        return false;
    }
    ZRRecordStore store = historyStore(*this);
    return store.inTransaction([&]() {
        for (ZRLearningHistory* lh : list) {
            if (lh == nullptr || !storeOne(*lh, userKey, lh->device_ref(), store)) {
                return false;
            }
        }
        return true;
    });
}

bool ZRLearningHistoryDao::loadLearningHistoryForToday(ZRLearningHistory* destination,
                                                       int learningMethodID, QString& hardwareID,
                                                       qlonglong exam)
{
    return loadLearningHistoryForParticularDay(destination, learningMethodID, today(), hardwareID,
                                               exam);
}

bool ZRLearningHistoryDao::loadLearningHistoryForParticularDay(ZRLearningHistory* destination,
                                                               int learningMethodID, QDate d,
                                                               QString hardwareID, qlonglong exam)
{
    if (!isValid() || destination == nullptr || !d.isValid()) {
        return false;
    }
    return selectFirstRow(ZRTextTable::systemText(H::RowOfDay)
                              .arg(ZRTextTable::systemText(H::Columns),
                                   ZRTextTable::systemText(T::LearningHistoryTable)),
                          {startOfDay(d), endOfDay(d), learningMethodID, hardwareID, exam},
                          [&](QSqlQuery& row) { fillLearningHistoryFromQuery(destination, row); });
}

void ZRLearningHistoryDao::fillLearningHistoryFromQuery(ZRLearningHistory* history,
                                                        QSqlQuery& query)
{
    if (history == nullptr) {
        return;
    }
    history->setId(query.value(0).toInt());
    history->setDurationInSeconds(query.value(2).toInt());
    history->setRightAnswerCount(query.value(3).toInt());
    history->setWrongAnswerCount(query.value(4).toInt());
    history->setNumberOfFilecardAnswered(query.value(5).toInt());
    history->setTimestamp(query.value(6).toLongLong());
    for (int box = 1; box <= 6; ++box) {
        history->setCardsInBox(box, query.value(6 + box).toInt());
    }
    history->setFactorOfSuccess(query.value(13).toFloat());
    history->setMethod_ref(ZRLearningMethod(query.value(14).toInt()).id());
    history->setStatusValue(query.value(17).toInt() == 1 ? REMOVED : ACTIVE);
    history->setChanged(query.value(18).toInt() == 1);
    history->setCloudID(query.value(15).toLongLong());
    history->setLastModified(query.value(16).toLongLong());
    history->setDevice_ref(query.value(19).toString());
    history->setExam_ref(query.value(20).toLongLong());
    history->setDurationInMs(query.value(21).toLongLong());
}
