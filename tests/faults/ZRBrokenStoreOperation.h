#pragma once

#include "ZRFaultOperation.h"

// Stores 50 cards the wrong way, for the harness's check of itself: the harness must
// find the fault at some of its points.
//  - Unguarded: each card in a statement of its own, no transaction; a disturbance in
//    the middle leaves half of the cards.
//  - EarlyAcknowledgement: one transaction, but the step is acknowledged before the
//    commit; a disturbance before the commit loses an acknowledged step.
//  - ProfileRewritten: one transaction, acknowledged after its commit, but the learner's
//    profile in the settings is written anew around it (its database path removed
//    before, put back after); a disturbance in between loses the profile, which the
//    check of every operation must report as lost data, not as a check that crashed.
class ZRBrokenStoreOperation : public ZRFaultOperation
{
public:
    enum class Fault
    {
        Unguarded,
        EarlyAcknowledgement,
        ProfileRewritten
    };

    explicit ZRBrokenStoreOperation(Fault fault) : m_fault(fault) {}

    QString name() const override;
    QStringList steps() const override;
    bool prepare(ZRFaultEnvironment& env) override;
    bool run(ZRFaultEnvironment& env, int round) override;
    void check(ZRFaultEnvironment& env, int round, const QStringList& acknowledged) override;

private:
    Fault m_fault;
};
