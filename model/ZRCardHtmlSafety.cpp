#include "ZRCardHtmlSafety.h"

#include <QByteArray>
#include <QVector>

#include <gumbo.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// Rounds of removal before a text that keeps giving something to remove loses its markup.
constexpr int kMaxRounds = 16;
// How deep srcdoc documents inside srcdoc documents are read; deeper ones are removed.
constexpr int kMaxDocumentDepth = 3;
// The most tags a text may have to be read: the parser's work grows with the square of
// the nesting, and a card never comes near this.
constexpr int kMaxTags = 20000;

// Start and end tags of the text, counted up to one past the limit.
int tagCount(const QByteArray& bytes)
{
    int count = 0;
    const char* data = bytes.constData();
    const int size = bytes.size();
    for (int i = 0; i + 1 < size && count <= kMaxTags; ++i) {
        if (data[i] != '<') {
            continue;
        }
        const char next = data[i + 1] == '/' && i + 2 < size ? data[i + 2] : data[i + 1];
        if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
            ++count;
        }
    }
    return count;
}

QString withoutMarkup(const QString& html)
{
    return QString(html).replace(QLatin1Char('<'), QLatin1String("&lt;"));
}

using Span = std::pair<qsizetype, qsizetype>; // [begin, end) in UTF-8 bytes

struct OutputFree
{
    void operator()(GumboOutput* output) const
    {
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
};

bool isHtmlSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\f' || u == u'\r';
}

bool isLineBreakOrTab(char16_t u)
{
    return u == u'\t' || u == u'\n' || u == u'\r';
}

char16_t lower(char16_t u)
{
    return (u >= u'A' && u <= u'Z') ? char16_t(u + (u'a' - u'A')) : u;
}

// Whether the word (lower case) occurs, in any case, tabs and line breaks left out.
bool containsWord(const QString& text, const char* word)
{
    const int length = int(std::strlen(word));
    const int size = text.size();
    for (int start = 0; start < size; ++start) {
        if (lower(text.at(start).unicode()) != char16_t(word[0])) {
            continue;
        }
        int matched = 1;
        for (int i = start + 1; i < size && matched < length; ++i) {
            const char16_t u = text.at(i).unicode();
            if (isLineBreakOrTab(u)) {
                continue;
            }
            if (lower(u) != char16_t(word[matched])) {
                break;
            }
            ++matched;
        }
        if (matched == length) {
            return true;
        }
    }
    return false;
}

// An attribute name beginning with "on" after a blank, "/" or a quote, then "=": the only
// way an event handler with a value can be written.
bool containsHandlerAttribute(const QString& text)
{
    const int size = text.size();
    for (int i = 0; i + 2 < size; ++i) {
        const QChar c = text.at(i);
        if (!(isHtmlSpace(c) || c == QLatin1Char('/') || c == QLatin1Char('"') ||
              c == QLatin1Char('\''))) {
            continue;
        }
        if (lower(text.at(i + 1).unicode()) != u'o' || lower(text.at(i + 2).unicode()) != u'n') {
            continue;
        }
        int j = i + 3;
        while (j < size && !isHtmlSpace(text.at(j)) && text.at(j) != QLatin1Char('/') &&
               text.at(j) != QLatin1Char('>') && text.at(j) != QLatin1Char('=')) {
            ++j;
        }
        while (j < size && isHtmlSpace(text.at(j))) {
            ++j;
        }
        if (j < size && text.at(j) == QLatin1Char('=')) {
            return true;
        }
    }
    return false;
}

