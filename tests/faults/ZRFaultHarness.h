#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

struct ZRFaultCalibration;

// One disturbance of a run: what ends it and where.
struct ZRFault
{
    enum class Kind
    {
        // SIGKILL right after the n-th SQL statement of the run (the driver's test hook).
        KillAfterStatement,
        // SIGKILL from the harness a number of microseconds after the run began.
        KillAfterDelay,
        // Every file of the process limited to a number of bytes (RLIMIT_FSIZE, SIGXFSZ
        // ignored): writes past it fail as on a full disk.
        DiskFull,
        // SIGKILL while a transaction whose journal holds at least a number of bytes writes
        // its pages into a database of the learner's (after its journal is on disk, before
        // it is removed): inside a statement that writes much (a large commit, a re-key,
        // a migration), where no statement count reaches.
        KillInJournal,
        // The local test server drops the connection of the n-th request the run sends
        // (for operations that talk to the cloud).
        DropConnection,
        // The local test server answers the n-th request only after the client gave up
        // waiting.
        StallConnection
    };

    Kind kind = Kind::KillAfterStatement;
    qint64 value = 0;

    // The names the fault driver gives the kinds ("kill-after-statement",
    // "kill-after-delay", "disk-full", "kill-in-journal", "drop-connection",
    // "stall-connection"); false for a name the harness does not know.
    static QString kindName(Kind kind);
    static bool kindOfName(const QString& name, Kind* pKind);
    // The fault a seed gives: one of the operation's kinds, at a point within the figures
    // of an undisturbed run.
    static ZRFault fromSeed(quint64 seed, const ZRFaultCalibration& figures);
    QString describe() const;
    // The driver's options that arm it; empty for a delay.
    QStringList driverArguments() const;
    // The delay before the harness kills the run; -1 for the other kinds.
    qint64 killDelay() const;
    // The driver's name of the disturbance, for the check.
    QString disturbance() const;
};

// The disturbances that fit an operation and what an undisturbed run of it measured.
struct ZRFaultCalibration
{
    QList<ZRFault::Kind> kinds;
    qint64 statements = 0;
    qint64 microseconds = 0;
    qint64 largestFile = 0;
    // The requests to the local test server (reported by operations that send any).
    qint64 requests = 0;
};

// How one point went.
struct ZRFaultPointResult
{
    QString operation;
    quint64 seed = 0;
    ZRFault fault;
    // What the disturbed run acknowledged and how it ended.
    QStringList acknowledged;
    QString end;
    // "<finding> <text>": lost, damaged, half, other or next-run.
    QStringList problems;
    // The point's folder, kept when the point failed or when asked to.
    QString folder;
    // For a failed point: the last lines its logs end with (the children's output and
    // the errors the program logged), since a CI run removes the folder.
    QStringList details;

    bool passed() const { return problems.isEmpty(); }
    // The findings of the problems, for the summary.
    QStringList findings() const;
};

// The fault harness: runs an operation of the fault driver in a child process, disturbs
// it at a point a seed chooses, and checks what it left.
//
// For each operation it first prepares a sandbox (the learner, the database, settings)
// and runs the operation once undisturbed, which measures its statements, its time and
// its largest file and checks that the checks accept an undisturbed run. Every point then
// starts from a copy of that sandbox: round 1 runs disturbed and is checked; round 2, the
// next run of the same operation, runs undisturbed and must succeed and pass its check.
// Before each round the sandbox is copied, so the checks can compare with the state the
// round found.
class ZRFaultHarness
{
public:
    // driver: the fault driver program; workFolder: where the sandboxes go.
    ZRFaultHarness(const QString& driver, const QString& workFolder);

    const QString& error() const { return m_error; }

    // The operations the driver covers, or its self-tests.
    QStringList operations(bool selfTests = false);

    // Prepares the operation's sandbox and measures an undisturbed run; false (see
    // error()) when either fails.
    bool prepare(const QString& operation);
    ZRFaultCalibration calibration(const QString& operation) const;
    // Limits the faults of a prepared operation to one kind (the harness's checks of
    // itself use it).
    void restrictFaults(const QString& operation, ZRFault::Kind kind);

    // The seed of point `index` of an operation in a harness run with the base seed.
    static quint64 pointSeed(quint64 baseSeed, const QString& operation, int index);
    ZRFault faultFor(const QString& operation, quint64 seed) const;

    // Runs one point (the operation must be prepared). Its folder is removed when it
    // passed, unless keepFolder.
    ZRFaultPointResult runPoint(const QString& operation, quint64 seed, bool keepFolder = false);
    // Runs the points on `jobs` threads at once; progress is called for each as it ends
    // (from those threads, one at a time). The results come in the order of the seeds.
    QList<ZRFaultPointResult>
    runPoints(const QString& operation, const QList<quint64>& seeds, int jobs,
              const std::function<void(const ZRFaultPointResult&)>& progress = {});

    // The command that replays a point, run from the source tree.
    static QString replayCommand(const QString& operation, quint64 seed);
    static QString seedText(quint64 seed);
    // A seed written as seedText writes it (or in decimal); 0 when it does not read.
    static quint64 parseSeed(const QString& text);

private:
    QString templateFolder(const QString& operation) const;
    // The children's environment: the sandbox's folders, and the folder of what the
    // operation's preparation keeps for all of its points (ZR_FAULT_PREPARED; none for
    // the list of operations).
    QStringList environmentFor(const QString& sandbox, const QString& operation = QString()) const;
    static bool makeSandbox(const QString& sandbox);
    static bool copyFolder(const QString& from, const QString& to);
    // Copies the template's sandbox; the settings name the learner's files by absolute
    // paths, which then lead into the copy.
    static bool copySandbox(const QString& from, const QString& to);

    QString m_driver;
    QString m_workFolder;
    QString m_error;
    QHash<QString, ZRFaultCalibration> m_calibrations;
};
