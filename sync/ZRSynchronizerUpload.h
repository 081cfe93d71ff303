#pragma once

#include "ZRCloudReply.h"
#include "ZREntityLists.h"
#include "ZRErrorObj.h"
#include "ZRObjectType.h"
#include "ZRSyncIdMaps.h"
#include "ZRSyncStep.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>

class ZRBusinessLogicObject;
class ZRDatabase;
class ZRStoredFormBatch;

// The upload phase of a synchronisation: sends every locally changed object to the
// cloud service, one kind after the other and parents before children, and clears the
// changed flags of what was sent once the last kind has been answered.
//
// The kinds, in this order (progress kind, requests): categories (0: update, then
// create), lessons (1: create, then update), cards (2: update, then create), card user
// data (3: create, then update), notes (4: create, then update), media (5: metadata
// update, creation, then the contents one at a time), learn selections (6), card
// learning methods (9), learning histories (7), card statistics (8), options (10), all
// update only, and last the answer statistics (19). Objects without a cloud id are
// created, the others updated; all objects of one kind and purpose go in one request.
// Each kind is loaded from the database only once the kind before it has been answered,
// so children carry the cloud ids that the creation of their parents has just written.
//
// Each request returns to the event loop; the answer on that very request's reply
// (ZRCloudReply) sends the next one, and an error on it ends the run. A kind's
// objects of one purpose go in parts of at most partSize() objects (500 by default), one
// request (for a creation: the creation and its update) after the other; each part, once
// answered, clears the changed flags of its own objects (as disableChangedFlag does at
// the end of a run), so a run stopped later sends those again only if they changed
// again. Empty lists send nothing: with nothing changed the whole run, answer statistics
// included, ends inside startUploadSync().
//
// Before the first part of the cards goes out, the stored forms of all their texts are
// computed at once (ZRStoredFormBatch), without a wait of the run's own: the run goes on
// when they are ready, and the requests then read them without converting anything.
//
// Change flags: every object loaded as changed is entered into the run's register with
// the change time it had when it was read, right after loading. A successful run hands
// the register to ZRDatabase::disableChangedFlag, which leaves the flag of every row
// changed again while the upload ran. Media the server's media update reply leaves out
// (the second list of the media update's reply) leave the register and
// the content queues at once, so they keep their flags. A content that cannot be sent
// (the REST service gives no reply) keeps its medium's flag too. Removed media and web
// formulas without a cloud id are never sent; their flags are cleared with the others.
// The answer statistics sent are deleted by their uuids after the server's answer, so
// answers stored while the upload ran stay for the next synchronisation.
//
// Media contents: images, fonts and e-books (types 1, 5, 7) go from memory, every other
// type from its file in the media folder with the block size 16400 (one enciphered
// piece of 16384 bytes). New media are created first and then get their contents in
// the order of the creation; then the known media whose content never reached the
// server (content state 0) whose content is there. A known medium of content state 0
// without local content becomes content state 3 and is unflagged at once. The content
// uploads count as media writes (ZRMediaKeyChange::beginWrite), so a change of the
// registration id meanwhile moves no file from under them.
//
// Every run ends with exactly one of signalUploadSynchronizationSuccessful(),
// signalUploadSynchronizationFailed(text) and signalQuotaExceeded(text, type). An error
// of the request under way ends the run without clearing a flag: QUOTA_EXCEEDED moves
// the change times of the changed objects on (so the next download does not overwrite
// them) and gives the data-volume text, FILECARDS_EXCEEDED the card-count text, any
// other error the kind's message. A request that cannot be sent (no reply) ends it the
// same way. Objects created on the server before a stop keep the cloud ids written to
// their rows and are updated, not created again, next time; only when the server answers
// the update that completes their creation with an error (it then stored none of them,
// and the ids it reserved lapse after a day) do they give those ids up, so that the next
// run creates them anew instead of updating objects the server never got. A run that ends otherwise
// (reset()) aborts the reply of the request under way, so its late answer reaches
// nobody; a phase destroyed meanwhile is never called. Between runs no request is
// waited for and no object is held.
//
// GUI thread only.
class ZRSynchronizerUpload : public QObject
{
    Q_OBJECT
public:
    enum ZRQuotaExceedType
    {
        DATA_EXCEEDED = 0,
        FILECARDS_EXCEEDED = 1
    };
    Q_ENUM(ZRQuotaExceedType)

    // The block size of a content sent from a file of the media folder.
    static constexpr qlonglong kMediaUnitSize = 16400;

    explicit ZRSynchronizerUpload(QObject* parent = nullptr);
    ~ZRSynchronizerUpload() override;

    void setDatabase(ZRDatabase* database) { m_pDatabase = database; }
    // The most objects one request of a kind carries.
    void setPartSize(int objects) { m_partSize = objects > 0 ? objects : 1; }
    int partSize() const { return m_partSize; }
    bool isRunning() const { return m_running; }
    // The ZRObjectType of the step under way; ZRObjectTypeNone before the first.
    int currentKind() const { return m_currentKind; }

