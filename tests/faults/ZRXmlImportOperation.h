#pragma once

#include "ZRFaultOperation.h"

class ZRFaultSnapshot;

// Imports an XML exchange document of 5,000 cards (text, multiple-choice with three
// options and explanations, cloze cards with their gaps) as a lesson into a category, as
// the import dialog does (ZRXMLImporter, whose reading runs the card texts through the
// hidden web page). The import is all or nothing: the database holds the category as it
// was or with the whole lesson, and the lesson once the import was acknowledged.
//
// An import of the document onto a state always writes the same rows, so prepare()
// imports it twice on a copy and keeps the three states, before and after each import,
// beside the sandbox: a round finds the first or the second of them, and its check
// compares with the next one without importing anything itself.
class ZRXmlImportOperation : public ZRFaultOperation
{
public:
    static constexpr int kCards = 5000;

    QString name() const override { return QStringLiteral("xml-import"); }
    QStringList steps() const override;
    bool needsWebEngine() const override { return true; }
    bool prepare(ZRFaultEnvironment& env) override;
    bool run(ZRFaultEnvironment& env, int round) override;
    void check(ZRFaultEnvironment& env, int round, const QStringList& acknowledged) override;

private:
    // The import on the open database; true when the importer reported it complete.
    static bool import();
};
