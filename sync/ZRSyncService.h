#pragma once

#include "ZRCloudReply.h"
#include "ZRErrorObj.h"
#include "ZRLocalUserInformation.h"
#include "ZRObjectType.h"
#include "ZRSyncWatchdog.h"
#include "ZRSynchronizerUpload.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class ZRDatabase;
class ZRPreSyncService;
class ZRSynchronizerDownload;

// Runs one synchronisation of the signed-in learner's data with the cloud account: the
// maintenance query, the user id, the pre-sync of deletions, the download and the upload
// phase, then the final steps. The main window asks checkLegalDocuments() first, shows
// the sync dialog and calls startSync(); it connects the dialog to the progress signals.
//
// Every synchronisation started ends with exactly one of signalSyncSuccessful(),
// signalSyncFailed(text), signalQuotaExceeded(text, type), signalDatabaseVersionInvalid(),
// signalSyncRequiresReauthentication() and signalSyncCancelled(), so the dialog can always
// be closed:
// - a failure of any phase (the pre-sync included), an error of the maintenance or
//   user-id query that no row handles, and a request the server leaves unanswered for
//   the watchdog time all end in signalSyncFailed, with a text that names the step and
//   what went wrong (ZRSyncTexts);
// - cancelSync() (the learner closed the dialog) ends a running one at once in
//   signalSyncCancelled;
// - signalSyncFinished() follows success, an upload failure and an exceeded quota.
//
// The watchdog (ZRSyncWatchdog, setWatchdogInterval, five minutes by default) measures
// only the time the server takes to answer the synchronisation's requests, never the
// program's own work between them: it runs while a request is under way and starts
// again with every byte that goes out or comes in. Its message names the step and says
// whether the server had begun to answer.
//
// Each step waits on the reply of its own request (ZRCloudReply), so answers and errors
// of other callers' requests never reach it. However a synchronisation ends, nothing of
// it is left behind: no request is still counted, no object is held by a phase; one
// that fails or is cancelled aborts every request still under way, so that their late
// answers reach nobody (only the ping of a successful one may still answer). A service
// destroyed mid-way is never called by its requests.
// A synchronisation cannot start while one runs (isSyncRunning() covers the whole chain
// from startSync() on); a second startSync() is ignored.
//
// The sync time: the download asks for the changes since the time stored last
// (ZRDatabase::loadLastSyncTimestamp), or for everything when a full synchronisation
// was requested or a pending event of kind 0 asks for it. The server's time at the start
// (the answer to ping(), asked for before the download's first request, which leaves
// only once it has come or failed) becomes the next sync time only once the
// synchronisation has succeeded; a failed synchronisation or ping stores nothing, so the
// next one asks from the same time again. What changes on the server while this
// computer downloads (another computer's upload) thus comes with the next one. Pending
// user-information events of the kinds 0..11 make the download ask for their kinds completely and
// are marked processed only after success.
//
// Media files must not change their key while the phases read or write them: from the
// download's start to the end of the upload the synchronisation counts as a media
// writer (ZRMediaKeyChange::beginWrite), so a change of the registration id meanwhile
// moves no file and is completed at the next opening of the database.
//
// GUI thread only. One instance (instance()); tests may build their own.
class ZRSyncService : public QObject
{
    Q_OBJECT
public:
    static ZRSyncService* instance();

    explicit ZRSyncService(QObject* parent = nullptr);
    ~ZRSyncService() override;

    // The legal check of the installed ZRSyncLegalCheck: whether the synchronisation may
    // start.
    bool checkLegalDocuments();
    void startSync();
    // Ends a running synchronisation at once, as a failure does, and answers it with
    // signalSyncCancelled(); nothing while none runs.
    void cancelSync();
    // Asks the learner to synchronise when more cards than the setting
    // maximum_changed_cards are changed and the last reminder is a day old or older;
    // true when the learner chose to synchronise now.
    bool remindToSyncIfDue(QWidget* parent);

    void requestFullSync() { m_fullSyncRequested = true; }
    bool isFullSyncRequested() const { return m_fullSyncRequested; }
    void clearFullSyncRequest() { m_fullSyncRequested = false; }
    bool isSyncRunning() const { return m_syncRunning; }
    // Whether the next synchronisation is the first one of the signed-in profile: the
    // login window sets it right before it asks for that synchronisation, the main window
    // clears it once that synchronisation has succeeded.
    bool isInitialSyncPending() const { return m_initialSyncPending; }
    void setInitialSyncPending() { m_initialSyncPending = true; }
    void clearInitialSyncPending() { m_initialSyncPending = false; }