    // Ends a run without clearing any flag and without a signal: the request under way
    // is aborted and every object held is released.
    void reset();

    // Whether the medium has local content to upload: bytes in memory for images, fonts
    // and e-books, its file in the media folder for audio, video, streaming video and
    // attachments; false (logged) for a null medium, another type or no media folder.
    static bool checkMediaEntityExists(ZRMedia* media);
    // The block size its content goes with: 0 for types 1, 5 and 7, else 16400.
    static qlonglong contentBlockSize(const ZRMedia& media);

signals:
    void signalUploadSynchronizationSuccessful();
    void signalUploadSynchronizationFailed(QString failedObject);
    // Declared for the sync dialog's relay; the upload does not emit it.
    void signalItemProgressed(QString item, ZRObjectType kind);
    void signalObjectTypeProcessed(ZRObjectType kind);
    // Objects of the kind still to be handled.
    void signalCurrentObjectCount(ZRObjectType kind, qlonglong remaining);
    void signalQuotaExceeded(QString message, ZRSynchronizerUpload::ZRQuotaExceedType type);

public slots:
    void startUploadSync();
    void slotHandleError(ErrorObject* error_obj);

private:
    using Step = ZRSyncStep;
    enum Purpose
    {
        Update,
        Create
    };
    struct StepInfo;
    static const StepInfo& stepInfo(Step step);

    // The request under way is the reply's; false for none (nothing could be sent).
    bool waitFor(ZRCloudReply* reply);
    // The answer on the reply of the request under way.
    void slotAnswered(const QVariant& result);
    // Loads the kind's changed objects and sends its first request.
    void startStep(Step step);
    // Sends the step's request of the purpose, or, when its list is empty, goes on at
    // once; answers false when the run ended.
    void sendNext();
    ZRCloudReply* sendRequest(Step step, Purpose purpose,
                              const QList<ZRBusinessLogicObject*>& list);
    // Clears the changed flags of the part just answered.
    void confirmPart();
    // The cards' stored forms are ready: the first part goes out.
    void storedFormsReady();
    // The answer of the request under way arrived.
    void requestAnswered();
    // Whether the answer or error being handled is that of the request under way.
    bool isAnswerToPending() const;
    void finishStep();
    void finishUpload();
    void stopUpload();
    // After the server refused the update that completes a creation: the objects of that
    // creation give their new cloud ids up in the database, so the next run creates them.
    void releaseRefusedIds();
    void failRun(const QString& message);

    // The media step.
    enum MediaStage
    {
        MediaIdle,
        MediaUpdating,
        MediaCreating,
        MediaContents
    };
    void startMediaStep();
    void mediaAnswered();
    void mediaMetadataAnswered();
    void mediaCreated();
    void mediaUnconfirmed(const ZRMediaList& media);
    // Sends the next content (the re-uploads once the queue is empty), or ends the step.
    void uploadNextMediaContent();
    void contentAnswered(ZRMedia* media);
    void storeMedium(ZRMedia* media, const char* failureLine);
    void endMediaWrites();

    void startAnswerStatistics();

    QList<ZRBusinessLogicObject*>& listOf(Purpose purpose)
    {
        return purpose == Create ? m_createList : m_updateList;
    }
    void releaseLoaded();

    ZRDatabase* m_pDatabase = nullptr;
    bool m_running = false;
    int m_currentKind = ZRObjectTypeNone;
    Step m_step = Step::Count;
    // The requests of the step in their order, and the next to send.
    QList<Purpose> m_purposes;
    int m_nextPurpose = 0;
    // The purpose whose parts go out, and the part under way: [m_partStart, m_partEnd).
    int m_purposeUnderWay = -1;
    int m_partStart = 0;
    int m_partEnd = 0;
    int m_partSize = 500;
    // The cards' stored forms being computed (for the cards step only).
    std::unique_ptr<ZRStoredFormBatch> m_pStoredForms;
    // The reply of the request under way (null while none).
    QPointer<ZRCloudReply> m_pRequest;

    // The objects of the step, owned here, and the two purposes' views of them.
    QList<ZRBusinessLogicObject*> m_loaded;
    QList<ZRBusinessLogicObject*> m_createList;
    QList<ZRBusinessLogicObject*> m_updateList;
    // The media whose contents go next, and those to upload again once it is empty.
    ZRMediaList m_contentQueue;
    ZRMediaList m_reuploadList;
    ZRMedia* m_pContentUnderWay = nullptr;
    MediaStage m_mediaStage = MediaIdle;
    bool m_mediaWritesCounted = false;
    // The answers sent, deleted by uuid once the server has them.
    QList<ZRAnswerStatistics*> m_answers;
    QList<QUuid> m_answerUuids;

    // The rows whose flags a successful run clears, and the media rows that must keep
    // theirs (not confirmed, or their content could not be sent).
    ParameterizedMultiMap m_register;
    QSet<int> m_keepFlagMedia;
};

Q_DECLARE_METATYPE(ZRSynchronizerUpload::ZRQuotaExceedType)
