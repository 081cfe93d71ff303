#pragma once

#include <QString>

// The plain text of one card text as the one who made its HTML has it (an importer that
// built the HTML from the plain text), kept with the HTML it belongs to, so the store does
// not derive it again. It answers only while the text is exactly that HTML: a text changed
// in any way (edited, made inert, replaced) has its plain text derived again.
class ZRHandedPlainText
{
public:
    void hand(const QString& html, const QString& plain)
    {
        m_html = html;
        m_plain = plain;
        m_handed = true;
    }

    // True, with the handed plain text, when html is the text it was handed with.
    bool answers(const QString& html, QString& plain) const
    {
        // Comparing a text with itself (the held text is the handed one) is immediate.
        if (!m_handed || m_html.size() != html.size() || m_html != html) {
            return false;
        }
        plain = m_plain;
        return true;
    }

private:
    QString m_html;
    QString m_plain;
    bool m_handed = false;
};
