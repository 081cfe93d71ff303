// The merges of what hangs on the cards and of the learner's progress: card user data,
// notes, learn selections, card learning methods, learning histories, card statistics
// and options.
#include "ZRSynchronizerDownload.h"

#include "ZRDatabase.h"
#include "ZRDatabaseTexts.h"
#include "ZREnumMapping.h"
#include "ZRLearningHistoryDao.h"
#include "ZRLogger.h"
#include "ZRSyncKind.h"
#include "ZRSystemInformation.h"
#include "ZRTextTable.h"
#include "ZRUserController.h"

#include <QMap>
#include <QScopeGuard>

#include <memory>
#include <utility>

namespace {

// Table names of the look-ups by local id.
constexpr qint64 kUserdataTable = 28510;
constexpr qint64 kNoteTable = 21866;
constexpr qint64 kCategoryTable = 27172;

const QString kActivationBufferSize = QStringLiteral("activation_buffer_size");
constexpr int kSmallestActivationBuffer = 5;

} // namespace

void ZRSynchronizerDownload::slotModifiedFilecardUserdataLoaded(ZRFilecardUserdataList list)
{
    auto release = qScopeGuard([&list]() { qDeleteAll(list); });
    if (!takeAnswer(Step::Userdata)) {
        return;
    }
    QMap<qlonglong, qlonglong> timeByCard;
    QMap<qlonglong, qlonglong> idByCard;
    if (!m_pDatabase->loadFilecardUserdataByFilecardIDs(timeByCard, idByCard)) {
        failStore(QStringLiteral("(reading) the local filecard user data"));
        return;
    }
    const QString table = ZRTextTable::systemText(kUserdataTable);

    QList<ZRFilecardUserdata*> store;
    qlonglong remaining = list.size();
    for (ZRFilecardUserdata* data : qAsConst(list)) {
        emit signalCurrentObjectCount(ZRObjectTypeFilecardUserdata, remaining--);
        const qlonglong card = m_ids.value(data->card_ref(), -1);
        if (!timeByCard.contains(card)) {
            if (m_ids.contains(data->card_ref())) {
                data->setFilecardKey(card);
                data->setChanged(false);
                store.append(data);
            } else {
                ZRLogger::instance()->error(
                    QStringLiteral("DL___ Parent Filecard of server filecardUserdata is missing, "
                                   "Ignoring filecardUserdata with cloudID: ") +
                    QString::number(data->cloudID()));
                if (data->statusValue() != REMOVED) {
                    askAgainCompletely(ZRSyncKindFilecardSync, ZRSyncKindFilecardUserdataSync);
                }
            }
            continue;
        }
        const int localId = static_cast<int>(idByCard.value(card));
        if (strictlyNewer(data->lastModified(), timeByCard.value(card))) {
            data->setId(localId);
            data->setFilecardKey(card);
            data->setChanged(false);
            store.append(data);
            continue;
        }
        // The local record is as new or newer: it takes over the server record's
        // identity, so the upload updates that record.
        const qlonglong localCloudId = m_pDatabase->getCloudIDForLocalID(localId, table);
        if (localCloudId != -1 && localCloudId == data->cloudID()) {
            continue;
        }
        ZRFilecardUserdata local;
        if (!m_pDatabase->loadFilecardUserdata(card, local)) {
            failStore(QStringLiteral("(reading) the filecard user data %1").arg(localId));
            return;
        }
        local.setCloudID(data->cloudID());
        if (!m_pDatabase->storeFilecardUserdata(local, card)) {
            failStore(QStringLiteral("the filecard user data %1").arg(localId));
            return;
        }
        enter(local.cloudID(), local.id(), local.lastModified());
    }

    if (!store.isEmpty()) {
        if (!m_pDatabase->storeFilecardUserdata(store)) {
            failStore(QStringLiteral("the filecard user data"));
            return;
        }
        for (ZRFilecardUserdata* data : qAsConst(store)) {
            enter(data->cloudID(), data->id(), data->lastModified());
        }
    }
    release.dismiss();
    qDeleteAll(list);
    list.clear();
    loadModifiedFilecardUserdataNotes();
}

