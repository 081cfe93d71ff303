#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class ZRFaultEnvironment;

// One operation of the program that the fault harness ends at random points. Each runs in
// the fault driver program, in a sandbox the harness prepared:
//  - prepare() builds the state every run starts from, once per harness run; each point
//    then starts from a copy;
//  - run() does round `round` of the operation as the program does it, and acknowledges
//    each step the program reported done (env.acknowledge), in the order of steps();
//  - check() looks at the sandbox after a run of that round ended, however it ended,
//    given the steps the run acknowledged, and reports what it finds wrong (env.fail).
//    It opens the database through the program's path, checks the file, that every
//    acknowledged step is there in full and that no half of an operation is visible.
// Round 1 is the run the harness disturbs; round 2 is the next run of the same operation,
// undisturbed, which must acknowledge every step and pass its check too.
class ZRFaultOperation
{
public:
    virtual ~ZRFaultOperation();

    // The name on the harness's command line and in its reports.
    virtual QString name() const = 0;
    // The steps an undisturbed run acknowledges, in their order.
    virtual QStringList steps() const = 0;
    // The disturbances that fit the operation, by the harness's names (ZRFault): every
    // operation is killed after a statement, after a delay or while its database's journal
    // grows, and runs on a full disk; one that talks to the cloud adds "drop-connection"
    // and "stall-connection", reports the requests of its run (env.report("requests", n))
    // and arms env.serverFault() on its local test server before it syncs; its check then
    // sees Disturbance::ConnectionLost.
    virtual QStringList faults() const;
    // Whether the operation needs a GUI application (fonts, for example); the driver then
    // runs on the offscreen platform.
    virtual bool needsGui() const { return false; }
    // Whether the operation needs Qt WebEngine (the hidden page of the XML exchange); the
    // driver then runs a widget application on the offscreen platform, set up as
    // WebEngine asks.
    virtual bool needsWebEngine() const { return false; }

    virtual bool prepare(ZRFaultEnvironment& env) = 0;
    // Called in the run's process before its fault is armed: sets up what the fault must
    // not hit because it is no part of the program (the local test server beside it);
    // false ends the run as failed.
    virtual bool setUpRun(ZRFaultEnvironment& env, int round);
    virtual bool run(ZRFaultEnvironment& env, int round) = 0;
    virtual void check(ZRFaultEnvironment& env, int round, const QStringList& acknowledged) = 0;

    // Every operation the harness covers, in the order it runs them. Checks of the
    // harness itself (operations that are broken on purpose) are listed apart.
    static const std::vector<QString>& names();
    static const std::vector<QString>& selfTestNames();
    // The operation of that name (covered or self-test); null for an unknown name.
    static std::unique_ptr<ZRFaultOperation> create(const QString& name);

protected:
    // The start of a prepare(): the learner of env as a local user with the registration
    // id of round 0, and a new database of the current schema (with the default options),
    // open on the facade's connection. False when the program fails to make it.
    static bool createLearnerDatabase(ZRFaultEnvironment& env);
    // The start of a run(): the learner's database opened as the program does when the
    // learner signs in (initDatabaseConnection, then updateDatabase unless `upgrade` is
    // false). False when the program fails to open it.
    static bool openLearnerDatabase(ZRFaultEnvironment& env, bool upgrade = true);
};
