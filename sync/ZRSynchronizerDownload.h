#pragma once

#include "ZRCloudReply.h"
#include "ZREntityLists.h"
#include "ZRErrorObj.h"
#include "ZRObjectType.h"
#include "ZRServiceTypes.h"
#include "ZRSyncIdMaps.h"
#include "ZRSyncStep.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class ZRDatabase;
class ZRIODevice;
class ZROpenSslAes;

// The download phase of a synchronisation: asks the cloud service for the objects of
// each kind changed since the last sync time, one kind after the other and parents
// before children, merges each answer into the user's database under the kind's
// conflict rule and reports the outcome to the orchestrator.
//
// The orchestrator sets the last sync time, the sync kinds to be downloaded completely
// and the facade, then calls startDLSync(). The steps, in this order (progress kind,
// sync kind, request):
//   categories (0, 1, 12), lessons (1, 2, 15), cards (2, 3, 18), card user data (3, 4,
//   21), notes (4, 5, 24), media (5, 6, 27 with brief false, then 30 per content),
//   learn selections (6, 7, 43), card learning methods (9, 8, 45), learning histories
//   (7, 9, 6), card statistics (8, 10, 47), options (10, none, 52: always whole),
// then the database self-repair and signalDownloadSynchronizationSuccessful(). A step
// asks for the objects changed since the last sync time, or for all of them when the
// sync kinds hold its sync kind. Answer statistics are never downloaded.
//
// Each step sends one request and returns to the event loop; the answer on the request's
// reply (ZRCloudReply) runs the merge slot, whose last action starts the next step. The
// last five requests leave the REST service only after the slot that starts them has
// returned. When the server answers that nothing changed (the reply's isNotModified())
// the step's merge is skipped and the next step starts. Only the answers and errors on
// the reply of the request under way count: other callers' requests have replies of
// their own. A run that ends while a request is under way aborts its reply, so the late
// answer is dropped unread; a phase destroyed meanwhile is never called.
//
// The server works while the merges run: when a step's answer arrives, the request of
// the next step is sent before the answer is merged, and an answer of at least
// longAnswerSize() objects sends the requests of every later step (the server answers
// them while the long merge keeps this computer busy). The answers are still merged one
// after the other in the order of the steps, each after the merge before it has
// returned; an answer or an error that arrives early waits for its step. A later
// step's failure fails the run only when its step comes, so what the steps before it
// store is stored as in a run without requests ahead, and the run ends failed, keeping
// the previous sync time. A run that ends (a failed store, a failure, the phase
// destroyed) aborts the requests sent ahead and deletes the answers that wait.
//
// The conflict rule: a category, lesson or learn selection from the server replaces the
// local one when its lastModified is greater than or equal to the local change time; a
// card, card user data, note, medium, card learning method, learning history, card
// statistic or option only when it is strictly greater. A learn selection removed on the
// server is also taken when its category is no longer active locally. An object new to
// this computer is taken when what it belongs to exists locally (categories: the owning
// user; learn selections, histories and options need nothing); otherwise it is skipped
// with an ERROR line and the phase goes on. A changed object whose parent (a card's
// lesson, a lesson's parent lesson, a record's card, a selection's category) is not on
// this computer is skipped the same way, never stored without its parent. Objects that
// are taken are marked unchanged, so the upload does not send them back, and take the
// local record's id when they replace one.
//
// The id map and the time map (cloud id to local id and to the change time) cover the
// categories, lessons, cards, card user data, notes and media together; they are filled
// when the run starts and every merge enters what it stores or whose cloud id it
// adopts. A card user data record or note that is as new as the server's or newer but
// has no cloud id yet (or another one) takes the server record's cloud id, so the upload
// updates the server's record instead of making a second one.
//
// Media are worked off one per event-loop turn: a medium's record is stored once its
// content has arrived. Images, fonts, e-books and other kinds come whole
// (ZRMedia::setData); audio and video are written into "<media folder>/<mediaName>" as
// their blocks arrive (stored block form, pass-through ZRIODevice); attachments are
// deciphered unit by unit of 16400 bytes (the block size 16384 enciphered) and written
// plain; streaming videos get their record only. A mediaName that is not one plain file
// name refuses the medium before anything is removed or written. The content state
// becomes 3 for new media, 4 for media removed on the server, and keeps the local
// record's 0, 1 or 2.
//
// Every run ends with exactly one of signalDownloadSynchronizationSuccessful() and
// signalDownloadSynchronizationFailed(text), the text for the learner. The run fails on
// an error of its request (QUOTA_EXCEEDED moves the change times of the changed objects
// on and gives its own text), on a store that fails (what earlier steps stored stays;
// the orchestrator keeps the previous sync time, so the next run asks for the same
// changes again), on a content that does not decipher and on a media file that cannot be
// removed or written for a new medium (for a medium known locally that only skips it).
// A failure empties the REST service's pending lists. Between runs the maps and the
// media list are empty and no connection is left.
//
// GUI thread only.
class ZRSynchronizerDownload : public QObject
{
    Q_OBJECT
public:
    // The segment size content blocks are asked in, and the unit one segment becomes
    // enciphered.
    static constexpr qlonglong kMediaBlockSize = 16384;
    static constexpr int kMediaUnitSize = 16400;

