#pragma once

#include "ZRImportOperation.h"

// Imports an XML exchange document of 5,000 cards (text, multiple-choice with three
// options and explanations, cloze cards with their gaps) as a lesson, as the import
// dialog does (ZRXMLImporter, whose reading runs the card texts through the hidden web
// page).
class ZRXmlImportOperation : public ZRImportOperation
{
public:
    QString name() const override { return QStringLiteral("xml-import"); }
    bool needsWebEngine() const override { return true; }

protected:
    bool writeInput() override;
    bool importInto(int categoryId) override;
};
