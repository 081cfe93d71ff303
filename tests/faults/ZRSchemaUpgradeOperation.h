#pragma once

#include "ZRFaultOperation.h"

// Opens a database of 1,000 cards that an earlier version of the program left: in the
// earlier file format (4,000 key derivation rounds) and at schema version 0. The opening
// migrates the file to the current format, the update runs the schema scripts up to the
// current version. Each script lands whole or not at all together with its version, the
// migration leaves the file in one format or the other, and no row is lost.
class ZRSchemaUpgradeOperation : public ZRFaultOperation
{
public:
    QString name() const override { return QStringLiteral("schema-upgrade"); }
    QStringList steps() const override;
    bool prepare(ZRFaultEnvironment& env) override;
    bool run(ZRFaultEnvironment& env, int round) override;
    void check(ZRFaultEnvironment& env, int round, const QStringList& acknowledged) override;
};