    explicit ZRSynchronizerDownload(QObject* parent = nullptr);
    ~ZRSynchronizerDownload() override;

    void setLastSyncTime(const QDateTime& time) { m_lastSyncTime = time; }
    // Replaces the list of ZRSyncKind values whose kinds are downloaded completely.
    void setSyncKinds(const QList<int>& kinds) { m_syncKinds = kinds; }
    QList<int> syncKinds() const { return m_syncKinds; }
    void setDatabase(ZRDatabase* database) { m_pDatabase = database; }

    bool isRunning() const { return m_running; }
    // The ZRObjectType of the step under way; ZRObjectTypeNone until the first answer.
    int currentKind() const { return m_currentKind; }
    // The modified-since time the step of that ZRSyncKind sends: the null time when the
    // sync kinds hold it, else the last sync time.
    QDateTime modifiedSinceFor(int syncKind) const;

    // The id map of the run (empty between runs).
    const ZRHashMapID& idMap() const { return m_ids; }

    // The number of objects from which an answer sends the requests of every later step
    // before its merge (at least 1).
    static constexpr int kLongAnswerSize = 1000;
    int longAnswerSize() const { return m_longAnswerSize; }
    void setLongAnswerSize(int objects) { m_longAnswerSize = qMax(1, objects); }

signals:
    void signalDownloadSynchronizationSuccessful();
    void signalDownloadSynchronizationFailed(QString errorObject);
    // Declared for the sync dialog; the download does not emit it.
    void signalItemProgressed(QString item, ZRObjectType kind);
    void signalObjectTypeProcessed(ZRObjectType kind);
    // Before each object of an answer: its kind and the objects not yet handled.
    void signalCurrentObjectCount(ZRObjectType kind, qlonglong remaining);
    void signalProvingFCIntegrity();

public slots:
    void startDLSync();

    // The merges. Each takes over the list (it deletes the objects) and starts the next
    // step; called from outside a run they only delete the list.
    void slotModifiedCategoriesLoaded(ZRCategoryList list);
    void slotModifiedLessonsLoaded(ZRLessonList list);
    void slotModifiedFilecardsLoaded(ZRFilecardList list);
    void slotModifiedFilecardUserdataLoaded(ZRFilecardUserdataList list);
    void slotModifiedFilecardUserdataNotesLoaded(ZRFilecardUserdataNoteList list);
    void slotModifiedMediaLoaded(ZRMediaList list);
    void slotCompareModifiedMedia();
    void slotModifiedLearnselectionLoaded(ZRLearnselectionList list);
    void slotModifiedFilecardLearningMethodsLoaded(ZRFilecardLearningMethodList list);
    void slotModifiedLearningHistoriesLoaded(ZRLearningHistoryList list);
    void slotModifiedFilecardStatisticsLoaded(ZRFilecardStatisticList list);
    void slotModifiedOptionsLoaded(ZRConfigList list);
    void slotMediaDataLoaded(QByteArray d);
    void slotSingleMediaProcessed(QByteArray bytes);

    void slotDownloadFailed(QString text);
    void slotDownloadFailed(ZRServiceAccessCode code, QString text);
    void slotHandleError(ErrorObject* error_obj);

    void loadModifiedCategories();
    void loadModifiedLessons();
    void loadModifiedFilecards();
    void loadModifiedFilecardUserdata();
    void loadModifiedFilecardUserdataNotes();
    void loadModifiedMedia();
    void loadModifiedLearnSelection();
    void loadModifiedFilecardLearningMethod();
    void loadModifiedLearningHistories();
    void loadModifiedFilecardStatistics();
    void loadModifiedOptions();
    void downloadSuccessful();

private:
    using Step = ZRSyncStep;
    struct StepInfo;
    static const StepInfo& stepInfo(Step step);

