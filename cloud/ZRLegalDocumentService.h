#pragma once

#include "ZRLegalDocument.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

// The texts of the four legal documents (ZRLegalDocumentKind: 0 licence agreement,
// 1 general account terms and conditions, 2 withdrawal policy, 3 privacy policy) in the
// program language, from three sources:
//  - the latest documents downloaded from the cloud service (getLatestLegalDocuments),
//    kept in memory here and read with getLegalDocument (the registration page);
//  - the documents the learner still has to confirm, which the REST service stores in
//    the user's database when the legal check says they are not confirmed, read with
//    loadLegalText for kinds 1 to 3 (the legals-changed dialog);
//  - the licence agreement built into the program (":textresources/license_<code>"),
//    read with loadLegalText for kind 0 (the about dialog).
// There is no fallback to another language. GUI thread only.
class ZRLegalDocumentService : public QObject
{
    Q_OBJECT
public:
    // The process-wide service, built on first use.
    static ZRLegalDocumentService* instance();

    explicit ZRLegalDocumentService(QObject* parent = nullptr);

    // Replaces the downloaded set; documents of kinds other than 1, 2 and 3 are skipped,
    // and a later document of one kind and language replaces an earlier one.
    void setLegalDocuments(const QList<ZRLegalDocument>& documents);
    // The downloaded text of the kind in the program language; empty when there is none.
    QString getLegalDocument(int kind) const;
    // Kind 0: the built-in licence agreement of the program language (empty when the
    // resource cannot be read). Kinds 1 to 3: the stored document of the program
    // language; the text keeps its value when none is stored.
    void loadLegalText(int kind, QString& text) const;
    // The language id (1 "de", 2 "en", 3 "pt") of the program language; 0 for another.
    static int currentLanguageId();

private:
    QMap<int, QMap<int, QByteArray>> m_documents;
};
