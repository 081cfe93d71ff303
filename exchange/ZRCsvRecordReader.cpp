#include "ZRCsvRecordReader.h"

namespace {
constexpr QChar kQuote = QLatin1Char('"');
constexpr QChar kCarriageReturn = QLatin1Char('\r');
constexpr QChar kLineFeed = QLatin1Char('\n');

bool isLineBreak(QChar c)
{
    return c == kCarriageReturn || c == kLineFeed;
}
} // namespace

ZRCsvRecordReader::ZRCsvRecordReader(const QString& text, QChar delimiter)
    : m_text(text), m_delimiter(delimiter)
{}

bool ZRCsvRecordReader::readRecord(QStringList& fields)
{
    fields.clear();
    const int size = m_text.size();
    if (m_position >= size) {
        return false;
    }
    for (;;) {
        fields.append(readField());
        if (m_position >= size) {
            break;
        }
        const QChar end = m_text.at(m_position);
        if (end == m_delimiter) {
            ++m_position;
            // A delimiter at the very end starts no further field.
            if (m_position >= size) {
                break;
            }
            continue;
        }
        // A line break: CR LF counts as one.
        ++m_position;
        if (end == kCarriageReturn && m_position < size && m_text.at(m_position) == kLineFeed) {
            ++m_position;
        }
        break;
    }
    ++m_recordCount;
    return true;
}

QString ZRCsvRecordReader::readField()
{
    const QChar* text = m_text.constData();
    const int size = m_text.size();
    const QChar first = text[m_position];
    if (first == kQuote && first != m_delimiter) {
        return readQuotedField();
    }
    const int start = m_position;
    int i = start;
    while (i < size && text[i] != m_delimiter && !isLineBreak(text[i])) {
        ++i;
    }
    m_position = i;
    return m_text.mid(start, i - start);
}

QString ZRCsvRecordReader::readQuotedField()
{
    const QChar* text = m_text.constData();
    const int size = m_text.size();
    QString content;
    int i = m_position + 1;
    // The content is copied in runs between quote pairs.
    int runStart = i;
    while (i < size) {
        if (text[i] != kQuote) {
            ++i;
            continue;
        }
        const bool atEnd = i + 1 >= size;
        if (!atEnd && text[i + 1] == kQuote) {
            // A pair stands for one quote: keep the first, skip the second.
            content.append(text + runStart, i + 1 - runStart);
            i += 2;
            runStart = i;
            continue;
        }
        if (atEnd || text[i + 1] == m_delimiter || isLineBreak(text[i + 1])) {
            content.append(text + runStart, i - runStart);
            m_position = i + 1;
            return content;
        }
        // Any other quote is content.
        ++i;
    }
    // Never closed: the field takes the rest of the text.
    content.append(text + runStart, size - runStart);
    m_position = size;
    return content;
}