// A character reference that could spell a javascript: address in an attribute: one to a
// letter of "javascript" or to a tab or line break (numeric, or the named &Tab; and
// &NewLine;).
bool containsHidingReference(const QString& text)
{
    static const QString letters = QStringLiteral("javscriptJAVSCRIPT");
    const int size = text.size();
    for (int i = 0; i + 1 < size; ++i) {
        if (text.at(i) != QLatin1Char('&')) {
            continue;
        }
        if (text.midRef(i + 1, 4) == QLatin1String("Tab;") ||
            text.midRef(i + 1, 8) == QLatin1String("NewLine;")) {
            return true;
        }
        if (text.at(i + 1) != QLatin1Char('#')) {
            continue;
        }
        int j = i + 2;
        const bool hex =
            j < size && (text.at(j) == QLatin1Char('x') || text.at(j) == QLatin1Char('X'));
        if (hex) {
            ++j;
        }
        quint64 value = 0;
        int digits = 0;
        for (; j < size; ++j) {
            const char16_t u = text.at(j).unicode();
            int digit = -1;
            if (u >= u'0' && u <= u'9') {
                digit = u - u'0';
            } else if (hex && lower(u) >= u'a' && lower(u) <= u'f') {
                digit = lower(u) - u'a' + 10;
            }
            if (digit < 0) {
                break;
            }
            value = std::min<quint64>(value * (hex ? 16 : 10) + quint64(digit), 0x110000);
            ++digits;
        }
        if (digits == 0) {
            continue;
        }
        if (value == 9 || value == 10 || value == 13 ||
            (value < 128 && letters.contains(QChar(char16_t(value))))) {
            return true;
        }
    }
    return false;
}

// Whether an attribute value holds a javascript: address as a browser reads it.
bool holdsScriptAddress(const char* value)
{
    static const char needle[] = "javascript:";
    const qsizetype length = qsizetype(sizeof needle) - 1;
    qsizetype matched = 0;
    for (const char* p = value; *p != '\0'; ++p) {
        const char c = *p;
        if (c == '\t' || c == '\n' || c == '\r') {
            continue;
        }
        const char l = (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
        if (l == needle[matched]) {
            if (++matched == length) {
                return true;
            }
        } else {
            // "javascript:" has no prefix that is also its suffix: a miss starts anew here.
            matched = l == needle[0] ? 1 : 0;
        }
    }
    return false;
}

QVector<Span> activeSpans(const QByteArray& bytes, int depth);

bool isActiveAttribute(const GumboAttribute& attribute, int depth)
{
    const char* name = attribute.name;
    if ((name[0] == 'o' || name[0] == 'O') && (name[1] == 'n' || name[1] == 'N')) {
        return true;
    }
    if (holdsScriptAddress(attribute.value)) {
        return true;
    }
    if (qstricmp(name, "srcdoc") == 0) {
        const QByteArray document(attribute.value);
        return depth >= kMaxDocumentDepth || tagCount(document) > kMaxTags ||
               !activeSpans(document, depth + 1).isEmpty();
    }
    return false;
}

qsizetype offsetIn(const QByteArray& bytes, const GumboStringPiece& piece)
{
    return qsizetype(piece.data - bytes.constData());
}

bool hasSource(const QByteArray& bytes, const GumboStringPiece& piece)
{
    return piece.data != nullptr && piece.length > 0 && piece.data >= bytes.constData() &&
           piece.data + piece.length <= bytes.constData() + bytes.size();
}

// Where the source of an element ends: after its end tag, or after the last source its
// descendants came from.
qsizetype elementEnd(const QByteArray& bytes, const GumboNode* element)
{
    qsizetype end = 0;
    QVector<const GumboNode*> pending{element};
    while (!pending.isEmpty()) {
        const GumboNode* node = pending.takeLast();
        if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            const GumboElement& e = node->v.element;
            for (const GumboStringPiece* piece : {&e.original_tag, &e.original_end_tag}) {
                if (hasSource(bytes, *piece)) {
                    end = std::max(end, offsetIn(bytes, *piece) + qsizetype(piece->length));
                }
            }
            for (unsigned int i = 0; i < e.children.length; ++i) {
                pending.append(static_cast<const GumboNode*>(e.children.data[i]));
            }
        } else if (node->type != GUMBO_NODE_DOCUMENT) {
            const GumboStringPiece& piece = node->v.text.original_text;
            if (hasSource(bytes, piece)) {
                end = std::max(end, offsetIn(bytes, piece) + qsizetype(piece.length));
            }
        }
    }
    return end;
}