void ZRSynchronizerDownload::slotModifiedFilecardUserdataNotesLoaded(
    ZRFilecardUserdataNoteList list)
{
    auto release = qScopeGuard([&list]() { qDeleteAll(list); });
    if (!takeAnswer(Step::Notes)) {
        return;
    }
    QMap<qlonglong, qlonglong> timeByUserdata;
    QMap<qlonglong, qlonglong> idByUserdata;
    if (!m_pDatabase->loadFilecardUserdataNotesByFilecardUserdataIDs(timeByUserdata,
                                                                     idByUserdata)) {
        failStore(QStringLiteral("(reading) the local notes"));
        return;
    }
    QString noteTable = ZRTextTable::systemText(kNoteTable);
    QString userdataTable = ZRTextTable::systemText(kUserdataTable);

    QList<ZRFilecardUserdataNote*> store;
    qlonglong remaining = list.size();
    for (ZRFilecardUserdataNote* note : qAsConst(list)) {
        emit signalCurrentObjectCount(ZRObjectTypeFilecardUserdataNote, remaining--);
        const qlonglong userdata = m_ids.value(note->userdata_ref(), -1);
        if (!timeByUserdata.contains(userdata)) {
            if (m_ids.contains(note->userdata_ref())) {
                note->setUserdataKey(static_cast<int>(userdata));
                note->setChanged(false);
                store.append(note);
            } else {
                ZRLogger::instance()->error(
                    QStringLiteral("DL___ Parent FilecardUserdata of server filecardUserdataNote "
                                   "is missing, Ignoring filecardUserdataNote with cloudID: ") +
                    QString::number(note->cloudID()));
            }
            continue;
        }
        const int localId = static_cast<int>(idByUserdata.value(userdata));
        if (strictlyNewer(note->lastModified(), timeByUserdata.value(userdata))) {
            note->setId(localId);
            note->setUserdataKey(static_cast<int>(userdata));
            note->setChanged(false);
            store.append(note);
            continue;
        }
        const qlonglong localCloudId = m_pDatabase->getCloudIDForLocalID(localId, noteTable);
        if (localCloudId != -1 && localCloudId == note->cloudID()) {
            continue;
        }
        ZRFilecardUserdataNote local;
        if (m_pDatabase->loadFilecardUserdataNote(localId, local)) {
            local.setCloudID(note->cloudID());
            if (!m_pDatabase->storeFilecardUserdataNote(&local)) {
                failStore(QStringLiteral("the note %1").arg(localId));
                return;
            }
            enter(local.cloudID(), local.id(), local.lastModified());
        }
    }

    if (!store.isEmpty()) {
        if (!m_pDatabase->storeFilecardUserdataNote(store)) {
            failStore(QStringLiteral("the notes"));
            return;
        }
        for (ZRFilecardUserdataNote* note : qAsConst(store)) {
            enter(note->cloudID(), note->id(), note->lastModified());
        }
    }
    QString column = QStringLiteral("fk_filecardUserdata_note");
    if (!m_pDatabase->setActiveChildsOfDeletedParentAlsoDeleted(column, noteTable, userdataTable)) {
        failStore(QStringLiteral("the notes of deleted filecard user data"));
        return;
    }
    release.dismiss();
    qDeleteAll(list);
    list.clear();
    loadModifiedMedia();
}

void ZRSynchronizerDownload::slotModifiedLearnselectionLoaded(ZRLearnselectionList list)
{
    auto release = qScopeGuard([&list]() { qDeleteAll(list); });
    if (!takeAnswer(Step::LearnSelections)) {
        return;
    }
    emit signalObjectTypeProcessed(ZRObjectTypeLearnSelection);
    ZRLogger::instance()->info(
        QStringLiteral("DL___ Modified learn selection loaded, size: %1").arg(list.size()));
    QString categoryTable = ZRTextTable::systemText(kCategoryTable);

    QList<ZRLearnSelection*> store;
    qlonglong remaining = list.size();
    for (ZRLearnSelection* selection : qAsConst(list)) {
        emit signalCurrentObjectCount(ZRObjectTypeLearnSelection, remaining--);
        const int category = m_ids.value(selection->category_ref(), -1);
        if (category == -1) {
            // A selection is never stored without its category.
            ZRLogger::instance()->error(
                QStringLiteral("DL___ The category with cloudID %1 of a downloaded learn "
                               "selection is not on this computer; ignoring the selection.")
                    .arg(selection->category_ref()));
            continue;
        }
        std::unique_ptr<ZRLearnSelection> local(
            m_pDatabase->loadLearnSelectionByCategory(category, selection->method_ref()));
        if (local) {
            bool active = true;
            // Unreadable, the category counts as active: the local selection is kept.
            if (!m_pDatabase->isObjectActive(category, categoryTable, active)) {
                active = true;
            }
            const bool take = newerOrEqual(selection->lastModified(), local->lastModified()) ||
                              (selection->statusValue() == REMOVED && !active);
            if (!take) {
                continue;
            }
            selection->setId(local->id());
        }
        selection->setCategoryKey(category);
        selection->setChanged(false);
        store.append(selection);
    }

    if (!store.isEmpty() && !m_pDatabase->storeLearnSelection(store)) {
        failStore(QStringLiteral("the learn selections"));
        return;
    }
    release.dismiss();
    qDeleteAll(list);
    list.clear();
    loadModifiedFilecardLearningMethod();
}

