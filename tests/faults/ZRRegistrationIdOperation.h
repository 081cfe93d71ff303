#pragma once

#include "ZRFaultOperation.h"

// Changes the learner's registration id, which re-keys the database of 1,000 cards
// (ZRDatabase::changeRegistrationID). Whatever point the process dies at, the next opening
// reads every row and leaves the file keyed with the id that is stored: the old id or the
// new one, and the new one once the change was acknowledged.
class ZRRegistrationIdOperation : public ZRFaultOperation
{
public:
    QString name() const override { return QStringLiteral("registration-id"); }
    QStringList steps() const override;
    bool prepare(ZRFaultEnvironment& env) override;
    bool run(ZRFaultEnvironment& env, int round) override;
    void check(ZRFaultEnvironment& env, int round, const QStringList& acknowledged) override;
};
