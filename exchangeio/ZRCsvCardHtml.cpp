#include "ZRCsvCardHtml.h"

#include "ZRFileCard.h"

#include <QTextDocumentFragment>

#include <algorithm>

namespace {
const QString kPlaceholder = QStringLiteral("%1");
const QString kBodyStart = QStringLiteral("</style></head><body");

bool staysAsItIs(char16_t unit)
{
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
           (unit >= u'0' && unit <= u'9');
}

// Whether reading the character's reference back changes it: Qt drops a carriage return,
// reads C1 controls as Windows-1252 characters, and its plain text writes a no-break space
// as a blank and the separators as line feeds.
bool changesWhenRead(QChar c)
{
    const char16_t unit = c.unicode();
    return unit == u'\r' || (unit >= 0x80 && unit <= 0xa0) || unit == 0x2028 || unit == 0x2029 ||
           unit == 0xfdd0 || unit == 0xfdd1;
}

void appendReference(QString& out, uint codePoint)
{
    static const char digits[] = "0123456789abcdef";
    char buffer[8];
    int length = 0;
    do {
        buffer[length++] = digits[codePoint & 0xf];
        codePoint >>= 4;
    } while (codePoint != 0);
    out.append(QLatin1String("&#x"));
    while (length > 0) {
        out.append(QLatin1Char(buffer[--length]));
    }
    out.append(QLatin1Char(';'));
}
} // namespace

ZRCsvCardHtml::ZRCsvCardHtml(const QFont& font)
{
    QString page = QTextDocumentFragment::fromPlainText(kPlaceholder).toHtml();
    page.remove(QLatin1Char('\n'));
    const int bodyStart = page.indexOf(kBodyStart);
    if (bodyStart >= 0) {
        page.insert(bodyStart + kBodyStart.size(),
                    QStringLiteral(" style=\" font-family:'%1'; font-size:%2pt; font-weight:400; "
                                   "font-style:normal;\"")
                        .arg(font.family(), QString::number(font.pointSizeF(), 'g', 6)));
    }
    page.remove(QStringLiteral("<!--StartFragment-->"));
    page.remove(QStringLiteral("<!--EndFragment-->"));
    const int placeholder = page.indexOf(kPlaceholder);
    if (placeholder < 0) {
        m_head = page;
        return;
    }
    m_head = page.left(placeholder);
    m_tail = page.mid(placeholder + kPlaceholder.size());
}

QString ZRCsvCardHtml::toHtml(const QString& text) const
{
    const QString escaped = escape(text);
    QString html;
    html.reserve(m_head.size() + escaped.size() + m_tail.size());
    html.append(m_head).append(escaped).append(m_tail);
    return html;
}

QString ZRCsvCardHtml::plainText(const QString& text) const
{
    if (std::any_of(text.cbegin(), text.cend(), changesWhenRead)) {
        return ZRFileCard::plainTextOf(toHtml(text));
    }
    return text;
}

QString ZRCsvCardHtml::escape(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        const char16_t unit = c.unicode();
        if (staysAsItIs(unit)) {
            out.append(c);
        } else if (unit == u'\n') {
            out.append(QLatin1String("<br/>"));
        } else if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            appendReference(out, QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            // Lone surrogates included: each unit as it stands.
            appendReference(out, unit);
        }
    }
    return out;
}