void ZRSynchronizerDownload::slotModifiedFilecardLearningMethodsLoaded(
    ZRFilecardLearningMethodList list)
{
    auto release = qScopeGuard([&list]() { qDeleteAll(list); });
    if (!takeAnswer(Step::LearningMethods)) {
        return;
    }
    ZRLogger::instance()->info(QStringLiteral("DL___ Modified filecard learning method loaded, "
                                              "size: %1")
                                   .arg(list.size()));
    ZRFilecardLearningMethodIdMap byCard;
    ZRHashMapTimestamp changeTimes;
    m_pDatabase->loadFilecardLearningMethodIdMaps(byCard, changeTimes);

    QList<ZRFilecardLearningMethod*> store;
    qlonglong remaining = list.size();
    for (ZRFilecardLearningMethod* method : qAsConst(list)) {
        emit signalCurrentObjectCount(ZRObjectTypeFilecardLearningMethod, remaining--);
        const int card = m_ids.value(method->card_ref(), -1);
        int localId = 0;
        for (const QMap<int, int>& pair : byCard.value(method->card_ref())) {
            if (pair.contains(method->method_ref())) {
                localId = pair.value(method->method_ref());
                break;
            }
        }
        if (card == -1) {
            ZRLogger::instance()->error(
                QStringLiteral("DL___ Local fc learning method does NOT exist and the according "
                               "filecard is missing! Aborting download synchronization."));
            continue;
        }
        if (localId != 0) {
            if (!strictlyNewer(method->lastModified(), changeTimes.value(localId, 0))) {
                continue;
            }
            method->setId(localId);
        }
        method->setChanged(false);
        method->setFilecardKey(card);
        store.append(method);
    }

    if (!store.isEmpty() && !m_pDatabase->storeFilecardLearningMethod(store)) {
        failStore(QStringLiteral("the filecard learning methods"));
        return;
    }
    emit signalObjectTypeProcessed(ZRObjectTypeFilecardLearningMethod);
    release.dismiss();
    qDeleteAll(list);
    list.clear();
    loadModifiedLearningHistories();
}

void ZRSynchronizerDownload::slotModifiedLearningHistoriesLoaded(ZRLearningHistoryList list)
{
    auto release = qScopeGuard([&list]() { qDeleteAll(list); });
    if (!takeAnswer(Step::Histories)) {
        return;
    }
    ZRLogger::instance()->info(
        QStringLiteral("DL___ Modified learning history loaded, size: %1").arg(list.size()));

    QList<ZRLearningHistory*> store;
    qlonglong remaining = list.size();
    for (ZRLearningHistory* history : qAsConst(list)) {
        emit signalCurrentObjectCount(ZRObjectTypeLearningHistory, remaining--);
        // The local calendar day the history belongs to, as every caller decides it.
        const QDate day = ZRLearningHistoryDao::dayOfTimestamp(history->timestamp());
        ZRLearningHistory local;
        const bool found =
            m_pDatabase->loadLearningHistoryForParticularDay(
                &local, history->method_ref(), day, history->device_ref(), history->exam_ref()) &&
            local.id() > 0;
        if (found) {
            if (!strictlyNewer(history->lastModified(), local.lastModified())) {
                continue;
            }
            history->setId(local.id());
        }
        history->setChanged(false);
        history->setDurationInMs(static_cast<qlonglong>(history->durationInSeconds()) * 1000);
        store.append(history);
    }

    if (!store.isEmpty()) {
        const int userKey = ZRUserController::instance()->getCurrentUser()->id();
        if (!m_pDatabase->storeLearningHistory(store, userKey)) {
            failStore(QStringLiteral("the learning histories"));
            return;
        }
    }
    emit signalObjectTypeProcessed(ZRObjectTypeLearningHistory);
    release.dismiss();
    qDeleteAll(list);
    list.clear();
    loadModifiedFilecardStatistics();
}

