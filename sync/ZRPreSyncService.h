#pragma once

#include "ZRCloudReply.h"
#include "ZRErrorObj.h"
#include "ZRSyncIdMaps.h"

#include <QObject>
#include <QPointer>
#include <QString>

class ZRDatabase;

// Tells the cloud service, before anything is downloaded, which categories, lessons,
// cards and media the learner deleted on this computer since they were last reported,
// so that the download does not bring them back. The sync orchestrator runs it once the
// learner's user id has been answered and goes on with the download on
// signalObjectsDeleted().
//
// start() collects the deleted rows that have a cloud id (ZRDatabase::
// loadChangedAndDeletedObjects) into the report, by kind key, and each reported row
// into the register with the change time it had when it was read. With something to
// report it sends the report in one request (predeleteObjectsOnServer) and waits for the
// answer; otherwise slotObjectsPreDeleted() runs at once. Once the server has taken the
// report, slotObjectsPreDeleted() clears the changed flags of the registered rows (a row
// edited meanwhile keeps its flag) and emits signalObjectsDeleted().
//
// A run ends with exactly one of signalObjectsDeleted() and signalPreSyncFailed(text).
// It fails when the deletions cannot be read or when the server refuses the report (an
// error of this run's request, marked handled and shown); the text is for the learner,
// the changed flags stay set and the same rows are reported by the next run. Answers and
// errors of other callers' requests are left alone.
//
// GUI thread only. The orchestrator keeps one instance for its lifetime.
class ZRPreSyncService : public QObject
{
    Q_OBJECT
public:
    explicit ZRPreSyncService(QObject* parent = nullptr);
    ~ZRPreSyncService() override;

    // The facade the run reads and writes; the process's facade (getDatabase()) when
    // none was set.
    void setDatabase(ZRDatabase* database) { m_pDatabase = database; }

    // Starts a run; ignored (logged) while one waits for the server.
    void start();
    bool isWaiting() const { return m_waiting; }

    // The report and the register of the last run, as sent.
    const ZRDeletedSyncObjectsMap& report() const { return m_report; }
    const ParameterizedMultiMap& registeredRows() const { return m_register; }

signals:
    void signalObjectsDeleted();
    void signalPreSyncFailed(QString message);

public slots:
    // The server has taken the report.
    void slotObjectsPreDeleted();

private slots:
    void slotReportTaken();
    void slotHandleError(ErrorObject* error);

private:
    ZRDatabase* database() const;
    void fail(const QString& logLine);
    void stopWaiting();

    ZRDeletedSyncObjectsMap m_report;
    ParameterizedMultiMap m_register;
    ZRDatabase* m_pDatabase = nullptr;
    QPointer<ZRCloudReply> m_pRequest;
    bool m_waiting = false;
};
