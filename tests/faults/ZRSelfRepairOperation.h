#pragma once

#include "ZRFaultOperation.h"

// Runs the self-repair on a database of 1,000 cards in which every condition the repairs
// mend occurs many times. Each repair is one statement that commits by itself, so after
// any disturbance the database holds the state reached by running the repair statements
// in their order, each either whole or not at all; after a kill they are a leading run of
// that order. The next self-repair completes the rest.
class ZRSelfRepairOperation : public ZRFaultOperation
{
public:
    // split (for the harness's check of itself): each repair statement runs in two halves
    // that commit apart, as a repair that went through its rows in batches would.
    explicit ZRSelfRepairOperation(bool split = false) : m_split(split) {}

    QString name() const override;
    QStringList steps() const override;
    bool prepare(ZRFaultEnvironment& env) override;
    bool run(ZRFaultEnvironment& env, int round) override;
    void check(ZRFaultEnvironment& env, int round, const QStringList& acknowledged) override;

private:
    bool m_split;
};
