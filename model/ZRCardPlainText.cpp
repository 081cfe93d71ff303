#include "ZRCardPlainText.h"

#include <QStringView>

namespace {

const QString kPreWrapRule = QStringLiteral("p, li { white-space: pre-wrap; }");

bool isInlineElement(QStringView name)
{
    static const QStringView names[] = {u"span",   u"b",   u"i",   u"u",    u"s", u"em",
                                        u"strong", u"sub", u"sup", u"font", u"a"};
    for (QStringView known : names) {
        if (name == known) {
            return true;
        }
    }
    return false;
}

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t unit = c.unicode();
    return (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9');
}

// A character of the text that Qt reads as something else or that this reader leaves to
// Qt: controls, the C1 range, the separators and frame marks Qt's plain text writes as
// line feeds, the object replacement character and surrogates.
bool isDeclinedCharacter(uint c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029 || c == 0xfdd0 ||
           c == 0xfdd1 || c == 0xfffc || (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff;
}

class Reader
{
public:
    explicit Reader(const QString& html) : m_html(html), m_size(html.size()) {}

    bool read(QString& plain)
    {
        m_plain.reserve(m_size / 4);
        while (m_pos < m_size) {
            const bool ok = m_html.at(m_pos) == QLatin1Char('<') ? readMarkup() : readText();
            if (!ok) {
                return false;
            }
        }
        if (m_inParagraph || m_inlineDepth != 0 || m_inHead) {
            return false;
        }
        plain = m_plain;
        return true;
    }

private:
    enum class Tag
    {
        Start,
        End
    };

    bool readMarkup()
    {
        const QStringView rest = QStringView(m_html).mid(m_pos);
        if (rest.startsWith(u"<!--")) {
            const int end = m_html.indexOf(QLatin1String("-->"), m_pos + 4);
            if (end < 0) {
                return false;
            }
            m_pos = end + 3;
            return true;
        }
        if (rest.startsWith(u"<!")) {
            // A document type, only before everything else.
            if (m_seenElement) {
                return false;
            }
            const int end = m_html.indexOf(QLatin1Char('>'), m_pos);
            if (end < 0) {
                return false;
            }
            m_pos = end + 1;
            return true;
        }
        m_seenElement = true;
        Tag kind = Tag::Start;
        ++m_pos;
        if (m_pos < m_size && m_html.at(m_pos) == QLatin1Char('/')) {
            kind = Tag::End;
            ++m_pos;
        }
        const int nameStart = m_pos;
        while (m_pos < m_size && isAsciiLetterOrDigit(m_html.at(m_pos))) {
            ++m_pos;
        }
        const QStringView name = QStringView(m_html).mid(nameStart, m_pos - nameStart);
        if (name.isEmpty()) {
            return false;
        }
        bool selfClosing = false;
        QStringView attributes;
        if (!readAttributes(kind, attributes, selfClosing)) {
            return false;
        }
        return kind == Tag::Start ? startElement(name, attributes, selfClosing) : endElement(name);
    }

    // Reads up to and over the '>' of the tag; quoted values may hold any character.
    bool readAttributes(Tag kind, QStringView& attributes, bool& selfClosing)
    {
        const int start = m_pos;
        QChar quote;
        for (; m_pos < m_size; ++m_pos) {
            const QChar c = m_html.at(m_pos);
            if (!quote.isNull()) {
                if (c == quote) {
                    quote = QChar();
                }
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                break;
            }
        }
        if (m_pos >= m_size) {
            return false;
        }
        attributes = QStringView(m_html).mid(start, m_pos - start).trimmed();
        ++m_pos;
        if (attributes.endsWith(QLatin1Char('/'))) {
            selfClosing = true;
            attributes.chop(1);
        }
        if (kind == Tag::End) {
            return attributes.trimmed().isEmpty() && !selfClosing;
        }
        // What changes how blanks are read or whether a text is shown at all is Qt's.
        return !attributes.contains(u"white-space", Qt::CaseInsensitive) &&
               !attributes.contains(u"display", Qt::CaseInsensitive);
    }

    bool startElement(QStringView name, QStringView attributes, bool selfClosing)
    {
        if (name == u"br") {
            if (!m_inParagraph) {
                return false;
            }
            if (m_emptyParagraph) {
                // The editor's empty line holds exactly one line break, which Qt drops.
                if (m_emptyLineBreakSeen) {
                    return false;
                }
                m_emptyLineBreakSeen = true;
                return true;
            }
            m_plain.append(QLatin1Char('\n'));
            m_paragraphHasContent = true;
            return true;
        }
        if (selfClosing && name != u"meta") {
            return false;
        }
        if (m_inHead) {
            if (name == u"meta") {
                return true;
            }
            if (name == u"style") {
                return readStyle();
            }
            if (name == u"title") {
                const QString end = QStringLiteral("</title>");
                if (!QStringView(m_html).mid(m_pos).startsWith(end)) {
                    return false;
                }
                m_pos += end.size();
                return true;
            }
            return false;
        }
        if (name == u"html") {
            return !m_inHtml && !m_inBody && m_blocks == 0 && (m_inHtml = true);
        }
        if (name == u"head") {
            return !m_seenHead && !m_inBody && m_blocks == 0 && (m_inHead = m_seenHead = true);
        }
        if (name == u"body") {
            return !m_inBody && m_blocks == 0 && (m_inBody = true);
        }
        if (name == u"p") {
            if (m_inParagraph || m_bodyClosed) {
                return false;
            }
            if (m_blocks++ > 0) {
                m_plain.append(QLatin1Char('\n'));
            }
            m_inParagraph = true;
            m_paragraphHasContent = false;
            m_emptyParagraph = attributes.contains(u"-qt-paragraph-type:empty");
            m_emptyLineBreakSeen = false;
            return true;
        }
        if (isInlineElement(name)) {
            if (!m_inParagraph || m_emptyParagraph) {
                return false;
            }
            ++m_inlineDepth;
            return true;
        }
        return false;
    }

    bool endElement(QStringView name)
    {
        if (name == u"p") {
            if (!m_inParagraph || m_inlineDepth != 0) {
                return false;
            }
            if (m_emptyParagraph ? !m_emptyLineBreakSeen : !m_paragraphHasContent) {
                return false;
            }
            m_inParagraph = false;
            return true;
        }
        if (isInlineElement(name)) {
            // Elements are not matched by name: Qt closes them by name, a page of ours
            // closes what it opened.
            if (m_inlineDepth == 0) {
                return false;
            }
            --m_inlineDepth;
            return true;
        }
        if (m_inParagraph) {
            return false;
        }
        if (name == u"head") {
            return m_inHead && !(m_inHead = false);
        }
        if (name == u"body") {
            return m_inBody && !(m_inBody = false) && (m_bodyClosed = true);
        }
        if (name == u"html") {
            return m_inHtml && !(m_inHtml = false);
        }
        return false;
    }

    // The head's style sheet: only the editor's pre-wrap rule.
    bool readStyle()
    {
        const int end = m_html.indexOf(QLatin1String("</style>"), m_pos);
        if (end < 0) {
            return false;
        }
        if (QStringView(m_html).mid(m_pos, end - m_pos).trimmed() != kPreWrapRule) {
            return false;
        }
        m_preWrap = true;
        m_pos = end + 8;
        return true;
    }

    bool readText()
    {
        if (!m_inParagraph) {
            // Between the tags of the page: blanks and line ends only, which Qt drops.
            for (; m_pos < m_size && m_html.at(m_pos) != QLatin1Char('<'); ++m_pos) {
                const QChar c = m_html.at(m_pos);
                if (c != QLatin1Char(' ') && c != QLatin1Char('\n') && c != QLatin1Char('\r') &&
                    c != QLatin1Char('\t')) {
                    return false;
                }
            }
            return true;
        }
        if (m_emptyParagraph) {
            return false;
        }
        bool lastWasBlank = true; // a blank at the start of a text counts as doubled
        while (m_pos < m_size && m_html.at(m_pos) != QLatin1Char('<')) {
            uint c = m_html.at(m_pos).unicode();
            if (c == '&') {
                if (!readReference(c)) {
                    return false;
                }
            } else {
                ++m_pos;
                if (QChar::isHighSurrogate(c) && m_pos < m_size &&
                    m_html.at(m_pos).isLowSurrogate()) {
                    c = QChar::surrogateToUcs4(static_cast<char16_t>(c),
                                               m_html.at(m_pos++).unicode());
                } else if (isDeclinedCharacter(c)) {
                    return false;
                }
            }
            const bool blank = c == ' ';
            if (blank && lastWasBlank && !m_preWrap) {
                // Qt collapses such blanks, or drops them beside a tag, depending on their
                // neighbours: that text is Qt's to read.
                return false;
            }
            lastWasBlank = blank;
            if (c == 0xa0) {
                // Qt's plain text writes the no-break space as a blank.
                c = ' ';
            }
            m_paragraphHasContent = true;
            if (c > 0xffff) {
                m_plain.append(QChar::highSurrogate(c));
                m_plain.append(QChar::lowSurrogate(c));
            } else {
                m_plain.append(QChar(static_cast<char16_t>(c)));
            }
        }
        return m_preWrap || !lastWasBlank || !m_paragraphHasContent;
    }

    // Reads the reference at m_pos into c; false for one this reader leaves to Qt.
    bool readReference(uint& c)
    {
        const int end = m_html.indexOf(QLatin1Char(';'), m_pos);
        if (end < 0 || end - m_pos > 10) {
            return false;
        }
        const QStringView body = QStringView(m_html).mid(m_pos + 1, end - m_pos - 1);
        m_pos = end + 1;
        if (body.startsWith(u"#x")) {
            bool ok = false;
            c = body.mid(2).toUInt(&ok, 16);
            return ok && body.size() > 2 && isHexDigits(body.mid(2)) && !isDeclinedCharacter(c);
        }
        if (body.startsWith(u"#")) {
            bool ok = false;
            c = body.mid(1).toUInt(&ok, 10);
            return ok && body.size() > 1 && isDecimalDigits(body.mid(1)) && !isDeclinedCharacter(c);
        }
        if (body == u"amp") {
            c = '&';
        } else if (body == u"lt") {
            c = '<';
        } else if (body == u"gt") {
            c = '>';
        } else if (body == u"quot") {
            c = '"';
        } else if (body == u"nbsp") {
            c = 0xa0;
        } else {
            return false;
        }
        return true;
    }

    static bool isHexDigits(QStringView digits)
    {
        for (QChar c : digits) {
            if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f')) &&
                !(c >= QLatin1Char('A') && c <= QLatin1Char('F'))) {
                return false;
            }
        }
        return true;
    }

    static bool isDecimalDigits(QStringView digits)
    {
        for (QChar c : digits) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return false;
            }
        }
        return true;
    }

    const QString& m_html;
    const int m_size;
    int m_pos = 0;
    QString m_plain;
    bool m_seenElement = false;
    bool m_inHtml = false;
    bool m_inHead = false;
    bool m_seenHead = false;
    bool m_inBody = false;
    bool m_bodyClosed = false;
    bool m_preWrap = false;
    bool m_inParagraph = false;
    bool m_paragraphHasContent = false;
    bool m_emptyParagraph = false;
    bool m_emptyLineBreakSeen = false;
    int m_inlineDepth = 0;
    int m_blocks = 0;
};

} // namespace

bool ZRCardPlainText::read(const QString& html, QString& plain)
{
    return Reader(html).read(plain);
}
