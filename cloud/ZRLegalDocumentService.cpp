#include "ZRLegalDocumentService.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZREnumMapping.h"
#include "ZRSettingsService.h"

#include <QFile>

ZRLegalDocumentService* ZRLegalDocumentService::instance()
{
    static ZRLegalDocumentService s_instance;
    return &s_instance;
}

ZRLegalDocumentService::ZRLegalDocumentService(QObject* parent) : QObject(parent) {}

void ZRLegalDocumentService::setLegalDocuments(const QList<ZRLegalDocument>& documents)
{
    m_documents.clear();
    for (int kind : {GENERAL_ACCOUNT_TERMS_AND_CONDITIONS, PRIVACY_POLICY, WITHDRAWAL_POLICY}) {
        m_documents.insert(kind, QMap<int, QByteArray>());
    }
    for (const ZRLegalDocument& document : documents) {
        if (!m_documents.contains(document.kind)) {
            continue;
        }
        m_documents[document.kind].insert(document.language, document.text.toUtf8());
    }
}

QString ZRLegalDocumentService::getLegalDocument(int kind) const
{
    return QString::fromUtf8(m_documents.value(kind).value(currentLanguageId()));
}

void ZRLegalDocumentService::loadLegalText(int kind, QString& text) const
{
    if (kind == LICENSE_AGREEMENT) {
        QFile resource(QStringLiteral(":textresources/license_") +
                       ZRSettingsService::getLanguage());
        text =
            resource.open(QIODevice::ReadOnly) ? QString::fromUtf8(resource.readAll()) : QString();
        return;
    }
    // False when no document of the kind is stored (or it is unreadable): the text is
    // then left as the caller had it.
    static_cast<void>(getDatabase()->loadLegalDocumentText(currentLanguageId(), kind, text));
}

int ZRLegalDocumentService::currentLanguageId()
{
    return ZREnumMapping::instance().languageNumber(ZRSettingsService::getLanguage());
}
