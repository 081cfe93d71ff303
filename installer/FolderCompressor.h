#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QObject>
#include <QString>

// Reads and writes the update package: a sequence of records, each a QString path
// relative to the packed folder ("/" + names joined by "/") and a QByteArray holding
// qCompress of the file's contents, serialised on a QDataStream at its defaults
// (big-endian). The package has no header, count or checksum; its end falls on a
// record boundary.
class FolderCompressor : public QObject
{
    Q_OBJECT
public:
    explicit FolderCompressor(QObject* parent = nullptr);
    ~FolderCompressor() override;

    // Unpacks the package `sourceFile` into `destinationFolder`, which is made with its
    // parents when absent. Works in two stages, so that a damaged package changes
    // nothing: first every record is read, its path checked (relativeRecordPath) and
    // its contents inflated and checked (inflateBlock) into a staging folder inside the
    // destination; only then is each file renamed over its target, so a file in use is
    // replaced, never truncated. A replaced file keeps its permissions; a new file that
    // starts like a program ("\x7F" "ELF" or "#!") becomes executable. When a target
    // cannot be replaced, every file replaced so far is put back, unless the record is
    // one of the runtime libraries a later setup stage updates ("/vcruntime140.dll",
    // "/msvcp140.dll"), which are skipped. With a `requiredDigest`, the bytes read must
    // have that SHA-256 digest, so a package changed after its check installs nothing.
    // True when every record was installed or skipped as allowed.
    bool decompressFolder(const QString& sourceFile, const QString& destinationFolder,
                          const QByteArray& requiredDigest = QByteArray());

    // Packs every file below `sourceFolder` into `destinationFile`: each folder's
    // sub-folders first (depth first), then its files, each in name order with case
    // ignored; hidden entries and folders without files leave no trace. False when the
    // folder is missing, the package cannot be opened or a file cannot be read; the
    // package is then left as far as it was written.
    bool compressFolder(const QString& sourceFolder, const QString& destinationFile);

    // The path below the destination folder that a record path names, with "/" between
    // folder names ("\" counts as one too); empty when the record is refused: an empty
    // name, a ".." component, a second leading "/" (an absolute path), a drive letter,
    // a NUL character or a path that ends in a folder.
    static QString relativeRecordPath(const QString& recordPath);

    // The contents a record's data block holds: its 4-byte big-endian length followed by
    // a zlib stream, or exactly 00 00 00 00 for an empty file. False, with `contents`
    // empty, for a block that does not inflate to exactly the length it names.
    static bool inflateBlock(const QByteArray& block, QByteArray* contents);

private:
    bool compress(const QString& folder, const QString& prefix);

    QFile m_file;
    QDataStream m_dataStream;
};
