// The merges of the content tree: categories, lessons and cards.
#include "ZRSynchronizerDownload.h"

#include "ZRDatabase.h"
#include "ZREnumMapping.h"
#include "ZRLessonDao.h"
#include "ZRLogger.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRSyncKind.h"
#include "ZRTransactionGuard.h"
#include "ZRUserController.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <functional>

namespace {

// The texts of a card that the conversion of downloaded texts may change.
QStringList textsOf(const ZRFileCard& card)
{
    QStringList texts{card.questionHtml(), card.answerHtml(), card.cribHtml()};
    for (const ZRMultipleChoiceOption* option : card.multipleChoiceOptions()) {
        texts << option->answerHtml() << option->explanationHtml();
    }
    return texts;
}

} // namespace

void ZRSynchronizerDownload::slotModifiedCategoriesLoaded(ZRCategoryList list)
{
    auto release = qScopeGuard([&list]() { qDeleteAll(list); });
    if (!takeAnswer(Step::Categories)) {
        return;
    }
    ZRLogger::instance()->info(
        QStringLiteral("DL___ Modified Categories loaded, size: %1").arg(list.size()));
    m_currentKind = ZRObjectTypeCategory;

    QList<ZRCategory*> store;
    qlonglong remaining = list.size();
    for (ZRCategory* category : qAsConst(list)) {
        emit signalCurrentObjectCount(ZRObjectTypeCategory, remaining--);
        const qlonglong cloudId = category->cloudID();
        if (!m_times.contains(cloudId)) {
            if (m_pDatabase->checkUserCloudIDExistence(category->user_ref())) {
                category->setChanged(false);
                store.append(category);
            } else {
                ZRLogger::instance()->error(
                    QStringLiteral("DL___ Download Synchronization failed: Category has no "
                                   "valid user: %1, cloudID: %2")
                        .arg(category->title())
                        .arg(cloudId));
            }
        } else if (newerOrEqual(category->lastModified(), m_times.value(cloudId))) {
            category->setId(m_ids.value(cloudId, 0));
            category->setChanged(false);
            store.append(category);
        }
    }

    if (!list.isEmpty()) {
        ZRLogger::instance()->info(QStringLiteral("DL___ Storing all categories."));
        if (!store.isEmpty()) {
            const int userKey = ZRUserController::instance()->getCurrentUser()->id();
            if (!m_pDatabase->storeCategory(store, userKey)) {
                failStore(QStringLiteral("the categories"));
                return;
            }
            for (ZRCategory* category : qAsConst(store)) {
                enter(category->cloudID(), category->id(), category->lastModified());
            }
        }
    }
    release.dismiss();
    qDeleteAll(list);
    list.clear();
    loadModifiedLessons();
}

