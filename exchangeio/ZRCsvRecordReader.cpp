#include "ZRCsvRecordReader.h"

#include <QTextStream>

namespace {
constexpr QChar kQuote = QLatin1Char('"');
constexpr QChar kCarriageReturn = QLatin1Char('\r');
constexpr QChar kLineFeed = QLatin1Char('\n');
// Characters read from a stream at a time, and the read part a buffer keeps at most
// before it drops it.
constexpr int kChunk = 65536;

bool isLineBreak(QChar c)
{
    return c == kCarriageReturn || c == kLineFeed;
}
} // namespace

ZRCsvRecordReader::ZRCsvRecordReader(const QString& text, QChar delimiter)
    : m_text(text), m_delimiter(delimiter), m_delimiterSeen(text.contains(delimiter))
{}

ZRCsvRecordReader::ZRCsvRecordReader(QTextStream* stream, QChar delimiter)
    : m_pStream(stream), m_delimiter(delimiter)
{}

bool ZRCsvRecordReader::available(int index)
{
    while (index >= m_text.size()) {
        if (!m_pStream || m_pStream->atEnd()) {
            return false;
        }
        const QString chunk = m_pStream->read(kChunk);
        if (chunk.isEmpty()) {
            return false;
        }
        m_delimiterSeen = m_delimiterSeen || chunk.contains(m_delimiter);
        m_text += chunk;
    }
    return true;
}

bool ZRCsvRecordReader::readRecord(QStringList& fields)
{
    fields.clear();
    if (m_pStream && m_position >= kChunk) {
        // What the records before took is done with.
        m_text.remove(0, m_position);
        m_position = 0;
    }
    if (!available(m_position)) {
        return false;
    }
    for (;;) {
        fields.append(readField());
        if (!available(m_position)) {
            break;
        }
        const QChar end = m_text.at(m_position);
        if (end == m_delimiter) {
            ++m_position;
            // A delimiter at the very end starts no further field.
            if (!available(m_position)) {
                break;
            }
            continue;
        }
        // A line break: CR LF counts as one.
        ++m_position;
        if (end == kCarriageReturn && available(m_position) && m_text.at(m_position) == kLineFeed) {
            ++m_position;
        }
        break;
    }
    ++m_recordCount;
    return true;
}

QString ZRCsvRecordReader::readField()
{
    const QChar first = m_text.at(m_position);
    if (first == kQuote && first != m_delimiter) {
        return readQuotedField();
    }
    const int start = m_position;
    int i = start;
    while (available(i)) {
        const QChar c = m_text.at(i);
        if (c == m_delimiter || isLineBreak(c)) {
            break;
        }
        ++i;
    }
    m_position = i;
    return m_text.mid(start, i - start);
}

QString ZRCsvRecordReader::readQuotedField()
{
    QString content;
    int i = m_position + 1;
    // The content is copied in runs between quote pairs.
    int runStart = i;
    while (available(i)) {
        if (m_text.at(i) != kQuote) {
            ++i;
            continue;
        }
        const bool atEnd = !available(i + 1);
        if (!atEnd && m_text.at(i + 1) == kQuote) {
            // A pair stands for one quote: keep the first, skip the second.
            content.append(m_text.constData() + runStart, i + 1 - runStart);
            i += 2;
            runStart = i;
            continue;
        }
        if (atEnd || m_text.at(i + 1) == m_delimiter || isLineBreak(m_text.at(i + 1))) {
            content.append(m_text.constData() + runStart, i - runStart);
            m_position = i + 1;
            return content;
        }
        // Any other quote is content.
        ++i;
    }
    // Never closed: the field takes the rest of the text.
    content.append(m_text.constData() + runStart, m_text.size() - runStart);
    m_position = m_text.size();
    return content;
}
