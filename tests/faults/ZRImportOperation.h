#pragma once

#include "ZRFaultOperation.h"

// An import of 5,000 cards as a lesson into a category of the learner that already holds
// a lesson no import may touch, all or nothing: the database holds the category as it
// was or with the whole lesson, and the lesson once the import was acknowledged.
//
// An import of the same input onto a state always writes the same rows, so prepare()
// writes the input, imports it twice on a copy of the database and keeps the three
// states, before and after each import, beside the template
// (ZRFaultEnvironment::preparedPath): a round finds the first or the second of them, and
// its check compares with the next one without importing anything itself.
class ZRImportOperation : public ZRFaultOperation
{
public:
    static constexpr int kCards = 5000;

    QStringList steps() const override;
    bool prepare(ZRFaultEnvironment& env) override;
    bool run(ZRFaultEnvironment& env, int round) override;
    void check(ZRFaultEnvironment& env, int round, const QStringList& acknowledged) override;

protected:
    // The input of the import: a file of preparedPath(), read by every point.
    virtual bool writeInput() = 0;
    // The import into the category on the open database; true when the importer
    // reported it complete.
    virtual bool importInto(int categoryId) = 0;

private:
    bool import();
};