void ZRSynchronizerDownload::slotModifiedLessonsLoaded(ZRLessonList list)
{
    auto release = qScopeGuard([&list]() { qDeleteAll(list); });
    if (!takeAnswer(Step::Lessons)) {
        return;
    }
    ZRLogger::instance()->info(
        QStringLiteral("DL___ Modified Lessons loaded, size: %1").arg(list.size()));

    // What is decided for each lesson of the answer. A lesson whose parent lesson is
    // neither on this computer nor taken from this answer is skipped, so no lesson is
    // ever stored without its parent; parents are found through the answer's index by
    // cloud id, wherever in the answer they stand.
    enum Decision : char
    {
        Undecided,
        Deciding,
        Take,
        SkipOlder,
        SkipNoCategory,
        SkipNoParent
    };
    const int count = list.size();
    QHash<qlonglong, int> indexOf;
    indexOf.reserve(count);
    for (int i = 0; i < count; ++i) {
        indexOf.insert(list.at(i)->cloudID(), i);
    }
    QVector<Decision> decision(count, Undecided);
    // The maps as they stand before the merge: what is on this computer.
    const ZRHashMapID localIds = m_ids;
    std::function<Decision(int)> decide = [&](int i) -> Decision {
        if (decision.at(i) == Deciding) {
            return SkipNoParent; // a cycle of parents
        }
        if (decision.at(i) != Undecided) {
            return decision.at(i);
        }
        decision[i] = Deciding;
        const ZRLesson* lesson = list.at(i);
        Decision result = Take;
        if (!localIds.contains(lesson->category_ref())) {
            result = SkipNoCategory;
        } else if (m_times.contains(lesson->cloudID()) &&
                   !newerOrEqual(lesson->lastModified(), m_times.value(lesson->cloudID()))) {
            result = SkipOlder;
        } else if (lesson->parent_ref() != 0 && !localIds.contains(lesson->parent_ref())) {
            const int parent = indexOf.value(lesson->parent_ref(), -1);
            result = parent >= 0 && decide(parent) == Take ? Take : SkipNoParent;
        }
        decision[i] = result;
        return result;
    };

    QList<ZRLesson*> store;
    QList<ZRLesson*> fixUp;
    qlonglong remaining = count;
    for (int i = 0; i < count; ++i) {
        ZRLesson* lesson = list.at(i);
        emit signalCurrentObjectCount(ZRObjectTypeLesson, remaining--);
        const qlonglong cloudId = lesson->cloudID();
        const bool known = m_times.contains(cloudId);
        const Decision decided = decide(i);
        if ((decided == SkipNoCategory || decided == SkipNoParent) &&
            lesson->statusValue() != REMOVED) {
            askAgainCompletely(ZRSyncKindCategorySync, ZRSyncKindLessonSync);
        }
        switch (decided) {
        case SkipNoCategory:
            ZRLogger::instance()->error(QStringLiteral("Download synchronization failed: Category "
                                                       "with cloudID %1 is missing for lesson "
                                                       "with cloudID %2")
                                            .arg(lesson->category_ref())
                                            .arg(cloudId));
            continue;
        case SkipNoParent:
            if (known) {
                ZRLogger::instance()->error(
                    QStringLiteral("DL___ The parent lesson of the changed lesson with cloudID %1 "
                                   "is not on this computer; the lesson is left as it is.")
                        .arg(cloudId));
            } else {
                ZRLogger::instance()->error(
                    QStringLiteral(
                        "DL___ The parent lesson was NOT found. Ignoring lesson with cloudID: ") +
                    QString::number(cloudId));
            }
            continue;
        case SkipOlder:
            continue;
        default:
            break;
        }
        lesson->setCategoryKey(m_ids.value(lesson->category_ref()));
        lesson->setParentKey(lesson->parent_ref() != 0 ? m_ids.value(lesson->parent_ref(), 0) : 0);
        lesson->setChanged(false);
        store.append(lesson);
        if (known) {
            lesson->setId(m_ids.value(cloudId, 0));
        } else {
            // Children later in the answer find it at once.
            enter(cloudId, 0, lesson->lastModified());
        }
        if (lesson->parent_ref() != 0) {
            fixUp.append(lesson);
        }
    }

    if (!store.isEmpty()) {
        // The lessons and the keys of their parents land together or not at all; the
        // guard has ended (rolled back) before a failure is reported.
        QString failure;
        {
            ZRTransactionGuard guard(*m_pDatabase->lessonDao());
            if (!guard.isActive() || !m_pDatabase->storeLessonSync(store, m_ids, m_times)) {
                failure = QStringLiteral("the lessons");
            }
            if (failure.isEmpty()) {
                ZRLogger::instance()->info(QStringLiteral(
                    "DL___ Running through all lessons to update their foreign keys to the "
                    "parent lesson. This has to be done in case of a missing parent lesson that "
                    "was found in the list and was inserted AFTER the child lesson."));
            }
            for (int i = 0; failure.isEmpty() && i < fixUp.size(); ++i) {
                ZRLesson* lesson = fixUp.at(i);
                if (lesson->parentKey() != 0) {
                    continue;
                }
                const int parentKey = m_ids.value(lesson->parent_ref(), 0);
                lesson->setParentKey(parentKey);
                lesson->setId(m_ids.value(lesson->cloudID()));
                if (parentKey <= 0 ||
                    !m_pDatabase->storeLesson(lesson, lesson->categoryKey(), parentKey)) {
                    failure = QStringLiteral("the parent of lesson %1").arg(lesson->cloudID());
                }
            }
            if (failure.isEmpty() && !guard.commit()) {
                failure = QStringLiteral("the lessons");
            }
        }
        if (!failure.isEmpty()) {
            failStore(failure);
            return;
        }
    }
    release.dismiss();
    qDeleteAll(list);
    list.clear();
    loadModifiedFilecards();
    if (m_pDatabase) {
        m_pDatabase->updateExamIds();
    }
}