    // Starts a step: announces and logs it and sends its request (queued for the last
    // five steps).
    void startStep(Step step);
    void sendStepRequest(Step step, quint64 run);
    // The request of the step, sent now; null when it could not be sent.
    ZRCloudReply* sendRequestOf(Step step);
    // Sends the requests of the steps after the one given that are not under way: every
    // later one for an answer of longAnswerSize() objects or more, else the next one.
    void sendAhead(Step answered, int answerSize);
    // The answer or the error of a request's reply, for the step under way or one ahead.
    void replyFinished(Step step, ZRCloudReply* reply, const QVariant& result);
    void replyFailed(Step step, ZRCloudReply* reply, ErrorObject* error);
    // The answer of the step under way: requests ahead, then the merge.
    void answerArrived(Step step, bool notModified, const QVariant& result);
    // A request failed: ends the run with the learner's message.
    void requestFailed(const QString& message, bool quotaExceeded);
    // The number of objects of a step's list.
    static int sizeOf(Step step, const QVariant& list);
    // The request under way is the reply's; its errors fail the run.
    void waitFor(ZRCloudReply* reply);
    // Hands the list of the step's answer to the step's merge.
    void deliver(Step step, const QVariant& list);
    void contentNotModified(Step step);
    void runNextStep(Step after);
    // Whether the slot runs for the reply of the request under way, or was called
    // directly.
    bool isOwnAnswer() const;
    // Whether a list answer that just arrived is the answer of the step under way; it
    // ends the wait for that step. Direct calls (no sender) are taken.
    bool takeAnswer(Step step);
    // Whether the object times compare as the server's being taken.
    static bool newerOrEqual(qlonglong server, qlonglong local) { return server >= local; }
    static bool strictlyNewer(qlonglong server, qlonglong local) { return server > local; }
    void enter(qlonglong cloudId, int localId, qlonglong lastModified);
    // Ends the run in failure because a store failed.
    void failStore(const QString& what);
    // Gives the cards received in this run the learning-method records and this
    // computer's statistic they still lack; false once the run has failed for it.
    bool completeLearningRecords();
    void cleanUp();

    // The media step.
    void continueMediaLater();
    // Looks at one medium: skips it, finishes it at once or asks for its content.
    void compareMedium(ZRMedia* medium);
    bool prepareContent(ZRMedia* medium, bool newMedium, qlonglong& blockSize);
    void requestContent(ZRMedia* medium, qlonglong blockSize);
    bool finishMedium(ZRMedia* medium);
    bool writeContent(const QByteArray& bytes, bool last);
    bool checkLocalMediaFileExistence(const QString& path);
    QString mediaPath(const ZRMedia& medium) const;
    void discardContent();

    ZRMediaList m_mediaList;
    int m_processedMediaCount = 0;
    QDateTime m_lastSyncTime;
    int m_currentKind = ZRObjectTypeNone;
    ZRMedia* m_currentProcessedMediaObject = nullptr;
    std::unique_ptr<ZRIODevice> m_pContentDevice;
    QList<int> m_syncKinds;
    ZRHashMapID m_ids;
    ZRHashMapTimestamp m_times;
    // The local keys of the cards the card step received, until their learning records
    // are completed at the end of the run.
    QList<int> m_receivedCardKeys;
    ZRDatabase* m_pDatabase = nullptr;

    bool m_running = false;
    // Counts the runs, so that a queued request of an ended run is dropped.
    quint64 m_run = 0;
    // The step waiting for an answer, and the reply of its request (null while a queued
    // request has not left yet).
    Step m_pendingStep = Step::Count;
    QPointer<ZRCloudReply> m_pRequest;
    // A request sent ahead of its step, and what came for it until its step comes.
    struct Ahead
    {
        enum State
        {
            Waiting,
            Answered,
            NotModified,
            Failed
        };
        QPointer<ZRCloudReply> reply;
        State state = Waiting;
        QVariant result;
        QString failure;
        bool quotaExceeded = false;
    };
    QHash<int, Ahead> m_ahead;
    int m_longAnswerSize = kLongAnswerSize;
    // An attachment's bytes not yet deciphered, and the cipher of its units.
    QByteArray m_attachmentBuffer;
    std::unique_ptr<ZROpenSslAes> m_pAttachmentCipher;
    QString m_contentPath;
};
