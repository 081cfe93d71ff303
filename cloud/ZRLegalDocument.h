#pragma once

#include <QMetaType>
#include <QString>

// One legal document as the cloud service delivers it: the language id (1 "de",
// 2 "en", 3 "pt"), the kind (ZRLegalDocumentKind) and the HTML text.
struct ZRLegalDocument
{
    int language = 0;
    int kind = 0;
    QString text;

    ZRLegalDocument() = default;
    ZRLegalDocument(int languageId, int documentKind, const QString& documentText)
        : language(languageId), kind(documentKind), text(documentText)
    {}

    bool operator==(const ZRLegalDocument& other) const
    {
        return language == other.language && kind == other.kind && text == other.text;
    }
};

Q_DECLARE_METATYPE(ZRLegalDocument)