void ZRSynchronizerDownload::slotModifiedFilecardStatisticsLoaded(ZRFilecardStatisticList list)
{
    auto release = qScopeGuard([&list]() { qDeleteAll(list); });
    if (!takeAnswer(Step::Statistics)) {
        return;
    }
    ZRLogger::instance()->info(
        QStringLiteral("DL___ Modified filecard statistics loaded, size: %1").arg(list.size()));
    ZRDeviceEntity device;
    device.setHardwareID(ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString());
    ZRHashMapID byCard;
    ZRHashMapTimestamp changeTimes;
    m_pDatabase->loadFilecardStatisticsIdMaps(byCard, changeTimes);

    ZRFilecardStatisticsMap store;
    qlonglong remaining = list.size();
    for (ZRFilecardStatistics* statistic : qAsConst(list)) {
        emit signalCurrentObjectCount(ZRObjectTypeFilecardStatistics, remaining--);
        const int card = m_ids.value(statistic->card_ref(), -1);
        if (card == -1) {
            ZRLogger::instance()->error(
                QStringLiteral("DL___ Local fc statistic does NOT exist and according filecard "
                               "is missing!! Aborting download synchronization!!"));
            continue;
        }
        statistic->setDevice(device);
        statistic->setChanged(false);
        const qlonglong cardKey = card;
        if (byCard.contains(cardKey) && changeTimes.contains(byCard.value(cardKey))) {
            const int localId = byCard.value(cardKey);
            if (!strictlyNewer(statistic->lastModified(), changeTimes.value(localId))) {
                continue;
            }
            statistic->setId(localId);
        }
        store.insert(statistic, card);
    }

    if (!store.isEmpty() && !m_pDatabase->storeFilecardStatistics(store)) {
        failStore(QStringLiteral("the filecard statistics"));
        return;
    }
    emit signalObjectTypeProcessed(ZRObjectTypeFilecardStatistics);
    release.dismiss();
    qDeleteAll(list);
    list.clear();
    loadModifiedOptions();
}

bool ZRSynchronizerDownload::completeLearningRecords()
{
    const QList<int> cards = std::exchange(m_receivedCardKeys, {});
    if (cards.isEmpty()) {
        return true;
    }
    emit signalProvingFCIntegrity();
    if (!m_pDatabase->prooveFCLMandStatistics(cards)) {
        failStore(QStringLiteral("the learning records of the filecards"));
        return false;
    }
    return true;
}

void ZRSynchronizerDownload::slotModifiedOptionsLoaded(ZRConfigList list)
{
    auto release = qScopeGuard([&list]() { qDeleteAll(list); });
    if (!takeAnswer(Step::Options)) {
        return;
    }
    ZRLogger::instance()->info(
        QStringLiteral("DL___ Modified options loaded, size: %1").arg(list.size()));

    QList<ZRConfig*> store;
    qlonglong remaining = list.size();
    for (ZRConfig* option : qAsConst(list)) {
        emit signalCurrentObjectCount(ZRObjectTypeOptions, remaining--);
        ZRConfig local;
        if (m_pDatabase->loadOption(&local, option->key()) && local.id() > 0) {
            if (!strictlyNewer(option->lastModified(), local.lastModified())) {
                continue;
            }
            option->setId(local.id());
        }
        option->setChanged(false);
        bool isNumber = false;
        const int value = option->value().toInt(&isNumber, 10);
        if (option->key() == kActivationBufferSize && isNumber &&
            value < kSmallestActivationBuffer) {
            // The corrected value goes back to the server with the upload.
            option->setValue(QString::number(kSmallestActivationBuffer));
            option->setChanged(true);
        }
        store.append(option);
    }

    if (!store.isEmpty() && !m_pDatabase->storeOption(store)) {
        failStore(QStringLiteral("the options"));
        return;
    }
    emit signalObjectTypeProcessed(ZRObjectTypeOptions);
    release.dismiss();
    qDeleteAll(list);
    list.clear();
    downloadSuccessful();
}
