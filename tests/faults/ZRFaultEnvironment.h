#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QTemporaryDir;
class ZRFaultSnapshot;

// What an operation sees inside the fault driver program: the learner whose database it
// works on, the channel on which it acknowledges each step the program reported done, and
// the shared parts of the checks after a run.
//
// The harness starts the driver in a sandbox of its own (HOME, XDG folders), so the
// program's own paths (the settings file, ~/.Mindorra/Profiles) lie inside it. The
// acknowledgements go to the file descriptor the harness names in ZR_FAULT_ACK_FD (a
// pipe), one line each, so that an acknowledgement written before the process died
// reaches the harness whatever killed it; without that variable they go to standard
// output.
class ZRFaultEnvironment
{
public:
    // What a check found wrong, for the harness's summary.
    enum class Finding
    {
        Damaged, // the file does not open through the program's path or fails its check
        Lost,    // a step the program acknowledged is not (all) there
        Half,    // a state that no undisturbed run passes through: half of an operation
        Other    // anything else a check could not accept
    };

    // What disturbed the run being checked.
    enum class Disturbance
    {
        None,          // nothing: the run ended by itself
        Killed,        // SIGKILL, after a statement or a delay (the run may have ended before)
        DiskFull,      // every file of the process was limited to a size
        ConnectionLost // the local test server dropped or stalled a request of the run
    };

    // The fault of the local test server's connection the harness chose for a run of an
    // operation that talks to the cloud.
    struct ConnectionFault
    {
        enum class Kind
        {
            None,
            Drop, // the request's connection closed without an answer
            Stall // the request answered only after a delay
        };
        Kind kind = Kind::None;
        // The request it hits, counting from 1 in the order the run sends them.
        int request = 0;
    };

    ZRFaultEnvironment();
    ~ZRFaultEnvironment();

    // The learner every operation works for.
    static QString userName();
    // The registration id the learner has after round `round` of an operation that
    // changes it; round 0 is the id the prepared sandbox starts with.
    static QString registrationId(int round);
    // The fixed time of the model clock in every driver process, so that undisturbed
    // runs write the same rows.
    static QDateTime clockTime();

    // The learner's database file in the sandbox.
    static QString databasePath();
    // A file in the folder where prepare() keeps what every point of the operation reads
    // and none changes (beside the template, never copied into a point's sandbox).
    static QString preparedPath(const QString& name);
    // The sandbox as it was before the round being checked: a copy with the same layout
    // (empty outside a check).
    QString beforeFolder() const { return m_beforeFolder; }
    void setBeforeFolder(const QString& folder) { m_beforeFolder = folder; }
    // A path of the sandbox (below its root) mapped into the copy of beforeFolder().
    QString beforePath(const QString& path) const;

    Disturbance disturbance() const { return m_disturbance; }
    void setDisturbance(Disturbance disturbance) { m_disturbance = disturbance; }

    // Run side of an operation that talks to the local test server: the connection fault
    // to arm (none on an undisturbed run), and the same as a fault object of the server's
    // "POST faults" control call (tools/cloudserver/README.md): the request-th request
    // matching requestPath (all requests when empty) dropped, three times over, since Qt
    // sends a request once more when a reused connection closes before its answer began;
    // or answered after stallMilliseconds, which the operation makes longer than its
    // client waits. Empty without a fault. Such an operation reports the requests of its
    // undisturbed run as the figure "requests" (report()), from which the harness draws
    // the request.
    const ConnectionFault& connectionFault() const { return m_connectionFault; }
    void setConnectionFault(const ConnectionFault& fault) { m_connectionFault = fault; }
    QJsonObject serverFault(int stallMilliseconds, const QString& requestPath = QString()) const;

    // Run side: one step the program reported done, and the calibration's figures.
    void acknowledge(const QString& step);
    void report(const QString& name, qint64 value);
    // Writes a line to the harness as it stands.
    void send(const QString& line);

    // Check side.
    void fail(Finding finding, const QString& text);
    bool hasFailed() const { return m_failures > 0; }

    // Opens the learner's database as the program does when the learner signs in
    // (initDatabaseConnection and updateDatabase on the facade); false, after a Damaged
    // finding, when that fails.
    bool openAsProgram();
    // Opens the learner's database through openAsProgram(), checks its integrity, takes
    // what the run left with `take` and closes it again. False, after a Damaged finding,
    // when the database does not open or its tables do not read (an integrity check that
    // fails is a finding too, but the snapshot is still taken and compared).
    bool observeAsProgram(const std::function<ZRFaultSnapshot()>& take, ZRFaultSnapshot* pObserved);
    // Opens a database file with key material on the facade's connection, as the tests do
    // (no settings, no recovery); false, with a warning, when it fails.
    static bool openFile(const QString& path, const QString& keyMaterial);
    static void close();
    // Check side: opens a copy of the learner's database as the round found it (in
    // beforeFolder()), in a scratch folder that lives as long as the environment, with
    // the learner's key material, on the facade's connection: where a check runs the
    // operation undisturbed for the states it passes through. False, after an Other
    // finding, when the copy cannot be made or does not open.
    bool openReferenceCopy();
    // The facade's connection.
    static QSqlDatabase connection();
    // Whether PRAGMA integrity_check answers ok on the connection; a Damaged finding
    // naming its answer otherwise.
    bool checkIntegrity(const QSqlDatabase& db, const QString& what);
    // The first column of the first row; invalid when the statement fails.
    static QVariant value(const QSqlDatabase& db, const QString& statement);
    // On a replay (ZR_FAULT_KEEP_STATES set), writes a state a check compared into the
    // point's folder as "state-<name>.txt", for a look at what differs.
    static void keepState(const QString& name, const QStringList& lines);

    // The learner's key material now.
    static QString keyMaterial();

private:
    int m_ackDescriptor = -1;
    int m_failures = 0;
    QString m_beforeFolder;
    Disturbance m_disturbance = Disturbance::None;
    ConnectionFault m_connectionFault;
    std::unique_ptr<QTemporaryDir> m_pScratch;
};