// The source spans of everything to remove, as the parser reads the bytes.
QVector<Span> activeSpans(const QByteArray& bytes, int depth)
{
    QVector<Span> spans;
    const std::unique_ptr<GumboOutput, OutputFree> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, bytes.constData(), size_t(bytes.size())));
    if (!output) {
        // Nothing could be read: nothing of it is kept.
        spans.append({0, bytes.size()});
        return spans;
    }
    QVector<const GumboNode*> pending{output->document};
    while (!pending.isEmpty()) {
        const GumboNode* node = pending.takeLast();
        const GumboVector* children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            children = &node->v.document.children;
        } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            const GumboElement& element = node->v.element;
            if (element.tag == GUMBO_TAG_SCRIPT && hasSource(bytes, element.original_tag)) {
                spans.append({offsetIn(bytes, element.original_tag), elementEnd(bytes, node)});
                continue;
            }
            if (element.tag == GUMBO_TAG_NOSCRIPT) {
                for (const GumboStringPiece* piece :
                     {&element.original_tag, &element.original_end_tag}) {
                    if (hasSource(bytes, *piece)) {
                        spans.append({offsetIn(bytes, *piece),
                                      offsetIn(bytes, *piece) + qsizetype(piece->length)});
                    }
                }
            }
            for (unsigned int i = 0; i < element.attributes.length; ++i) {
                const auto* attribute =
                    static_cast<const GumboAttribute*>(element.attributes.data[i]);
                if (!hasSource(bytes, attribute->original_name) ||
                    !isActiveAttribute(*attribute, depth)) {
                    continue;
                }
                const GumboStringPiece& last = hasSource(bytes, attribute->original_value)
                                                   ? attribute->original_value
                                                   : attribute->original_name;
                spans.append({offsetIn(bytes, attribute->original_name),
                              offsetIn(bytes, last) + qsizetype(last.length)});
            }
            children = &element.children;
        }
        if (children) {
            for (unsigned int i = 0; i < children->length; ++i) {
                pending.append(static_cast<const GumboNode*>(children->data[i]));
            }
        }
    }
    return spans;
}

QByteArray withoutSpans(const QByteArray& bytes, QVector<Span> spans)
{
    std::sort(spans.begin(), spans.end());
    QByteArray kept;
    kept.reserve(bytes.size());
    qsizetype position = 0;
    for (const Span& span : qAsConst(spans)) {
        if (span.first > position) {
            kept.append(bytes.constData() + position, static_cast<int>(span.first - position));
        }
        position = std::max(position, span.second);
    }
    if (position < bytes.size()) {
        kept.append(bytes.constData() + position, static_cast<int>(bytes.size() - position));
    }
    return kept;
}

} // namespace

bool ZRCardHtmlSafety::mayHoldActiveContent(const QString& html)
{
    if (!html.contains(QLatin1Char('<'))) {
        return false;
    }
    return containsWord(html, "script") || containsWord(html, "srcdoc") ||
           containsHandlerAttribute(html) || containsHidingReference(html);
}

bool ZRCardHtmlSafety::holdsActiveContent(const QString& html)
{
    if (!mayHoldActiveContent(html)) {
        return false;
    }
    const QByteArray bytes = html.toUtf8();
    return tagCount(bytes) > kMaxTags || !activeSpans(bytes, 0).isEmpty();
}

bool ZRCardHtmlSafety::makeInert(QString& html)
{
    if (!mayHoldActiveContent(html)) {
        return false;
    }
    QByteArray bytes = html.toUtf8();
    if (tagCount(bytes) > kMaxTags) {
        html = withoutMarkup(html);
        return true;
    }
    bool changed = false;
    for (int round = 0; round < kMaxRounds; ++round) {
        const QVector<Span> spans = activeSpans(bytes, 0);
        if (spans.isEmpty()) {
            if (changed) {
                html = QString::fromUtf8(bytes);
            }
            return changed;
        }
        bytes = withoutSpans(bytes, spans);
        changed = true;
    }
    if (activeSpans(bytes, 0).isEmpty()) {
        html = QString::fromUtf8(bytes);
        return true;
    }
    html = withoutMarkup(QString::fromUtf8(bytes));
    return true;
}

QString ZRCardHtmlSafety::inert(const QString& html)
{
    QString copy = html;
    makeInert(copy);
    return copy;
}