void ZRSynchronizerDownload::slotModifiedFilecardsLoaded(ZRFilecardList list)
{
    auto release = qScopeGuard([&list]() { qDeleteAll(list); });
    if (!takeAnswer(Step::Filecards)) {
        return;
    }
    ZRLogger::instance()->info(
        QStringLiteral("DL___ Modified Filecards loaded, size: %1").arg(list.size()));

    QList<qlonglong> receivedIds;
    receivedIds.reserve(list.size());
    QList<ZRFileCard*> store;
    qlonglong remaining = list.size();
    for (ZRFileCard* card : qAsConst(list)) {
        emit signalCurrentObjectCount(ZRObjectTypeFilecard, remaining--);
        const qlonglong cloudId = card->cloudID();
        receivedIds.append(cloudId);
        const bool lessonHere = m_ids.contains(card->lesson_ref());
        if (!m_times.contains(cloudId)) {
            if (lessonHere) {
                card->setLessonKey(m_ids.value(card->lesson_ref(), 0));
                card->setChanged(false);
                store.append(card);
            } else {
                ZRLogger::instance()->error(
                    QStringLiteral("DL___ Parent lesson of server filecard is missing, Ignoring "
                                   "filecard with cloudID: ") +
                    QString::number(cloudId));
                if (card->statusValue() != REMOVED) {
                    askAgainCompletely(ZRSyncKindLessonSync, ZRSyncKindFilecardSync);
                }
            }
        } else if (strictlyNewer(card->lastModified(), m_times.value(cloudId))) {
            if (!lessonHere) {
                ZRLogger::instance()->error(
                    QStringLiteral("DL___ The lesson of the changed filecard with cloudID %1 is "
                                   "not on this computer; the filecard is left as it is.")
                        .arg(cloudId));
                if (card->statusValue() != REMOVED) {
                    askAgainCompletely(ZRSyncKindLessonSync, ZRSyncKindFilecardSync);
                }
                continue;
            }
            card->setId(m_ids.value(cloudId, 0));
            card->setLessonKey(m_ids.value(card->lesson_ref()));
            card->setChanged(false);
            store.append(card);
        }
    }

    if (!store.isEmpty()) {
        QSet<const ZRFileCard*> newRows;
        for (const ZRFileCard* card : qAsConst(store)) {
            if (card->id() == 0) {
                newRows.insert(card);
            }
        }
        if (!m_pDatabase->storeFilecardSync(store, m_ids, m_times)) {
            failStore(QStringLiteral("the filecards"));
            return;
        }
        // The texts as the local form has them (formulas rendered); stored again are the
        // cards whose texts the conversion changed.
        QList<ZRFileCard*> converted;
        for (ZRFileCard* card : qAsConst(store)) {
            const QStringList before = textsOf(*card);
            card->processDownloadedTexts(newRows.contains(card));
            if (textsOf(*card) != before) {
                converted.append(card);
            }
        }
        if (!converted.isEmpty() && !m_pDatabase->storeFilecardSync(converted, m_ids, m_times)) {
            failStore(QStringLiteral("the converted filecards"));
            return;
        }
    }

    // Every received card that is on this computer, taken or not, gets the learning
    // records it lacks once every step has stored the server's records (see
    // completeLearningRecords()), so that a downloaded record is written once, not over a
    // blank one written first.
    m_receivedCardKeys.clear();
    m_receivedCardKeys.reserve(receivedIds.size());
    for (qlonglong cloudId : qAsConst(receivedIds)) {
        const int key = m_ids.value(cloudId, 0);
        if (key > 0) {
            m_receivedCardKeys.append(key);
        }
    }
    release.dismiss();
    qDeleteAll(list);
    list.clear();
    loadModifiedFilecardUserdata();
}
