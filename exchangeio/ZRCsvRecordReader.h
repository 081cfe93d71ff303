#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class QTextStream;

// Splits delimited text into records of fields, one record at a time.
//
// A line break (CR LF, LF alone or CR alone) ends a record, and so does the end of the
// text. A field that does not begin with a quote runs up to the next delimiter, line
// break or the end of the text; quotes inside it are ordinary characters. A field that
// begins with a quote is quoted: two quotes in a row stand for one quote, and the first
// other quote that is followed by the delimiter, a line break or the end of the text
// closes it; every other character inside it (delimiters, line breaks, single quotes)
// is content. A quoted field that is never closed takes the rest of the text. After a
// delimiter or a line break that is the last character of the text no further field
// begins, so "a;b;" is the one record [a, b]. A blank line is a record of one empty
// field. When the delimiter is itself a quote, no field is quoted.
//
// The reader keeps a shallow copy of the text, or reads it from a text stream as it goes
// (then it holds no more than the record it reads and what is left of a 64 K-character
// piece); any content is read without limits on the length of a field or record, and
// malformed text never fails: it only splits differently.
class ZRCsvRecordReader
{
public:
    ZRCsvRecordReader(const QString& text, QChar delimiter);
    // Reads from the stream (not owned), which must outlive the reader.
    ZRCsvRecordReader(QTextStream* stream, QChar delimiter);

    // The next record's fields, in order; false (fields emptied) once the text is read.
    bool readRecord(QStringList& fields);
    // The records read so far, blank ones included.
    int recordCount() const { return m_recordCount; }
    // Whether the text read so far holds the delimiter anywhere; once every record is
    // read, whether the whole text does.
    bool delimiterSeen() const { return m_delimiterSeen; }

private:
    // Whether the character at index is there, reading more of the stream when needed.
    bool available(int index);
    // Reads one field from m_position on; leaves m_position on the character that ended
    // it (a delimiter, a line break) or at the end of the text.
    QString readField();
    QString readQuotedField();

    QTextStream* m_pStream = nullptr;
    QString m_text;
    QChar m_delimiter;
    bool m_delimiterSeen = false;
    int m_position = 0;
    int m_recordCount = 0;
};
