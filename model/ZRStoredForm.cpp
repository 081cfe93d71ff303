#include "ZRStoredForm.h"

#include "ZRCardHtmlConverter.h"

#include <QTextDocumentFragment>

bool ZRStoredForm::trivialForm(const QString& html, Kind kind, QString& stored)
{
    if (kind != OptionText) {
        if (!html.isEmpty()) {
            return false;
        }
        stored = html;
        return true;
    }
    // A text that holds only an object (a picture, a formula) is not empty: its object
    // stands in the plain text as an object replacement character.
    if (!QTextDocumentFragment::fromHtml(html).toPlainText().isEmpty()) {
        return false;
    }
    stored.clear();
    ZRCardHtmlConverter::instance()->replaceBodyWithDiv(stored);
    return true;
}

bool ZRStoredForm::isKept(const QString& html, Kind kind) const
{
    return m_kind == kind && m_html == html;
}

void ZRStoredForm::keep(const QString& html, Kind kind, const QString& stored) const
{
    m_html = html;
    m_kind = kind;
    m_stored = stored;
}

QString ZRStoredForm::of(const QString& html, Kind kind) const
{
    if (isKept(html, kind)) {
        return m_stored;
    }
    QString stored;
    if (!trivialForm(html, kind, stored)) {
        stored = html;
        ZRCardHtmlConverter::instance()->prepareHtmlForStorage(stored, kind == VocabularyText,
                                                               true);
    }
    keep(html, kind, stored);
    return stored;
}

void ZRStoredForm::collect(const QString& html, Kind kind, QVector<Pending>& pending) const
{
    if (isKept(html, kind)) {
        return;
    }
    QString stored;
    if (trivialForm(html, kind, stored)) {
        keep(html, kind, stored);
        return;
    }
    pending.append(Pending{this, html, kind});
}
