#pragma once

#include "ZRFaultOperation.h"

#include <functional>

// Imports a delimited text file of 5,000 records (text cards and multiple-choice cards
// with explanations) into a new lesson, as the import page does (ZRCsvFileImporter). The
// import is all or nothing: the database holds the category as it was or with the whole
// lesson, and the lesson once the import was acknowledged.
class ZRCsvImportOperation : public ZRFaultOperation
{
public:
    static constexpr int kRecords = 5000;

    QString name() const override { return QStringLiteral("csv-import"); }
    QStringList steps() const override;
    bool needsGui() const override { return true; }
    bool prepare(ZRFaultEnvironment& env) override;
    bool run(ZRFaultEnvironment& env, int round) override;
    void check(ZRFaultEnvironment& env, int round, const QStringList& acknowledged) override;

private:
    // The import of the round on the open database; true when the importer reported it
    // complete.
    static bool import(int round);
};