    // The facade the phases use; the process's facade when none was set.
    void setDatabase(ZRDatabase* database) { m_pDatabase = database; }
    // How long a request may wait for a sign of the server before the synchronisation
    // fails.
    void setWatchdogInterval(int milliseconds) { m_watchdog.setInterval(milliseconds); }
    // The question of the reminder (title, text, yes, no). The window layers above install
    // it (ZRUpwardCalls: ZRInputDialog::question); while none is installed the reminder
    // asks nothing and stays due. Null removes the installed one.
    using Question = std::function<bool(QWidget*, const QString&, const QString&, const QString&,
                                        const QString&)>;
    void setQuestion(Question question) { m_question = std::move(question); }
    bool hasQuestion() const { return static_cast<bool>(m_question); }

    ZRSynchronizerDownload* download() const { return m_pDownload.get(); }
    ZRSynchronizerUpload* upload() const { return m_pUpload.get(); }
    const ZRSyncWatchdog& watchdog() const { return m_watchdog; }

signals:
    void signalSyncSuccessful();
    void signalSyncFailed(QString errorMessage);
    void signalDatabaseVersionInvalid();
    void signalSyncRequiresReauthentication();
    void signalDownloadProgress(qlonglong done, qlonglong total);
    void signalItemProgressed(QString item, ZRObjectType kind);
    void signalObjectTypeProcessed(ZRObjectType kind);
    void signalCurrentObjectCount(ZRObjectType kind, qlonglong remaining);
    void signalProvingFCIntegrity();
    void signalDLSyncSuccessful();
    void signalULSyncSuccessful();
    void signalSyncFinished();
    void signalSyncCancelled();
    void signalQuotaExceeded(QString message, ZRSynchronizerUpload::ZRQuotaExceedType type);

public slots:
    void slotServerTimeUTCReceived(QDateTime time);
    void slotUploadSyncFailed(QString errorObject);
    void slotUploadSyncFailedQuotaExceeded(QString errorObject,
                                           ZRSynchronizerUpload::ZRQuotaExceedType type);
    void slotDatabaseVersionInvalid();
    void slotSync();
    void slotDLSyncFinishedSuccessfully();
    void slotDLSyncFailed(QString errorObject);
    void slotUploadSyncFinishedSuccessfully();
    void slotProgressUpdated(qlonglong done, qlonglong total);
    void slotServerMaintenanceModeReceived(bool is);
    void slotHandleError(ErrorObject* error_obj);
    void slotUserIDDownloaded();

private:
    ZRDatabase* database() const;
    // Waits for the maintenance or user-id query (the one under way is given up); false
    // when it could not be sent.
    bool askQuery(ZRCloudReply* reply);
    // Whether the slot runs for the answer or error of the query under way.
    bool isQueryAnswer() const;
    static void abortReply(QPointer<ZRCloudReply>& reply);
    // Ends the running synchronisation in failure: nothing is stored, every phase is
    // reset; true when one was running.
    bool cleanUpAfterFailure();
    void storeServerTime();
    void refreshTodaysLearningHistories();
    void endMediaWrites();
    void serverSilent(int function, bool answerBegun);
    // Starts the download phase of the running synchronisation.
    void startDownload();

    std::unique_ptr<ZRSynchronizerDownload> m_pDownload;
    std::unique_ptr<ZRSynchronizerUpload> m_pUpload;
    std::unique_ptr<ZRPreSyncService> m_pPreSync;
    bool m_syncRunning = false;
    bool m_fullSyncRequested = false;
    bool m_initialSyncPending = false;
    QDateTime m_lastSyncTime;
    bool m_reauthenticationPending = false;
    QList<ZRLocalUserInformation> m_pendingEvents;

    ZRDatabase* m_pDatabase = nullptr;
    // The maintenance or user-id query under way.
    QPointer<ZRCloudReply> m_pQuery;
    // The ping of the synchronisation under way, until it is answered or the
    // synchronisation fails.
    QPointer<ZRCloudReply> m_pPing;
    QDateTime m_serverTime;
    // The download waits for the ping's answer.
    bool m_downloadAwaitsTime = false;
    bool m_succeeded = false;
    bool m_mediaWritesCounted = false;
    ZRSyncWatchdog m_watchdog;
    Question m_question;
};
