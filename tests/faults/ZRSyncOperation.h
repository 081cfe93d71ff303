#pragma once

#include "ZRFaultOperation.h"

#include <memory>

class ZRCloudTestServer;

// A whole synchronisation (ZRSyncService: maintenance query, user id, pre-sync, download
// and upload) of 10,000 cards in 10 lessons of a category against the local cloud test
// server, which runs beside each process of a point with its store in the sandbox, so the
// store goes on from round to round as the learner's database does.
//  - Upload: every object is new and changed on this computer, the account is empty.
//  - Download: the account holds the objects (another device uploaded them), the
//    learner's database is empty.
// A run acknowledges "synced" when the service reports success. Besides being killed and
// running on a full disk, a run meets the server dropping or stalling one of its requests.
//
// The check reads the learner's database through the program's path and the server's
// store as the server left it (after the process that served the run has ended), and
// finds, for each kind:
//  - every object of the learner's database before the round still there, and no other;
//  - no object twice on the server, and none twice in the learner's database;
//  - no object on the server that the learner's copy of it does not know by its cloud
//    id (the next synchronisation would make it twice);
//  - every object whose changed flag is clear on the server with its cloud id: a flag is
//    cleared only for what the server confirmed, so the next sync sends the rest again;
//  - the sync time stored only when every object of the server is in the database, since
//    the next sync asks only for what changed after it;
//  - after "synced", every object in both places (a flag the sync could not clear only
//    sends the object once more).
class ZRSyncOperation : public ZRFaultOperation
{
public:
    enum class Direction
    {
        Upload,
        Download
    };

    static constexpr int kCards = 10000;
    static constexpr int kLessons = 10;

    explicit ZRSyncOperation(Direction direction);
    ~ZRSyncOperation() override;

    QString name() const override;
    QStringList steps() const override;
    QStringList faults() const override;
    bool needsGui() const override { return true; }
    bool prepare(ZRFaultEnvironment& env) override;
    bool setUpRun(ZRFaultEnvironment& env, int round) override;
    bool run(ZRFaultEnvironment& env, int round) override;
    void check(ZRFaultEnvironment& env, int round, const QStringList& acknowledged) override;

private:
    // The server of this process in the sandbox's cloud folder, once the one of an
    // earlier process there has ended; null, with a warning, when it does not start.
    static std::unique_ptr<ZRCloudTestServer> startServer();
    // The learner's account and this computer as its device on the server.
    static bool addAccount(ZRCloudTestServer& server);
    // The objects of the account on the server (Download), through its control calls.
    static bool seedServer(ZRCloudTestServer& server);
    // The objects in the learner's open database (Upload), new and changed.
    static bool writeLocalObjects();

    Direction m_direction;
    std::unique_ptr<ZRCloudTestServer> m_pServer;
};
