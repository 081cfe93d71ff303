#include "ZRTestEpub.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QtEndian>

#include <zlib.h>

namespace {

void appendLe16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendLe32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

void ZRTestZipWriter::addFile(const QString& name, const QByteArray& bytes)
{
    const auto crc = static_cast<quint32>(crc32(
        0L, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size())));
    addEntry(name, 0, crc, bytes, static_cast<quint32>(bytes.size()));
}

void ZRTestZipWriter::addDeflatedFile(const QString& name, const QByteArray& bytes,
                                      qint64 claimedSize)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray deflated(int(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(deflated.data());
    stream.avail_out = uInt(deflated.size());
    deflate(&stream, Z_FINISH);
    deflated.resize(int(stream.total_out));
    deflateEnd(&stream);
    const auto crc = static_cast<quint32>(crc32(
        0L, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size())));
    addEntry(name, 8, crc, deflated,
             static_cast<quint32>(claimedSize >= 0 ? claimedSize : bytes.size()));
}

void ZRTestZipWriter::addEntry(const QString& name, quint16 method, quint32 crc,
                               const QByteArray& data, quint32 size)
{
    const QByteArray fileName = name.toUtf8();
    const auto stored = static_cast<quint32>(data.size());
    const auto offset = static_cast<quint32>(m_archive.size());

    const quint16 version = method == 8 ? 20 : 10;
    appendLe32(m_archive, 0x04034b50);
    appendLe16(m_archive, version); // version needed
    appendLe16(m_archive, 0x0800);  // names in UTF-8
    appendLe16(m_archive, method);
    appendLe16(m_archive, 0);    // time
    appendLe16(m_archive, 0x21); // date: 1980-01-01
    appendLe32(m_archive, crc);
    appendLe32(m_archive, stored);
    appendLe32(m_archive, size);
    appendLe16(m_archive, static_cast<quint16>(fileName.size()));
    appendLe16(m_archive, 0);
    m_archive += fileName;
    m_archive += data;

    appendLe32(m_directory, 0x02014b50);
    appendLe16(m_directory, 20);
    appendLe16(m_directory, version);
    appendLe16(m_directory, 0x0800);
    appendLe16(m_directory, method);
    appendLe16(m_directory, 0);
    appendLe16(m_directory, 0x21);
    appendLe32(m_directory, crc);
    appendLe32(m_directory, stored);
    appendLe32(m_directory, size);
    appendLe16(m_directory, static_cast<quint16>(fileName.size()));
    appendLe16(m_directory, 0); // extra
    appendLe16(m_directory, 0); // comment
    appendLe16(m_directory, 0); // disk
    appendLe16(m_directory, 0); // internal attributes
    appendLe32(m_directory, 0); // external attributes
    appendLe32(m_directory, offset);
    m_directory += fileName;
    ++m_count;
}

QByteArray ZRTestZipWriter::finish()
{
    QByteArray archive = m_archive;
    const auto directoryOffset = static_cast<quint32>(archive.size());
    archive += m_directory;
    appendLe32(archive, 0x06054b50);
    appendLe16(archive, 0);
    appendLe16(archive, 0);
    appendLe16(archive, static_cast<quint16>(m_count));
    appendLe16(archive, static_cast<quint16>(m_count));
    appendLe32(archive, static_cast<quint32>(m_directory.size()));
    appendLe32(archive, directoryOffset);
    appendLe16(archive, 0);
    return archive;
}

QString ZRTestEpub::chapterFile(int index)
{
    return QStringLiteral("chapter%1.xhtml").arg(index + 1);
}

QByteArray ZRTestEpub::pngImage(int width, int height, unsigned int rgb)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray ZRTestEpub::build() const
{
    ZRTestZipWriter zip;
    zip.addFile(QStringLiteral("mimetype"), QByteArrayLiteral("application/epub+zip"));
    zip.addFile(QStringLiteral("META-INF/container.xml"),
                QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<container version=\"1.0\" "
                                  "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                                  "  <rootfiles><rootfile full-path=\"OEBPS/content.opf\" "
                                  "media-type=\"application/oebps-package+xml\"/></rootfiles>\n"
                                  "</container>\n"));

    QString manifest;
    QString spine;
    QString navPoints;
    for (int i = 0; i < chapters.size(); ++i) {
        const QString id = QStringLiteral("chapter%1").arg(i + 1);
        const QString properties =
            chapters.at(i).properties.isEmpty()
                ? QString()
                : QStringLiteral(" properties=\"%1\"").arg(chapters.at(i).properties);
        manifest += QStringLiteral("    <item id=\"%1\" href=\"%2\" "
                                   "media-type=\"application/xhtml+xml\"%3/>\n")
                        .arg(id, chapterFile(i), properties);
        spine += QStringLiteral("    <itemref idref=\"%1\"/>\n").arg(id);
        navPoints +=
            QStringLiteral("    <navPoint id=\"nav%1\" playOrder=\"%1\">"
                           "<navLabel><text>%2</text></navLabel>"
                           "<content src=\"%3\"/></navPoint>\n")
                .arg(QString::number(i + 1), escaped(chapters.at(i).title), chapterFile(i));
        const QString xhtml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                             "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
                                             "<head><title>%1</title></head>\n"
                                             "<body>\n%2\n</body>\n</html>\n")
                                  .arg(escaped(chapters.at(i).title), chapters.at(i).body);
        zip.addFile(QStringLiteral("OEBPS/") + chapterFile(i), xhtml.toUtf8());
    }
    for (int i = 0; i < files.size(); ++i) {
        manifest += QStringLiteral("    <item id=\"file%1\" href=\"%2\" media-type=\"%3\"/>\n")
                        .arg(QString::number(i + 1), files.at(i).path, files.at(i).mediaType);
        zip.addFile(QStringLiteral("OEBPS/") + files.at(i).path, files.at(i).bytes);
    }
    manifest += QStringLiteral("    <item id=\"ncx\" href=\"toc.ncx\" "
                               "media-type=\"application/x-dtbncx+xml\"/>\n");

    const QString opf =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" "
            "unique-identifier=\"bookid\">\n"
            "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
            "    <dc:title>%1</dc:title>\n    <dc:creator>%2</dc:creator>\n"
            "    <dc:language>en</dc:language>\n"
            "    <dc:identifier id=\"bookid\">urn:uuid:mindorra-test-book</dc:identifier>\n"
            "  </metadata>\n  <manifest>\n%3  </manifest>\n"
            "  <spine toc=\"ncx\">\n%4  </spine>\n</package>\n")
            .arg(escaped(title), escaped(author), manifest, spine);
    zip.addFile(QStringLiteral("OEBPS/content.opf"), opf.toUtf8());

    const QString ncx =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n"
            "  <head><meta name=\"dtb:uid\" content=\"urn:uuid:mindorra-test-book\"/></head>\n"
            "  <docTitle><text>%1</text></docTitle>\n  <navMap>\n%2  </navMap>\n</ncx>\n")
            .arg(escaped(title), navPoints);
    zip.addFile(QStringLiteral("OEBPS/toc.ncx"), ncx.toUtf8());
    return zip.finish();
}
