#include "ZREbookArchiveCheck.h"

#include <QList>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace {

constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kZip64EndOfDirectory = 0x06064b50;
constexpr quint32 kZip64Locator = 0x07064b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kLarge = 0xffffffffU;

// Little-endian fields of the book, read only where they lie inside it.
class Bytes
{
public:
    explicit Bytes(const QByteArray& data) : m_data(data) {}
    bool has(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset <= m_data.size() - length;
    }
    quint16 u16(qint64 offset) const
    {
        return qFromLittleEndian<quint16>(m_data.constData() + offset);
    }
    quint32 u32(qint64 offset) const
    {
        return qFromLittleEndian<quint32>(m_data.constData() + offset);
    }
    quint64 u64(qint64 offset) const
    {
        return qFromLittleEndian<quint64>(m_data.constData() + offset);
    }
    const char* at(qint64 offset) const { return m_data.constData() + offset; }
    qint64 size() const { return m_data.size(); }

private:
    const QByteArray& m_data;
};

struct Entry
{
    QString name;
    quint16 method = 0;
    quint64 compressed = 0;
    quint64 uncompressed = 0;
    quint64 localOffset = 0;
};

// Inflates a raw deflate stream, counting what comes out; -1 when it does not inflate or
// passes the limit (then *over is set).
qint64 inflatedSize(const char* data, qint64 length, qint64 limit, bool* over)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return -1;
    }
    static thread_local char sink[65536];
    qint64 produced = 0;
    qint64 fed = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (stream.avail_in == 0) {
            if (fed >= length) {
                break;
            }
            const qint64 piece = std::min<qint64>(length - fed, 1 << 20);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + fed));
            stream.avail_in = uInt(piece);
            fed += piece;
        }
        stream.next_out = reinterpret_cast<Bytef*>(sink);
        stream.avail_out = sizeof sink;
        status = inflate(&stream, Z_NO_FLUSH);
        produced += qint64(sizeof sink - stream.avail_out);
        if (produced > limit) {
            *over = true;
            break;
        }
        if (status != Z_OK && status != Z_STREAM_END) {
            break;
        }
    }
    inflateEnd(&stream);
    if (*over) {
        return -1;
    }
    return status == Z_STREAM_END ? produced : -1;
}

// The zip64 sizes and offset of a directory entry whose fields say so.
void readZip64(const Bytes& bytes, qint64 extra, qint64 extraLength, Entry& entry)
{
    qint64 at = extra;
    while (bytes.has(at, 4) && at + 4 <= extra + extraLength) {
        const quint16 id = bytes.u16(at);
        const quint16 length = bytes.u16(at + 2);
        qint64 field = at + 4;
        if (id == 0x0001 && bytes.has(field, length)) {
            const qint64 end = field + length;
            for (quint64* value : {&entry.uncompressed, &entry.compressed, &entry.localOffset}) {
                if (*value == kLarge && field + 8 <= end) {
                    *value = bytes.u64(field);
                    field += 8;
                }
            }
            return;
        }
        at = field + length;
    }
}

bool readDirectory(const Bytes& bytes, QList<Entry>& entries)
{
    // The end record lies in the last 65,557 bytes (its comment is at most 65,535).
    qint64 end = -1;
    for (qint64 at = bytes.size() - 22; at >= 0 && at >= bytes.size() - 65557; --at) {
        if (bytes.u32(at) == kEndOfDirectory) {
            end = at;
            break;
        }
    }
    if (end < 0) {
        return false;
    }
    quint64 count = bytes.u16(end + 10);
    quint64 offset = bytes.u32(end + 16);
    if ((count == 0xffff || offset == kLarge) && bytes.has(end - 20, 20) &&
        bytes.u32(end - 20) == kZip64Locator) {
        const quint64 record = bytes.u64(end - 20 + 8);
        if (!bytes.has(qint64(record), 56) || bytes.u32(qint64(record)) != kZip64EndOfDirectory) {
            return false;
        }
        count = bytes.u64(qint64(record) + 32);
        offset = bytes.u64(qint64(record) + 48);
    }
    qint64 at = qint64(offset);
    for (quint64 i = 0; i < count; ++i) {
        if (!bytes.has(at, 46) || bytes.u32(at) != kDirectoryEntry) {
            return false;
        }
        Entry entry;
        entry.method = bytes.u16(at + 10);
        entry.compressed = bytes.u32(at + 20);
        entry.uncompressed = bytes.u32(at + 24);
        const quint16 nameLength = bytes.u16(at + 28);
        const quint16 extraLength = bytes.u16(at + 30);
        const quint16 commentLength = bytes.u16(at + 32);
        entry.localOffset = bytes.u32(at + 42);
        if (!bytes.has(at + 46, qint64(nameLength) + extraLength + commentLength)) {
            return false;
        }
        entry.name = QString::fromUtf8(bytes.at(at + 46), nameLength);
        readZip64(bytes, at + 46 + nameLength, extraLength, entry);
        entries.append(entry);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

} // namespace

ZREbookArchiveCheck::Result ZREbookArchiveCheck::check(const QByteArray& book, qint64 entryLimit,
                                                       qint64 totalLimit)
{
    Result result;
    const Bytes bytes(book);
    QList<Entry> entries;
    if (book.size() < 22 || !readDirectory(bytes, entries)) {
        return result;
    }
    for (const Entry& entry : qAsConst(entries)) {
        result.entry = entry.name;
        const qint64 local = qint64(entry.localOffset);
        if (entry.localOffset > quint64(book.size()) || !bytes.has(local, 30) ||
            bytes.u32(local) != kLocalHeader) {
            result.outcome = Outcome::Damaged;
            return result;
        }
        const qint64 data = local + 30 + bytes.u16(local + 26) + bytes.u16(local + 28);
        const qint64 room = book.size() - data;
        if (room < 0) {
            result.outcome = Outcome::Damaged;
            return result;
        }
        const qint64 limit = std::min(entryLimit, totalLimit - result.total);
        qint64 size = -1;
        bool over = false;
        if (entry.method == 0) {
            size = qint64(std::min<quint64>(entry.compressed, quint64(room)));
            over = size > limit;
        } else if (entry.method == 8) {
            size = inflatedSize(bytes.at(data), room, limit, &over);
        }
        if (over) {
            result.outcome = limit < entryLimit ? Outcome::TotalTooLarge : Outcome::EntryTooLarge;
            return result;
        }
        if (size < 0) {
            result.outcome = Outcome::Damaged;
            return result;
        }
        result.total += size;
    }
    result.entry.clear();
    result.outcome = Outcome::Fine;
    return result;
}
