#pragma once

#include "ZRImportOperation.h"

// Imports a delimited text file of 5,000 records (text cards and multiple-choice cards
// with explanations) as a lesson, as the import page does (ZRCsvFileImporter).
class ZRCsvImportOperation : public ZRImportOperation
{
public:
    QString name() const override { return QStringLiteral("csv-import"); }
    bool needsGui() const override { return true; }

protected:
    bool writeInput() override;
    bool importInto(int categoryId) override;
};
